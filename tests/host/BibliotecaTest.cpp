// The library's life cycle driven in-process, as the exported functions drive it: start-up,
// DBSync on a host's ERP session, the purchase screen's opening with the clock check, LibExit.

#include "host/U_Biblioteca.h"

#include "ErpDatabase.h"
#include "data/U_DataModule_Library.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "errors/U_Erro.h"
#include "lookup/U_PesquisaGlobal.h"
#include "lookup/U_PesquisaGlobal2.h"
#include "lookup/U_PesquisaGlobal5.h"
#include "lookup/U_PesquisaGlobal5Report.h"
#include "ui/core/Application.h"
#include "ui/core/Form.h"
#include "ui/dialogs/ScriptedDialogs.h"

#include <QApplication>
#include <QCoreApplication>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Drives the library through its states: SetUp loads it, SincronizaBanco puts it on the host's
// session, AbreSolicitacaoCompra opens screens, and EncerraBiblioteca ends it. The host is played
// by erp, whose native SQLite connection travels in the handle and is also used directly to fill
// and count the session rows. Screens come from a factory that the tests install, and dialogs are
// scripted, so the fixture can record what was made, shown and freed. The library state is global,
// which is why TearDown has to put it back after each test.
const char* const kAvisoRelogio = "Data/hora do servidor é muito diferente do computador local.";
constexpr double kServidor = 45678.25; // 21/01/2025 06:00, exact in binary
// Clock values are counted in days, so a second is a fraction of one.
constexpr double kUmSegundo = 1.0 / 86400.0;

// Stands in for the batch list: a form made through the application object.
class TelaTeste : public ui::Form
{
public:
    explicit TelaTeste(QWidget* owner)
        : ui::Form(owner, "F_SolicitacaoCompraLote", {"TF_SolicitacaoCompraLote"})
    {
    }
};

class BibliotecaTest : public ::testing::Test
{
protected:
    // Loads the library but does not synchronize it, so each test chooses what the host has left
    // in the session before DBSync.
    void SetUp() override
    {
        IniciaBiblioteca();
        handle = {sizeof(solcompra_db_handle), SOLCOMPRA_DB_SQLITE, erp.native()};
    }
    // Ends the library only when it is loaded or synchronized, since some tests have already ended
    // it. The factory and the clock are cleared in either case: they outlive the test, and the
    // factory captures this fixture.
    void TearDown() override
    {
        if (estadoBiblioteca() == EstadoBiblioteca::Carregada ||
            estadoBiblioteca() == EstadoBiblioteca::Sincronizada)
            EncerraBiblioteca();
        DefineFabricaTelaLotes({});
        DefineRelogioLocal({});
    }

    // Inserts through the host's own connection, as a host does before it calls DBSync. The order
    // goes into n_value, so rows may be added in any sequence.
    void givenSessionRow(const std::string& name, const std::optional<std::string>& value,
                         int order)
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(erp.native(),
                                     "INSERT INTO korta.korta_session (name, c_value, n_value) "
                                     "VALUES (?1, ?2, ?3)",
                                     -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(erp.native());
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        // A parameter that is not bound is stored as NULL, so no value and an empty string remain
        // different cases.
        if (value)
            sqlite3_bind_text(st, 2, value->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, order);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(erp.native());
        sqlite3_finalize(st);
    }
    // Counted on the host's side of the session.
    int sessionRows()
    {
        // A count query yields exactly one row, even for an empty table, so one step is enough.
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(erp.native(), "SELECT count(*) FROM korta.korta_session", -1,
                                     &st, nullptr),
                  SQLITE_OK);
        sqlite3_step(st);
        int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    int language() const { return DataModule_Library->siLangDispatcher_Main.activeLanguage(); }
    const std::vector<std::string>& params() const
    {
        return DataModule_Library->Database1.params().lines();
    }

    // The batch list made by the test factory; shown modally, it closes itself at once.
    void withTestScreen()
    {
        // Installs a factory that notes each form in made and counts its destruction in freed. The
        // lambda uses the fixture, so TearDown must remove it.
        DefineFabricaTelaLotes([this](ui::Application& app) -> ui::Form* {
            auto* f = app.createForm<TelaTeste>();
            QObject::connect(f, &QObject::destroyed, [this] { ++freed; });
            made.push_back(f);
            return f;
        });
    }
    void closeNextModal()
    {
        // Queues one step for one modal opening. Closing the form lets the modal call return, so a
        // test must queue this before it opens a screen modally.
        dialogs.onModal([this](ui::Form& f) {
            shownModally.push_back(&f);
            f.close();
        });
    }

