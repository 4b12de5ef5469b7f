/*
 * Combo box that stores each pick in its field at once. User picks arrive through the activated
 * signal, picks from code through pick(); both end in picked(), which starts the edit, writes the
 * field and then runs onChange. If the edit is refused or the write throws, showField() puts the
 * field's value back.
 */
#include "ui/data/DataComboBox.h"

#include "ui/core/Guarded.h"

namespace ui {

DataComboBox::DataComboBox(QWidget* parent, std::string name)
    : ComboBox(parent, std::move(name), Style::DropDownList)
{
    setClassName("TDBComboBox");
    // The field is written before onChange runs, so take over the plain combo box's wiring.
    disconnect(this, &QComboBox::activated, this, nullptr);
    connect(this, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { picked(index); }); });
    m_link.show = [this] { showField(); };
    m_link.write = [] {}; // every pick is written at once: nothing ever waits
}

DataComboBox::~DataComboBox()
{
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

void DataComboBox::showField()
{
    db::Field* f = m_link.field();
    const QString text =
        f && !f->isNull() ? QString::fromStdString(f->asText()).trimmed() : QString();
    QSignalBlocker block(this);
    // findText() gives -1 for a value that is not in the list, so it shows as no selection, just
    // like NULL.
    setCurrentIndex(text.isEmpty() ? -1 : findText(text));
}

bool DataComboBox::pick(const QString& item)
{
    const int index = findText(item);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, so picked() is called by hand; its exceptions
    // reach the caller.
    picked(index);
    return m_link.field() && QString::fromStdString(m_link.field()->asText()) == item;
}

void DataComboBox::picked(int index)
{
    db::Field* f = m_link.field();
    if (!f || !m_link.edit()) {
        showField();
        return;
    }
    try {
        f->setAsText(itemText(index).toStdString());
    } catch (...) {
        showField();
        throw;
    }
    if (onChange)
        onChange(*this);
}

} // namespace ui
