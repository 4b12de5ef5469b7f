/*
 * Fills the drop-down from the rows of one dataset and ties the chosen entry to a key field of
 * another. reload() builds the entries and m_keys side by side, and show() looks up the field's
 * value among those keys. choose() goes the other way: it writes the key at once, then moves the
 * list dataset to the row. m_loading holds show() back during a rebuild, and m_choosing holds a
 * rebuild back during the box's own move.
 */
#include "ui/data/DataLookupComboBox.h"

#include "ui/core/Guarded.h"

#include <QAbstractItemView>

namespace ui {

class DataLookupComboBox::ListLink : public db::DataSourceObserver {
public:
    explicit ListLink(DataLookupComboBox& box) : m_box(box) {}

protected:
    void activeChanged(bool) override { m_box.reload(); }
    void recordChanged() override
    {
        // Our own move to the chosen row changes nothing in the list.
        if (!m_box.m_choosing)
            m_box.reload();
    }

private:
    DataLookupComboBox& m_box;
};

DataLookupComboBox::DataLookupComboBox(QWidget* parent, std::string name)
    : QComboBox(parent),
      Control(this, std::move(name), {"TDBLookupComboBox", "TDBLookupControl", "TCustomControl",
                                      "TWinControl", "TControl", "TComponent"}),
      m_list(std::make_unique<ListLink>(*this))
{
    resize(145, 21);
    m_link.show = [this] { show(); };
    // activated is emitted for the user's choice and not for setCurrentIndex(), so show() and
    // reload() cannot end up in choose().
    connect(this, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { choose(index); }); });
}

DataLookupComboBox::~DataLookupComboBox()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
    // m_keys is declared after m_list and so is destroyed before it; detaching here keeps a list
    // notification from reaching reload() once m_keys is gone.
    m_list->setDataSource(nullptr);
}

void DataLookupComboBox::setListSource(db::DataSource* source)
{
    m_list->setDataSource(source);
    reload();
}

db::DataSource* DataLookupComboBox::listSource() const
{
    return m_list->dataSource();
}

void DataLookupComboBox::setKeyField(std::string name)
{
    m_keyField = std::move(name);
    reload();
}

void DataLookupComboBox::setListField(std::string names)
{
    m_listField = std::move(names);
    reload();
}

void DataLookupComboBox::reload()
{
    // clear() loses the selection, so the key is remembered and looked up again in the new rows.
    // It matters only without a data source; with one, the field's value decides.
    db::Variant keep = keyValue();
    m_loading = true;
    clear();
    m_keys.clear();
    db::Query* q = listSource() ? listSource()->dataSet() : nullptr;
    db::Field* key = q && q->isActive() ? q->findField(m_keyField) : nullptr;
    std::vector<db::Field*> shown;
    if (q && q->isActive()) {
        for (const QString& n : QString::fromStdString(m_listField).split(u';', Qt::SkipEmptyParts))
            if (db::Field* f = q->findField(n.trimmed().toStdString()))
                shown.push_back(f);
    }
    if (key && !shown.empty()) {
        q->fetchAll();
        // Entry i, m_keys[i] and row i must stay parallel: choose() uses the one index for the key
        // and for the record number.
        for (int row = 0; row < q->visibleRowCount(); ++row) {
            QStringList parts;
            for (db::Field* f : shown)
                parts << QString::fromStdString(f->displayTextOf(q->valueAt(row, f->index())));
            addItem(parts.join(QStringLiteral(" - ")));
            m_keys.push_back(q->valueAt(row, key->index()));
        }
    }
    m_loading = false;
    if (dataSource())
        show();
    else
        setCurrentIndex(indexOfKey(keep));
}

int DataLookupComboBox::indexOfKey(const db::Variant& key) const
{
    // A null key selects nothing, even if a row has a null key too.
    if (key.isNull())
        return -1;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const db::Variant& k = m_keys[i];
        bool same = k == key;
        if (!same && !k.isNull()) {
            // A key read as text from one query and as a number from another still matches.
            try {
                // Two numbers compare by value, so 7 matches 7.0; a mixed pair compares as text.
                // When keys repeat, the first row wins.
                same = k.isNumber() && key.isNumber() ? k.toFloat() == key.toFloat()
                                                      : k.toText() == key.toText();
            } catch (const db::ConversionError&) {
                // A key that cannot be converted counts as different, so the search goes on to the
                // next row.
                same = false;
            }
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

void DataLookupComboBox::show()
{
    if (m_loading)
        return;
    db::Field* f = m_link.field();
    setCurrentIndex(f ? indexOfKey(f->value()) : -1);
}

db::Variant DataLookupComboBox::keyValue() const
{
    int i = currentIndex();
    return i >= 0 && i < static_cast<int>(m_keys.size()) ? m_keys[static_cast<std::size_t>(i)]
                                                         : db::Variant();
}

void DataLookupComboBox::setKeyValue(const db::Variant& key)
{
    setCurrentIndex(indexOfKey(key));
}

void DataLookupComboBox::choose(int index)
{
    if (index < 0 || index >= static_cast<int>(m_keys.size()))
        return;
    // Taken as a copy, since a reload set off by the edit or the write below would rebuild m_keys.
    db::Variant key = m_keys[static_cast<std::size_t>(index)];
    if (dataSource()) {
        // Qt has already put the picked entry in the box, so a refusal must show the field's own
        // entry again.
        if (!m_link.edit()) {
            show();
            return;
        }
        m_link.field()->setValue(key);
    }
    if (db::Query* q = listSource() ? listSource()->dataSet() : nullptr; q && q->isActive()) {
        m_choosing = true;
        try {
            // Record numbers start at 1 and entries at 0: entry 2 is record 3.
            q->setRecNo(index + 1);
        } catch (...) {
            // Left set after a failed move, the flag would make ListLink ignore every later scroll
            // of the list dataset.
            m_choosing = false;
            throw;
        }
        m_choosing = false;
    }
    // Writing the field may have re-shown it by key. With keys 5, 5 and entry 1 picked, that
    // lookup selects entry 0, so the picked index is set again.
    setCurrentIndex(index);
    if (onChange)
        onChange(*this);
}

void DataLookupComboBox::hidePopup()
{
    // Qt also calls this when the combo box itself is hidden, for instance while its form is
    // being destroyed; only a list that was really dropped down closes up.
    const bool aberta = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (aberta && onCloseUp)
        guarded([this] { onCloseUp(*this); });
}

} // namespace ui
