// The scenario runner's checks: the messages shown, the texts of controls, the rows, cells and
// footers of grids, and values read (or setup written) through the second session.

#include "ScenarioSteps.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVariant>

namespace {

using namespace scenario;

// Every row the model can give, so a count is the dataset's and not what was fetched so far.
int fetchedRows(QAbstractItemModel* model)
{
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

QString cellText(QTableView* table, int row, int column)
{
    return table->model()->data(table->model()->index(row, column), Qt::DisplayRole).toString();
}

// The form a sql step compares with: NULL for a null value or a query without rows, and at most 15
// significant digits for doubles, so 0.1 + 0.2 reads 0.3 and 2.0 reads 2.
QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

namespace scenario {

QString quoted(const QString& s)
{
    // Backslashes are doubled first; done later, the ones added for quotes and line ends would be
    // doubled too. With this order a"b gives "a\"b".
    QString out = s;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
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
    // The first property the widget has wins. windowTitle exists in every QWidget, so a control
    // with none of the others gives its window title, often empty.
    for (const char* property : {"text", "currentText", "title", "windowTitle"}) {
        const QVariant v = w->property(property);
        if (v.isValid())
            return v.toString();
    }
    return {};
}

// Gives the model's column number, not its place on screen. Hidden columns do not match, the
// caption must match exactly, and the first of two equal captions wins.
int columnByCaption(QTableView* table, const QString& caption)
{
    QAbstractItemModel* model = table->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (!table->isColumnHidden(c) &&
            model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
            return c;
    return -1;
}

// The row's index in the grid, or -1 with why.
int findRow(QTableView* table, const RowRef& row, QString* why)
{
    // Fetching first makes indices and searches cover all rows. An index of 0 or more is taken as
    // it is, counted from 0: with 3 rows, 2 is the last and 3 gives -1. A negative index means a
    // search by caption and value.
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
    // The cell is trimmed but the wanted value is not; the first match wins.
    for (int i = 0; i < rows; ++i)
        if (cellText(table, i, column).trimmed() == row.value)
            return i;
    *why =
        QStringLiteral("no row with %1 = %2 among %3 rows").arg(row.caption, row.value).arg(rows);
    return -1;
}

// Turns a check's words into a function that is run later, perhaps many times, since tick repeats
// a step that answers retry. The functions therefore capture copies and not words. retry is for
// what may still come about, failure for what waiting is not expected to mend. The result is
// nullopt for another verb and for a malformed step alike.
std::optional<Builder> checkStep(const StepWords& words)
{
    const QStringList& a = words.a;
    QString* why = words.why;
    const QString verb = a.value(0).toLower();
    const int n = a.size();
    auto need = [&](int count, const char* usage) { return words.need(count, usage); };
    auto rowOf = [&](const QString& text, RowRef* row) { return words.row(text, row); };

    if (verb == QLatin1String("expect") && n >= 2) {
        const QString what = a[1].toLower();
        if (what == QLatin1String("message") || what == QLatin1String("message-contains")) {
            if (!need(3, "expect message|message-contains \"text\""))
                return {};
            const QString text = a[2];
            const bool whole = what == QLatin1String("message");
            // A missing message is waited for, while a wrong one fails at once. consumeMessage is
            // called only on a match.
            return [text, whole](ScenarioRunner& r) {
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
            // With false the control need not be enabled nor its window active, so disabled fields
            // can be checked too.
            return onControl(a[2], false, [text](ScenarioRunner&, QWidget* w) {
                const QString seen = controlText(w);
                return seen == text ? done()
                                    : retry(QStringLiteral("the text is %1").arg(quoted(seen)));
            });
        }
        if (what == QLatin1String("rows")) {
            bool ok = false;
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
                // A missing column is final, while a missing row or another text is retried, as
                // the grid may still be filling. The text must match with its blanks, unlike the
                // search for the row.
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
            // The footer is asked of the named control itself and not of a table inside it.
            // footerTextOf is found by name at run time, so it must be a slot or invokable method
            // that takes and returns a QString; invokeMethod gives false otherwise. Blanks around
            // the text do not count.
            return onControl(path, false, [path, caption, text](ScenarioRunner&, QWidget* w) {
                QString seen;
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
        // Another value is retried, as the plug-in may not have saved yet; an error in the query
        // ends the script.
        return [sql, expected](ScenarioRunner& r) {
            QString error;
            const QByteArray text = sql.toUtf8();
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
            // Only a lock is worth another try, since the connection that holds it may let go.
            // SQLite's messages for it contain the word, as in "database is locked". Each retry
            // runs the statement anew.
            if (!r.checkSession().exec(text.constData(), {}, &error))
                return error.contains(QLatin1String("locked"))
                           ? retry(QStringLiteral("the database is locked: %1").arg(error))
                           : failure(QStringLiteral("the statement failed: %1").arg(error));
            return done();
        };
    }
    return std::nullopt;
}

} // namespace scenario
