/*
 * Ties a menu item to a speed button by filtering the button's events: each EnabledChange copies
 * the button's enabled state to the item.
 */
#include "ui/controls/ToolAction.h"

#include "ui/controls/MenuItem.h"
#include "ui/controls/SpeedButton.h"

#include <QEvent>

namespace ui {

ToolAction::ToolAction(SpeedButton& button, MenuItem& item, NotifyEvent onItemClick)
    : QObject(&button), m_button(button), m_item(&item)
{
    if (onItemClick)
        item.onClick = std::move(onItemClick);
    else
        item.onClick = [&button](Component&) { button.click(); };
    m_button.installEventFilter(this);
    // Copies the state once now, since the filter reports only later changes.
    follow();
}

bool ToolAction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_button && event->type() == QEvent::EnabledChange)
        follow();
    return QObject::eventFilter(watched, event);
}

void ToolAction::follow()
{
    if (m_item)
        m_item->setEnabled(m_button.isEnabled());
}

} // namespace ui
