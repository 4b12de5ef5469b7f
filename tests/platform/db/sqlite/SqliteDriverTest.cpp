#include "db/sqlite/SqliteDriver.h"
#include "RawSqlite.h"
#include "StatementRows.h"
#include "TempDir.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

using db::DatabaseError;
using db::Variant;
using db::sqlite::SqliteConnection;

namespace {

using testsupport::exec;

using testsupport::fetchAll;

// Gives each test a table of two rows: row 1 has every column but the blob filled, and row 2 has
// only its id, for checks on nulls.
class SqliteDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection = SqliteConnection::openFile(dir.file("erp.db"));
        exec(connection->handle(),
             "CREATE TABLE lote (id NUMBER(10) PRIMARY KEY, descricao VARCHAR2(60),"
             " data DATE, valor NUMBER(15,2), relatorio BLOB);"
             "INSERT INTO lote VALUES (1, 'Primeiro', 45658.5, 10.25, NULL);"
             "INSERT INTO lote VALUES (2, NULL, NULL, NULL, NULL);");
    }

    // Declared before the connection, so it is destroyed after it and the file is closed before
    // its directory goes.
    testsupport::TempDir dir;
    std::unique_ptr<SqliteConnection> connection;
};

TEST_F(SqliteDriverTest, ColumnTypesComeFromOracleDeclarations)
{
    auto statement =
        connection->prepare("select id, descricao, data, valor, relatorio, id + 1 soma "
                            "from lote where id = :id");
    // The name is given without the colon and in another case than in the SQL, and still finds
    // :id.
    statement->bind("ID", 1);
    ASSERT_TRUE(statement->step());
    // The declared type decides: NUMBER(10) has no decimals and gives Integer, while NUMBER(15,2)
    // below gives Float.
    EXPECT_EQ(statement->column(0).type, db::FieldType::Integer);
    EXPECT_EQ(statement->column(1).type, db::FieldType::Text);
    EXPECT_EQ(statement->column(2).type, db::FieldType::DateTime);
    EXPECT_EQ(statement->column(3).type, db::FieldType::Float);
    EXPECT_EQ(statement->column(4).type, db::FieldType::Blob);
    // SQLite reports no declared type for an expression, so the type stays Unknown, while the name
    // still comes from the alias.
    EXPECT_EQ(statement->column(5).type, db::FieldType::Unknown);
    EXPECT_EQ(statement->value(2).type(), Variant::Type::DateTime);
    // The stored number 45658.5 is a day count with a fraction: 45658 is 1 January 2025 and .5 is
    // noon.
    EXPECT_EQ(statement->value(2).toText(), "01/01/2025 12:00:00");
    EXPECT_EQ(statement->column(5).name, "soma");
    EXPECT_FALSE(statement->step());
}

TEST_F(SqliteDriverTest, RepeatedParameterTakesOneValueWhateverTheCase)
{
    auto statement = connection->prepare(
        "select count(*) from lote where id = :Codigo or id = :CODIGO + 1 or :codigo is null");
    // The three spellings make one parameter, listed as first written. Bound to 1, it matches id 1
    // and id 1 + 1, so both rows count.
    EXPECT_EQ(statement->parameterNames(), std::vector<std::string>{"Codigo"});
    statement->bind("codigo", 1);
    ASSERT_TRUE(statement->step());
    EXPECT_EQ(statement->value(0).toInteger(), 2);
}

TEST_F(SqliteDriverTest, EmptyTextBindsAsNull)
{
    // Oracle treats empty text as null. Bound that way the condition holds for both rows; bound as
    // text it would hold for none.
    const auto rows = fetchAll(*connection, "select count(*) from lote where :texto is null",
                               {{"texto", Variant("")}});
    EXPECT_EQ(rows[0][0].toInteger(), 2);
}

