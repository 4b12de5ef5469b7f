/*
 * Runs a dialog with the manners of a classic form: a component registry, modal and modeless
 * closing, key dispatch and an exit protocol for the focus. One filter on the application sees
 * widget events first and routes keys to filterKey(), focus changes to focusOut() and focusIn(),
 * and size or visibility changes to the layout. The focus code shares m_activeControl, with
 * m_inExit holding off focus events while an exit runs; m_closing does the same for a second
 * close. A false result from guarded() counts as a failed handler: the key is swallowed, the form
 * stays open or the focus goes back.
 */
#include "ui/core/Form.h"

#include "ui/dialogs/Dialogs.h"
#include "ui/core/Guarded.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

// One filter on the application sees every key and focus event first; it hands those of a
// form's widgets to that form.
class FormEventFilter : public QObject {
public:
    using QObject::QObject;

    // Only a key can be consumed here; the other branches return false, so the widget still gets
    // its event.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Ignored keys travel up to the parents; handle each key once, where Qt first
            // delivers it (the focus widget, or the window when nothing has the focus).
            QWidget* focus = QApplication::focusWidget();
            if (focus ? widget != focus : !widget->isWindow())
                return false;
            if (Form* form = Form::of(widget))
                return form->filterKey(widget, static_cast<QKeyEvent*>(event));
            return false;
        }
        case QEvent::FocusOut:
            if (Form* form = Form::of(widget))
                form->focusOut(widget, static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::FocusIn:
            if (Form* form = Form::of(widget))
                form->focusIn(widget);
            return false;
        case QEvent::Resize:
            if (auto* control = dynamic_cast<Control*>(widget)) {
                control->arrangeChildren();
                // An aligned control's size decides the room of its siblings, so the container is
                // laid out again. This settles because setting an unchanged geometry causes no new
                // resize.
                if (control->align() != Align::None)
                    arrangeContainerOf(widget);
            } else if (auto* form = dynamic_cast<Form*>(widget)) {
                form->arrangeChildren();
            }
            return false;
        // An aligned control that appears or vanishes takes or frees room, so its siblings must
        // move.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (auto* control = dynamic_cast<Control*>(widget);
                control && control->align() != Align::None)
                arrangeContainerOf(widget);
            return false;
        default:
            return false;
        }
    }
};

void installFilter()
{
    // The QPointer turns null when the application object, the filter's parent, is destroyed; a
    // later application then gets a new filter.
    static QPointer<FormEventFilter> filter;
    if (!filter && qApp) {
        filter = new FormEventFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

std::vector<std::string> formChain(std::vector<std::string> own)
{
    // The form's own classes stay in front, because className() returns the first entry.
    for (const char* c : {"TForm", "TCustomForm", "TScrollingWinControl", "TWinControl",
                          "TControl", "TComponent"})
        own.emplace_back(c);
    return own;
}

// The character a key event types, as the classic KeyPress sees it; 0 for keys that type
// nothing (arrows, Tab, function keys).
char16_t typedChar(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0;
    default:
        break;
    }
    QString text = event->text();
    // Control characters count as typing nothing: Ctrl+A can carry the text code 1, which is below
    // 32, and 127 is the delete character.
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return 0;
    return text.at(0).unicode();
}

// Holds a bool true for one scope and clears it on early returns and exceptions too. It ends at
// false whatever the value was before.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

} // namespace

