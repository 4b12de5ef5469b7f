#pragma once
// What every piece of a form is: a named component that stands for a class of the classic
// toolkit ("TSpeedButton", "TDBEdit", "TcxGridDBBandedTableView"), and, for visual ones, a
// control with focus, enabled/visible state, exit/enter handlers and an optional popup menu.
//
// A component registers with its form when it is created: the nearest ui::Form among its
// QObject parents at construction time (a component created before it has a parent belongs to
// no form). The form keeps them in creation order and finds them by name without regard to
// case. Qt owns the objects (parent/child); a component never deletes anything.
//
// Class names: className() is the exact class the component stands for, inheritsClass() also
// answers for its ancestors ("TDBMemo" inherits "TCustomMemo"), so code can test exact classes
// (a read-only lock) or families (the Enter rule). setClassName() marks an instance as a
// descendant class, e.g. a toolkit's own button that must not count as a plain "TSpeedButton".
//
// Handlers (std::function) are called by the framework through ui::guarded(); called directly
// by code (click(), setActiveControl()) they let exceptions reach the caller.

#include <QPointer>
#include <QString>
#include <qnamespace.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QRect;
class QWidget;

namespace ui {

class Component;
class Form;
class PopupMenu;

using NotifyEvent = std::function<void(Component& sender)>;
// key: a virtual key (Qt::Key) the handler may set to 0 to swallow it.
using KeyEvent = std::function<void(Component& sender, int& key, Qt::KeyboardModifiers mods)>;
// key: the character typed (13 Enter, 27 Esc, 8 Backspace); set to 0 to swallow it.
using KeyPressEvent = std::function<void(Component& sender, char16_t& key)>;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& name() const { return m_name; }

    const std::string& className() const { return m_classChain.front(); }
    bool inheritsClass(std::string_view className) const; // case-insensitive, like the toolkit
    void setClassName(std::string descendantClass);

    Form* ownerForm() const { return m_owner; }
    QObject* object() const { return m_object; }
    // The widget for visual components, nullptr for non-visual ones (menu items, views...).
    virtual QWidget* asWidget() const;
    // Visual and not a window of its own (a popup menu is a window, so not a control).
    bool isControl() const;

    // The nearest components below this one in the widget tree ("direct child controls"),
    // in creation order; Qt's internal widgets in between are looked through.
    std::vector<Component*> controls() const;

    // Text properties set by translation tables ("Caption", "Hint", "Text", "Items" with one
    // item per line). Return false / nullopt when the component has no such property.
    virtual bool setTextProperty(std::string_view property, const QString& value);
    virtual std::optional<QString> textProperty(std::string_view property) const;

    // The component that a widget belongs to: the widget itself or its nearest ancestor that
    // is a component; nullptr when none.
    static Component* fromWidget(QWidget* widget);
    static Component* fromObject(QObject* object);

protected:
    // classChain: the class first, then its ancestors. `self` is the QObject this component is;
    // it registers with the form found among self's parents unless registerWithForm is false
    // (forms themselves).
    Component(QObject* self, std::string name, std::vector<std::string> classChain,
              bool registerWithForm = true);

private:
    friend class Form;
    QObject* m_object;
    std::string m_name;
    std::vector<std::string> m_classChain;
    Form* m_owner = nullptr;
};

// How a control sits in its container, as the classic layouts place it: Top/Bottom controls
// take the full width at the top/bottom (in creation order) and keep their height, Left/Right
// take the remaining height and keep their width, Client fills what is left; None keeps the
// geometry given with setBounds().
enum class Align { None, Top, Bottom, Left, Right, Client };

// A visual component that can take part in focus and in the form's exit protocol.
class Control : public Component {
public:
    Align align() const { return m_align; }
    void setAlign(Align align);
    void setBounds(int left, int top, int width, int height);
    // Places the aligned controls inside this one; containers with their own arrangement
    // (a toolbar) override it.
    virtual void arrangeChildren();

    // Enabled, visible, hint: use the widget's own (isEnabled(), setVisible(), toolTip()).

    // Visible (within its window), enabled and able to take keyboard focus.
    bool canFocus() const;
    // Gives this control the focus through its form (runs the exit protocol of the control
    // that had it; an exit that fails keeps the focus there and raises).
    void focus();
    bool focused() const;

    PopupMenu* popupMenu() const;
    // The menu opens on a right click; its shortcuts work while this control (or one inside
    // it) has the focus, before the form's own popup menu.
    void setPopupMenu(PopupMenu* menu);

    NotifyEvent onEnter;
    NotifyEvent onExit;
    NotifyEvent onClick;
    NotifyEvent onDblClick;
    KeyEvent onKeyDown;
    KeyPressEvent onKeyPress;

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

    static Control* fromWidget(QWidget* widget);

protected:
    Control(QWidget* self, std::string name, std::vector<std::string> classChain);

private:
    QWidget* m_widget;
    QPointer<QObject> m_popupMenu; // a PopupMenu
    Align m_align = Align::None;
};

// Places the aligned controls among container's children inside area.
void arrangeAligned(QWidget* container, const QRect& area);
// Re-arranges the container of a control (a Control or a Form) after the control changed.
void arrangeContainerOf(QWidget* control);

// Classic toolkit names compare without regard to case.
bool sameName(std::string_view a, std::string_view b);

} // namespace ui
