/*
 * Adapts Qt's check box to the Control interface: state changes are passed to onClick through
 * guarded, and the caption can be read and written by property name.
 */
#include "ui/controls/CheckBox.h"

#include "ui/core/Guarded.h"

namespace ui {

CheckBox::CheckBox(QWidget* parent, std::string name, const QString& caption)
    : CheckBox(parent, std::move(name),
               {"TCheckBox", "TCustomCheckBox", "TButtonControl", "TWinControl", "TControl",
                "TComponent"})
{
    setText(caption);
}

CheckBox::CheckBox(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : QCheckBox(parent), Control(this, std::move(name), std::move(classChain))
{
    resize(97, 17);
    // Connected here so that subclasses using this constructor get it too. onClick is tested when
    // the signal arrives, so it may be assigned or cleared at any time.
    connect(this, &QCheckBox::stateChanged, this, [this] {
        if (onClick)
            guarded([this] { onClick(*this); });
    });
}

void CheckBox::setGrayed()
{
    // Tristate stays on afterwards, so the user's clicks can reach the grayed state again until
    // setAllowGrayed(false).
    setTristate(true);
    setCheckState(Qt::PartiallyChecked);
}

bool CheckBox::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> CheckBox::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
