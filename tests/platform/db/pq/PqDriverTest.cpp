// The PostgreSQL driver on a throwaway cluster: values, large results read in pieces, the
// statement cache, transactions, Oracle's error codes, cancel and the host's adopted handle.
#include "db/pq/PqDriver.h"
#include "PgCluster.h"
#include "StatementRows.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using db::DatabaseError;
using db::Variant;
using db::pq::PqConnection;

namespace {

// The options text becomes server settings for the session, such as "-c search_path=...". Values
// are placed between single quotes as they are, so they must hold no quote or backslash.
std::string conninfo(const std::string& user, const std::string& password,
                     const std::string& options = {})
{
    auto& pg = testsupport::PgCluster::instance();
    std::string info = "host='" + pg.socketDir() + "' port=" + pg.port() +
                       " dbname=postgres user='" + user + "' password='" + password + "'";
    if (!options.empty())
        info += " options='" + options + "'";
    return info;
}

// Gives each test a schema of its own on the shared cluster, with the tables lote and item in it,
// and a connection whose search path points there. Tests can thus use plain table names and leave
// nothing behind for the next one.
class PqDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& pg = testsupport::PgCluster::instance();
        // The counter separates tests within a process and the process id separates processes: the
        // first test of process 4711 gets t4711_1.
        static int counter = 0;
        schema = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        PqConnection::connect(conninfo(pg.user(), pg.password()))
            ->execute("create schema " + schema);
        connection = open();
        // Later tests lean on these limits: varchar(6) refuses seven letters, numeric(5,2) refuses
        // 1000, and the reference from item to lote yields the parent and child key errors.
        connection->execute("create table lote (id bigint primary key, descricao varchar(6),"
                            " data timestamp, dia date, valor numeric(15,2), livre numeric,"
                            " grande numeric(38), relatorio bytea)");
        connection->execute("create table item (id bigint primary key, lote bigint not null"
                            " references lote(id), quantidade numeric(5,2))");
    }

    void TearDown() override
    {
        // Closing the session first ends a transaction that a failed test left open; its locks
        // would otherwise keep the drop waiting.
        connection.reset();
        auto& pg = testsupport::PgCluster::instance();
        PqConnection::connect(conninfo(pg.user(), pg.password()))
            ->execute("drop schema " + schema + " cascade");
    }

    // Each call opens a new session on the same schema, which lets a test set two sessions against
    // each other.
    std::unique_ptr<PqConnection> open()
    {
        auto& pg = testsupport::PgCluster::instance();
        return PqConnection::connect(
            conninfo(pg.user(), pg.password(), "-c search_path=" + schema));
    }

    std::vector<std::vector<Variant>>
    fetchAll(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& binds = {})
    {
        return testsupport::fetchAll(*connection, sql, binds);
    }
    // Both at() calls throw on an empty result, so a query without rows fails the test instead of
    // reading past the end.
    long long count(const std::string& sql) { return fetchAll(sql).at(0).at(0).toInteger(); }

    std::string schema;
    std::unique_ptr<PqConnection> connection;
};

