// The scenario runner's driving: finding the plug-in's windows and controls, clicking, typing,
// pressing keys, answering dialogs as they appear, and the turn by turn play of the steps.

#include "ScenarioSteps.h"

#include "HostWindow.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace scenario;

// How long a step may wait for what it needs (a window to open, a message to appear).
constexpr qint64 kStepTimeoutMs = 15000;
// At this pace a step that keeps answering retry gets at most about 600 tries in the 15000 ms it
// may wait.
constexpr int kRetryMs = 25;

// A script may name the table or a control built around one; in the second case the first table
// inside is taken, or null when there is none.
QTableView* tableOf(QWidget* w)
{
    if (auto* t = qobject_cast<QTableView*>(w))
        return t;
    return w->findChild<QTableView*>();
}

int firstVisibleColumn(QTableView* table)
{
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c))
            return c;
    return 0;
}

bool parseKey(const QString& name, Qt::Key* key, Qt::KeyboardModifiers* mods)
{
    // "Enter" is the main keyboard's Return, as a user presses it in a field.
    QString text = name;
    // Works inside combinations too: Ctrl+Enter becomes Ctrl+Return.
    text.replace(QLatin1String("Enter"), QLatin1String("Return"), Qt::CaseInsensitive);
    // Exactly one key stroke is accepted: an empty name gives none and "Ctrl+K, Ctrl+C" gives two,
    // and both are refused. key and mods are written only on success.
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
        return false;
    *key = seq[0].key();
    *mods = seq[0].keyboardModifiers();
    return true;
}

// The control has the focus, or one of its parts has (a date editor's line, a radio
// group's button).
bool holdsFocus(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

QString notFocused(const QString& path)
{
    // Names the nearest ancestor with an object name, since the focused widget may be an unnamed
    // inner part of a control.
    QWidget* f = QApplication::focusWidget();
    QString where = QStringLiteral("nothing");
    for (QWidget* w = f; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) {
            where = w->objectName();
            break;
        }
    return path +
           QStringLiteral(" does not have the focus (the keys so far left it on %1)").arg(where);
}

bool isDialogToAnswer(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) || w->objectName() == QLatin1String("F_Erro");
}

} // namespace

