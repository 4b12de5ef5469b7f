/*
 * Runs a small desktop host around a database session and a plug-in loaded at run time. start logs
 * in first, then loads the plug-in and calls synchronise, which writes the host's settings as
 * session rows and passes the session's own connection to DBSync. A change of language or company
 * goes through synchronise again, which is how the plug-in learns of it. refresh derives the
 * status line and the enabled menu entries from the session, the plug-in and the chosen company
 * and language, so it has to follow a change to them.
 */
#include "HostWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const char* const kLanguageNames[] = {"Português", "Español", "English"};

// Asks for the database user; the list holds the people of the ERP database.
QString askUser(const QString& dir, const QString& suggested)
{
    // The dialog owns the widgets once the form is in its layout, so users can still be read after
    // exec. An empty result means cancelled or left blank; otherwise " demo " comes back as DEMO.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("ERP de demonstração - entrada"));
    auto* form = new QFormLayout;
    auto* users = new QComboBox;
    // Editable first: setCurrentText can then show a name that is not in the list, as when users
    // returned nothing.
    users->setEditable(true);
    users->addItems(ErpSession::users(dir));
    users->setCurrentText(suggested.isEmpty() ? QStringLiteral("DEMO") : suggested);
    form->addRow(QStringLiteral("Banco de dados:"), new QLabel(QDir(dir).absolutePath()));
    form->addRow(QStringLiteral("&Usuário:"), users);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted ? users->currentText().trimmed().toUpper()
                                              : QString();
}

} // namespace