TEST_F(SqliteDriverTest, BlobsAndDatesRoundTrip)
{
    // The zero byte and the 255 would expose a value cut at a NUL or handled as text.
    const db::Blob pdf{'%', 'P', 'D', 'F', 0, 255};
    auto update = connection->prepare("update lote set relatorio = :r, data = :d where id = 2");
    update->bind("r", Variant(pdf));
    update->bind("d", Variant::fromDate(2024, 2, 29, 8, 30));
    // False means that no row came back, not that the update failed; the work done shows in
    // rowsAffected().
    EXPECT_FALSE(update->step());
    EXPECT_EQ(update->rowsAffected(), 1);
    const auto rows = fetchAll(*connection, "select relatorio, data from lote where id = 2");
    EXPECT_EQ(rows[0][0].toBlob(), pdf);
    EXPECT_EQ(rows[0][1].toText(), "29/02/2024 08:30:00");
}

TEST_F(SqliteDriverTest, DoubleQuotedUnknownNameFailsInsteadOfBecomingText)
{
    // With double-quoted strings allowed, SQLite would return the misspelt name as text for each
    // row.
    EXPECT_THROW(fetchAll(*connection, "select \"nao_existe\" from lote"), DatabaseError);
}

TEST_F(SqliteDriverTest, ErrorCarriesMessageCodeAndStatement)
{
    try {
        fetchAll(*connection, "insert into lote (id) values (1)");
        FAIL() << "expected a unique key violation";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.message().find("UNIQUE"), std::string::npos) << e.message();
        // This is the extended result code, which tells a primary key violation from other
        // constraint failures.
        EXPECT_EQ(e.nativeCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_EQ(e.sql(), "insert into lote (id) values (1)");
    }
}

TEST_F(SqliteDriverTest, EveryFailureCarriesTheStatementItCameFrom)
{
    // Each case fails at a different stage, from translation to the middle of a block, and all
    // must report the statement as the caller wrote it.
    const struct
    {
        const char* name;
        const char* sql;
    } cases[] = {
        {"engine refuses to prepare", "select nao_existe from lote"},
        {"translator refuses the construct", "select cast(descricao as date) from lote"},
        {"two statements at once", "select 1 from dual; select 2 from dual"},
        {"step fails on a constraint", "update lote set id = 1 where id = 2"},
        {"block fails on its second statement",
         "BEGIN update lote set valor = 1 where id = 1; insert into lote (id) values (1); END;"},
    };
    for (const auto& c : cases) {
        try {
            connection->execute(c.sql);
            ADD_FAILURE() << c.name << ": expected an error";
        } catch (const DatabaseError& e) {
            // For the block this is its whole text, not just the inner insert that failed.
            EXPECT_EQ(e.sql(), c.sql) << c.name << ": " << e.message();
            EXPECT_FALSE(e.message().empty()) << c.name;
        }
    }
}

TEST_F(SqliteDriverTest, AReleasedConnectionRefusesStatementsClearly)
{
    // release() hands the raw handle over and leaves the connection object without one, so the
    // test closes the handle itself at the end.
    sqlite3* handle = static_cast<sqlite3*>(connection->release());
    try {
        connection->prepare("select 1 from dual");
        FAIL() << "a released connection has no handle to run on";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), "The connection is closed");
        EXPECT_EQ(e.sql(), "select 1 from dual");
    }
    sqlite3_close_v2(handle);
}

