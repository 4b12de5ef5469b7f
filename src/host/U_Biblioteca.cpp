#include "U_Biblioteca.h"

#include "data/U_DataModule_Library.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/sqlite/SqliteDriver.h"
#ifdef SOL_WITH_ODBC
#include "db/odbc/OdbcDriver.h"
#endif
#ifdef SOL_WITH_PQ
#include "db/pq/PqDriver.h"
#endif
#include "errors/U_Erro.h"
#include "lookup/U_DialogosPesquisa.h"
#include "report/render/Interaction.h"
#include "ui/core/Application.h"
#include "ui/core/Form.h"
#include "ui/dialogs/Dialogs.h"

#include <QApplication>
#include <QDateTime>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

QPointer<ui::Form> F_SolicitacaoCompraLote;

namespace {

EstadoBiblioteca g_estado = EstadoBiblioteca::NaoIniciada;
std::unique_ptr<ui::Application> g_aplicacao;
std::unique_ptr<TDataModule_Library> g_dataModule;
FabricaTelaLotes g_fabrica;
std::function<double()> g_relogio;

// The batch list screen is not part of this build yet.
ui::Form* fabricaPadrao(ui::Application&)
{
    return nullptr;
}

bool temTela()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The process must be able to show windows before the application object is made: Qt ends a
// process that asks for a window without a display.
void verificaAmbienteGrafico()
{
    QCoreApplication* qt = QCoreApplication::instance();
    if (qt && !qobject_cast<QApplication*>(qt))
        throw std::runtime_error("solcompra needs a QApplication (Qt Widgets); the host created "
                                 "a QCoreApplication");
    if (!qt && !temTela())
        throw std::runtime_error("solcompra has no display to show its screens on (DISPLAY, "
                                 "WAYLAND_DISPLAY or QT_QPA_PLATFORM)");
}

std::string nomeDoDriver(const solcompra_db_handle* h)
{
    if (!h)
        throw std::invalid_argument("DBSync: nenhum identificador de conexão foi informado.");
    if (h->size != sizeof(solcompra_db_handle))
        throw std::invalid_argument("DBSync: identificador de conexão de tamanho " +
                                    std::to_string(h->size) + " não reconhecido (esperado " +
                                    std::to_string(sizeof(solcompra_db_handle)) + ").");
    std::string driver;
    switch (h->kind) {
    case SOLCOMPRA_DB_SQLITE:
        driver = "SQLITE";
        break;
    case SOLCOMPRA_DB_ODBC:
        driver = "ODBC";
        break;
    case SOLCOMPRA_DB_POSTGRESQL:
        driver = "POSTGRESQL";
        break;
    default:
        throw std::invalid_argument("DBSync: tipo de conexão " + std::to_string(h->kind) +
                                    " não reconhecido (1 = SQLite, 2 = ODBC, 3 = PostgreSQL).");
    }
    if (!h->native)
        throw std::invalid_argument("DBSync: o identificador de conexão não traz a conexão "
                                    "nativa.");
    try {
        db::driver(driver);
    } catch (const db::DatabaseError&) {
        throw std::invalid_argument("DBSync: esta versão da biblioteca não tem o driver " + driver +
                                    ".");
    }
    return driver;
}

// LANGUAGE as a whole number; 1 when it is missing or not one.
int idiomaDosParametros(const db::ParamList& params)
{
    const std::string texto = params.value("LANGUAGE");
    int idioma = 0;
    const char* fim = texto.data() + texto.size();
    auto [resto, erro] = std::from_chars(texto.data(), fim, idioma);
    if (texto.empty() || erro != std::errc() || resto != fim)
        return 1;
    return idioma;
}

void exigeEstado(EstadoBiblioteca esperado, const char* funcao)
{
    if (g_estado == esperado)
        return;
    std::string motivo;
    switch (g_estado) {
    case EstadoBiblioteca::NaoIniciada:
        motivo = "a biblioteca não foi iniciada";
        break;
    case EstadoBiblioteca::Carregada:
        motivo = "DBSync ainda não foi chamada";
        break;
    case EstadoBiblioteca::Sincronizada:
        motivo = "a biblioteca já está sincronizada";
        break;
    case EstadoBiblioteca::Encerrada:
        motivo = "LibExit já foi chamada";
        break;
    }
    throw std::logic_error(std::string(funcao) + ": " + motivo + ".");
}

// Frees a screen when the call leaves early, unless it was handed over.
struct LiberaTela
{
    ui::Form* tela;
    ~LiberaTela()
    {
        if (tela)
            tela->free();
    }
};

// Frees what a start-up made before it failed, in the order LibExit frees it.
void desfazInicio()
{
    LiberaDialogosPesquisa();
    LiberaDialogoPesquisaRelatorio();
    LiberaF_Erro();
    DataModule_Library = nullptr;
    g_dataModule.reset();
    g_aplicacao.reset();
}

void avisaTelaIndisponivel()
{
    ui::Dialogs::information(QStringLiteral("A lista de lotes de solicitação de compra ainda "
                                            "não faz parte desta versão da biblioteca."));
}

} // namespace