Form::Form(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : QDialog(parent), Component(this, std::move(name), formChain(std::move(classChain)), false)
{
    installFilter();
    setAttribute(Qt::WA_QuitOnClose, false);
    // This list replaces QDialog's default flags; without a maximize hint the form offers only
    // minimize and close.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

// Runs before the QWidget base deletes the children. With m_owner cleared, their destructors no
// longer call unregisterComponent() on a form that is already half gone.
Form::~Form()
{
    for (Component* c : m_components)
        c->m_owner = nullptr;
    m_components.clear();
    m_activeControl = nullptr;
}

void Form::registerComponent(Component* component)
{
    // Names must be unique without regard to case, but unnamed components may be many. The check
    // comes before any change, so a throw leaves the registry as it was.
    if (!component->name().empty() && findComponent(component->name()))
        throw std::logic_error("A component named " + component->name() +
                               " already exists in " + name());
    component->m_owner = this;
    m_components.push_back(component);
}

void Form::unregisterComponent(Component* component)
{
    std::erase(m_components, component);
    // The focus code must not keep a pointer to a component that is going away; no onExit runs for
    // it.
    if (m_activeControl == component)
        m_activeControl = nullptr;
    component->m_owner = nullptr;
}

Component* Form::findComponent(std::string_view name) const
{
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [&](Component* c) { return sameName(c->name(), name); });
    return it != m_components.end() ? *it : nullptr;
}

// For names that must exist: throws where findComponent() returns nullptr.
Component& Form::component(std::string_view name) const
{
    if (Component* c = findComponent(name))
        return *c;
    throw std::out_of_range("Component '" + std::string(name) + "' not found in " +
                            this->name());
}

PopupMenu* Form::popupMenu() const
{
    return static_cast<PopupMenu*>(m_popupMenu.data());
}

void Form::setPopupMenu(PopupMenu* menu)
{
    m_popupMenu = menu;
}

void Form::afterConstruction()
{
    if (m_created)
        return;
    // Set before the handler, so onCreate is not run twice even if it throws. The call is
    // unguarded, and the exception reaches the caller.
    m_created = true;
    if (onCreate)
        onCreate(*this);
}

// --- showing and closing

int Form::showModal()
{
    if (isVisible())
        throw std::logic_error("Cannot make a visible window modal");
    // Clears what an earlier showing left behind. m_inModalLoop must be set before the loop
    // starts: it makes setModalResult() queue a check and closeEvent() turn into a cancel.
    m_modalResult = mrNone;
    m_modalCloseAction = CloseAction::Hide;
    m_inModalLoop = true;
    try {
        Dialogs::service().execModal(*this);
    } catch (...) {
        m_inModalLoop = false;
        // If the loop failed with the form still on screen, it is closed without asking
        // closeQuery() or onClose.
        if (isVisible())
            endModalLoop();
        throw;
    }
    m_inModalLoop = false;
    int result = m_modalResult;
    // release() only posts the deletion, so the object outlives this return; the caller must not
    // keep using it afterwards.
    if (m_modalCloseAction == CloseAction::Free)
        release();
    return result;
}

int Form::runModalLoop()
{
    exec();
    return m_modalResult;
}

void Form::endModalLoop()
{
    // QDialog::done() hides the dialog and ends exec(); the close handlers are not consulted on
    // this path.
    QDialog::done(m_modalResult);
}

// Outside a modal loop this only stores the value. Inside, the check is queued so that the handler
// setting the result can finish first. Several calls share one check, which reads the latest
// value: setting 1 and then 2 in one handler closes with 2.
void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (m_inModalLoop && result != mrNone && !m_checkQueued) {
        m_checkQueued = true;
        QMetaObject::invokeMethod(this, &Form::checkModalResult, Qt::QueuedConnection);
    }
}

void Form::checkModalResult()
{
    // Cleared first, so that a result set from here on can queue a new check.
    m_checkQueued = false;
    // The state may have changed since the check was queued: the loop may be over, the result
    // withdrawn, or a close may already be under way.
    if (!m_inModalLoop || m_modalResult == mrNone || m_closing || !isVisible())
        return;
    // A message box over this form runs its own loop: close once it is gone.
    QWidget* top = QApplication::activeModalWidget();
    if (top && top != this) {
        // Looks again every 20 ms; the flag stays set meanwhile, so new results do not add more
        // checks.
        m_checkQueued = true;
        QTimer::singleShot(20, this, &Form::checkModalResult);
        return;
    }
    Flag closing(m_closing);
    bool canClose = false;
    if (!guarded([&] { canClose = closeQuery(); }) || !canClose) {
        // Back to mrNone: the loop goes on, and only a new setModalResult() starts another
        // attempt.
        m_modalResult = mrNone;
        return;
    }
    CloseAction action = CloseAction::Hide;
    if (!guarded([&] {
            if (onClose)
                onClose(*this, action);
        }) ||
        action == CloseAction::None) {
        m_modalResult = mrNone;
        return;
    }
    // Kept for showModal(), which frees the form only after the loop has ended.
    m_modalCloseAction = action;
    QDialog::done(m_modalResult);
}