namespace scenario {

// A step on one control of a visible window: it waits until the control is there and, for an
// action, enabled in the active window; then `body` acts or checks.
Builder onControl(const QString& path, bool acts,
                  std::function<Outcome(ScenarioRunner&, QWidget*)> body)
{
    // The path is resolved again at each try, so no widget pointer is kept between turns, when a
    // form may close or be built anew.
    return [path, acts, body](ScenarioRunner& r) {
        QString why;
        QWidget* w = r.target(path, &why);
        if (!w)
            return retry(why);
        if (acts && !w->isEnabled())
            return retry(path + QStringLiteral(" is disabled"));
        // activate answers false when it has only just asked for activation, so the body runs on a
        // later try.
        if (acts && !r.activate(w->window()))
            return retry(QStringLiteral("its window is not active"));
        return body(r, w);
    };
}

Builder grid(const QString& path, bool acts,
             std::function<Outcome(ScenarioRunner&, QTableView*)> body)
{
    return onControl(path, acts, [path, body](ScenarioRunner& r, QWidget* w) {
        QTableView* table = tableOf(w);
        if (!table || !table->model())
            return failure(path + QStringLiteral(" is not a grid"));
        return body(r, table);
    });
}

// Builds the acting steps. Clicks, keys and the export call go through act, because one that opens
// a modal window does not return while the script must go on. Widgets used inside such an action
// are held by QPointer, which turns null if they are deleted first. The functions capture copies,
// as they run later, when words may be gone.
std::optional<Builder> driveStep(const StepWords& words)
{
    const QStringList& a = words.a;
    QString* why = words.why;
    const QString verb = a.value(0).toLower();
    const int n = a.size();
    auto need = [&](int count, const char* usage) { return words.need(count, usage); };
    auto rowOf = [&](const QString& text, RowRef* row) { return words.row(text, row); };

    if (verb == QLatin1String("export")) {
        const QString mode = n > 1 ? a[1].toLower() : QStringLiteral("modal");
        if (n > 2 || (mode != QLatin1String("modal") && mode != QLatin1String("modeless"))) {
            *why = QStringLiteral("expected: export [modal|modeless]");
            return {};
        }
        const bool modal = mode == QLatin1String("modal");
        return [modal](ScenarioRunner& r) {
            // done is returned only after the plug-in's call has; in the modal case later steps
            // may by then have run inside it.
            r.act([&r, modal] { r.host().openPurchaseRequests(modal); });
            return done();
        };
    }
    if (verb == QLatin1String("click")) {
        if (!need(2, "click F_Form.Control"))
            return {};
        return onControl(a[1], true, [](ScenarioRunner& r, QWidget* w) {
            QPointer<QWidget> guard(w);
            r.act([guard] {
                // A button is pressed by its own click, which needs no position; other controls
                // get a mouse click at their centre.
                if (auto* b = qobject_cast<QAbstractButton*>(guard.data()))
                    b->click();
                else if (guard)
                    QTest::mouseClick(guard, Qt::LeftButton);
            });
            return done();
        });
    }
    if (verb == QLatin1String("dblclick") || verb == QLatin1String("select")) {
        RowRef rowRef;
        if (!need(3, "dblclick|select F_Form.Grid ROW") || !rowOf(a[2], &rowRef))
            return {};
        const bool open = verb == QLatin1String("dblclick");
        return grid(a[1], true, [rowRef, open](ScenarioRunner& r, QTableView* table) {
            QString why;
            const int row = findRow(table, rowRef, &why);
            if (row < 0)
                return retry(why);
            const QModelIndex index = table->model()->index(row, firstVisibleColumn(table));
            table->setFocus(Qt::MouseFocusReason);
            table->setCurrentIndex(index);
            if (open) {
                // Scrolling comes first, or the rectangle of a row out of view would lie outside
                // the viewport. The viewport is the widget that receives a table's mouse events.
                table->scrollTo(index);
                const QPoint at = table->visualRect(index).center();
                QPointer<QWidget> viewport(table->viewport());
                r.act([viewport, at] {
                    if (viewport)
                        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
                });
            }
            return done();
        });
    }
    if (verb == QLatin1String("type")) {
        if (!need(3, "type F_Form.Control \"text\""))
            return {};
        const QString text = a[2];
        const QString path = a[1];
        return onControl(path, true, [path, text](ScenarioRunner& r, QWidget* w) {
            // In keyboard-only mode typing does not move the focus: earlier key steps must have
            // brought it here.
            if (r.keyboardOnly() && !holdsFocus(w))
                return retry(notFocused(path));
            QPointer<QWidget> guard(w);
            r.act([guard, text] {
                if (!guard)
                    return;
                if (!guard->hasFocus())
                    QTest::mouseClick(guard, Qt::LeftButton);
                // The click may run handlers that delete the control, so the pointer is tested
                // again.
                if (!guard)
                    return;
                if (auto* e = qobject_cast<QLineEdit*>(guard.data())) {
                    // A masked editor keeps its separators: select from the start instead.
                    e->home(false);
                    e->end(true);
                }
                QTest::keyClicks(guard, text);
            });
            return done();
        });
    }
    if (verb == QLatin1String("key")) {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        if (!need(3, "key F_Form.Control KEY"))
            return {};
        if (!parseKey(a[2], &key, &mods)) {
            *why = QStringLiteral("unknown key: %1").arg(a[2]);
            return {};
        }
        const QString path = a[1];
        // Mensagem is a reserved name, not a window's: it means the visible message box, whatever
        // that is called. This is how a question is answered in keyboard-only mode, where
        // answerDialogs only records it.
        if (path == QLatin1String("Mensagem")) {
            // The question on screen, answered as a user does: its button's letter or Enter.
            return [key, mods](ScenarioRunner& r) {
                QPointer<QWidget> box(r.openMessage());
                if (!box)
                    return retry(QStringLiteral("no question is on screen"));
                r.act([box, key, mods] {
                    if (box)
                        QTest::keyClick(box.data(), key, mods);
                });
                return done();
            };
        }
        return onControl(path, true, [path, key, mods](ScenarioRunner& r, QWidget* w) {
            // A path without a control gives the form itself, w == w->window(), and then the key
            // goes to whatever has the focus there. Outside keyboard-only mode a named control is
            // given the focus first.
            if (r.keyboardOnly() && w != w->window() && !holdsFocus(w))
                return retry(notFocused(path));
            if (w != w->window() && !w->hasFocus()) {
                w->setFocus(Qt::OtherFocusReason);
                if (!w->hasFocus())
                    return retry(path + QStringLiteral(" cannot take the focus"));
            }
            // Sent to the window and not the widget, so Qt routes it like a real key, shortcuts
            // included, to the focused widget.
            QPointer<QWindow> window(w->window()->windowHandle());
            r.act([window, key, mods] {
                if (window)
                    QTest::keyClick(window.data(), key, mods);
            });
            return done();
        });
    }
    if (verb == QLatin1String("answer")) {
        if (!need(2, "answer \"button caption\""))
            return {};
        const QString caption = a[1];
        // Has to come before the question shows, since answerDialogs looks for a prepared answer
        // as soon as it finds the box.
        return [caption](ScenarioRunner& r) {
            r.prepareAnswer(caption);
            return done();
        };
    }
    if (verb == QLatin1String("wait")) {
        if (!need(3, "wait shown|closed F_Form"))
            return {};
        const bool shown = a[1].toLower() == QLatin1String("shown");
        if (!shown && a[1].toLower() != QLatin1String("closed")) {
            *why = QStringLiteral("expected: wait shown|closed F_Form");
            return {};
        }
        const QString name = a[2];
        return [shown, name](ScenarioRunner& r) {
            // closed also holds for a form that has not opened yet.
            const bool visible = r.window(name) != nullptr;
            if (visible == shown)
                return done();
            return retry(name + (shown ? QStringLiteral(" is not shown")
                                       : QStringLiteral(" is still open")));
        };
    }
    if (verb == QLatin1String("choose")) {
        if (!need(4, "choose F_Lookup \"column caption\" \"value\""))
            return {};
        const QString name = a[1], caption = a[2], value = a[3];
        return [name, caption, value](ScenarioRunner& r) {
            QWidget* form = r.window(name);
            if (!form)
                return retry(name + QStringLiteral(" is not shown"));
            QTableView* table = form->findChild<QTableView*>();
            if (!table || !table->model())
                return failure(name + QStringLiteral(" has no grid"));
            QString why;
            // The index -1 makes findRow search by caption and value. Once it succeeds the caption
            // is known to exist, so column below is not -1.
            const int row = findRow(table, RowRef{-1, caption, value}, &why);
            if (row < 0)
                return retry(why);
            const int column = columnByCaption(table, caption);
            if (!r.activate(form))
                return retry(QStringLiteral("its window is not active"));
            table->setFocus(Qt::MouseFocusReason);
            table->setCurrentIndex(table->model()->index(row, column));
            auto* ok = form->findChild<QAbstractButton*>(QStringLiteral("B_OK"));
            if (!ok)
                return failure(name + QStringLiteral(" has no B_OK"));
            QPointer<QAbstractButton> guard(ok);
            r.act([guard] {
                if (guard)
                    guard->click();
            });
            return done();
        };
    }
    if (verb == QLatin1String("screenshot")) {
        if (!need(2, "screenshot FILE.png"))
            return {};
        const QString file = a[1];
        return [file](ScenarioRunner& r) {
            QWidget* top = QApplication::activeModalWidget();
            if (!top)
                top = QApplication::activeWindow();
            if (!top)
                return retry(QStringLiteral("no window is shown"));
            const QString path = r.screenshotPath(file);
            return top->grab().save(path) ? done()
                                          : failure(QStringLiteral("cannot write ") + path);
        };
    }
    return std::nullopt;
}

} // namespace scenario

