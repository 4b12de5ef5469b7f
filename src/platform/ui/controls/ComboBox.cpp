/*
 * Wraps Qt's combo box so that user actions run onChange, while the setters here change items,
 * text or selection without running it. The items and text are also reachable by property name,
 * the items as one string with a line per item.
 */
#include "ui/controls/ComboBox.h"

#include "ui/core/Guarded.h"

#include <QLineEdit>

namespace ui {

ComboBox::ComboBox(QWidget* parent, std::string name, Style style)
    : QComboBox(parent),
      Control(this, std::move(name), {"TComboBox", "TCustomComboBox", "TCustomListControl",
                                      "TWinControl", "TControl", "TComponent"})
{
    resize(145, 21);
    setEditable(style == Style::DropDown);
    // Without this, pressing Enter in an editable box would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    auto changed = [this] {
        if (onChange)
            guarded([this] { onChange(*this); });
    };
    // activated and textEdited are sent for user actions only. The line edit exists only in an
    // editable box, hence the test after setEditable.
    connect(this, &QComboBox::activated, this, changed);
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::textEdited, this, changed);
}

QStringList ComboBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void ComboBox::setItems(const QStringList& items)
{
    QString keep = currentText();
    clear();
    addItems(items);
    // Qt selects the first item when an empty box is filled, so the index is set explicitly: a
    // plain list ends with nothing chosen. Changing the index also rewrites an editable box's
    // text, so the kept text is restored last.
    setCurrentIndex(isEditable() ? findText(keep) : -1);
    if (isEditable())
        setEditText(keep);
}

void ComboBox::setText(const QString& text)
{
    int index = findText(text);
    // A plain list can show only its own items, so text that matches none clears the selection.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(index);
}

void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (onCloseUp)
        guarded([this] { onCloseUp(*this); });
}

bool ComboBox::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Items")) {
        int index = currentIndex();
        setItems(value.split(u'\n'));
        // The choice is carried over by position, as setItems drops it: index 2 survives in a list
        // of three items but becomes -1 in a list of two.
        setCurrentIndex(index < count() ? index : -1);
        return true;
    }
    if (sameName(property, "Text")) {
        setText(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> ComboBox::textProperty(std::string_view property) const
{
    if (sameName(property, "Items"))
        return items().join(u'\n');
    if (sameName(property, "Text"))
        return text();
    return Control::textProperty(property);
}

} // namespace ui
