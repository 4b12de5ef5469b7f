/*
 * Captioned frame whose QGroupBox title doubles as the "Caption" text property.
 */
#include "ui/controls/GroupBox.h"

namespace ui {

GroupBox::GroupBox(QWidget* parent, std::string name, const QString& caption)
    : QGroupBox(caption, parent),
      Control(this, std::move(name), {"TGroupBox", "TCustomGroupBox", "TCustomControl",
                                      "TWinControl", "TControl", "TComponent"})
{
    resize(185, 105);
}

// True means the name was handled here. Names other than "Caption" go to Control, whose answer is
// returned unchanged, so a new property needs its branch before that call.
bool GroupBox::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> GroupBox::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
