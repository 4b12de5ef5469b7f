/*
 * Popup menu that finds its MenuItems by name or shortcut, reading Qt's action list afresh each
 * time, so there is no second list to keep in step.
 */
#include "ui/controls/PopupMenu.h"

#include "ui/core/Guarded.h"
#include "ui/controls/MenuItem.h"

namespace ui {

PopupMenu::PopupMenu(QWidget* parent, std::string name)
    : QMenu(parent), Component(this, std::move(name), {"TPopupMenu", "TMenu", "TComponent"})
{
}

std::vector<MenuItem*> PopupMenu::items() const
{
    std::vector<MenuItem*> out;
    // Actions that are not MenuItems are skipped.
    for (QAction* a : actions())
        if (auto* item = dynamic_cast<MenuItem*>(a))
            out.push_back(item);
    return out;
}

MenuItem* PopupMenu::findItem(std::string_view name) const
{
    for (MenuItem* item : items())
        if (sameName(item->name(), name))
            return item;
    return nullptr;
}

void PopupMenu::popupAt(const QPoint& globalPos)
{
    // popup() returns at once, without waiting for a choice.
    popup(globalPos);
}

bool PopupMenu::triggerShortcut(const QKeySequence& pressed)
{
    for (MenuItem* item : items()) {
        if (!item->isVisible() || !item->isEnabled() || item->shortcut().isEmpty())
            continue;
        // A partial match of a multi-key shortcut does not count.
        if (item->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            guarded([item] { item->click(); });
            return true;
        }
    }
    return false;
}

} // namespace ui
