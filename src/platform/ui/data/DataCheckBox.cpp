/*
 * Shows a field as checked, unchecked or grayed and writes the box's state back through m_link.
 * The link's show callback refreshes the box, its write callback stores the state. A click goes
 * through nextCheckState(), which toggles only once editing has started and then marks the link
 * modified; the field itself is not written there.
 */
#include "ui/data/DataCheckBox.h"

namespace ui {

bool matchesValueList(const QString& list, const QString& text)
{
    // Items are not trimmed: "Y;1" matches "1", but "Y; 1" does not.
    for (const QString& v : list.split(u';'))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

DataCheckBox::DataCheckBox(QWidget* parent, std::string name, const QString& caption)
    : CheckBox(parent, std::move(name),
               {"TDBCheckBox", "TCustomCheckBox", "TButtonControl", "TWinControl", "TControl",
                "TComponent"})
{
    setText(caption);
    m_link.show = [this] { show(); };
    m_link.write = [this] {
        if (db::Field* f = m_link.field()) {
            const QString& list = isChecked() ? m_checked : m_unchecked;
            f->setAsText(list.section(u';', 0, 0).toStdString());
        }
    };
}

DataCheckBox::~DataCheckBox()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

void DataCheckBox::show()
{
    db::Field* f = m_link.field();
    Qt::CheckState state = Qt::PartiallyChecked;
    if (f && !f->isNull()) {
        QString text = QString::fromStdString(f->asText());
        if (matchesValueList(m_checked, text))
            state = Qt::Checked;
        else if (matchesValueList(m_unchecked, text))
            state = Qt::Unchecked;
    } else if (!f) {
        // Without a field the box is plainly unchecked; a NULL field keeps the grayed default.
        state = Qt::Unchecked;
    }
    setTristate(state == Qt::PartiallyChecked);
    if (checkState() != state)
        setCheckState(state);
}

void DataCheckBox::nextCheckState()
{
    if (!startEditing())
        return;
    // Starting the edit may have re-shown the field: toggle from what it shows now.
    Qt::CheckState next = checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    setTristate(false);
    setCheckState(next);
    m_link.modified = true;
}

} // namespace ui
