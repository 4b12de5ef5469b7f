/*
 * Exercises Database objects over real SQLite files: lookup by name, opening from parameters,
 * adopting a host's handle, transactions and notices to datasets. The fixture registers the driver
 * once, then gives each test a fresh file with an empty table t, made through the raw SQLite API.
 * Tests that open the file set parameters before open() or install a session opener first, write
 * through connection() and check with count(). Every test reuses one database name, so a run in a
 * single process relies on each Database giving its name up when destroyed.
 */
#include "TempDir.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/sqlite/SqliteDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using db::Database;
using db::DatabaseError;
using db::ParamList;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }

    void SetUp() override
    {
        path = dir.file("erp.db");
        sqlite3* setup = nullptr;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // file that could not be opened.
        ASSERT_EQ(sqlite3_open(path.c_str(), &setup), SQLITE_OK);
        sqlite3_exec(setup, "CREATE TABLE t (x NUMBER(10))", nullptr, nullptr, nullptr);
        sqlite3_close(setup);
    }

    long long count(Database& database)
    {
        // Counts through the database's own session, so its uncommitted rows are included. The
        // query yields exactly one row, hence the single step.
        auto statement = database.connection().prepare("select count(*) from t");
        statement->step();
        return statement->value(0).toInteger();
    }

    testsupport::TempDir dir;
    std::string path;
};

// Must outlive the Database it registers with. The stored pointer is good only for a null check
// once that Database is destroyed.
struct RecordingClient : db::DatasetClient {
    int closed = 0;
    Database* detachedFrom = nullptr;
    void close() override { ++closed; }
    void detachDatabase(Database* database) override { detachedFrom = database; }
};

TEST_F(DatabaseTest, NamesCompareWithoutCaseAndAreUnique)
{
    Database base("Data_Base");
    EXPECT_EQ(Database::find("data_base"), &base);
    EXPECT_EQ(&Database::byName("DATA_BASE"), &base);
    EXPECT_THROW(Database("data_BASE"), DatabaseError);
    EXPECT_THROW(Database::byName("outra"), DatabaseError);
}

TEST_F(DatabaseTest, OpensFromParamsAndRunsAfterConnect)
{
    Database base("Data_Base");
    base.setParams(ParamList({"DATABASE NAME=" + path, "DEFAULT COMPANY=12"}));
    std::string seenCompany;
    // The callback already has a working connection and the parameters. Its insert is the one row
    // counted after open().
    base.afterConnect = [&](Database& connected) {
        seenCompany = connected.params().value("default company");
        connected.connection().execute("insert into t values (1)");
    };
    base.open();
    EXPECT_TRUE(base.isConnected());
    EXPECT_EQ(seenCompany, "12");
    EXPECT_EQ(count(base), 1);
    // Parameters are fixed while connected; the same call is accepted again after close().
    EXPECT_THROW(base.setParams(ParamList()), DatabaseError);
    base.close();
    base.setParams(ParamList({"DATABASE NAME=" + path}));
}

TEST_F(DatabaseTest, FailingAfterConnectLeavesItClosed)
{
    Database base("Data_Base");
    base.setParams(ParamList({"DATABASE NAME=" + path}));
    // The exception leaves open(), which must also drop the connection already made, or a
    // half-prepared session would count as connected.
    base.afterConnect = [](Database&) { throw DatabaseError("ORA-01979: role refused"); };
    EXPECT_THROW(base.open(), DatabaseError);
    EXPECT_FALSE(base.isConnected());
}

