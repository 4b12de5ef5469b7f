#pragma once
// The demo host's main window: who is logged in, on which company and language, a menu that
// opens the purchase requests through the plug-in, and a log of every call made into it.

#include "ErpSession.h"
#include "Plugin.h"

#include <QMainWindow>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;

struct HostOptions
{
    QString db;
    QString user;      // empty: ask at login
    QString plugin;    // empty: next to the executable
    int language = 1;  // 1 Portuguese, 2 Spanish, 3 English
    bool open = false; // open the purchase requests at once
    bool modeless = false;
    QString screenshots; // non-empty: save the windows there as PNG, then quit
};

class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HostWindow(HostOptions options);
    ~HostWindow() override;

    // Logs in (asking when no user was given), loads the plug-in and synchronises it.
    bool start();
    void openPurchaseRequests(bool modal);
    void saveScreenshotsAndQuit();

private:
    void buildMenus();
    void fillCompanies();
    void chooseLanguage(int language);
    void chooseCompany(int company);
    // Writes the session rows, then DBSync.
    void synchronise();
    void exitPlugin();
    void checkSession();
    void refresh();
    void log(const QString& line);

    HostOptions m_options;
    ErpSession m_session;
    Plugin m_plugin;
    int m_language;
    int m_company = 1;

    QLabel* m_status;
    QPlainTextEdit* m_log;
    QMenu* m_companyMenu;
    QActionGroup* m_companyGroup;
    QAction* m_openModal;
    QAction* m_openModeless;
    QAction* m_exitPlugin;
};