    // Declared first and so destroyed last: the handle below points to its connection.
    testsupport::ErpDatabase erp;
    ui::ScriptedDialogs dialogs;
    solcompra_db_handle handle{};
    // These pointers are not owned and may outlive their forms. After a form is freed they serve
    // only for comparison.
    std::vector<ui::Form*> made;
    std::vector<ui::Form*> shownModally;
    int freed = 0;
};

} // namespace

// --- DBSync

TEST_F(BibliotecaTest, DBSyncTakesTheHostRowsInOrderAndDeletesThem)
{
    // No handler is installed before the first DBSync. Together with the check after the call this
    // shows that DBSync installs it.
    ASSERT_EQ(ui::Application::instance()->exceptionHandler(), nullptr);
    givenSessionRow("*BDE*LANGUAGE", "2", 2);
    // Inserted second but numbered 1, so it must come first in the parameters. The marker is
    // removed at both ends of the name, which leaves DEFAULT COMPANY=12.
    givenSessionRow("*BDE*DEFAULT COMPANY*BDE*", "12", 1);
    givenSessionRow("*BDE*SERVER NAME", "erp", 3);
    givenSessionRow("*BDE*LANGUAGE", "3", 4);
    givenSessionRow("HOST ONLY", "x", 0);

    SincronizaBanco(&handle);

    EXPECT_EQ(params(), (std::vector<std::string>{"DEFAULT COMPANY=12", "LANGUAGE=2",
                                                  "SERVER NAME=erp", "LANGUAGE=3"}));
    EXPECT_EQ(language(), 2); // the first LANGUAGE line counts
    // The row left over is HOST ONLY. It has no marker, so it is neither taken as a parameter nor
    // deleted, although its number 0 puts it first.
    EXPECT_EQ(sessionRows(), 1);
    // The same pointer as the host's: the library works on the session it was given and opens none
    // of its own.
    EXPECT_EQ(DataModule_Library->Database1.nativeHandle(), erp.native());
    EXPECT_NE(ui::Application::instance()->exceptionHandler(), nullptr);
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Sincronizada);
}

TEST_F(BibliotecaTest, ASecondDBSyncClosesTheDatasetsAndStartsOver)
{
    givenSessionRow("*BDE*LANGUAGE", "3", 1);
    SincronizaBanco(&handle);
    ASSERT_EQ(language(), 3);
    // An open query on the library's connection, there to show that the second DBSync closes it
    // but leaves it usable.
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("select user \"USER\" from dual");
    q.open();

    SincronizaBanco(&handle); // the host left no rows this time
    EXPECT_FALSE(q.isActive());
    EXPECT_TRUE(params().empty());
    // With no LANGUAGE row the language falls back to 1; the 3 of the first call is not carried
    // over.
    EXPECT_EQ(language(), 1);
    q.open(); // still on the host's session
    EXPECT_EQ(q.fieldByName("USER").asText(), "TESTE");
}

