#pragma once
// A popup menu ("TPopupMenu"): opens on a right click over its control or form, and its
// items' shortcuts fire while the focus is inside that control or form (the form finds them;
// the innermost control's menu wins over the form's). Items are MenuItem children, in order.

#include "ui/core/Component.h"

#include <QKeySequence>
#include <QMenu>

#include <vector>

namespace ui {

class MenuItem;

class PopupMenu : public QMenu, public Component {
    Q_OBJECT
public:
    // parent: the form (or a widget of it) the menu belongs to.
    PopupMenu(QWidget* parent, std::string name);

    std::vector<MenuItem*> items() const;
    MenuItem* findItem(std::string_view name) const;
    void popupAt(const QPoint& globalPos);
    // Clicks the first visible, enabled item with that shortcut; false when there is none.
    bool triggerShortcut(const QKeySequence& pressed);
};

} // namespace ui
