/*
 * Push button whose user clicks and code calls both run click(), which passes the modal result to
 * the form before the handler.
 */
#include "ui/controls/PushButton.h"

#include "ui/core/Form.h"
#include "ui/core/Guarded.h"

namespace ui {

PushButton::PushButton(QWidget* parent, std::string name, const QString& caption)
    : QPushButton(caption, parent),
      Control(this, std::move(name),
              {"TButton", "TButtonControl", "TWinControl", "TControl", "TComponent"})
{
    // In a QDialog Qt would otherwise make the button auto-default, and Enter could press it.
    setAutoDefault(false);
    resize(75, 25);
    connect(this, &QPushButton::clicked, this, [this] { guarded([this] { click(); }); });
}

// Hides Qt's own click(), so a call through PushButton does not send the clicked signal.
void PushButton::click()
{
    if (!isEnabled())
        return;
    if (m_modalResult != 0) {
        // Without a form the result is dropped, but onClick still runs.
        if (Form* form = Form::of(this))
            form->setModalResult(m_modalResult);
    }
    if (onClick)
        onClick(*this);
}

bool PushButton::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> PushButton::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