TEST_F(PqDriverTest, ValuesRoundTripThroughParametersAndColumns)
{
    // Zero bytes at both ends, a backslash and a quote would be cut or changed if the bytes were
    // handled as plain text.
    const db::Blob report = {0x00, 0x5c, 0x27, 0xff, 0x01, 0x00};
    auto insert = connection->prepare(
        "insert into lote (id, descricao, data, dia, valor, livre, grande, relatorio) values"
        " (:id, :descricao, :data, :dia, :valor, :livre, :grande, :relatorio)");
    // This is 2^53 + 1, which a double cannot hold; a detour through one would give
    // 9007199254740992.
    insert->bind("id", Variant(9007199254740993LL));
    // Six characters but nine bytes in UTF-8: varchar(6) counts characters, so it fits.
    insert->bind("descricao", Variant("Ação é"));
    insert->bind("data", Variant::fromDate(2026, 12, 18, 23, 59, 58));
    insert->bind("dia", Variant::fromDate(2026, 2, 28));
    insert->bind("valor", Variant(1234567890123.45));
    insert->bind("livre", Variant(0.1));
    insert->bind("grande", Variant("12345678901234567890123456789012345678"));
    insert->bind("relatorio", Variant(report));
    // An insert without returning gives no row, so step answers false although the work is done;
    // the count is read afterwards.
    EXPECT_FALSE(insert->step());
    EXPECT_EQ(insert->rowsAffected(), 1);

    auto select = connection->prepare(
        "select id, descricao, data, dia, valor, livre, grande, relatorio from lote");
    // A numeric column's type follows its declaration: numeric(38) has no decimals and is Integer,
    // while numeric(15,2) and the bare numeric are Float.
    const std::vector<db::FieldType> types = {db::FieldType::Integer,  db::FieldType::Text,
                                              db::FieldType::DateTime, db::FieldType::DateTime,
                                              db::FieldType::Float,    db::FieldType::Float,
                                              db::FieldType::Integer,  db::FieldType::Blob};
    // Column count, types and names are already known after prepare, before the first step.
    ASSERT_EQ(select->columnCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(select->column(i).type, types[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(select->column(1).name, "descricao");
    ASSERT_TRUE(select->step());
    EXPECT_EQ(select->value(0), Variant(9007199254740993LL));
    EXPECT_EQ(select->value(1), Variant("Ação é"));
    EXPECT_EQ(select->text(1), "Ação é");
    EXPECT_EQ(select->value(2).toText(), "18/12/2026 23:59:58");
    EXPECT_EQ(select->value(3).toText(), "28/02/2026");
    EXPECT_EQ(select->value(4), Variant(1234567890123.45));
    EXPECT_EQ(select->value(5), Variant(0.1));
    // More digits than a 64-bit integer or a double hold: the decimal text itself.
    EXPECT_EQ(select->value(6), Variant("12345678901234567890123456789012345678"));
    EXPECT_EQ(select->value(7).toBlob(), report);
    EXPECT_FALSE(select->step());
}

TEST_F(PqDriverTest, NamedParametersBindEveryOccurrenceAndEmptyTextIsNull)
{
    connection->execute("insert into lote (id, descricao) values (1, 'UM'), (2, 'DOIS')");
    // :ID and :id are one name whatever the case, and the single value 0 reaches both places. The
    // condition becomes id = 0 or id = 1, which finds only row 1.
    const auto rows = fetchAll("select id from lote where id = :ID or id = :id + 1 order by id",
                               {{"id", Variant(0)}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Variant(1));

    auto insert = connection->prepare("insert into lote (id, descricao) values (:id, :texto)");
    insert->bind("id", Variant(3));
    // PostgreSQL itself keeps '' apart from null, so the driver has to send a null for empty text,
    // as Oracle would store it.
    insert->bind("texto", Variant(""));
    insert->step();
    EXPECT_EQ(count("select count(*) from lote where descricao is null"), 1);
    // The same SQL again reuses the statement the server already prepared.
    const long long prepared = count("select count(*) from pg_prepared_statements");
    for (int i = 0; i < 3; ++i)
        fetchAll("select id from lote where id = :id", {{"id", Variant(i)}});
    EXPECT_EQ(count("select count(*) from pg_prepared_statements"), prepared + 1);
}

TEST_F(PqDriverTest, LargeResultsComeInPiecesAndStayUsableWhileOtherStatementsRun)
{
    connection->execute("insert into lote (id, descricao) select i, 'L' || (i % 1000) from"
                        " generate_series(1, 20000) as i");
    auto big = connection->prepare("select id, descricao from lote order by id");
    // The ids run without gaps from 1, so a lost or repeated row shows at the first comparison.
    long long expected = 0;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(big->step());
        EXPECT_EQ(big->value(0).toInteger(), ++expected);
    }
    // Another statement in the middle of the read: both results stay right.
    connection->execute("insert into item (id, lote, quantidade) values (1, 1, 2.5)");
    EXPECT_EQ(count("select count(*) from item"), 1);
    while (big->step())
        ASSERT_EQ(big->value(0).toInteger(), ++expected);
    EXPECT_EQ(expected, 20000);
    // A reset in the middle of a read starts over.
    big->reset();
    // Two steps leave the read on row 2, so finding 1 after the reset proves a fresh start.
    ASSERT_TRUE(big->step());
    ASSERT_TRUE(big->step());
    big->reset();
    ASSERT_TRUE(big->step());
    EXPECT_EQ(big->value(0).toInteger(), 1);
}

TEST_F(PqDriverTest, FailedStatementUndoesOnlyItsOwnWorkInsideATransaction)
{
    connection->beginTransaction();
    EXPECT_TRUE(connection->inTransaction());
    connection->execute("insert into lote (id) values (1)");
    // In PostgreSQL an error normally aborts the whole transaction and later commands are refused
    // until a rollback. The driver must confine the failure to its own statement, in execute and
    // in prepare alike, or the insert of row 2 would fail.
    EXPECT_THROW(connection->execute("insert into lote (id) values (1)"), DatabaseError);
    EXPECT_THROW(connection->prepare("select nada from lote"), DatabaseError);
    connection->execute("insert into lote (id) values (2)");
    connection->savepoint("antes");
    connection->execute("insert into lote (id) values (3)");
    // Rolling back to a savepoint undoes row 3 but keeps the savepoint itself, so releasing it
    // afterwards is still valid. Rows 1 and 2 remain for the commit.
    connection->rollbackToSavepoint("antes");
    connection->releaseSavepoint("antes");
    connection->commit();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(count("select count(*) from lote"), 2);

    connection->beginTransaction();
    connection->execute("insert into lote (id) values (4)");
    connection->rollback();
    EXPECT_EQ(count("select count(*) from lote"), 2);
}

// One failing statement: a label for the test's messages, the SQL, and the number expected after
// "ORA-".
struct ErrorCase
{
    const char* what;
    const char* sql;
    int code;
};

TEST_F(PqDriverTest, ErrorsCarryOraclesCodeTheServersTextAndTheStatement)
{
    connection->execute("insert into lote (id) values (1), (2)");
    connection->execute("insert into item (id, lote) values (1, 1)");
    // The cases rely on the rows just written. Lote 1 has a child item, so its delete is refused;
    // id - 1 is zero for lote 1; the scalar subquery meets two lote rows. No transaction is open
    // and each statement fails whole, so every case starts from the same data.
    const ErrorCase cases[] = {
        {"unique", "insert into lote (id) values (1)", 1},
        {"parent key", "insert into item (id, lote) values (2, 99)", 2291},
        {"child rows", "delete from lote where id = 1", 2292},
        {"not null", "insert into item (id) values (3)", 1400},
        {"too long", "update lote set descricao = 'ABCDEFG' where id = 1", 12899},
        {"overflow", "update item set quantidade = 1000 where id = 1", 1438},
        {"division", "select 1 / (id - 1) from lote", 1476},
        {"more rows", "select (select id from lote) from item", 1427},
    };
    for (const auto& c : cases) {
        try {
            connection->execute(c.sql);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.nativeCode(), c.code) << c.what << ": " << e.message();
            char prefix[16];
            // The code is padded to five digits, so 1 becomes ORA-00001.
            std::snprintf(prefix, sizeof prefix, "ORA-%05d", c.code);
            // With start position 0, rfind can match only at the very beginning of the message.
            EXPECT_EQ(e.message().rfind(prefix, 0), 0u) << e.message();
            // The server's own line follows Oracle's.
            EXPECT_NE(e.message().find('\n'), std::string::npos) << e.message();
            EXPECT_EQ(e.sql(), c.sql);
        }
    }
}

TEST_F(PqDriverTest, LocksDeadlocksAndPrivilegesGiveOraclesCodes)
{
    connection->execute("insert into lote (id) values (1), (2)");
    auto other = open();
    other->beginTransaction();
    // The open transaction keeps the lock on row 1 for both the nowait test and the deadlock
    // below.
    other->execute("update lote set descricao = 'X' where id = 1");
    try {
        // With nowait the server reports the held lock at once instead of waiting for the other
        // session.
        connection->execute("select id from lote where id = 1 for update nowait");
        ADD_FAILURE() << "no lock error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeCode(), 54) << e.message();
    }

    // Two sessions waiting on each other: the server breaks the cycle in one of them.
    connection->execute("set deadlock_timeout = '50ms'");
    connection->beginTransaction();
    // This session now holds row 2 and the other holds row 1. Each then asks for the row the other
    // has.
    connection->execute("update lote set descricao = 'Y' where id = 2");
    // Atomic because the thread writes it; -1 means no outcome yet, and 0 means the update went
    // through.
    std::atomic<int> otherCode{-1};
    std::thread blocked([&] {
        try {
            other->execute("update lote set descricao = 'Z' where id = 2");
            otherCode = 0;
        } catch (const DatabaseError& e) {
            otherCode = e.nativeCode();
        }
    });
    // Gives the thread time to start waiting for row 2 before this session closes the cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int code = 0;
    try {
        connection->execute("update lote set descricao = 'W' where id = 1");
    } catch (const DatabaseError& e) {
        code = e.nativeCode();
    }
    // The rollback must come before the join: if the other session was not the one broken off, it
    // may still be waiting for row 2, and joining first would hang.
    connection->rollback();
    blocked.join();
    other->rollback();
    // Which session the server picks depends on timing, so either one may carry Oracle's deadlock
    // code, 60.
    EXPECT_TRUE(code == 60 || otherCode == 60) << code << " " << otherCode;

    auto& pg = testsupport::PgCluster::instance();
    // Roles belong to the whole cluster and not to a schema, so the unique schema name goes into
    // the role name.
    const std::string login = schema + "_leitor";
    connection->execute("create role " + login + " login password 'senha-do-leitor'");
    // Usage on the schema lets the role find lote without any right to its rows; without it the
    // error would be about an unknown table.
    connection->execute("grant usage on schema " + schema + " to " + login);
    auto reader =
        PqConnection::connect(conninfo(login, "senha-do-leitor", "-c search_path=" + schema));
    try {
        reader->execute("delete from lote");
        ADD_FAILURE() << "no privilege error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeCode(), 1031) << e.message();
    }
    reader.reset();
    // The grant on the schema still depends on the role, and PostgreSQL will not drop a role until
    // such grants are gone.
    connection->execute("drop owned by " + login);
    connection->execute("drop role " + login);
    (void)pg;
}

TEST_F(PqDriverTest, RefusedLoginNeverShowsThePassword)
{
    auto& pg = testsupport::PgCluster::instance();
    try {
        PqConnection::connect(conninfo(pg.user(), "Segredo-Errado-123"));
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message().find("Segredo-Errado-123"), std::string::npos) << e.message();
        // The server's reason must still come through, so hiding the password cannot mean dropping
        // the whole message.
        EXPECT_NE(e.message().find("password authentication failed"), std::string::npos)
            << e.message();
    }
    connection->execute("create role " + schema + "_r login");
    try {
        // The statement is expected to fail here, and an error usually carries its SQL. Both the
        // message and the SQL are therefore checked for the password.
        connection->execute("set role " + schema + "_r identified by Segredo123");
        ADD_FAILURE() << "SET ROLE without erpdb.set_role succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message().find("Segredo123"), std::string::npos) << e.message();
        EXPECT_EQ(e.sql().find("Segredo123"), std::string::npos) << e.sql();
    }
    connection->execute("drop role " + schema + "_r");
}

TEST_F(PqDriverTest, CancelStopsARunningStatement)
{
    const auto started = std::chrono::steady_clock::now();
    // Cancel has to come from a second thread, since execute holds this one until the server
    // answers. The pause lets the statement start first.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        connection->cancel();
    });
    int code = 0;
    try {
        connection->execute("select pg_sleep(30)");
    } catch (const DatabaseError& e) {
        code = e.nativeCode();
    }
    canceller.join();
    // 1013 is Oracle's code for an operation cancelled by the user.
    EXPECT_EQ(code, 1013);
    // Well under the 30 seconds of the sleep, so the statement was cut short and did not simply
    // finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(count("select 1"), 1); // the connection still works
}