EstadoBiblioteca estadoBiblioteca()
{
    return g_estado;
}

void DefineFabricaTelaLotes(FabricaTelaLotes fabrica)
{
    g_fabrica = std::move(fabrica);
}

double DataHoraLocal()
{
    if (g_relogio)
        return g_relogio();
    const QDateTime agora = QDateTime::currentDateTime();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(agora.date())) +
           agora.time().msecsSinceStartOfDay() / 86400000.0;
}

void DefineRelogioLocal(std::function<double()> relogio)
{
    g_relogio = std::move(relogio);
}

bool RelogiosConferem(double servidor, double local)
{
    return !(servidor - kToleranciaRelogio > local || servidor + kToleranciaRelogio < local);
}

void IniciaBiblioteca()
{
    if (g_estado == EstadoBiblioteca::Carregada || g_estado == EstadoBiblioteca::Sincronizada)
        throw std::logic_error("IniciaBiblioteca: a biblioteca já foi iniciada.");
    verificaAmbienteGrafico();
    db::sqlite::registerSqliteDriver();
#ifdef SOL_WITH_ODBC
    db::odbc::registerOdbcDriver();
#endif
#ifdef SOL_WITH_PQ
    db::pq::registerPqDriver();
#endif
    try {
        if (!ui::Application::instance())
            g_aplicacao = std::make_unique<ui::Application>();

        CriaDialogosPesquisa();
        CriaF_Erro();
        g_dataModule = std::make_unique<TDataModule_Library>();
        DataModule_Library = g_dataModule.get();
    } catch (...) {
        // A half-made library would keep its windows and refuse LibExit: undo it all.
        desfazInicio();
        throw;
    }
    // Dates are shown, typed and bound as dd/mm/yyyy by the platform layer itself; nothing
    // process-wide (the host's locale) is changed for it.

    report::Interaction hooks;
    hooks.choosePrinter = [](QPrinter& printer, int) { return ui::Dialogs::printSetup(printer); };
    report::setInteraction(std::move(hooks));

    g_estado = EstadoBiblioteca::Carregada;
}

void IniciaSeNaoIniciada()
{
    if (g_estado == EstadoBiblioteca::NaoIniciada || g_estado == EstadoBiblioteca::Encerrada)
        IniciaBiblioteca();
}

void SincronizaBanco(const solcompra_db_handle* database)
{
    if (g_estado != EstadoBiblioteca::Sincronizada)
        exigeEstado(EstadoBiblioteca::Carregada, "DBSync");
    const std::string driver = nomeDoDriver(database);

    db::Database& base = DataModule_Library->Database1;
    // Closing would drop what a user changed in a screen left open (a modeless list): refused,
    // with nothing done, until those changes are saved or cancelled.
    if (base.datasetsHaveUnsavedChanges())
        throw std::runtime_error("Há alterações não gravadas em uma tela de solicitações de "
                                 "compra aberta. Grave ou cancele essas alterações antes de "
                                 "trocar de idioma ou de empresa.");
    InstalaTratadorExcecoes();
    base.closeDatasets();
    base.close();
    base.adoptHandle(database->native, driver);
    const std::string parametros = LeParametrosSessao();
    base.detachHandle();
    base.setParams(db::ParamList::fromText(parametros));
    base.adoptHandle(database->native, driver);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(idiomaDosParametros(base.params()));
    g_estado = EstadoBiblioteca::Sincronizada;
}

void AbreSolicitacaoCompra(bool modal)
{
    exigeEstado(EstadoBiblioteca::Sincronizada, "ex_solicitacao_compra_usuario");
    ui::Application& app = *ui::Application::instance();
    ui::Form* tela = (g_fabrica ? g_fabrica : fabricaPadrao)(app);
    F_SolicitacaoCompraLote = tela;
    LiberaTela libera{tela};

    const double servidor = DataHoraServidor();
    const double local = DataHoraLocal();
    if (modal) {
        if (!RelogiosConferem(servidor, local)) {
            ui::Dialogs::warning(
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            return;
        }
        if (tela)
            tela->showModal();
        else
            avisaTelaIndisponivel();
        return;
    }
    libera.tela = nullptr; // a modeless screen lives on, owned by the application object
    if (tela)
        tela->show();
    else
        avisaTelaIndisponivel();
}

void EncerraBiblioteca()
{
    // Nothing is left of a start-up that failed (it undid itself) or of a library already
    // ended.
    if (g_estado == EstadoBiblioteca::NaoIniciada || g_estado == EstadoBiblioteca::Encerrada)
        return;

    // F_PesquisaGlobal5Report is left to the application object.
    LiberaDialogosPesquisa();
    LiberaF_Erro();
    DataModule_Library = nullptr;
    g_dataModule.reset(); // lets go of the host's connection without closing it

    // What unloading would free: the application object and the windows it still owns.
    g_aplicacao.reset();
    g_estado = EstadoBiblioteca::Encerrada;
}
