// The scenario runner's reading of a script: lines into words, words into steps (each verb's
// step is built by the driving part or the checks), and the checking session opened.

#include "ScenarioSteps.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

using namespace scenario;

// Splits a line into words; "..." is one word with \" \\ \n \r \t escapes. A word starting
// with # ends the line.
bool splitWords(const QString& line, QStringList* words, QString* why)
{
    int i = 0;
    const int n = line.size();
    while (i < n) {
        // Blanks only separate words, so a line of spaces or one holding just a comment yields no
        // words, which load() skips.
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        // Tested only where a word begins: a#b stays one word, and a word that must start with #
        // has to be quoted.
        if (line[i] == QLatin1Char('#'))
            break;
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
                // A backslash before any other character yields that character, so \" does not end
                // the word. As the last character of the line it is kept as it is, and the word
                // then counts as unclosed.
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
            // A quote inside a bare word is an ordinary character: Nome="a b" gives the two words
            // Nome="a and b". To keep the blank, quote the whole argument: "Nome=a b".
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        // Appended even when empty, so "" passes an empty text and still counts as an argument.
        words->append(word);
    }
    return true;
}

// Tries the caption form first and cuts at the first =, so "Obs=a=b" means caption Obs with value
// a=b, and index stays untouched. A text without a caption before = is read as a number: "3" gives
// index 2, while "0" and "x" both give -1 and are refused.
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

// Builds one step from its words; an empty run with *why set means a bad line.
Builder parseStep(const QStringList& a, QString* why)
{
    const StepWords words{a, why};
    // A builder that comes back empty still means the verb was recognised: its own *why must reach
    // load(), so only nullopt moves on to the next family of verbs.
    if (std::optional<Builder> step = driveStep(words))
        return *step;
    if (std::optional<Builder> step = checkStep(words))
        return *step;
    *why = QStringLiteral("unknown step");
    return {};
}

} // namespace

namespace scenario {

// The count includes the verb, since the words are those of the whole line: a verb with one
// argument needs 2.
bool StepWords::need(int count, const char* usage) const
{
    if (a.size() == count)
        return true;
    *why = QStringLiteral("expected: %1").arg(QLatin1String(usage));
    return false;
}

bool StepWords::row(const QString& text, RowRef* row) const
{
    return parseRow(text, row, why);
}

} // namespace scenario

using namespace scenario;

ScenarioRunner::ScenarioRunner(HostWindow& host, QString dbDir, QString user, QString screenshots)
    : m_host(host), m_dbDir(std::move(dbDir)), m_user(std::move(user)),
      m_screenshots(std::move(screenshots))
{
}

// Reading goes on after a bad line, so one run reports them all. Steps are appended to m_steps in
// script order, and any bad line makes the result false even though the good ones were kept.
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
        // Counts only when alone on its line and before the first step; comments and blank lines
        // may precede it. Further down it would reach parseStep() like any other verb.
        if (words == QStringList{QStringLiteral("keyboard")} && m_steps.empty()) {
            m_keyboardOnly = true;
            continue;
        }
        // Refused while reading, so nothing has been played when the script turns out to use one.
        // The verb is compared in lower case, so Click is caught too; verbs outside this list go
        // on to parseStep().
        static const QStringList mouse{QStringLiteral("click"), QStringLiteral("dblclick"),
                                       QStringLiteral("select"), QStringLiteral("choose"),
                                       QStringLiteral("answer")};
        if (m_keyboardOnly && mouse.contains(words.front().toLower())) {
            std::fprintf(stderr, "%s:%d: %s\n  a keyboard script has only type and key steps\n",
                         qPrintable(m_scriptName), i + 1, qPrintable(line));
            ok = false;
            continue;
        }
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
    // Opened last and only for a script without bad lines, so syntax errors are reported without
    // touching the database.
    if (ok && !m_check.open(m_dbDir, m_user, &error)) {
        std::fprintf(stderr, "erp-host: the checking session did not open: %s\n",
                     qPrintable(error));
        return false;
    }
    return ok;
}