// A second DBSync (the demo host's change of language or company) closed a modeless list's
// query and dropped the changes cached in it without a word.
TEST_F(BibliotecaTest, ASecondDBSyncRefusesWhileAScreenHasUnsavedChanges)
{
    SincronizaBanco(&handle);
    erp.exec("INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('KG', 'Quilograma')");
    // Declared before the query that keeps its address, so it is destroyed after it.
    db::UpdateSql upd("UPD_Unidade");
    upd.modifySql().add("UPDATE korta_mat.UNIDADE_MEDIDA SET DESCRICAO = :DESCRICAO");
    upd.modifySql().add(" WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
    db::Query lista("MainTable");
    lista.setDatabaseName("Data_Base");
    lista.setSql("SELECT CODIGO_UNIDADE_MEDIDA, DESCRICAO FROM korta_mat.UNIDADE_MEDIDA");
    lista.setCachedUpdates(true);
    lista.setUpdateObject(&upd);
    lista.open();
    // Filter criteria live only in a cache that never reaches the database: no reason to stop.
    db::UpdateSql soComentarios("Upd_Criterio");
    soComentarios.insertSql().add("/* inserido para permitir inserir */");
    db::Query criterios("Q_Criterio");
    criterios.setDatabaseName("Data_Base");
    // The condition is false for every row, so the query opens empty and its only row is the one
    // appended by the test.
    criterios.setSql("SELECT 'x' CAMPO FROM dual WHERE 1 = 0");
    criterios.setCachedUpdates(true);
    criterios.setUpdateObject(&soComentarios);

    // Leaves a pending row in criterios and a change in lista, which is either posted to the cache
    // or still being edited. The criteria query is opened on each call because the successful
    // DBSync of the round before has closed it.
    const auto altera = [&](bool posta) {
        criterios.open();
        criterios.append();
        criterios.fieldByName("CAMPO").setAsText("DESCRICAO");
        criterios.post();
        lista.edit();
        lista.fieldByName("DESCRICAO").setAsText("Quilo");
        if (posta)
            lista.post();
    };
    for (const bool posta : {true, false}) {
        SCOPED_TRACE(posta ? "a cached change" : "an edit not posted");
        altera(posta);
        // The waiting row asks for a language other than the current one: 1 against 2 in the first
        // round, 2 against 3 in the second. A switch carried out in part would therefore be
        // visible.
        const int antes = language();
        givenSessionRow("*BDE*LANGUAGE", posta ? "2" : "3", 1);
        try {
            SincronizaBanco(&handle);
            // Records the failure without leaving the test, so the checks after the call still
            // run.
            ADD_FAILURE() << "the change was dropped";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("alterações não gravadas"), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(lista.isActive());
        EXPECT_EQ(lista.fieldByName("DESCRICAO").asText(), "Quilo");
        EXPECT_EQ(sessionRows(), 1) << "nothing of the switch was done";
        EXPECT_EQ(language(), antes);

        // Once the change is saved or cancelled the switch goes through.
        lista.cancel();
        // cancel drops an edit not yet posted and cancelUpdates drops the posted change from the
        // cache. The two rounds need one each.
        lista.cancelUpdates();
        // Goes through although criterios still holds its appended row, so only the change in
        // lista had stood in the way.
        SincronizaBanco(&handle);
        EXPECT_FALSE(lista.isActive());
        EXPECT_EQ(language(), posta ? 2 : 3);
        // DBSync has closed the query, and the next round edits its row again.
        lista.open();
    }
}

// A missing row and an empty value are separate cases, and both are expected to give language 1.
struct LanguageCase
{
    const char* name;
    std::optional<std::string> value; // nullopt: no LANGUAGE row
    int expected;
};

class LanguageTest : public BibliotecaTest, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(LanguageTest, LanguageComesFromTheParameter)
{
    // Keeps the parameters from being empty in the case without a LANGUAGE row, so what is tested
    // there is a missing line among others.
    givenSessionRow("*BDE*DEFAULT COMPANY", "1", 1);
    if (GetParam().value)
        givenSessionRow("*BDE*LANGUAGE", GetParam().value, 2);
    // Starts from 2, so in the cases that expect 1 the value must have been set by DBSync and
    // cannot be left from start-up.
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(2);
    SincronizaBanco(&handle);
    EXPECT_EQ(language(), GetParam().expected);
}

// The texts 2.5 and 3a begin with a valid digit, so a reader that stops at the first odd character
// would return 2 and 3. They must give 1, as must 4, which is a whole number outside the range 1
// to 3.
INSTANTIATE_TEST_SUITE_P(
    Values, LanguageTest,
    ::testing::Values(LanguageCase{"portuguese", "1", 1}, LanguageCase{"spanish", "2", 2},
                      LanguageCase{"english", "3", 3}, LanguageCase{"not_a_number", "ingles", 1},
                      LanguageCase{"not_a_whole_number", "2.5", 1},
                      LanguageCase{"trailing_text", "3a", 1}, LanguageCase{"out_of_range", "4", 1},
                      LanguageCase{"empty", "", 1}, LanguageCase{"missing", std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct HandleCase
{
    const char* name;
    uint32_t size; // 0: the right size
    uint32_t kind;
    bool nullNative;
    bool nullHandle;
    const char* message;
};

class RefusedHandleTest : public BibliotecaTest, public ::testing::WithParamInterface<HandleCase>
{
};

TEST_P(RefusedHandleTest, AHandleThatIsNotUnderstoodIsRefused)
{
    const HandleCase& c = GetParam();
    // A row that a successful DBSync would take and delete. Its survival shows that the refusal
    // came before the session was read.
    givenSessionRow("*BDE*LANGUAGE", "3", 1);
    // A copy is spoiled, one detail per case, so each message can be traced to a single cause.
    solcompra_db_handle h = handle;
    if (c.size)
        h.size = c.size;
    h.kind = c.kind;
    if (c.nullNative)
        h.native = nullptr;
    try {
        SincronizaBanco(c.nullHandle ? nullptr : &h);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_FALSE(DataModule_Library->Database1.isConnected());
    EXPECT_EQ(sessionRows(), 1); // nothing was read
    // A refusal leaves the library loaded and not ended, so the host may call again with a proper
    // handle.
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Carregada);
}

// The size 16 in the texts is two 4-byte numbers and an 8-byte pointer, so these cases expect a
// 64-bit build. The sizes 8 and 24 lie on either side of it.
INSTANTIATE_TEST_SUITE_P(
    Handles, RefusedHandleTest,
    ::testing::Values(
        HandleCase{"unknown_kind", 0, 7, false, false,
                   "DBSync: tipo de conexão 7 não reconhecido (1 = SQLite, 2 = ODBC, 3 = PostgreSQL)."},
        HandleCase{"kind_zero", 0, 0, false, false,
                   "DBSync: tipo de conexão 0 não reconhecido (1 = SQLite, 2 = ODBC, 3 = PostgreSQL)."},
        HandleCase{"smaller_struct", 8, SOLCOMPRA_DB_SQLITE, false, false,
                   "DBSync: identificador de conexão de tamanho 8 não reconhecido (esperado "
                   "16)."},
        HandleCase{"larger_struct", 24, SOLCOMPRA_DB_SQLITE, false, false,
                   "DBSync: identificador de conexão de tamanho 24 não reconhecido (esperado "
                   "16)."},
        HandleCase{"no_native_connection", 0, SOLCOMPRA_DB_SQLITE, true, false,
                   "DBSync: o identificador de conexão não traz a conexão nativa."},
        HandleCase{"no_handle", 0, SOLCOMPRA_DB_SQLITE, false, true,
                   "DBSync: nenhum identificador de conexão foi informado."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the purchase screen and the clock check

TEST_F(BibliotecaTest, ScreensNeedDBSyncFirst)
{
    // Refused with an exception and without a message box, since the mistake is the host's order
    // of calls and not something the user did.
    EXPECT_THROW(AbreSolicitacaoCompra(true), std::logic_error);
    EXPECT_TRUE(dialogs.messages().empty());
}

// The difference is in days and is added to the server's time: a positive value puts the local
// clock ahead.
struct ClockCase
{
    const char* name;
    double localMinusServer;
    bool shown;
};

class ClockTest : public BibliotecaTest, public ::testing::WithParamInterface<ClockCase>
{
};

TEST_P(ClockTest, AModalOpeningChecksTheClocks)
{
    SincronizaBanco(&handle);
    // Fixes the server's time, and the next line derives the local one from it, so the result does
    // not depend on when the test runs.
    erpdb_set_sysdate(erp.session(), kServidor);
    DefineRelogioLocal([] { return kServidor + GetParam().localMinusServer; });
    withTestScreen();
    // The step is queued only where a window is expected. In the other cases the form is made but
    // must not be shown.
    if (GetParam().shown)
        closeNextModal();

    AbreSolicitacaoCompra(true);

    ASSERT_EQ(made.size(), 1u);
    if (GetParam().shown) {
        // Equal lists mean that the one form made by the factory is also the one shown, and that
        // it was shown once.
        EXPECT_EQ(shownModally, made);
        EXPECT_TRUE(dialogs.messages().empty());
    } else {
        EXPECT_TRUE(shownModally.empty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].type, ui::MessageType::Warning);
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::MessageButtons::Ok);
        EXPECT_EQ(dialogs.messages()[0].text, kAvisoRelogio);
    }
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand before the count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(freed, 1); // freed in both cases
    // The global pointer notices the deletion of its form and does not keep the old address.
    EXPECT_TRUE(F_SolicitacaoCompraLote.isNull());
}

// Three hours are 0.125 of a day. Like the server's time this is exact in binary, so the
// difference comes out as exactly 0.125 and tests the limit itself: it is still accepted in both
// directions, and one second more is refused.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockTest,
    ::testing::Values(ClockCase{"same_time", 0, true},
                      ClockCase{"local_exactly_3_hours_ahead", 0.125, true},
                      ClockCase{"local_exactly_3_hours_behind", -0.125, true},
                      ClockCase{"local_3_hours_1_second_behind", -0.125 - kUmSegundo, false},
                      ClockCase{"local_3_hours_1_second_ahead", 0.125 + kUmSegundo, false},
                      ClockCase{"local_a_day_ahead", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BibliotecaTest, ModelessOpeningsIgnoreTheClockAndEachMakesANewScreen)
{
    SincronizaBanco(&handle);
    erpdb_set_sysdate(erp.session(), kServidor);
    // A modal opening would be refused with this difference; for a modeless one it must have no
    // effect.
    DefineRelogioLocal([] { return kServidor - 3; }); // days apart
    withTestScreen();

    AbreSolicitacaoCompra(false);
    AbreSolicitacaoCompra(false);

    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_TRUE(made[1]->isVisible());
    // The global pointer follows the latest screen. The first one stays open but can no longer be
    // reached through it.
    EXPECT_EQ(F_SolicitacaoCompraLote.data(), made[1]);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.modalForms(), 0);

    EncerraBiblioteca(); // the application object takes them with it
    // No posted events are delivered here: both forms are already gone when the call returns.
    EXPECT_EQ(freed, 2);
}

TEST_F(BibliotecaTest, WithoutTheBatchListTheUserIsToldInsteadOfSeeingAScreen)
{
    SincronizaBanco(&handle);
    // An empty function restores the library's own clock, which DataHoraLocal then reads.
    DefineRelogioLocal({});
    // Brings the server to the local time, so a clock warning cannot mix with the two messages
    // expected below.
    erpdb_set_sysdate(erp.session(), DataHoraLocal());
    AbreSolicitacaoCompra(true);
    AbreSolicitacaoCompra(false);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    for (const auto& m : dialogs.messages()) {
        EXPECT_EQ(m.type, ui::MessageType::Information);
        EXPECT_EQ(m.text, "A lista de lotes de solicitação de compra ainda não faz parte desta "
                          "versão da biblioteca.");
    }
    EXPECT_TRUE(F_SolicitacaoCompraLote.isNull());
}

TEST_F(BibliotecaTest, AFailingClockReadFreesTheScreenAndPropagates)
{
    SincronizaBanco(&handle);
    withTestScreen();
    // SELECT SYSDATE ... FROM DUAL fails. No session may change the schema, so the table goes
    // from the file itself.
    sqlite3* file = nullptr;
    // A second connection, opened on the database file itself, does what the sessions may not.
    ASSERT_EQ(
        sqlite3_open_v2((erp.dir() + "/main.db").c_str(), &file, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    testsupport::exec(file, "DROP TABLE DUAL");
    sqlite3_close(file);
    // Even a modeless opening reads the server's clock. It ignores the difference but not a failed
    // read, and the database error reaches the caller.
    EXPECT_THROW(AbreSolicitacaoCompra(false), db::DatabaseError);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The factory had already made the form when the read failed, so it must be freed on the way
    // out.
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

// --- LibExit

TEST_F(BibliotecaTest, LibExitFreesTheLibraryAndLeavesTheHostSessionWorking)
{
    givenSessionRow("*BDE*LANGUAGE", "3", 1);
    SincronizaBanco(&handle);
    // Gives the host work in progress: an open transaction on a temporary table, which exists only
    // as long as this connection does.
    erp.exec("CREATE TEMP TABLE host_scratch (x); BEGIN; INSERT INTO host_scratch VALUES (1);");

    EncerraBiblioteca();

    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(db::Database::find("Data_Base"), nullptr);
    EXPECT_EQ(ui::Application::instance(), nullptr);
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Encerrada);
    // The host's session, and the transaction it had open, are untouched.
    EXPECT_EQ(sqlite3_get_autocommit(erp.native()), 0);
    erp.exec("INSERT INTO host_scratch VALUES (2); COMMIT;");
    // An ended library does not start itself again from these calls; the host has to go through
    // IniciaSeNaoIniciada.
    EXPECT_THROW(AbreSolicitacaoCompra(true), std::logic_error);
    EXPECT_THROW(SincronizaBanco(&handle), std::logic_error);
}

// A start-up that failed half-way kept the application object and the dialogs, and LibExit
// refused to run.
TEST_F(BibliotecaTest, AFailedStartUpUndoesItselfAndLibExitStillRuns)
{
    // SetUp has already started the library, so it is ended first to make room for a start-up that
    // fails.
    EncerraBiblioteca();
    ASSERT_EQ(ui::Application::instance(), nullptr);
    // Counted while the library is ended. The same number after the failed start shows that no
    // window was left behind.
    const auto janelas = QApplication::topLevelWidgets().size();
    {
        // The last step fails: the data module's connection cannot take its name.
        db::Database ocupada("Data_Base");
        EXPECT_THROW(IniciaBiblioteca(), db::DatabaseError);
        EXPECT_EQ(ui::Application::instance(), nullptr);
        EXPECT_EQ(F_PesquisaGlobal, nullptr);
        EXPECT_EQ(F_PesquisaGlobal2, nullptr);
        EXPECT_EQ(F_PesquisaGlobal5, nullptr);
        EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
        EXPECT_EQ(F_Erro, nullptr);
        EXPECT_EQ(DataModule_Library, nullptr);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), janelas);
        EXPECT_NE(estadoBiblioteca(), EstadoBiblioteca::Carregada);
        // Ending must also work after a start that failed, when there is nothing complete to free.
        EXPECT_NO_THROW(EncerraBiblioteca());
    }
    // The host's next call starts it again, as a fresh load does.
    IniciaSeNaoIniciada();
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Carregada);
    ASSERT_NE(F_Erro, nullptr);
    SincronizaBanco(&handle);
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Sincronizada);
}

// After LibExit and a new load the library starts again; a library that runs is left alone.
TEST_F(BibliotecaTest, AnEndedLibraryStartsAgainForTheNextHostCall)
{
    // Has no work to do, since SetUp has started the library already.
    IniciaSeNaoIniciada();
    SincronizaBanco(&handle);
    TF_Erro* primeiro = F_Erro;
    IniciaSeNaoIniciada();
    EXPECT_EQ(F_Erro, primeiro);
    // A restart would have put the state back to loaded, so this confirms what the unchanged
    // pointer suggests.
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Sincronizada);

    EncerraBiblioteca();
    EXPECT_NO_THROW(EncerraBiblioteca()); // nothing left to free
    IniciaSeNaoIniciada();
    EXPECT_EQ(estadoBiblioteca(), EstadoBiblioteca::Carregada);
    EXPECT_NE(F_Erro, nullptr);
    EXPECT_NE(DataModule_Library, nullptr);
    EXPECT_THROW(AbreSolicitacaoCompra(false), std::logic_error); // DBSync comes first again
    givenSessionRow("*BDE*LANGUAGE", "2", 1);
    // The new data module accepts the same handle, because ending the library left the host's
    // connection open.
    SincronizaBanco(&handle);
    EXPECT_EQ(language(), 2);
    EXPECT_EQ(sessionRows(), 0);
}

// --- the shared lookup dialogs

TEST_F(BibliotecaTest, StartUpMakesTheLookupDialogsAndLibExitFreesAllButTheReportOne)
{
    ASSERT_NE(F_PesquisaGlobal, nullptr);
    ASSERT_NE(F_PesquisaGlobal2, nullptr);
    ASSERT_NE(F_PesquisaGlobal5, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    // The application object lists its forms in this vector, which must include the four dialogs
    // although none of them has been shown.
    std::vector<ui::Form*> owned = ui::Application::instance()->forms();
    for (ui::Form* f : std::vector<ui::Form*>{F_PesquisaGlobal, F_PesquisaGlobal2,
                                              F_PesquisaGlobal5, F_PesquisaGlobal5Report}) {
        EXPECT_NE(std::find(owned.begin(), owned.end(), f), owned.end()) << f->name();
        EXPECT_FALSE(f->isVisible()) << f->name();
    }
    std::vector<std::string> order;
    for (ui::Form* f : owned)
        order.push_back(f->name());
    // The report dialog is listed before F_Erro but is destroyed after it, so the order of freeing
    // is not simply the order of this list.
    EXPECT_LT(std::find(order.begin(), order.end(), "F_PesquisaGlobal5Report"),
              std::find(order.begin(), order.end(), "F_Erro"));

    // LibExit frees the three before F_Erro; the report one goes with the application object.
    std::vector<std::string> destroyed;
    // Connected in an order other than the expected one, so the recorded sequence can only come
    // from the destruction itself.
    for (ui::Form* f : std::vector<ui::Form*>{F_PesquisaGlobal5Report, F_Erro, F_PesquisaGlobal5,
                                              F_PesquisaGlobal2, F_PesquisaGlobal})
        QObject::connect(f, &QObject::destroyed,
                         [&destroyed, n = f->name()] { destroyed.push_back(n); });
    SincronizaBanco(&handle);
    EncerraBiblioteca();

    EXPECT_EQ(destroyed,
              (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2",
                                        "F_PesquisaGlobal5", "F_Erro", "F_PesquisaGlobal5Report"}));
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr); // went with the application object
}
