#pragma once
// A menu item ("TMenuItem") of a PopupMenu. The caption "-" makes a separator. The shortcut
// is shown in the menu and fired by the form (see PopupMenu). click() runs onClick only while
// the item is enabled, whoever calls it (its menu entry, its shortcut, code).

#include "ui/core/Component.h"

#include <QAction>
#include <QKeySequence>

namespace ui {

class PopupMenu;

class MenuItem : public QAction, public Component {
    Q_OBJECT
public:
    MenuItem(PopupMenu* menu, std::string name, const QString& caption = {},
             const QKeySequence& shortcut = {});

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    QString hint() const { return statusTip(); }
    void setHint(const QString& hint) { setStatusTip(hint); }

    NotifyEvent onClick;
    void click();

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;
};

} // namespace ui