TEST_F(SqliteDriverTest, SavepointsUndoAndKeepWorkInsideTheTransaction)
{
    // SQLite alone would accept a savepoint here and open a transaction for it, so the refusal has
    // to come from the connection.
    EXPECT_THROW(connection->savepoint("fora"), DatabaseError) << "no transaction is open";
    connection->beginTransaction();
    // SQL cannot take a savepoint name as a bound parameter, so only plain identifiers may pass.
    // These are empty, start with a digit or hold other characters.
    for (const char* bad : {"", "1a", "sp; drop table lote", "sp-1", "a b"})
        EXPECT_THROW(connection->savepoint(bad), DatabaseError) << "'" << bad << "'";

    connection->execute("update lote set descricao = 'um' where id = 1");
    connection->savepoint("sp_Um");
    connection->execute("update lote set descricao = 'dois' where id = 2");
    // Undoes row 2's text but keeps row 1's, written before the savepoint. Rolling back leaves the
    // savepoint in place, so it is released separately.
    connection->rollbackToSavepoint("sp_Um");
    connection->releaseSavepoint("sp_Um");
    connection->savepoint("sp_dois");
    connection->execute("update lote set valor = 7 where id = 2");
    connection->releaseSavepoint("sp_dois");
    EXPECT_THROW(connection->rollbackToSavepoint("sp_dois"), DatabaseError)
        << "a released savepoint is gone";
    EXPECT_TRUE(connection->inTransaction());
    connection->commit();

    const auto rows = fetchAll(*connection, "select descricao, valor from lote order by id");
    EXPECT_EQ(rows[0][0].toText(), "um");
    EXPECT_TRUE(rows[1][0].isNull()) << "rolled back to the savepoint";
    EXPECT_EQ(rows[1][1].toFloat(), 7) << "kept when the savepoint was released";
}

TEST_F(SqliteDriverTest, AResultBeingReadShowsTheRowsAsTheyWereWhenTheConnectionWrites)
{
    exec(connection->handle(),
         "INSERT INTO lote (id) VALUES (3); INSERT INTO lote (id) VALUES (4);");
    auto reader = connection->prepare("select id, descricao from lote order by id");
    ASSERT_TRUE(reader->step());
    ASSERT_EQ(reader->value(0).toInteger(), 1);

    // Writing while the reader is on its first row: the row stays readable, the rest is as
    // it was before the writes.
    connection->execute("delete from lote where id >= 3");
    // The three writes change, remove or add rows that the reader has not reached yet; none of
    // them may show in its current run.
    connection->execute("update lote set descricao = 'novo' where id = 2");
    connection->execute("insert into lote (id) values (9)");
    EXPECT_EQ(reader->value(0).toInteger(), 1);
    EXPECT_EQ(reader->text(1), "Primeiro");

    std::vector<std::string> seen;
    while (reader->step())
        seen.push_back(reader->value(0).toText() + "|" + std::string(reader->text(1)));
    // The null description reads as empty text, hence nothing after the bar. Rows 3 and 4 still
    // appear though deleted, and row 9 does not.
    EXPECT_EQ(seen, (std::vector<std::string>{"2|", "3|", "4|"}));

    // Run again, it reads the table as it is now.
    reader->reset();
    seen.clear();
    while (reader->step())
        seen.push_back(reader->value(0).toText() + "|" + std::string(reader->text(1)));
    // reset() drops the old view: the update and the new row 9 now show, and the deleted rows are
    // gone.
    EXPECT_EQ(seen, (std::vector<std::string>{"1|Primeiro", "2|novo", "9|"}));
}

TEST_F(SqliteDriverTest, CommentOnlyStatementDoesNothing)
{
    auto statement = connection->prepare("/* nada a fazer */");
    // A statement with nothing to run ends at once, without a row and without an error.
    EXPECT_FALSE(statement->step());
    EXPECT_EQ(statement->rowsAffected(), 0);
}

TEST_F(SqliteDriverTest, BlockIsAllOrNothingAndLeavesOuterTransactionOpen)
{
    connection->beginTransaction();
    connection->execute("update lote set descricao = 'antes' where id = 2");
    // The block's first update succeeds, then id 2 collides with an existing row. Only the block's
    // work is undone; the earlier change to row 2 stays.
    EXPECT_THROW(connection->execute("BEGIN update lote set descricao = 'bloco' where id = 1; "
                                     "insert into lote (id) values (2); END;"),
                 DatabaseError);
    EXPECT_TRUE(connection->inTransaction());
    auto rows = fetchAll(*connection, "select descricao from lote order by id");
    EXPECT_EQ(rows[0][0].toText(), "Primeiro");
    EXPECT_EQ(rows[1][0].toText(), "antes");
    connection->rollback();

    auto block = connection->prepare("BEGIN update lote set valor = :v where id = 1; "
                                     "update lote set valor = :v + 1 where id = 2; END;");
    // One bind serves both statements of the block: row 1 gets 5 and row 2 gets 5 + 1 = 6.
    block->bind("V", 5);
    EXPECT_FALSE(block->step());
    rows = fetchAll(*connection, "select valor from lote order by id");
    EXPECT_EQ(rows[0][0].toFloat(), 5);
    EXPECT_EQ(rows[1][0].toFloat(), 6);
    // Run outside a transaction, a block must not leave one open behind it.
    EXPECT_FALSE(connection->inTransaction());
}

