/*
 * Runs a scripted user-interface test against the live host window. load turns each script line
 * into a closure and refuses the whole script if a line is bad. After start, a single-shot timer
 * calls tick, which answers message dialogs first and then tries the current step, again and again
 * until it holds, fails or runs out of time. Steps that click or press keys go through act, which
 * lets later steps run inside a modal loop the action opens. The run ends in finish with exit code
 * 0, or in fail with exit code 1.
 */
#include "ScenarioRunner.h"

#include "HostWindow.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// How long a step may wait for what it needs (a window to open, a message to appear).
constexpr qint64 kStepTimeoutMs = 15000;
// Pause between two tries. With the 15000 ms limit above, a step gets at most about 600 tries
// before its last reason is reported as the failure.
constexpr int kRetryMs = 25;

using Outcome = ScenarioRunner::Outcome;

Outcome done()
{
    return {Outcome::Done, {}};
}
// The step does not hold yet, so tick tries it again later. The reason reaches the user only if
// the time runs out, so it should describe the state just seen.
Outcome retry(const QString& why)
{
    return {Outcome::Retry, why};
}
// Ends the run at the first try. It is meant for conditions that waiting does not change, such as
// a control that is not a grid.
Outcome failure(const QString& why)
{
    return {Outcome::Fail, why};
}

// Writes text the way splitWords reads it, so a value from a failure report can be pasted into a
// script. Backslashes must be doubled first: done last, the \n written for a line break would
// itself become \\n.
QString quoted(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Splits a line into words; "..." is one word with \" \\ \n \r \t escapes. A word starting
// with # ends the line.
bool splitWords(const QString& line, QStringList* words, QString* why)
{
    int i = 0;
    const int n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char('#'))
            break;
        // An unquoted word runs to the next space and takes quotes, backslashes and # literally.
        // So Name="a b" splits into Name="a and b", and the whole word has to be quoted instead:
        // "Name=a b".
        QString word;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                QChar c = line[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                // An escape other than n, r or t gives the character itself, which covers \" and
                // \\. A backslash that is the last character of the line is kept as it is, and the
                // word then fails as unclosed.
                if (c == QLatin1Char('\\') && i < n) {
                    QChar e = line[i++];
                    c = e == QLatin1Char('n')   ? QChar('\n')
                        : e == QLatin1Char('r') ? QChar('\r')
                        : e == QLatin1Char('t') ? QChar('\t')
                                                : e;
                }
                word += c;
            }
            if (!closed) {
                *why = QStringLiteral("unclosed quote");
                return false;
            }
        } else {
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        // A quoted word is added even when it is empty, so "" can stand for an expected empty
        // text.
        words->append(word);
    }
    return true;
}

// The text a user reads in a control.
QString controlText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    // The order matters: windowTitle exists on every QWidget, so it has to come last or it would
    // hide the more specific properties. A property counts as found even when its text is empty.
    for (const char* property : {"text", "currentText", "title", "windowTitle"}) {
        const QVariant v = w->property(property);
        if (v.isValid())
            return v.toString();
    }
    return {};
}

// Accepts the grid itself or a container that holds one, so a script can name either. Returns null
// when there is neither.
QTableView* tableOf(QWidget* w)
{
    if (auto* t = qobject_cast<QTableView*>(w))
        return t;
    return w->findChild<QTableView*>();
}

// Every row the model can give, so a count is the dataset's and not what was fetched so far.
int fetchedRows(QAbstractItemModel* model)
{
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

// Compares the caption exactly, including case, and skips hidden columns because a user could not
// read them. The first match in model order wins; -1 means none.
int columnByCaption(QTableView* table, const QString& caption)
{
    QAbstractItemModel* model = table->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (!table->isColumnHidden(c) &&
            model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
            return c;
    return -1;
}

// Reads the display role, so scripts compare the formatted text on screen and not the stored
// value.
QString cellText(QTableView* table, int row, int column)
{
    return table->model()->data(table->model()->index(row, column), Qt::DisplayRole).toString();
}

int firstVisibleColumn(QTableView* table)
{
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c))
            return c;
    return 0;
}

