/*
 * Menu entry that adds itself to its menu when built. Menu picks, shortcuts found by PopupMenu and
 * calls from code meet in click(), which checks the enabled state. click() does not use guarded()
 * itself; the signal connection and PopupMenu wrap the call.
 */
#include "ui/controls/MenuItem.h"

#include "ui/core/Guarded.h"
#include "ui/controls/PopupMenu.h"

namespace ui {

MenuItem::MenuItem(PopupMenu* menu, std::string name, const QString& caption,
                   const QKeySequence& shortcut)
    : QAction(menu), Component(this, std::move(name), {"TMenuItem", "TComponent"})
{
    // The form fires shortcuts itself (innermost menu first); Qt only while the menu is open.
    setShortcutContext(Qt::WidgetShortcut);
    setCaption(caption);
    setShortcut(shortcut);
    menu->addAction(this);
    connect(this, &QAction::triggered, this, [this] { guarded([this] { click(); }); });
}

void MenuItem::setCaption(const QString& caption)
{
    // Set on each call, so replacing "-" with another caption turns a separator back into a normal
    // item.
    setSeparator(caption == QLatin1String("-"));
    setText(caption);
}

void MenuItem::click()
{
    if (!isEnabled())
        return;
    if (onClick)
        onClick(*this);
}

bool MenuItem::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption"))
        setCaption(value);
    else if (sameName(property, "Hint"))
        setHint(value);
    else
        return false;
    // Reached only for a known name; there is no further lookup in the base class.
    return true;
}

std::optional<QString> MenuItem::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    if (sameName(property, "Hint"))
        return hint();
    return std::nullopt;
}

} // namespace ui