TEST_F(SqliteDriverTest, SetRolePasswordNeverReachesAnErrorWhateverItsSpacing)
{
    // The ERP database checks the password; here a stand-in refuses every password.
    sqlite3_create_function(
        connection->handle(), "ora_set_role", 2, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            // The refusal text is fixed and holds no password, so one found in the exception could
            // only have come from the statement.
            sqlite3_result_error(ctx, "ORA-01979: senha ausente ou inválida para a função", -1);
        },
        nullptr, nullptr);
    // Leading comments, doubled blanks, tabs, line breaks and lower case all have to be
    // recognised; matching one exact spelling would miss some of these.
    for (const char* sql : {
             "SET ROLE KORTA_USER IDENTIFIED BY SEGREDO123",
             "/* tela */ SET ROLE KORTA_USER IDENTIFIED BY SEGREDO123",
             "-- programa\nSET ROLE KORTA_USER IDENTIFIED BY SEGREDO123",
             "SET ROLE KORTA_USER IDENTIFIED  BY SEGREDO123",
             "SET ROLE KORTA_USER IDENTIFIED\nBY SEGREDO123",
             "set\trole korta_user identified by\r\n  SEGREDO123",
         }) {
        try {
            connection->execute(sql);
            ADD_FAILURE() << "expected the role to be refused: " << sql;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()).find("SEGREDO123"), std::string::npos) << e.what();
            EXPECT_EQ(e.sql().find("SEGREDO123"), std::string::npos) << e.sql();
            // Shows that the role function itself refused. Another error, such as a syntax error,
            // would let the two checks above pass without testing that path.
            EXPECT_NE(e.message().find("ORA-01979"), std::string::npos) << e.message();
        }
        EXPECT_EQ(connection->translate(sql).find("SEGREDO123"), std::string::npos);
    }
}

TEST_F(SqliteDriverTest, RoutinesRegisteredLaterAreFoundAfterRefresh)
{
    sqlite3_create_function(
        connection->handle(), "korta.pkg_teste.dobro", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            sqlite3_result_int64(ctx, 2 * sqlite3_value_int64(argv[0]));
        },
        nullptr, nullptr);
    // The function was registered after the connection was opened, so the list of known routines
    // has to be read again before the dotted name can be resolved.
    connection->refreshRoutines();
    const auto rows =
        fetchAll(*connection, "select korta.pkg_teste.dobro(:n) from lote where id = 1",
                 {{"n", Variant(21)}});
    EXPECT_EQ(rows[0][0].toInteger(), 42);
}

TEST_F(SqliteDriverTest, SecondSessionWaitsForLockThenSucceeds)
{
    auto other = SqliteConnection::openFile(dir.file("erp.db"));
    connection->beginTransaction();
    // The uncommitted update holds the file's write lock, which the other session needs.
    connection->execute("update lote set valor = 1 where id = 1");

    // The commit comes from a second thread because this one is blocked in other->execute()
    // meanwhile. The join comes before this thread uses the connection again.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        connection->commit();
    });
    const auto start = std::chrono::steady_clock::now();
    other->execute("update lote set valor = 2 where id = 1");
    const auto waited = std::chrono::steady_clock::now() - start;
    releaser.join();

    // The clock starts after the thread does, so part of its 300 ms may already have passed; the
    // 200 ms limit leaves room for that.
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    // The waiting session writes last, so its 2 replaces the 1 committed before it.
    EXPECT_EQ(fetchAll(*connection, "select valor from lote where id = 1")[0][0].toFloat(), 2);
}

