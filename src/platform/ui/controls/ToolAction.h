#pragma once
// One command offered twice, as a toolbar button and as a popup menu item: the item is enabled
// exactly when the button is (whoever changes the button), and clicking the item runs
// `onItemClick` (by default the button's click, so whatever handler the button has, the item
// and its shortcut have too).
//
//     new ui::ToolAction(*B_Novo, *Novo1);   // owned by the button
//
// The action belongs to the button and ends with it; the item then stays as it was. An item
// destroyed first is simply no longer followed.

#include "ui/core/Component.h"

#include <QObject>
#include <QPointer>

namespace ui {

class MenuItem;
class SpeedButton;

class ToolAction : public QObject
{
    Q_OBJECT
public:
    ToolAction(SpeedButton& button, MenuItem& item, NotifyEvent onItemClick = {});

    SpeedButton& button() const { return m_button; }
    // Null once the item is gone.
    MenuItem* item() const { return m_item; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    SpeedButton& m_button;
    QPointer<MenuItem> m_item;
};

} // namespace ui
