#pragma once
// A form: a QDialog that owns named components and runs the classic form protocol.
//
// Creating: construct, assign handlers in the constructor, then let the creator run
// afterConstruction() (Application::createForm() and ui::createForm() do it), which runs
// onCreate; an exception there propagates to the creator and the form is freed.
//
// Showing: show() (modeless: onShow, then onActivate when the window becomes active) or
// showModal(), which runs through the DialogService (tests script it) and returns the modal
// result. Setting a nonzero modal result on a modal form closes it once the current handler
// has returned (the modal loop's next turn): onCloseQuery may refuse (the result goes back
// to mrNone), then onClose chooses the action (CloseAction::None keeps it open). close() on a
// modal form sets mrCancel. On a modeless form close() runs onCloseQuery and onClose at once;
// the default action hides the form (Free releases it, Minimize minimises it).
//
// Destroying: free() runs onDestroy and deletes; release() does the same once the pending
// events have run (safe from the form's own handlers). Deleting a form directly skips
// onDestroy, because the derived parts its handler uses are already gone.
//
// Keys, for widgets of this form, in this order: shortcuts of the popup menus of the focused
// control and its parents up to the form (the innermost menu wins); the form's onKeyDown and
// onKeyPress when keyPreview is on (onKeyPress sees characters, Enter and Esc, not Tab or
// arrows); the control's own onKeyDown/onKeyPress; then the widget. A handler that sets the
// key to 0 swallows it. Without key preview the form's handlers only see keys while the form
// itself has the focus. The dialog's own Enter/Esc behaviour is off: Esc does nothing unless
// a menu item has it as shortcut.
//
// Focus and the exit protocol: activeControl() is the control that has (or last had) the
// focus. When it loses the focus to another control of the form, or setActiveControl() moves
// it, a data-aware control first writes its pending text to its field, then its onExit runs.
// If either throws, the focus goes back to it (an Abort is silent, any other error reaches
// the application's handler; called from code, setActiveControl() rethrows). Focus lost to
// another window or a popup is not an exit. Then the new control's onEnter runs.
// setActiveControl(nullptr) runs the exit protocol and leaves the focus on the form itself.

#include "ui/core/Component.h"
#include "ui/core/ModalResult.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class LangTable;
class PopupMenu;

enum class CloseAction { None, Hide, Free, Minimize };

// A control whose typed input is taken over when the focus leaves it: a data-aware control
// writes it to its field, a date editor checks and keeps the date.
class CommitsOnExit {
public:
    // Throws when the input is refused (conversion, validation, read-only dataset); the
    // control keeps showing it.
    virtual void commitInput() = 0;
    // The control shows input not taken over yet.
    virtual bool hasPendingInput() const = 0;

protected:
    ~CommitsOnExit() = default;
};

class Form : public QDialog, public Component {
    Q_OBJECT
public:
    // What a form class passes up to its base: the classes derived from it (most derived
    // first) followed by its own class name.
    static std::vector<std::string> classChainWith(std::vector<std::string> derived,
                                                   std::string own)
    {
        derived.push_back(std::move(own));
        return derived;
    }

    // className: the class this form stands for ("TF_Single_Form5"); its ancestors follow
    // "TForm".
    explicit Form(QWidget* parent = nullptr, std::string name = {},
                  std::vector<std::string> classChain = {});
    ~Form() override;

    // --- components, in creation order
    const std::vector<Component*>& components() const { return m_components; }
    Component* findComponent(std::string_view name) const; // nullptr when none
    // Throws std::out_of_range "Component '<name>' not found in <form>".
    Component& component(std::string_view name) const;
    template <class T>
    T& component(std::string_view name) const
    {
        auto* c = dynamic_cast<T*>(&component(name));
        if (!c)
            throw std::out_of_range("Component '" + std::string(name) + "' is not a " +
                                    typeid(T).name());
        return *c;
    }

    // --- caption and menu
    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    PopupMenu* popupMenu() const;
    void setPopupMenu(PopupMenu* menu); // right click on the form; shortcuts everywhere in it
    LangTable* langTable() const { return m_langTable; }

    // --- events
    NotifyEvent onCreate, onShow, onActivate, onDeactivate, onDestroy;
    std::function<void(Component& sender, CloseAction& action)> onClose;
    std::function<void(Component& sender, bool& canClose)> onCloseQuery;
    KeyEvent onKeyDown;
    KeyPressEvent onKeyPress;
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool preview) { m_keyPreview = preview; }

    void afterConstruction(); // runs onCreate (once)

    // --- showing and closing
    int showModal();
    bool isModal() const { return m_inModalLoop; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    // Runs a pending modal close now (the modal loop calls it on its next turn).
    void checkModalResult();
    // Asks onCloseQuery; true when the form may close.
    bool closeQuery();
    void free();    // onDestroy, then delete
    void release(); // free() once the pending events have run

    // --- focus
    Control* activeControl() const { return m_activeControl; }
    // nullptr: exit protocol, then the focus stays on the form itself.
    void setActiveControl(Control* control);
    // Focuses the next control after `current` in tab order (wrapping). With checkTabStop
    // only controls reached by Tab count. Returns false when there is none.
    bool selectNext(Control* current, bool forward = true, bool checkTabStop = true);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

    // Places the aligned controls in the client area.
    void arrangeChildren();

    // The form a widget lives in (its window), or nullptr.
    static Form* of(QWidget* widget);

    // Used by the framework's event filter and by the modal service.
    bool filterKey(QWidget* receiver, QKeyEvent* event);
    void focusOut(QWidget* widget, QFocusEvent* event);
    void focusIn(QWidget* widget);
    int runModalLoop(); // QDialog::exec(); for the real dialog service
    void endModalLoop(); // hides without the close protocol; for scripted services

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class Component;
    friend class LangTable;
    void registerComponent(Component* component);
    void unregisterComponent(Component* component);
    void runExit(Control& control);
    bool triggerShortcut(QWidget* receiver, QKeyEvent* event);
    void runDestroy();

    std::vector<Component*> m_components;
    QPointer<QObject> m_popupMenu;
    LangTable* m_langTable = nullptr;
    Control* m_activeControl = nullptr;
    bool m_keyPreview = false;
    bool m_created = false;
    bool m_destroyRan = false;
    bool m_inModalLoop = false;
    bool m_closing = false;
    bool m_inExit = false;
    bool m_checkQueued = false;
    int m_modalResult = mrNone;
    CloseAction m_modalCloseAction = CloseAction::Hide;
};

// Creates a form owned by `owner` (a form or other widget; nullptr: nobody) and runs
// afterConstruction(); an exception in onCreate frees the form and propagates.
template <class T, class... Args>
T* createForm(QWidget* owner, Args&&... args)
{
    auto* form = new T(owner, std::forward<Args>(args)...);
    try {
        form->afterConstruction();
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

} // namespace ui