// Without a handler the answer is yes. Exceptions pass through, so the closing paths wrap this
// call in guarded().
bool Form::closeQuery()
{
    bool canClose = true;
    if (onCloseQuery)
        onCloseQuery(*this, canClose);
    return canClose;
}

void Form::closeEvent(QCloseEvent* event)
{
    // Refused from the start, so each early return below leaves the window open; only Hide and
    // Free accept the event.
    event->ignore();
    if (m_inModalLoop) {
        // The close box of a modal form becomes a cancel, so closeQuery() and onClose run once, in
        // checkModalResult().
        setModalResult(mrCancel);
        return;
    }
    // A close handler that runs its own event loop could let a second close in; it is dropped.
    if (m_closing)
        return;
    Flag closing(m_closing);
    bool canClose = false;
    if (!guarded([&] { canClose = closeQuery(); }) || !canClose)
        return;
    CloseAction action = CloseAction::Hide;
    if (!guarded([&] {
            if (onClose)
                onClose(*this, action);
        }))
        return;
    switch (action) {
    case CloseAction::None:
        return;
    case CloseAction::Hide:
        event->accept();
        return;
    case CloseAction::Free:
        event->accept();
        release();
        return;
    // The event stays ignored: the window is minimized, not closed.
    case CloseAction::Minimize:
        showMinimized();
        return;
    }
}

// Reached from free() and from the deferred deletion; the flag makes onDestroy run once. Since it
// is guarded, a failing handler does not stop the deletion.
void Form::runDestroy()
{
    if (m_destroyRan)
        return;
    m_destroyRan = true;
    if (onDestroy)
        guarded([&] { onDestroy(*this); });
}

// Deletes at once, so the pointer is dead on return. Code running inside one of the form's own
// handlers needs release() instead.
void Form::free()
{
    runDestroy();
    delete this;
}

void Form::release()
{
    deleteLater();
}

bool Form::event(QEvent* event)
{
    // The last point on the deleteLater() path where the form is still whole, so onDestroy can use
    // its controls.
    if (event->type() == QEvent::DeferredDelete)
        runDestroy();
    return QDialog::event(event);
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored; they
    // are not a new showing and do not run onShow.
    if (event->spontaneous())
        return;
    activateWindow();
    if (onShow)
        guarded([&] { onShow(*this); });
}

void Form::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // ActivationChange is sent for both directions; the current state tells which one it was.
    if (isActiveWindow()) {
        if (onActivate)
            guarded([&] { onActivate(*this); });
    } else if (onDeactivate) {
        guarded([&] { onDeactivate(*this); });
    }
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Not QDialog's: Esc must not reject and Enter must not press a default button; both are
    // the screens' own business (menu shortcuts, the Enter rule).
    QWidget::keyPressEvent(event);
}

void Form::contextMenuEvent(QContextMenuEvent* event)
{
    // Opens the form's own menu when the request reaches the form; without a menu, QDialog handles
    // it.
    if (PopupMenu* menu = popupMenu()) {
        menu->popupAt(event->globalPos());
        event->accept();
        return;
    }
    QDialog::contextMenuEvent(event);
}

// --- keys