// A grid row as a script names it: a number from 1, or "Caption=value" for the first row whose
// cell under that caption shows the value.
struct RowRef
{
    // Stays -1 for the caption form; findRow uses that to tell the two forms apart.
    int index = -1;
    QString caption, value;
};

// Splits at the first equals sign, so "Code=A=1" looks for A=1 under Code. Numbers become
// zero-based: "3" gives index 2, while "0" gives -1 and is refused. A text starting with = has no
// caption, so it is read as a number and refused too.
bool parseRow(const QString& text, RowRef* row, QString* why)
{
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq > 0) {
        row->caption = text.left(eq);
        row->value = text.mid(eq + 1);
        return true;
    }
    bool ok = false;
    row->index = text.toInt(&ok) - 1;
    if (!ok || row->index < 0)
        *why = QStringLiteral("a row is a number from 1 or \"Caption=value\": %1").arg(text);
    return ok && row->index >= 0;
}

// The row's index in the grid, or -1 with why.
int findRow(QTableView* table, const RowRef& row, QString* why)
{
    // Fetches all rows before looking, since a row further down may not be loaded yet. The steps
    // treat a row that is not found as a reason to retry, because the data may still arrive.
    const int rows = fetchedRows(table->model());
    if (row.index >= 0) {
        if (row.index < rows)
            return row.index;
        *why = QStringLiteral("the grid has %1 rows").arg(rows);
        return -1;
    }
    const int column = columnByCaption(table, row.caption);
    if (column < 0) {
        *why = QStringLiteral("no column \"%1\"").arg(row.caption);
        return -1;
    }
    // Only the cell is trimmed, so padding in the data does not matter, but the rest must match
    // exactly, case included.
    for (int i = 0; i < rows; ++i)
        if (cellText(table, i, column).trimmed() == row.value)
            return i;
    *why =
        QStringLiteral("no row with %1 = %2 among %3 rows").arg(row.caption, row.value).arg(rows);
    return -1;
}

// Takes one key with its modifiers in Qt's portable notation, such as Ctrl+S. A sequence of two
// strokes, an empty text or an unknown name returns false and leaves key and mods unset.
bool parseKey(const QString& name, Qt::Key* key, Qt::KeyboardModifiers* mods)
{
    // "Enter" is the main keyboard's Return, as a user presses it in a field.
    QString text = name;
    text.replace(QLatin1String("Enter"), QLatin1String("Return"), Qt::CaseInsensitive);
    // The replacement above works inside combinations too: Ctrl+Enter is parsed as Ctrl+Return.
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
        return false;
    *key = seq[0].key();
    *mods = seq[0].keyboardModifiers();
    return true;
}

// Gives a query result the text form that a script's expected value is compared with. A null
// becomes NULL. Doubles are cut to 15 significant digits to hide binary rounding: 0.1 + 0.2 reads
// 0.3, and 1.0 reads 1.
QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Dialogs that answerDialogs closes by itself. Other windows, modal ones included, are left for
// the script's steps to handle.
bool isDialogToAnswer(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) || w->objectName() == QLatin1String("F_Erro");
}

// Builds one step from its words; an empty run with *why set means a bad line.
using Builder = std::function<Outcome(ScenarioRunner&)>;

// A step on one control of a visible window: it waits until the control is there and, for an
// action, enabled in the active window; then `body` acts or checks.
Builder onControl(const QString& path, bool acts,
                  std::function<Outcome(ScenarioRunner&, QWidget*)> body)
{
    // The control is looked up by name at each try, so no widget pointer is kept between tries and
    // a form that was closed and reopened is found again. The captures are copies because the
    // closure outlives parseStep.
    return [path, acts, body](ScenarioRunner& r) {
        QString why;
        QWidget* w = r.target(path, &why);
        if (!w)
            return retry(why);
        if (acts && !w->isEnabled())
            return retry(path + QStringLiteral(" is disabled"));
        // activate returns false on the try that asks for activation, so the body runs only on a
        // later try, once the window really is active. Checks pass acts as false and can therefore
        // read disabled controls and windows beneath a modal one.
        if (acts && !r.activate(w->window()))
            return retry(QStringLiteral("its window is not active"));
        return body(r, w);
    };
}