TEST_F(SqliteDriverTest, SecondSessionFailsClearlyWhenLockIsNeverReleased)
{
    auto other = SqliteConnection::openFile(dir.file("erp.db"));
    // The lock holder runs on this same thread and cannot let go during the wait, so a short
    // timeout keeps the test quick.
    other->setBusyTimeout(100);
    connection->beginTransaction();
    connection->execute("update lote set valor = 1 where id = 1");
    try {
        other->execute("update lote set valor = 2 where id = 1");
        FAIL() << "expected a busy error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.message().find("busy"), std::string::npos) << e.message();
    }
    connection->rollback();
}

TEST(SqliteAdoptTest, DetachedHandleStaysUsableByItsOwner)
{
    testsupport::TempDir dir;
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("host.db").c_str(), &host), SQLITE_OK);
    exec(host, "CREATE TABLE t (x NUMBER(10)); BEGIN; INSERT INTO t VALUES (1);");
    {
        auto adopted = SqliteConnection::adopt(host);
        // A transaction the host opened counts as ours.
        EXPECT_TRUE(adopted->inTransaction());
        adopted->execute("insert into t values (2)");
        // Ends the transaction that the host began, making both its row and the adopted
        // connection's row permanent.
        adopted->commit();
        EXPECT_FALSE(adopted->ownsHandle());
    }
    // Works only if destroying the adopted connection left the handle open and outside a
    // transaction; this adds the third row counted below.
    exec(host, "INSERT INTO t VALUES (3)");
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(host, "SELECT count(*) FROM t", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    sqlite3_finalize(stmt);
    EXPECT_EQ(sqlite3_close(host), SQLITE_OK);
}

} // namespace

TEST_F(SqliteDriverTest, AStatementTheConnectionsAuthorizerRefusesFailsWithOraclesPrivilegeError)
{
    // Created before the authorizer is set, because CREATE TABLE also asks for an insert, into
    // SQLite's schema table, and would be denied.
    connection->execute("create table lote2 (id integer)");
    // The ERP database refuses writes to a session without its role this way.
    sqlite3_set_authorizer(
        connection->handle(),
        [](void*, int action, const char*, const char*, const char*, const char*) {
            return action == SQLITE_INSERT ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
    try {
        connection->execute("insert into lote2 (id) values (1)");
        FAIL() << "expected the insert to be refused";
    } catch (const DatabaseError& e) {
        // The caller sees Oracle's error in place of SQLite's own authorization message.
        EXPECT_EQ(e.message(), "ORA-01031: insufficient privileges");
        EXPECT_EQ(e.sql(), "insert into lote2 (id) values (1)");
    }
    sqlite3_set_authorizer(connection->handle(), nullptr, nullptr);
}

// The engine reads a statement only up to a NUL byte and reports success for the part before
// it: "DELETE FROM lote \0 WHERE id = 1" deleted every row.
TEST_F(SqliteDriverTest, AStatementHoldingANulByteIsRefusedWhole)
{
    // The NUL stands in the middle, at the very end and before a second statement. It is appended
    // as a character because a plain literal would end there.
    for (const std::string& sql :
         {std::string("delete from lote ") + '\0' + " where id = 1",
          std::string("delete from lote where id = 1") + '\0',
          std::string("select 1 from dual") + '\0' + "; delete from lote"}) {
        try {
            connection->execute(sql);
            ADD_FAILURE() << "expected a refusal";
        } catch (const DatabaseError& e) {
            EXPECT_NE(e.message().find("ORA-00911: invalid character"), std::string::npos)
                << e.message();
        }
    }
    // Both fixture rows are still there, so no part of the refused statements ran.
    EXPECT_EQ(fetchAll(*connection, "select count(*) from lote").at(0).at(0).toInteger(), 2);
}
