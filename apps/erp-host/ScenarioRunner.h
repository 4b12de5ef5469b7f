#pragma once
// Plays a scenario script on the plug-in's real windows, as a user would: the host calls the
// export, then every step finds its window and control by object name
// ("F_SolicitacaoCompraLote.B_Novo"), clicks, types, presses keys, answers message boxes and
// checks what the screens show and what the database holds (through a second session, so
// only committed data counts). The script syntax is in apps/erp-host/README.md.
//
// Steps run one per turn of whatever event loop is running, so a step that opens a modal
// window (the export, a click) leaves the following steps to run inside that window's loop.
// A step that finds nothing to act on yet (a window still opening, a message not shown yet)
// retries until its time is up. Message boxes and the error dialog are answered as they
// appear: an OK-only box is closed with OK, a question takes the next prepared answer.
//
// The runner ends the process: exit status 0 when every step held, no prepared answer was left
// over and every error dialog was expected by a step, 1 (after printing the script line and what
// was seen) otherwise.
//
// Its parts: ScenarioScript.cpp reads a script into steps; ScenarioDriver.cpp finds and drives
// the plug-in's windows and controls, answers dialogs and plays the steps turn by turn;
// ScenarioChecks.cpp checks messages, texts, grids and SQL. ScenarioSteps.h is what they share.

#include "ErpSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <set>
#include <vector>

class HostWindow;
class QWidget;

class ScenarioRunner : public QObject
{
    Q_OBJECT
public:
    // screenshots: folder of the screenshot step's files (and of "falha.png" on failure).
    ScenarioRunner(HostWindow& host, QString dbDir, QString user, QString screenshots);

    // Reads the script; false (after printing why) when a line cannot be understood.
    bool load(const QString& scriptPath);
    // Starts playing on the next turn of the event loop.
    void start();

    // What a step says after one try.
    struct Outcome
    {
        enum Kind { Done, Retry, Fail } kind;
        QString why;
    };

    struct Step
    {
        int line = 0;
        QString text;
        std::function<Outcome(ScenarioRunner&)> run;
        bool started = false;
        QElapsedTimer clock;
    };

    // Used by the steps.
    QWidget* window(const QString& name) const;
    // "F_Form.Control" (or "F_Form"): the control of the visible window, or why not.
    QWidget* target(const QString& path, QString* why) const;
    bool activate(QWidget* form);
    // Runs an action that may open a modal window: the following steps go on meanwhile.
    void act(const std::function<void()>& action);
    void prepareAnswer(const QString& caption) { m_answers.push_back(caption); }
    // A script that starts with "keyboard" is walked with the keyboard alone: its type and key
    // steps act only on the control that has the focus already, and questions stay up until a
    // key step answers them ("key Mensagem S").
    bool keyboardOnly() const { return m_keyboardOnly; }
    // The question on screen, if any.
    QWidget* openMessage() const;
    QString lastMessage() const { return m_lastMessage; }
    bool messageSeen() const { return m_messageSeen; }
    // The message was expected: an error dialog it came from is no longer a surprise.
    void consumeMessage()
    {
        m_messageSeen = false;
        m_unreadErrors.removeAll(m_lastMessage);
    }
    ErpSession& checkSession() { return m_check; }
    HostWindow& host() { return m_host; }
    QString screenshotPath(const QString& file) const;

private:
    void schedule(int ms);
    void tick();
    bool answerDialogs();
    void finish();
    [[noreturn]] void fail(const Step* step, const QString& why);

    HostWindow& m_host;
    QString m_dbDir;
    QString m_user;
    QString m_screenshots;
    QString m_scriptName;
    bool m_keyboardOnly = false;
    ErpSession m_check;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_scheduled = false;
    // One frame per action still running (blocked in a modal loop): the modal window that was
    // on top when it began. Steps go on only once another window is on top.
    std::vector<QPointer<QWidget>> m_actions;
    std::deque<QString> m_answers;
    std::set<QWidget*> m_answered;
    QString m_lastMessage;
    bool m_messageSeen = false;
    QStringList m_unreadErrors;
    QElapsedTimer m_endClock;
};