// Same waiting rules as onControl, with the control narrowed to its table. The body can rely on
// the table having a model.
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

// Only checks the form of the line and captures its words; no window or database is touched until
// the returned closure runs. Verbs ignore case. Each error path sets why and returns an empty
// function, which load recognises as a bad line.
Builder parseStep(const QStringList& a, QString* why)
{
    const QString verb = a.value(0).toLower();
    const int n = a.size();
    // The count includes the verb itself, so "click F_Form.Control" needs 2.
    auto need = [&](int count, const char* usage) {
        if (n == count)
            return true;
        *why = QStringLiteral("expected: %1").arg(QLatin1String(usage));
        return false;
    };
    auto rowOf = [&](const QString& text, RowRef* row) { return parseRow(text, row, why); };

    if (verb == QLatin1String("export")) {
        const QString mode = n > 1 ? a[1].toLower() : QStringLiteral("modal");
        if (n > 2 || (mode != QLatin1String("modal") && mode != QLatin1String("modeless"))) {
            *why = QStringLiteral("expected: export [modal|modeless]");
            return {};
        }
        const bool modal = mode == QLatin1String("modal");
        return [modal](ScenarioRunner& r) {
            // Opened through act, so that a modal loop inside the call does not keep the following
            // steps from running.
            r.act([&r, modal] { r.host().openPurchaseRequests(modal); });
            return done();
        };
    }
    if (verb == QLatin1String("click")) {
        if (!need(2, "click F_Form.Control"))
            return {};
        return onControl(a[1], true, [](ScenarioRunner& r, QWidget* w) {
            QPointer<QWidget> guard(w);
            // Buttons are clicked through their own click(), which does not depend on a position.
            // Other widgets get a left click at their centre.
            r.act([guard] {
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
            // select ends here without act, so tick moves on to the next step; dblclick goes on to
            // act, which moves on itself.
            table->setFocus(Qt::MouseFocusReason);
            table->setCurrentIndex(index);
            if (open) {
                // Scrolling has to come before visualRect, otherwise the centre of a row out of
                // sight would lie outside the viewport. The double click goes to the viewport
                // because that is the widget whose coordinates visualRect uses.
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
        return onControl(a[1], true, [text](ScenarioRunner& r, QWidget* w) {
            QPointer<QWidget> guard(w);
            r.act([guard, text] {
                if (!guard)
                    return;
                // The click gives focus the way a user would, but it also runs the control's
                // handlers. They may destroy the control, hence the second guard check before
                // typing.
                if (!guard->hasFocus())
                    QTest::mouseClick(guard, Qt::LeftButton);
                if (!guard)
                    return;
                if (auto* e = qobject_cast<QLineEdit*>(guard.data())) {
                    // A masked editor keeps its separators: select from the start instead.
                    e->home(false);
                    // Extends the selection to the end, so the typed text replaces the old
                    // content. For controls that are not line edits nothing is selected here, and
                    // the keys go in at the cursor.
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
        return onControl(path, true, [path, key, mods](ScenarioRunner& r, QWidget* w) {
            // A path without a control names the window itself; the focus then stays where it is
            // and the key goes to whatever holds it. For a control, the key must wait until the
            // focus has really moved.
            if (w != w->window() && !w->hasFocus()) {
                w->setFocus(Qt::OtherFocusReason);
                if (!w->hasFocus())
                    return retry(path + QStringLiteral(" cannot take the focus"));
            }
            QPointer<QWindow> window(w->window()->windowHandle());
            // The key is sent to the native window, and Qt passes it on to the focused widget as
            // it does with real input.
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
        // The answer has to be prepared before the step that raises the question, because
        // answerDialogs fails at once on a question that finds none waiting.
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
            // "closed" means only that no visible window has the name, so it also holds for a
            // window that has not opened yet.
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
            // The -1 makes findRow search by caption. Since it fails when the column is missing,
            // the column looked up next is known to exist.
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
    if (verb == QLatin1String("expect") && n >= 2) {
        const QString what = a[1].toLower();
        if (what == QLatin1String("message") || what == QLatin1String("message-contains")) {
            if (!need(3, "expect message|message-contains \"text\""))
                return {};
            const QString text = a[2];
            const bool whole = what == QLatin1String("message");
            return [text, whole](ScenarioRunner& r) {
                // Only the last message is kept, so of two dialogs shown before this step just the
                // second can be checked. No message yet is a reason to wait, but a wrong text
                // fails at once. The message is consumed only after it matched.
                if (!r.messageSeen())
                    return retry(QStringLiteral("no message was shown; the last one: %1")
                                     .arg(quoted(r.lastMessage())));
                const bool ok = whole ? r.lastMessage() == text : r.lastMessage().contains(text);
                if (!ok)
                    return failure(
                        QStringLiteral("the message was %1").arg(quoted(r.lastMessage())));
                r.consumeMessage();
                return done();
            };
        }
        if (what == QLatin1String("text")) {
            if (!need(4, "expect text F_Form.Control \"text\""))
                return {};
            const QString text = a[3];
            return onControl(a[2], false, [text](ScenarioRunner&, QWidget* w) {
                const QString seen = controlText(w);
                // A different text is retried, not failed, so a field that fills in late still
                // passes. A lasting mismatch is reported only after the full timeout.
                return seen == text ? done()
                                    : retry(QStringLiteral("the text is %1").arg(quoted(seen)));
            });
        }
        if (what == QLatin1String("rows")) {
            bool ok = false;
            // value(3) gives an empty string when the word is missing, so ok stays false and the
            // line is refused without reading past the end.
            const int count = a.value(3).toInt(&ok);
            if (!need(4, "expect rows F_Form.Grid N") || !ok) {
                *why = QStringLiteral("expected: expect rows F_Form.Grid N");
                return {};
            }
            return grid(a[2], false, [count](ScenarioRunner&, QTableView* t) {
                const int rows = fetchedRows(t->model());
                return rows == count ? done() : retry(QStringLiteral("%1 rows").arg(rows));
            });
        }
        if (what == QLatin1String("cell")) {
            RowRef rowRef;
            if (!need(6, "expect cell F_Form.Grid ROW \"caption\" \"text\"") ||
                !rowOf(a[3], &rowRef))
                return {};
            const QString caption = a[4], text = a[5];
            return grid(a[2], false, [rowRef, caption, text](ScenarioRunner&, QTableView* t) {
                // A missing caption fails at once, while a missing row is retried. The cell's text
                // is then compared untrimmed, unlike the search for the row.
                const int column = columnByCaption(t, caption);
                if (column < 0)
                    return failure(QStringLiteral("no column \"%1\"").arg(caption));
                QString why;
                const int row = findRow(t, rowRef, &why);
                if (row < 0)
                    return retry(why);
                const QString seen = cellText(t, row, column);
                return seen == text ? done()
                                    : retry(QStringLiteral("the cell holds %1").arg(quoted(seen)));
            });
        }
        if (what == QLatin1String("footer")) {
            if (!need(5, "expect footer F_Form.Grid \"caption\" \"text\""))
                return {};
            const QString path = a[2], caption = a[3], text = a[4];
            return onControl(path, false, [path, caption, text](ScenarioRunner&, QWidget* w) {
                QString seen;
                // Called by name, so no grid class has to be known here. The control needs an
                // invokable footerTextOf that takes and returns a QString; without one the call
                // returns false and the step fails.
                if (!QMetaObject::invokeMethod(w, "footerTextOf", Q_RETURN_ARG(QString, seen),
                                               Q_ARG(QString, caption)))
                    return failure(path + QStringLiteral(" has no footer"));
                return seen.trimmed() == text.trimmed()
                           ? done()
                           : retry(QStringLiteral("the footer shows %1").arg(quoted(seen)));
            });
        }
    }
    if (verb == QLatin1String("sql")) {
        if (!need(3, "sql \"SELECT ...\" \"expected value\""))
            return {};
        const QString sql = a[1], expected = a[2];
        return [sql, expected](ScenarioRunner& r) {
            QString error;
            const QByteArray text = sql.toUtf8();
            // Asks the checking session, so the step tests what the database returns and not what
            // a form displays. A wrong value is retried, as the application may still be saving;
            // an error in the query ends the run.
            const QVariant v = r.checkSession().value(text.constData(), {}, &error);
            if (!error.isEmpty())
                return failure(QStringLiteral("the query failed: %1").arg(error));
            const QString seen = valueText(v);
            return seen == expected ? done() : retry(QStringLiteral("the query gave %1").arg(seen));
        };
    }
    if (verb == QLatin1String("setup")) {
        if (!need(2, "setup \"UPDATE ...\""))
            return {};
        const QString sql = a[1];
        return [sql](ScenarioRunner& r) {
            QString error;
            const QByteArray text = sql.toUtf8();
            // Lock errors are recognised by the word "locked" in the error text and tried again
            // until the timeout. Any other error fails at once.
            if (!r.checkSession().exec(text.constData(), {}, &error))
                return error.contains(QLatin1String("locked"))
                           ? retry(QStringLiteral("the database is locked: %1").arg(error))
                           : failure(QStringLiteral("the statement failed: %1").arg(error));
            return done();
        };
    }
    if (verb == QLatin1String("screenshot")) {
        if (!need(2, "screenshot FILE.png"))
            return {};
        const QString file = a[1];
        return [file](ScenarioRunner& r) {
            // Prefers the modal window, since that is the one the user is facing. The image format
            // follows the file name's extension.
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
    *why = QStringLiteral("unknown step");
    return {};
}

} // namespace

// Keeps a reference to the host, which must therefore outlive the runner.
ScenarioRunner::ScenarioRunner(HostWindow& host, QString dbDir, QString user, QString screenshots)
    : m_host(host), m_dbDir(std::move(dbDir)), m_user(std::move(user)),
      m_screenshots(std::move(screenshots))
{
}

// Parses the whole script and reports each bad line with its number instead of stopping at the
// first, then returns false. Lines are split before words, so a quoted word cannot span two lines
// and needs \n for a line break. Blank and comment lines add no step.
bool ScenarioRunner::load(const QString& scriptPath)
{
    QFile file(scriptPath);
    m_scriptName = QFileInfo(scriptPath).fileName();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "erp-host: cannot read %s\n", qPrintable(scriptPath));
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool ok = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        QStringList words;
        QString why;
        if (!splitWords(line, &words, &why)) {
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(m_scriptName), i + 1, qPrintable(why));
            ok = false;
            continue;
        }
        if (words.isEmpty())
            continue;
        Builder run = parseStep(words, &why);
        if (!run) {
            std::fprintf(stderr, "%s:%d: %s\n  %s\n", qPrintable(m_scriptName), i + 1,
                         qPrintable(line), qPrintable(why));
            ok = false;
            continue;
        }
        Step step;
        step.line = i + 1;
        step.text = line;
        step.run = std::move(run);
        m_steps.push_back(std::move(step));
    }
    QString error;
    // The session is opened only for a script that parsed in full, so a typing error is reported
    // without needing the database.
    if (ok && !m_check.open(m_dbDir, m_user, &error)) {
        std::fprintf(stderr, "erp-host: the checking session did not open: %s\n",
                     qPrintable(error));
        return false;
    }
    return ok;
}

// Only arms a timer, so the first step runs once the event loop does.
void ScenarioRunner::start()
{
    schedule(0);
}

// Creates the folder if needed, and falls back to the current directory when none was given.
QString ScenarioRunner::screenshotPath(const QString& file) const
{
    const QString dir = m_screenshots.isEmpty() ? QDir::currentPath() : m_screenshots;
    QDir().mkpath(dir);
    return QDir(dir).filePath(file);
}

// Names are compared without case. Hidden windows do not count, so null means either closed or not
// shown yet.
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

// Splits at the first dot: "F_A.B" is control B, at any depth, of window F_A, and "F_A" alone is
// the window itself. Whenever null is returned, why says what was missing. The first control with
// the name decides, even if it is hidden.
QWidget* ScenarioRunner::target(const QString& path, QString* why) const
{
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

// Returns true only if the window is already active. Otherwise it asks for activation and returns
// false, because the window system may grant it later; the caller is expected to try again.
bool ScenarioRunner::activate(QWidget* form)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != form)
        return false; // a modal window above it takes every click and key
    if (QApplication::activeWindow() == form)
        return true;
    form->raise();
    form->activateWindow();
    return false;
}

// Runs an action that may block in a modal loop. The step counter moves and the timer is armed
// before the action starts, because an action that opens a modal dialog returns only after the
// dialog closes, and the steps that close it must run meanwhile.
void ScenarioRunner::act(const std::function<void()>& action)
{
    // The next step runs in the next turn of whichever loop runs, the action's own modal one
    // included, but only once that loop has a new window on top.
    ++m_next;
    // Remembers which modal window was on top when the action began. Actions can nest, one inside
    // another's dialog, and they return in reverse order, so the entries form a stack.
    m_actions.emplace_back(QApplication::activeModalWidget());
    schedule(0);
    action();
    m_actions.pop_back();
}

// Keeps at most one timer pending; a request made while one waits is dropped, even if it asked for
// a shorter delay. The flag is cleared before tick, so that tick, or a modal loop running inside
// it, can arm the next timer.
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

// Handles at most one new dialog per call and returns true if it did, so tick waits before running
// a step.
bool ScenarioRunner::answerDialogs()
{
    // Forgets dialogs that are gone or hidden, so one shown again, or a new one at the same
    // address, gets answered too. The stored pointers are only compared, not followed, as they may
    // be dangling.
    for (auto it = m_answered.begin(); it != m_answered.end();) {
        bool alive = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            alive = alive || (w == *it && w->isVisible());
        it = alive ? std::next(it) : m_answered.erase(it);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !isDialogToAnswer(w) || m_answered.count(w))
            continue;
        m_answered.insert(w);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            m_lastMessage = box->text();
            m_messageSeen = true;
            std::printf("  mensagem: %s\n", qPrintable(quoted(m_lastMessage)));
            const QList<QAbstractButton*> buttons = box->buttons();
            // A box with one button is simply confirmed and uses up no prepared answer.
            QAbstractButton* chosen = buttons.size() == 1 ? buttons.front() : nullptr;
            if (!chosen) {
                if (m_answers.empty())
                    fail(nullptr, QStringLiteral("a question with no prepared answer: %1")
                                      .arg(quoted(m_lastMessage)));
                // Answers are used in the order they were prepared, one per question. The match
                // ignores case and the mnemonic mark, so "yes" finds a button labelled "&Yes". The
                // code relies on fail not returning, both here and when no button matches.
                const QString answer = m_answers.front();
                m_answers.pop_front();
                for (QAbstractButton* b : buttons)
                    if (b->text().remove(QLatin1Char('&')).compare(answer, Qt::CaseInsensitive) ==
                        0)
                        chosen = b;
                if (!chosen)
                    fail(nullptr, QStringLiteral("the question %1 has no button %2")
                                      .arg(quoted(m_lastMessage), quoted(answer)));
            }
            QPointer<QAbstractButton> guard(chosen);
            // The click waits for the next turn of the loop, so this pass ends before the dialog
            // starts to close. With the box as context, the timer is dropped if the box is
            // destroyed first.
            QTimer::singleShot(0, box, [guard] {
                if (guard)
                    guard->click();
            });
        } else {
            auto* memo = w->findChild<QWidget*>(QStringLiteral("Memo1"));
            m_lastMessage = memo ? controlText(memo) : QString();
            m_messageSeen = true;
            // Error dialogs are also collected here, and finish fails the run if some are still
            // listed, so an error cannot pass unnoticed.
            m_unreadErrors << m_lastMessage;
            std::printf("  erro: %s\n", qPrintable(quoted(m_lastMessage)));
            QPointer<QAbstractButton> close(
                w->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1")));
            QPointer<QWidget> dialog(w);
            // Uses the dialog's own button if it has one, and closes the window directly if not.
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

// One turn of the run. The order is fixed: wait for a busy action, answer dialogs, then try a
// step. Each path either arms the next timer or hands over to finish.
void ScenarioRunner::tick()
{
    // If a click began with no modal window, the stored entry is null, and tick waits while there
    // still is none. Once the click opens a dialog the two differ, and the next step runs inside
    // that dialog's loop. After it closes they match again until the action returns.
    if (!m_actions.empty() && QApplication::activeModalWidget() == m_actions.back()) {
        // The running action has opened nothing (yet): it is still at work.
        schedule(kRetryMs);
        return;
    }
    if (answerDialogs()) {
        schedule(kRetryMs);
        return;
    }
    if (m_next >= m_steps.size()) {
        finish();
        return;
    }
    Step& step = m_steps[m_next];
    if (!step.started) {
        // The clock starts at the first try, so time spent on earlier dialogs or actions does not
        // count against this step.
        step.started = true;
        step.clock.start();
        std::printf("%s:%d: %s\n", qPrintable(m_scriptName), step.line, qPrintable(step.text));
        std::fflush(stdout);
    }
    // Saved because act can advance m_next, and nested ticks can carry it several steps further,
    // before run returns.
    const std::size_t index = m_next;
    const Outcome outcome = step.run(*this);
    if (outcome.kind == Outcome::Fail)
        fail(&m_steps[index], outcome.why);
    if (outcome.kind == Outcome::Retry) {
        // Checked after a try, so each step is tried at least once, and the reason reported is the
        // latest one.
        if (m_steps[index].clock.elapsed() > kStepTimeoutMs)
            fail(&m_steps[index], outcome.why);
        schedule(kRetryMs);
        return;
    }
    if (m_next == index) // an acting step has moved on already
        ++m_next;
    schedule(0);
}

// Called again from tick until everything has settled. The end clock starts on the first call
// only, so the wait for remaining windows is limited to the same 15 seconds as a step.
void ScenarioRunner::finish()
{
    if (!m_endClock.isValid())
        m_endClock.start();
    QStringList open;
    // Only visible modal windows other than the host hold up the end; modeless ones may stay open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &m_host && w->isModal())
            open << w->objectName();
    // An action can still be listed here if the last step ran inside its modal loop; it has to
    // return before the application can exit normally.
    if (!m_actions.empty() || !open.isEmpty()) {
        if (m_endClock.elapsed() > kStepTimeoutMs)
            fail(nullptr, QStringLiteral("the script ended with windows still open: %1")
                              .arg(open.join(QStringLiteral(", "))));
        schedule(kRetryMs);
        return;
    }
    if (!m_unreadErrors.isEmpty())
        fail(nullptr, QStringLiteral("errors no step expected: %1")
                          .arg(m_unreadErrors.join(QStringLiteral("; "))));
    // A leftover answer means an expected question was not asked, which counts as a failure even
    // though all steps held.
    if (!m_answers.empty())
        fail(nullptr,
             QStringLiteral("prepared answers no question used: %1").arg(m_answers.front()));
    std::printf("%s: %zu steps held\n", qPrintable(m_scriptName), m_steps.size());
    std::fflush(stdout);
    // Exits from a fresh timer call, so that tick has returned first.
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
}

// Reports and ends the process, so callers may treat it as not returning. A null step marks a
// failure that belongs to no single line, such as an unanswered question.
void ScenarioRunner::fail(const Step* step, const QString& why)
{
    if (step)
        std::fprintf(stderr, "%s:%d: FAILED: %s\n  %s\n", qPrintable(m_scriptName), step->line,
                     qPrintable(step->text), qPrintable(why));
    else
        std::fprintf(stderr, "%s: FAILED: %s\n", qPrintable(m_scriptName), qPrintable(why));
    // A picture is taken only if a screenshot folder was given; the fallback to the current
    // directory is not used here.
    if (!m_screenshots.isEmpty()) {
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            top = QApplication::activeWindow();
        if (top)
            top->grab().save(screenshotPath(QStringLiteral("falha.png")));
    }
    // Needed because _Exit does not flush the streams, and the step log would lose its last lines.
    std::fflush(stdout);
    std::fflush(stderr);
    // Windows of the plug-in may still be inside their modal loops: leave at once.
    std::_Exit(1);
}
