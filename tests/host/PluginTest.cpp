// The real libsolcompra.so, loaded with dlopen and driven as a host ERP drives it: session rows,
// DBSync, the purchase screen's opening in both modes with the clock check, LibExit, and the
// host's session afterwards, then a second load. The library stays mapped once loaded, so the
// whole road is one test.
//
// The library's message boxes are real ones here: a timer answers each modal window and
// records what the user would have seen.

#include "solcompra.h"

#include "ErpDatabase.h"
#include "Plugin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QTimer>

#include <dlfcn.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Keeps what a NextModal saw. The defaults stay when no window opened, so seen tells "nothing
// came" from a window with an empty text; text is filled for message boxes only, name for whatever
// window was found.
struct Shown
{
    bool seen = false;
    QString title;
    QString text;
    QString name;
};

// Closes the next modal window that opens (polling briefly for it) and records it. A watcher
// whose window never came stops when it goes out of scope.
class NextModal
{
public:
    // Must be constructed before the library call it watches: a modal window holds that call in
    // its own event loop, and the timer armed here fires inside that loop.
    NextModal() : m_alive(std::make_shared<bool>(true)) { poll(m_alive, m_shown, 500); }
    // A shot still pending sees the flag cleared and gives up, so it cannot answer a window meant
    // for the next NextModal.
    ~NextModal() { *m_alive = false; }
    const Shown& shown() const { return *m_shown; }

private:
    // The first look comes as soon as events run, then one every 10 ms while tries counts from 499
    // down to 0, so the watch lasts about 5 seconds.
    static void poll(std::shared_ptr<bool> alive, std::shared_ptr<Shown> shown, int tries)
    {
        // The lambda holds the shared pointers rather than this, because a shot may fire after the
        // NextModal is gone.
        QTimer::singleShot(tries == 500 ? 0 : 10, [alive, shown, tries] {
            if (!*alive)
                return;
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                if (tries > 0)
                    poll(alive, shown, tries - 1);
                return;
            }
            // Recorded before the click or close below, after which the window may no longer
            // exist.
            shown->seen = true;
            shown->title = w->windowTitle();
            shown->name = w->objectName();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown->text = box->text();
                // Pressing a button ends the box's event loop, which lets the blocked library call
                // return to the test.
                box->buttons().first()->click();
            } else {
                w->close();
            }
        });
    }
    std::shared_ptr<bool> m_alive;
    std::shared_ptr<Shown> m_shown = std::make_shared<Shown>();
};

// Days since 1899-12-30 with the time as a fraction, the unit serverClockAt takes: noon on
// 1900-01-01 gives 2 + 43200000/86400000 = 2.5. An hour is 1/24, so 0.125 is three hours.
double localNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

constexpr double kSecond = 1.0 / 86400.0;
const QString kClockWarning = "Data/hora do servidor é muito diferente do computador local.";
const QString kBatchList = "F_SolicitacaoCompraLote";

// NextModal looks only at the active modal window, so a modeless list has to be searched for among
// the top-level widgets.
bool batchListShownModeless()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kBatchList && w->isVisible() && !w->isModal())
            return true;
    return false;
}

// Acts as the host on the same SQLite connection that the test hands to the library, so each side
// sees the other's uncommitted changes. It keeps a reference only: the ErpDatabase must outlive
// it.
class Host
{
public:
    explicit Host(testsupport::ErpDatabase& erp) : m_erp(erp) {}

    void writeRow(const char* name, const char* value, int order)
    {
        sqlite3_stmt* st = nullptr;
        // A failed ASSERT leaves writeRow only; the calling test carries on without the row.
        ASSERT_EQ(sqlite3_prepare_v2(m_erp.native(),
                                     "INSERT INTO korta.korta_session (name, c_value, n_value) "
                                     "VALUES (?1, ?2, ?3)",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        // SQLITE_STATIC makes SQLite use the caller's text without a copy, which holds here
        // because the statement is finalized before the function returns.
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, value, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, order);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(m_erp.native());
        sqlite3_finalize(st);
    }
    // Counts the whole table. Zero after a DBSync is how the tests know that the library took its
    // rows.
    int rows()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_erp.native(), "SELECT count(*) FROM korta.korta_session", -1, &st,
                           nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    void serverClockAt(double days) { erpdb_set_sysdate(m_erp.session(), days); }

private:
    testsupport::ErpDatabase& m_erp;
};

} // namespace