using namespace scenario;

void ScenarioRunner::start()
{
    schedule(0);
}

QString ScenarioRunner::screenshotPath(const QString& file) const
{
    const QString dir = m_screenshots.isEmpty() ? QDir::currentPath() : m_screenshots;
    // The folder is created if needed. A relative file name lands in it, an absolute one is used
    // as it stands.
    QDir().mkpath(dir);
    return QDir(dir).filePath(file);
}

QWidget* ScenarioRunner::window(const QString& name) const
{
    // The visible window of that name; with several, the modal one on top or the last shown.
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (w == QApplication::activeModalWidget())
            return w;
        found = w;
    }
    return found;
}

QWidget* ScenarioRunner::target(const QString& path, QString* why) const
{
    // F_Form.Grid splits at the first dot into the form F_Form and the control Grid; without a dot
    // the form itself is the target.
    const int dot = path.indexOf(QLatin1Char('.'));
    const QString formName = dot < 0 ? path : path.left(dot);
    QWidget* form = window(formName);
    if (!form) {
        *why = formName + QStringLiteral(" is not shown");
        return nullptr;
    }
    if (dot < 0)
        return form;
    const QString name = path.mid(dot + 1);
    // Only the form's own controls: a window it owns has controls of its own.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->window() == form && w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            if (!w->isVisible()) {
                *why = path + QStringLiteral(" is hidden");
                return nullptr;
            }
            return w;
        }
    }
    *why = QStringLiteral("%1 has no control %2").arg(formName, name);
    return nullptr;
}