TEST_F(PqDriverTest, AdoptedHandleStaysTheHostsAndItsTransactionCounts)
{
    auto& pg = testsupport::PgCluster::instance();
    const std::string info = conninfo(pg.user(), pg.password(), "-c search_path=" + schema);
    PGconn* host = PQconnectdb(info.c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    {
        // The inner scope ends the adopted connection before the handle is checked again below.
        auto adopted = PqConnection::adopt(host);
        EXPECT_FALSE(adopted->ownsHandle());
        EXPECT_FALSE(adopted->inTransaction());
        // The transaction starts on the raw handle, behind the adopted object's back, so
        // inTransaction must ask the handle and not a flag of its own. A second begin is then
        // refused.
        PQclear(PQexec(host, "begin"));
        EXPECT_TRUE(adopted->inTransaction());
        EXPECT_THROW(adopted->beginTransaction(), DatabaseError);
        // Leaves a prepared statement on the session, so that the count of zero below has
        // something to prove. A rollback does not remove prepared statements.
        testsupport::fetchAll(*adopted, "select id from lote where id = :id", {{"id", Variant(1)}});
        PQclear(PQexec(host, "rollback"));
        EXPECT_EQ(adopted->release(), host);
    }
    // Still open, and without the library's prepared statements.
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    // PQexec prepares nothing, so this query does not count itself.
    PGresult* r = PQexec(host, "select count(*) from pg_prepared_statements");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
    PQclear(r);
    // The host opened the handle and still owns it, so closing it falls to the host.
    PQfinish(host);
    EXPECT_THROW(PqConnection::adopt(nullptr), DatabaseError);
}

} // namespace
