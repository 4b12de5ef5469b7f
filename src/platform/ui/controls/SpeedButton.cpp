#include "ui/controls/SpeedButton.h"

#include "ui/core/Guarded.h"

#include <QEvent>
#include <QIcon>

namespace ui {

SpeedButton::SpeedButton(QWidget* parent, std::string name, const QString& caption)
    : QToolButton(parent),
      Control(this, std::move(name),
              {"TSpeedButton", "TGraphicControl", "TControl", "TComponent"})
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(caption);
    resize(65, 26);
    connect(this, &QToolButton::clicked, this, [this] { guarded([this] { click(); }); });
}

void SpeedButton::setGlyph(const QPixmap& glyph, int numGlyphs)
{
    if (glyph.isNull()) {
        setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    int parts = numGlyphs > 1 ? numGlyphs : 1;
    int w = glyph.width() / parts;
    QIcon icon;
    icon.addPixmap(glyph.copy(0, 0, w, glyph.height()), QIcon::Normal);
    if (parts > 1)
        icon.addPixmap(glyph.copy(w, 0, w, glyph.height()), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(w, glyph.height()));
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}

void SpeedButton::click()
{
    // Whoever calls it (a menu item, a double click, a shortcut, code), a disabled command
    // does not run: disabling is how a screen says "not now" or "not for this user".
    if (!isEnabled())
        return;
    if (onClick)
        onClick(*this);
}

bool SpeedButton::event(QEvent* event)
{
    // Qt answers the accelerator with an animated press that clicks 100 ms later; the
    // classic button clicks at once, so a command started from the keyboard has run when
    // the key press returns.
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled() && isVisible())
            guarded([this] { click(); });
        return true;
    }
    return QToolButton::event(event);
}

void SpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QToolButton::mouseDoubleClickEvent(event);
    if (onDblClick && isEnabled())
        guarded([this] { onDblClick(*this); });
}

bool SpeedButton::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> SpeedButton::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