TEST_F(DatabaseTest, MissingFileIsNotCreatedByAccident)
{
    Database base("Data_Base");
    base.setParams(ParamList({"DATABASE NAME=" + dir.file("nao-existe.db")}));
    // A plain sqlite3_open would create the missing file, and a mistyped path would pass for an
    // empty database.
    EXPECT_THROW(base.open(), DatabaseError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nao-existe.db")));
}

TEST_F(DatabaseTest, SessionOpenerPreparesOwnConnections)
{
    int closed = 0;
    db::sqlite::setSessionOpener({[&](const ParamList& params) {
                                      sqlite3* handle = nullptr;
                                      sqlite3_open(params.value("SERVER NAME").c_str(), &handle);
                                      // This row marks the handle: a count of 1 later shows that
                                      // the database runs on the opener's session.
                                      sqlite3_exec(handle, "insert into t values (7)", nullptr,
                                                   nullptr, nullptr);
                                      return handle;
                                  },
                                  [&](sqlite3* handle) {
                                      ++closed;
                                      sqlite3_close_v2(handle);
                                  }});
    {
        Database base("Data_Base");
        base.setParams(ParamList({"SERVER NAME=" + path}));
        base.open();
        EXPECT_EQ(count(base), 1);
    }
    // The opener's lambdas refer to locals of this test, so it is removed before they go out of
    // scope.
    db::sqlite::setSessionOpener({});
    EXPECT_EQ(closed, 1);
}

TEST_F(DatabaseTest, AdoptedHandleIsSharedAndNeverClosed)
{
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &host), SQLITE_OK);
    sqlite3_exec(host, "BEGIN", nullptr, nullptr, nullptr);
    {
        Database base("Data_Base");
        base.afterConnect = [](Database&) { FAIL() << "adopting must not run afterConnect"; };
        base.adoptHandle(host, "SQLITE");
        EXPECT_EQ(base.nativeHandle(), host);
        EXPECT_TRUE(base.inTransaction()); // the host's transaction counts
        EXPECT_THROW(base.startTransaction(), DatabaseError);
        base.connection().execute("insert into t values (1)");
        // Detaching neither closes the handle nor ends the transaction; the host's own COMMIT
        // below makes the row permanent.
        EXPECT_EQ(base.detachHandle(), host);
        EXPECT_FALSE(base.isConnected());
    }
    sqlite3_exec(host, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(host, "select count(*) from t", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    // sqlite3_close reports busy while statements remain unfinalized, so SQLITE_OK also shows that
    // none were left behind.
    EXPECT_EQ(sqlite3_close(host), SQLITE_OK);
}

TEST_F(DatabaseTest, TransactionGuardRollsBackUnlessCommitted)
{
    Database base("Data_Base");
    base.setParams(ParamList({"DATABASE NAME=" + path}));
    base.open();
    try {
        // With no transaction open the guard starts one; the exception destroys it before
        // commit(), which rolls the insert back.
        db::TransactionGuard tx(base);
        EXPECT_TRUE(tx.startedHere());
        base.connection().execute("insert into t values (1)");
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(base.inTransaction());
    EXPECT_EQ(count(base), 0);

    {
        db::TransactionGuard tx(base);
        base.connection().execute("insert into t values (1)");
        tx.commit();
    }
    EXPECT_EQ(count(base), 1);

    // A transaction open before the guard is the one the guard commits.
    base.startTransaction();
    {
        db::TransactionGuard tx(base);
        EXPECT_FALSE(tx.startedHere());
        base.connection().execute("insert into t values (2)");
        // Commits the outer transaction too, although this guard did not start it: one earlier row
        // plus this one makes 2.
        tx.commit();
    }
    EXPECT_FALSE(base.inTransaction());
    EXPECT_EQ(count(base), 2);
}

TEST_F(DatabaseTest, ClosingReachesRegisteredDatasets)
{
    RecordingClient client;
    {
        Database base("Data_Base");
        base.setParams(ParamList({"DATABASE NAME=" + path}));
        base.open();
        base.registerDataset(&client);
        // Closing the datasets leaves them registered, so base.close() reaches the client again
        // and the counter goes from 1 to 2.
        base.closeDatasets();
        EXPECT_EQ(client.closed, 1);
        base.close();
        EXPECT_EQ(client.closed, 2);
    }
    EXPECT_NE(client.detachedFrom, nullptr);
}

} // namespace