bool ScenarioRunner::activate(QWidget* form)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != form)
        return false; // a modal window above it takes every click and key
    if (QApplication::activeWindow() == form)
        return true;
    // The window system grants activation later, so this try answers false and a later one finds
    // the window active.
    form->raise();
    form->activateWindow();
    return false;
}

// Example: step 0 opens a modal form from the host. m_next becomes 1, null is pushed as the modal
// window so far, and the tick is scheduled before the action, which does not return while the form
// is open. That tick runs in the form's loop, sees a modal window other than null and plays step 1
// inside step 0's call. Nested actions return in reverse order, so m_actions works as a stack.
void ScenarioRunner::act(const std::function<void()>& action)
{
    // The next step runs in the next turn of whichever loop runs, the action's own modal one
    // included, but only once that loop has a new window on top.
    ++m_next;
    m_actions.emplace_back(QApplication::activeModalWidget());
    schedule(0);
    action();
    m_actions.pop_back();
}

// At most one tick is pending: a request made while one waits is dropped, its delay with it. The
// flag is cleared before tick so that tick, or an action inside it, can schedule the next.
void ScenarioRunner::schedule(int ms)
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(ms, this, [this] {
        m_scheduled = false;
        tick();
    });
}

QWidget* ScenarioRunner::openMessage() const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMessageBox*>(w))
            return w;
    return nullptr;
}

// Deals with one dialog per call. True means a dialog was recorded and its closing queued, so tick
// waits a turn; false means none was new, or that in keyboard-only mode a message was recorded and
// left to a key step.
bool ScenarioRunner::answerDialogs()
{
    // Forgets dialogs that closed or were hidden, so one shown again, or a new one at the same
    // address, counts as new. Old pointers are only compared, as their dialogs may be deleted.
    for (auto it = m_answered.begin(); it != m_answered.end();) {
        bool alive = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            alive = alive || (w == *it && w->isVisible());
        it = alive ? std::next(it) : m_answered.erase(it);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !isDialogToAnswer(w) || m_answered.count(w))
            continue;
        // Noted before the click, which comes later; otherwise the next tick could answer the same
        // box twice.
        m_answered.insert(w);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            m_lastMessage = box->text();
            m_messageSeen = true;
            std::printf("  mensagem: %s\n", qPrintable(quoted(m_lastMessage)));
            if (m_keyboardOnly)
                return false; // a key step answers it
            const QList<QAbstractButton*> buttons = box->buttons();
            // With one button there is no choice, so no prepared answer is used up.
            QAbstractButton* chosen = buttons.size() == 1 ? buttons.front() : nullptr;
            if (!chosen) {
                if (m_answers.empty())
                    fail(nullptr, QStringLiteral("a question with no prepared answer: %1")
                                      .arg(quoted(m_lastMessage)));
                const QString answer = m_answers.front();
                m_answers.pop_front();
                // Mnemonic marks and case are ignored: the answer sim fits a button &Sim.
                for (QAbstractButton* b : buttons)
                    if (b->text().remove(QLatin1Char('&')).compare(answer, Qt::CaseInsensitive) ==
                        0)
                        chosen = b;
                if (!chosen)
                    fail(nullptr, QStringLiteral("the question %1 has no button %2")
                                      .arg(quoted(m_lastMessage), quoted(answer)));
            }
            QPointer<QAbstractButton> guard(chosen);
            // Queued, so the click comes after this function has returned; with box as context it
            // is dropped if the box is deleted first.
            QTimer::singleShot(0, box, [guard] {
                if (guard)
                    guard->click();
            });
        } else {
            auto* memo = w->findChild<QWidget*>(QStringLiteral("Memo1"));
            m_lastMessage = memo ? controlText(memo) : QString();
            m_messageSeen = true;
            // Kept apart from m_lastMessage: any left at the end make finish fail, even if all
            // steps held.
            m_unreadErrors << m_lastMessage;
            std::printf("  erro: %s\n", qPrintable(quoted(m_lastMessage)));
            QPointer<QAbstractButton> close(
                w->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1")));
            QPointer<QWidget> dialog(w);
            QTimer::singleShot(0, w, [close, dialog] {
                if (close)
                    close->click();
                else if (dialog)
                    dialog->close();
            });
        }
        return true;
    }
    return false;
}