// m_options is declared before m_language, so the second initialiser reads the member already
// filled and not the moved-from parameter. The language must be 1 to 3, as refresh indexes
// kLanguageNames with it.
HostWindow::HostWindow(HostOptions options)
    : m_options(std::move(options)), m_language(m_options.language)
{
    setObjectName(QStringLiteral("erp-host"));
    setWindowTitle(QStringLiteral("ERP de demonstração"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_status = new QLabel;
    m_status->setTextFormat(Qt::RichText);
    m_log = new QPlainTextEdit;
    m_log->setReadOnly(true);
    layout->addWidget(m_status);
    layout->addWidget(new QLabel(QStringLiteral("Chamadas ao plug-in:")));
    layout->addWidget(m_log, 1);
    setCentralWidget(central);
    resize(720, 420);
    buildMenus();
}

HostWindow::~HostWindow()
{
    // Done here, while the widgets and m_session still exist: exitPlugin writes to the log and
    // queries the session, and the plug-in has been given that session's connection.
    exitPlugin();
}

void HostWindow::buildMenus()
{
    QMenu* compras = menuBar()->addMenu(QStringLiteral("&Compras"));
    m_openModal = compras->addAction(QStringLiteral("&Solicitações de compra..."),
                                     [this] { openPurchaseRequests(true); });
    m_openModal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_openModeless = compras->addAction(QStringLiteral("Solicitações de compra (&janela livre)"),
                                        [this] { openPurchaseRequests(false); });
    m_openModeless->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    QMenu* sessao = menuBar()->addMenu(QStringLiteral("&Sessão"));
    QMenu* idioma = sessao->addMenu(QStringLiteral("&Idioma"));
    auto* languages = new QActionGroup(this);
    // Languages count from 1 and the array from 0: language 2 shows kLanguageNames[1], Español.
    // setChecked does not emit triggered, so building the menu does not call chooseLanguage.
    for (int i = 1; i <= 3; ++i) {
        QAction* a = idioma->addAction(QString::fromUtf8(kLanguageNames[i - 1]),
                                       [this, i] { chooseLanguage(i); });
        a->setCheckable(true);
        a->setChecked(i == m_language);
        languages->addAction(a);
    }
    m_companyMenu = sessao->addMenu(QStringLiteral("&Empresa"));
    m_companyGroup = new QActionGroup(this);
    sessao->addSeparator();
    sessao->addAction(QStringLiteral("&Verificar a sessão do ERP"), [this] { checkSession(); });
    m_exitPlugin = sessao->addAction(QStringLiteral("Encerrar o &plug-in (LibExit)"),
                                     [this] { exitPlugin(); });
    sessao->addSeparator();
    sessao->addAction(QStringLiteral("Sai&r"), qApp, &QApplication::closeAllWindows);
}

// False only when the login is cancelled or left blank; a plug-in that fails to load is reported
// and the window goes on without it.
bool HostWindow::start()
{
    QString user = m_options.user;
    // A user from the options is tried first without asking. After a refusal the name is cleared,
    // so the next round opens the dialog.
    for (;;) {
        if (user.isEmpty())
            user = askUser(m_options.db, QString());
        if (user.isEmpty())
            return false;
        QString error;
        if (m_session.open(m_options.db, user, &error))
            break;
        QMessageBox::warning(
            nullptr, windowTitle(),
            QStringLiteral("Não foi possível entrar como %1:\n%2").arg(user, error));
        user.clear();
    }
    // The session says which company is current. fillCompanies ticks that entry and synchronise
    // writes it, so it must be read before both.
    m_company = m_session.currentCompany();
    fillCompanies();
    log(QStringLiteral("sessão aberta: usuário %1, empresa %2")
            .arg(m_session.user())
            .arg(m_company));

    const QString path = m_options.plugin.isEmpty() ? Plugin::defaultPath() : m_options.plugin;
    QString error;
    if (m_plugin.load(path, &error)) {
        log(QStringLiteral("dlopen(%1)").arg(path));
        synchronise();
    } else {
        log(QStringLiteral("o plug-in não foi carregado: %1").arg(error));
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("O plug-in de solicitações de compra não foi "
                                            "carregado:\n%1")
                                 .arg(error));
    }
    refresh();
    return true;
}

void HostWindow::fillCompanies()
{
    QString error;
    const auto companies = m_session.companies(&error);
    for (const auto& [code, name] : companies) {
        // The name goes in with the last arg, so a % sign in it is not taken for a placeholder.
        // code = code makes a copy, as a structured binding cannot be captured plainly before
        // C++20.
        QAction* a = m_companyMenu->addAction(QStringLiteral("%1 - %2").arg(code).arg(name),
                                              [this, code = code] { chooseCompany(code); });
        a->setCheckable(true);
        a->setChecked(code == m_company);
        m_companyGroup->addAction(a);
    }
    if (!error.isEmpty())
        log(QStringLiteral("empresas: %1").arg(error));
}

void HostWindow::synchronise()
{
    if (!m_plugin.isLoaded())
        return;
    const QList<QPair<QString, QString>> params = {
        {QStringLiteral("SERVER NAME"), QDir(m_session.dir()).absolutePath()},
        {QStringLiteral("USER NAME"), m_session.user()},
        {QStringLiteral("LANGUAGE"), QString::number(m_language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(m_company)},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
    };
    QString error;
    if (!m_session.writeParameters(params, &error)) {
        log(QStringLiteral("korta_session: %1").arg(error));
        return;
    }
    log(QStringLiteral("%1 linhas *BDE* gravadas em korta.korta_session").arg(params.size()));
    // The count must be exactly 0: rows left over, or -1 from a failed count, leave the plug-in
    // unsynchronised and its entries disabled.
    m_plugin.dbSync(m_session.native(), [this] { return m_session.pendingParameterRows() == 0; });
    log(QStringLiteral("DBSync(NULL, {SQLITE, sessão de %1}, NULL): %2 linhas *BDE* restantes")
            .arg(m_session.user())
            .arg(m_session.pendingParameterRows()));
}

void HostWindow::openPurchaseRequests(bool modal)
{
    // The menu entries are disabled in this state, but the function is public and callers outside
    // the menu come here too.
    if (!m_plugin.isSynchronised())
        return;
    // Logged before the call, which in the modal case may run its own event loop and return only
    // when the window closes.
    log(QStringLiteral("ex_solicitacao_compra_usuario(NULL, %1)...").arg(modal ? 1 : 0));
    m_plugin.openPurchaseRequests(modal);
    log(QStringLiteral("ex_solicitacao_compra_usuario(NULL, %1) retornou").arg(modal ? 1 : 0));
}

void HostWindow::chooseLanguage(int language)
{
    m_language = language;
    synchronise();
    refresh();
}

void HostWindow::chooseCompany(int company)
{
    QString error;
    // The session changes first; if it refuses, m_company and the plug-in keep the old company.
    if (!m_session.setCompany(company, &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    m_company = company;
    synchronise();
    refresh();
}

// Without a loaded plug-in this returns at once, so the menu, the destructor and the screenshot
// run can all call it. checkSession comes after the unload to show whether the ERP's session
// outlived the plug-in.
void HostWindow::exitPlugin()
{
    if (!m_plugin.isLoaded())
        return;
    m_plugin.exitAndUnload();
    log(QStringLiteral("LibExit(); dlclose()"));
    checkSession();
    refresh();
}

void HostWindow::checkSession()
{
    QString error;
    // Both queries share error, which value writes only on failure, so a failure of either is
    // enough to report the session as failed.
    const QVariant user = m_session.value("SELECT ora_user()", {}, &error);
    const QVariant company =
        m_session.value("SELECT \"korta.pkg_korta.get_empresa\"()", {}, &error);
    if (!error.isEmpty())
        log(QStringLiteral("a sessão do ERP falhou: %1").arg(error));
    else
        log(QStringLiteral("sessão do ERP ativa: usuário %1, empresa atual %2")
                .arg(user.toString(), company.toString()));
}

void HostWindow::refresh()
{
    const bool ready = m_plugin.isSynchronised();
    m_openModal->setEnabled(ready);
    m_openModeless->setEnabled(ready);
    m_exitPlugin->setEnabled(m_plugin.isLoaded());
    const QString plugin = m_plugin.isLoaded() ? (ready ? QStringLiteral("carregado e sincronizado")
                                                        : QStringLiteral("carregado"))
                                               : QStringLiteral("não carregado");
    m_status->setText(QStringLiteral("<b>Usuário:</b> %1 &nbsp; <b>Empresa:</b> %2 &nbsp; "
                                     "<b>Idioma:</b> %3<br><b>Banco:</b> %4<br>"
                                     "<b>Plug-in:</b> %5")
                          .arg(m_session.user())
                          .arg(m_company)
                          .arg(QString::fromUtf8(kLanguageNames[m_language - 1]),
                               QDir(m_session.dir()).absolutePath(), plugin));
}

void HostWindow::log(const QString& line)
{
    m_log->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss  ")) + line);
}

void HostWindow::saveScreenshotsAndQuit()
{
    QDir().mkpath(m_options.screenshots);
    // Files are named after the object name, or the class when that is empty, so of two windows
    // with the same name the last one saved stays. Popups such as open menus are left out.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup)
            continue;
        QString name = w->objectName().isEmpty() ? QString::fromUtf8(w->metaObject()->className())
                                                 : w->objectName();
        const QString file = QDir(m_options.screenshots).filePath(name + QStringLiteral(".png"));
        if (!w->grab().save(file))
            std::fprintf(stderr, "erp-host: could not write %s\n", qPrintable(file));
    }
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    // Queued so that this function and the close above have returned before the plug-in is
    // unloaded.
    QTimer::singleShot(0, this, [this] {
        exitPlugin();
        qApp->quit();
    });
}
