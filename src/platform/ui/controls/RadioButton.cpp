/*
 * Radio button that reports being chosen through onClick, driven by Qt's toggled signal and not by
 * clicks.
 */
#include "ui/controls/RadioButton.h"

#include "ui/core/Guarded.h"

namespace ui {

RadioButton::RadioButton(QWidget* parent, std::string name, const QString& caption)
    : QRadioButton(caption, parent),
      Control(this, std::move(name), {"TRadioButton", "TButtonControl", "TWinControl",
                                      "TControl", "TComponent"})
{
    resize(113, 17);
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        // Moving the choice from A to B toggles both, but only B is now checked, so only B's
        // handler runs. Choosing B again toggles nothing.
        if (checked && onClick)
            guarded([this] { onClick(*this); });
    });
}

bool RadioButton::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> RadioButton::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