namespace {

// Alt and a speed button's underlined letter click it, as the classic speed buttons took
// their accelerator: a toolbar command without a menu item is still reached by keyboard.
bool clickAccelerator(Form& form, int key)
{
    // In this range Qt's key codes equal the character codes, so the key converts directly to a
    // letter.
    if (key < Qt::Key_0 || key > Qt::Key_Z)
        return false;
    const QChar letter = QChar(key).toLower();
    for (SpeedButton* b : form.findChildren<SpeedButton*>()) {
        // findChildren() also descends into child windows; a button there belongs to that window's
        // keys, not to this form's.
        if (!b->isVisibleTo(&form) || !b->isEnabled() || b->window() != &form)
            continue;
        const QString caption = b->caption();
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        // For "Sa&ve" the mark is at 2 and the letter at 3, so Alt+V matches. The size check
        // covers a caption ending in '&'.
        if (amp >= 0 && amp + 1 < caption.size() && caption[amp + 1].toLower() == letter) {
            guarded([b] { b->click(); });
            return true;
        }
    }
    return false;
}

} // namespace

bool Form::triggerShortcut(QWidget* receiver, QKeyEvent* event)
{
    int key = event->key();
    // Both Enter keys count as Return and the keypad modifier is dropped, so one shortcut serves
    // the main keys and the keypad.
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control ||
        key == Qt::Key_Alt || key == Qt::Key_Meta)
        return false;
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    QKeySequence pressed(QKeyCombination(mods, static_cast<Qt::Key>(key)));
    // Walks from the receiver outwards, so the innermost control's menu wins over its containers'
    // menus, and the form's menu comes last.
    for (QWidget* w = receiver; w; w = w->parentWidget()) {
        if (w == this) {
            if (PopupMenu* menu = popupMenu(); menu && menu->triggerShortcut(pressed))
                return true;
            break;
        }
        if (auto* control = dynamic_cast<Control*>(w)) {
            if (PopupMenu* menu = control->popupMenu(); menu && menu->triggerShortcut(pressed))
                return true;
        }
    }
    // Accelerators are tried only after the menus, and only with Alt alone: Ctrl+Alt plus the
    // letter does not match.
    return mods == Qt::AltModifier && clickAccelerator(*this, key);
}

bool Form::filterKey(QWidget* receiver, QKeyEvent* event)
{
    // The order is fixed: shortcuts, onKeyDown of the form, onKeyDown of the control, then
    // onKeyPress in the same order. The first to swallow the key ends the chain, and true keeps it
    // from the widget.
    if (triggerShortcut(receiver, event))
        return true;
    Control* control = receiver == this ? nullptr : Control::fromWidget(receiver);
    // The form sees a control's keys only with key preview on; keys delivered to the form itself
    // always reach its handlers.
    bool formSees = m_keyPreview || receiver == this;
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;

    auto keyDown = [&](const KeyEvent& handler, Component& sender) {
        // Each handler gets a fresh copy, so only setting it to 0 has an effect; another value is
        // not passed on. A handler that fails swallows the key too.
        int key = event->key();
        bool ok = guarded([&] { handler(sender, key, mods); });
        return !ok || key == 0;
    };
    if (formSees && onKeyDown && keyDown(onKeyDown, *this))
        return true;
    if (control && control->onKeyDown && keyDown(control->onKeyDown, *control))
        return true;

    char16_t ch = typedChar(event);
    // Enter and Space on a button press it; the classic forms never see those keys.
    bool buttonKey = qobject_cast<QAbstractButton*>(receiver) &&
                     (ch == 13 || ch == u' ');
    if (ch == 0 || buttonKey)
        return false;
    auto keyPress = [&](const KeyPressEvent& handler, Component& sender) {
        char16_t key = ch;
        bool ok = guarded([&] { handler(sender, key); });
        return !ok || key == 0;
    };
    if (formSees && onKeyPress && keyPress(onKeyPress, *this))
        return true;
    if (control && control->onKeyPress && keyPress(control->onKeyPress, *control))
        return true;
    return false;
}

// --- focus and the exit protocol

void Form::runExit(Control& control)
{
    Flag inExit(m_inExit);
    // Input is committed before onExit, so the handler works on the new value. If committing
    // throws, onExit does not run and the exception goes to the caller, which keeps the control
    // active.
    if (auto* input = dynamic_cast<CommitsOnExit*>(&control))
        input->commitInput();
    if (control.onExit) {
        NotifyEvent handler = control.onExit; // the handler may reassign itself
        handler(control);
    }
}