TEST(PluginTest, AHostDrivesTheLibraryFromLoadToUnload)
{
    testsupport::ErpDatabase erp;
    Host host(erp);

    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call, and
    // RTLD_LOCAL keeps the library's symbols out of the lookups of others.
    void* lib = dlopen(SOLCOMPRA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<solcompra_DBSync_fn>(dlsym(lib, "DBSync"));
    auto abre = reinterpret_cast<solcompra_ex_solicitacao_compra_usuario_fn>(
        dlsym(lib, "ex_solicitacao_compra_usuario"));
    auto libExit = reinterpret_cast<solcompra_LibExit_fn>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && abre && libExit);
    EXPECT_EQ(dlsym(lib, "_Z18LeParametrosSessaov"), nullptr); // the library's own code is hidden
    EXPECT_EQ(dlsym(lib, "DataModule_Library"), nullptr);

    solcompra_db_handle handle{sizeof(solcompra_db_handle), SOLCOMPRA_DB_SQLITE, erp.native()};

    {
        SCOPED_TRACE("a screen before DBSync is refused");
        NextModal box;
        abre(nullptr, 1);
        EXPECT_EQ(box.shown().title, "Erro");
        EXPECT_TRUE(box.shown().text.contains("DBSync ainda não foi chamada"))
            << box.shown().text.toStdString();
    }
    // These two rows stay in place through the refused handle below; the count of 2 there shows
    // that nothing was consumed.
    host.writeRow("*BDE*LANGUAGE", "3", 2);
    host.writeRow("*BDE*DEFAULT COMPANY", "1", 1);
    {
        SCOPED_TRACE("a handle of an unknown kind is refused and reads nothing");
        solcompra_db_handle odd = handle;
        odd.kind = 7;
        NextModal box;
        dbSync(nullptr, &odd, nullptr);
        EXPECT_EQ(box.shown().title, "Erro");
        EXPECT_EQ(box.shown().text,
                  "DBSync: tipo de conexão 7 não reconhecido (1 = SQLite, 2 = ODBC, 3 = PostgreSQL).");
        EXPECT_EQ(host.rows(), 2);
    }
    {
        SCOPED_TRACE("DBSync runs in the host's transaction");
        // The library works on this same connection, so its delete joins the open transaction. Had
        // DBSync committed by itself, the ROLLBACK could not bring the two rows back.
        erp.exec("BEGIN");
        dbSync(nullptr, &handle, nullptr);
        EXPECT_EQ(host.rows(), 0);
        erp.exec("ROLLBACK");
        EXPECT_EQ(host.rows(), 2); // the library's delete went with the host's rollback
        dbSync(nullptr, &handle, nullptr);
        EXPECT_EQ(host.rows(), 0);
    }
    {
        SCOPED_TRACE("modal, clocks within 3 hours: the batch list");
        // The server is set 2 h 59 min ahead, a minute inside the limit, so that the time the test
        // takes does not decide the result.
        host.serverClockAt(localNow() + 0.125 - 60 * kSecond);
        NextModal box;
        abre(nullptr, 1);
        EXPECT_TRUE(box.shown().seen);
        EXPECT_EQ(box.shown().name, kBatchList);
    }
    {
        SCOPED_TRACE("modal, local clock 3 hours and 1 second behind: the warning only");
        // One second past the limit. Were the list to open instead, the recorded text would be
        // empty and the comparison would fail.
        host.serverClockAt(localNow() + 0.125 + kSecond);
        NextModal box;
        abre(nullptr, 1);
        EXPECT_EQ(box.shown().text, kClockWarning);
    }
    {
        SCOPED_TRACE("modeless, clocks days apart: no warning, the list stays open");
        // Three days is far beyond what draws the warning in modal mode, so its absence here comes
        // from the mode argument 0.
        host.serverClockAt(localNow() - 3);
        NextModal box;
        abre(nullptr, 0);
        EXPECT_TRUE(batchListShownModeless());
        // Lets the watcher's timer run; without a turn of the event loop, seen would be false
        // whatever was on the screen.
        QApplication::processEvents();
        EXPECT_FALSE(box.shown().seen);
    }
    {
        SCOPED_TRACE("a LANGUAGE that is not a number selects Portuguese");
        // The table is empty after the last DBSync, so this row is the only one the next call
        // reads.
        host.writeRow("*BDE*LANGUAGE", "ingles", 1);
        dbSync(nullptr, &handle, nullptr);
        // The unknown kind serves only to provoke a message box, whose title shows the language in
        // force.
        solcompra_db_handle odd = handle;
        odd.kind = 7;
        NextModal box;
        dbSync(nullptr, &odd, nullptr); // refused, in the session's language
        EXPECT_EQ(box.shown().title, "Erro");
    }

    // The test has not closed the modeless list, so LibExit is also exercised after a screen was
    // left open.
    libExit();
    {
        SCOPED_TRACE("the host's session outlives the library");
        erp.exec("CREATE TEMP TABLE depois (x); INSERT INTO depois VALUES (1);");
        host.writeRow("*BDE*LANGUAGE", "2", 1);
        EXPECT_EQ(host.rows(), 1);
    }
    EXPECT_EQ(dlclose(lib), 0);
    // Autocommit is on only when no transaction is open, so the library left none behind on the
    // host's connection.
    EXPECT_EQ(sqlite3_get_autocommit(erp.native()), 1);

    {
        SCOPED_TRACE("loaded again, the library starts afresh");
        lib = dlopen(SOLCOMPRA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        // The functions are looked up again because the earlier pointers belong to a handle that
        // has been closed.
        dbSync = reinterpret_cast<solcompra_DBSync_fn>(dlsym(lib, "DBSync"));
        abre = reinterpret_cast<solcompra_ex_solicitacao_compra_usuario_fn>(
            dlsym(lib, "ex_solicitacao_compra_usuario"));
        libExit = reinterpret_cast<solcompra_LibExit_fn>(dlsym(lib, "LibExit"));
        ASSERT_TRUE(dbSync && abre && libExit);
        {
            NextModal box;
            abre(nullptr, 1);
            // The same refusal as at the start: the earlier DBSync must not count for this load.
            EXPECT_TRUE(box.shown().text.contains("DBSync ainda não foi chamada"))
                << box.shown().text.toStdString();
        }
        dbSync(nullptr, &handle, nullptr);
        EXPECT_EQ(host.rows(), 0); // it took the host's rows
        host.serverClockAt(localNow());
        {
            NextModal box;
            abre(nullptr, 1);
            EXPECT_EQ(box.shown().name, kBatchList);
        }
        libExit();
        EXPECT_EQ(dlclose(lib), 0);
    }
}

// The demo host called itself synchronised after a DBSync that had failed.
TEST(PluginTest, TheDemoHostIsSynchronisedOnlyWhenDBSyncWorked)
{
    testsupport::ErpDatabase erp;
    Host host(erp);
    Plugin plugin;
    QString error;
    ASSERT_TRUE(plugin.load(SOLCOMPRA_PLUGIN, &error)) << error.toStdString();
    // Success is judged by effect: the table is empty once DBSync has taken its rows. A row must
    // therefore be written before each call that is expected to fail, or an empty table would pass
    // for success.
    const auto tookItsRows = [&] { return host.rows() == 0; };

    host.writeRow("*BDE*LANGUAGE", "1", 1);
    {
        NextModal box;
        plugin.dbSync(nullptr, tookItsRows); // a handle without a connection is refused
        EXPECT_EQ(box.shown().text, "DBSync: o identificador de conexão não traz a conexão "
                                    "nativa.");
    }
    EXPECT_FALSE(plugin.isSynchronised());
    plugin.dbSync(erp.native(), tookItsRows);
    EXPECT_TRUE(plugin.isSynchronised());

    // The successful call emptied the table; without a new row the failing call below would look
    // as if it had worked.
    host.writeRow("*BDE*LANGUAGE", "2", 1);
    {
        NextModal box;
        plugin.dbSync(nullptr, tookItsRows);
        EXPECT_TRUE(box.shown().seen);
    }
    EXPECT_FALSE(plugin.isSynchronised()); // a later failure takes the mark away again
    // Done while erp, declared first, still holds the connection the library was given.
    plugin.exitAndUnload();
}