void ScenarioRunner::tick()
{
    if (!m_actions.empty() && QApplication::activeModalWidget() == m_actions.back()) {
        // The running action has opened nothing (yet): it is still at work.
        schedule(kRetryMs);
        return;
    }
    // Dialogs come before steps, so a message is recorded by the time an expect step looks for it.
    if (answerDialogs()) {
        schedule(kRetryMs);
        return;
    }
    if (m_next >= m_steps.size()) {
        finish();
        return;
    }
    Step& step = m_steps[m_next];
    // The clock starts at the first try and covers all retries; the step's line is printed once.
    if (!step.started) {
        step.started = true;
        step.clock.start();
        std::printf("%s:%d: %s\n", qPrintable(m_scriptName), step.line, qPrintable(step.text));
        std::fflush(stdout);
    }
    // run may not return until a modal window closes, and ticks inside it may have moved m_next
    // several steps on. The index is kept so that a failure is charged to this step.
    const std::size_t index = m_next;
    const Outcome outcome = step.run(*this);
    if (outcome.kind == Outcome::Fail)
        fail(&m_steps[index], outcome.why);
    if (outcome.kind == Outcome::Retry) {
        if (m_steps[index].clock.elapsed() > kStepTimeoutMs)
            fail(&m_steps[index], outcome.why);
        schedule(kRetryMs);
        return;
    }
    // A check at index 4 leaves m_next at 4 and gets 5 here; an acting step at 4 has made it 5 or
    // more, and adding again would skip a step.
    if (m_next == index) // an acting step has moved on already
        ++m_next;
    schedule(0);
}

void ScenarioRunner::finish()
{
    // finish is called again on each tick while windows stay open, so the limit counts from the
    // first call.
    if (!m_endClock.isValid())
        m_endClock.start();
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &m_host && w->isModal())
            open << w->objectName();
    if (!m_actions.empty() || !open.isEmpty()) {
        if (m_endClock.elapsed() > kStepTimeoutMs)
            fail(nullptr, QStringLiteral("the script ended with windows still open: %1")
                              .arg(open.join(QStringLiteral(", "))));
        schedule(kRetryMs);
        return;
    }
    // A script whose steps all held still fails on leftovers: error texts still in the list, or
    // answers no question asked for.
    if (!m_unreadErrors.isEmpty())
        fail(nullptr, QStringLiteral("errors no step expected: %1")
                          .arg(m_unreadErrors.join(QStringLiteral("; "))));
    if (!m_answers.empty())
        fail(nullptr,
             QStringLiteral("prepared answers no question used: %1").arg(m_answers.front()));
    std::printf("%s: %zu steps held\n", qPrintable(m_scriptName), m_steps.size());
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
}

// Does not return, and callers rely on that: answerDialogs goes on to read m_answers.front() after
// its test for an empty queue. step is null for a failure that belongs to no single step. The exit
// status is 1, against 0 from finish.
void ScenarioRunner::fail(const Step* step, const QString& why)
{
    if (step)
        std::fprintf(stderr, "%s:%d: FAILED: %s\n  %s\n", qPrintable(m_scriptName), step->line,
                     qPrintable(step->text), qPrintable(why));
    else
        std::fprintf(stderr, "%s: FAILED: %s\n", qPrintable(m_scriptName), qPrintable(why));
    if (!m_screenshots.isEmpty()) {
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            top = QApplication::activeWindow();
        if (top)
            top->grab().save(screenshotPath(QStringLiteral("falha.png")));
    }
    // _Exit does not flush the C streams, so lines still in their buffers would be lost without
    // this.
    std::fflush(stdout);
    std::fflush(stderr);
    // Windows of the plug-in may still be inside their modal loops: leave at once.
    std::_Exit(1);
}