void Form::focusOut(QWidget* widget, QFocusEvent* event)
{
    // Focus events caused by the exit itself must not start another exit; focusOut() catches up
    // afterwards.
    if (m_inExit)
        return;
    Qt::FocusReason reason = event->reason();
    // Switching windows or opening a popup is not leaving the control: it stays active, with no
    // exit now and no enter on return.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    Control* control = Control::fromWidget(widget);
    if (!control || control != m_activeControl)
        return;
    QWidget* now = QApplication::focusWidget();
    // Focus that went to another window, or to another inner widget of the same control, is no
    // exit either. With no focus widget at all, the exit does run.
    if (now && (now->window() != this || Control::fromWidget(now) == control))
        return;
    if (guarded([&] { runExit(*control); })) {
        m_activeControl = nullptr;
        // FocusIn of the new control may have come while the exit ran; enter it now.
        if (QWidget* f = QApplication::focusWidget(); f && f->window() == this)
            focusIn(f);
        return;
    }
    // The exit failed, so the focus goes back. m_activeControl was not changed, so focusIn() sees
    // the same control and does not repeat onEnter.
    if (control->canFocus())
        control->asWidget()->setFocus(Qt::OtherFocusReason);
}

void Form::focusIn(QWidget* widget)
{
    if (m_inExit)
        return;
    Control* control = Control::fromWidget(widget);
    if (!control || control == m_activeControl)
        return;
    // Set before onEnter, so a handler that moves the focus on leaves this control through the
    // usual exit.
    m_activeControl = control;
    if (control->onEnter)
        guarded([&] { control->onEnter(*control); });
}

void Form::setActiveControl(Control* control)
{
    if (control == m_activeControl) {
        // Already active: only the keyboard focus is fetched back, without exit or enter handlers.
        if (control && !control->focused())
            control->asWidget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Control* old = m_activeControl) {
        runExit(*old); // throws: the focus stays where it is
        // Cleared before the focus moves, so the FocusOut that follows finds no active control and
        // does not run the exit a second time.
        m_activeControl = nullptr;
    }
    if (!control) {
        QDialog::setFocus(Qt::OtherFocusReason);
        return;
    }
    control->asWidget()->setFocus(Qt::OtherFocusReason);
    // A form that is not active gets no focus events; the control is active all the same.
    m_activeControl = control;
}

bool Form::selectNext(Control* current, bool forward, bool checkTabStop)
{
    // Starts at the given control, else at the focus widget, else at the form itself when neither
    // lies in this window.
    QWidget* start = current ? current->asWidget() : QApplication::focusWidget();
    if (!start || start->window() != this)
        start = this;
    QWidget* w = start;
    // The focus chain is a ring, so the walk normally ends back at start; the count bounds it if
    // start is never met again.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        if (w->window() != this)
            continue;
        Control* c = Control::fromWidget(w);
        // A control counts only at its own widget or its focus proxy, so other inner widgets do
        // not make it a stop again.
        if (!c || c == current || (c->asWidget() != w && c->asWidget()->focusProxy() != w))
            continue;
        if (!c->canFocus())
            continue;
        if (checkTabStop && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // The old control's exit may throw here; the exception goes to the caller and the focus
        // stays.
        setActiveControl(c);
        return true;
    }
    return false;
}

bool Form::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    // A form is a Component but not a Control, so "Hint" is not accepted here.
    return false;
}

std::optional<QString> Form::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return std::nullopt;
}

void Form::arrangeChildren()
{
    arrangeAligned(this, contentsRect());
}

Form* Form::of(QWidget* widget)
{
    // Goes by the window, so a widget inside a child dialog belongs to that dialog and not to the
    // form that owns it.
    return widget ? dynamic_cast<Form*>(widget->window()) : nullptr;
}

} // namespace ui
