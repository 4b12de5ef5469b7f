// The ODBC driver against real ODBC drivers through the driver manager: SQLite's ODBC driver
// and PostgreSQL's (psqlODBC) on the throwaway cluster of the test run. Every test runs over
// both; a case that only a server shows names the backend it needs.
#include "db/odbc/OdbcDriver.h"
#include "PgCluster.h"
#include "StatementRows.h"
#include "TempDir.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

using db::DatabaseError;
using db::Variant;
using db::odbc::connectionStringValue;
using db::odbc::OdbcConnection;

namespace {

enum class Backend { SQLite, PostgreSQL };

// Names the two instances so that a test filter can pick one driver.
std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// A raw ODBC connection as a host holds it.
class HostHandle
{
public:
    // Reports failure through connected instead of throwing, so a test must check that flag before
    // it uses the handle.
    explicit HostHandle(const std::string& connectionString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        // ODBC requires the version to be set on the environment before a connection handle is
        // allocated from it.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc);
        // SQLDriverConnect takes a non-const pointer, hence the copy. SQL_DRIVER_NOPROMPT keeps a
        // driver from opening a dialog when the string is incomplete.
        std::string text = connectionString;
        connected =
            SQL_SUCCEEDED(SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                           SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    // ODBC fixes this order: disconnect, then free the connection, then its environment. The
    // handle is freed here even if a Database adopted it, so the Database has to let go of it
    // first.
    ~HostHandle()
    {
        if (connected)
            SQLDisconnect(hdbc);
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    // Asks the connection itself and keeps no copy, so the tests see changes that the adopting
    // Database made to the same handle.
    bool autocommit() const
    {
        SQLULEN mode = 0;
        SQLGetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr);
        return mode == SQL_AUTOCOMMIT_ON;
    }
    // The attribute is an integer, so the value itself travels in the pointer argument, not the
    // address of a variable.
    void setAutocommit(bool on)
    {
        SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                          0);
    }
    // Runs one statement and discards its result. A statement that ends in SQL_NO_DATA, such as an
    // update that matches no row, counts as failed.
    bool run(const char* sql)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt);
        const bool ok = SQL_SUCCEEDED(
            SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS));
        // Freed on failure as well, which also closes a cursor that a select left open on the
        // connection.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return ok;
    }

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    bool connected = false;
};

// Gives each test an empty table lote of the same shape on either backend. connectionString leads
// further connections to that same table, which the tests with a HostHandle rely on.
class OdbcDriverTest : public ::testing::TestWithParam<Backend>
{
protected:
    bool server() const { return GetParam() == Backend::PostgreSQL; }

    // The server branch connects twice: once to create the schema, then again with a string that
    // selects it. The SQLite branch needs one connection, as its database file belongs to the
    // test.
    void SetUp() override
    {
        if (server()) {
            auto& pg = testsupport::PgCluster::instance();
            // Each test works in a schema of its own: tests may run side by side on the cluster.
            static int counter = 0;
            // The process id separates parallel test processes and the counter separates tests
            // within one process, giving names such as t4711_1 and t4711_2.
            schema = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
            connectionString = serverConnectionString(pg.user(), pg.password());
            connection = OdbcConnection::connect(connectionString);
            connection->execute("create schema " + schema);
            // psqlODBC runs ConnSettings on connecting, so every connection made from this string
            // finds lote without a schema prefix. The appending works because the base string ends
            // in a semicolon.
            connectionString +=
                "ConnSettings=" + connectionStringValue("set search_path to " + schema) + ";";
            connection = OdbcConnection::connect(connectionString);
            connection->execute("create table lote (id bigint primary key, descricao varchar(60),"
                                " data timestamp, dia date, valor numeric(15,2), livre numeric,"
                                " grande numeric(38), relatorio bytea)");
        } else {
            // A file and not an in-memory database, so that a second connection can open the same
            // data.
            connectionString = "DRIVER=SQLite3;Database=" + dir.file("erp.db") + ";";
            connection = OdbcConnection::connect(connectionString);
            connection->execute("create table lote (id integer primary key, descricao varchar(60),"
                                " data timestamp, dia date, valor numeric(15,2), livre numeric,"
                                " grande numeric(38), relatorio blob)");
        }
        // WholeDaysCompareAsDatesAndUseTheIndex looks for this index by name in the query plan.
        connection->execute("create index lote_dia on lote (dia)");
    }

    // GoogleTest calls this after a failed SetUp too, when schema may still be empty. The drop
    // uses a connection of its own because a test may have lost or closed the shared one.
    void TearDown() override
    {
        if (server() && !schema.empty()) {
            auto& pg = testsupport::PgCluster::instance();
            OdbcConnection::connect(serverConnectionString(pg.user(), pg.password()))
                ->execute("drop schema " + schema + " cascade");
        }
    }

    // Values that may hold special characters go through connectionStringValue(), so that a
    // semicolon in a password does not end the entry. The server is reached through its socket
    // directory.
    static std::string serverConnectionString(const std::string& user, const std::string& password)
    {
        auto& pg = testsupport::PgCluster::instance();
        return "Driver=" + connectionStringValue(pg.odbcDriver()) +
               ";Servername=" + connectionStringValue(pg.socketDir()) + ";Port=" + pg.port() +
               ";Database=postgres;UID=" + connectionStringValue(user) +
               ";PWD=" + connectionStringValue(password) + ";CommLog=0;Debug=0;";
    }

    std::vector<std::vector<Variant>>
    fetchAll(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& binds = {})
    {
        return testsupport::fetchAll(*connection, sql, binds);
    }
    // Returns the first column of the first row, whatever the select computes. A select without
    // rows throws from at().
    long long count(const std::string& sql,
                    const std::vector<std::pair<std::string, Variant>>& binds = {})
    {
        return fetchAll(sql, binds).at(0).at(0).toInteger();
    }

    // Declared before connection, so the connection closes before the directory object goes away.
    testsupport::TempDir dir;
    std::string schema;
    std::string connectionString;
    std::unique_ptr<OdbcConnection> connection;
};

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcDriverTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

// The fixed seed gives the same bytes in each run. The header counts towards the size, so 3
// megabytes are exactly 3 * 1024 * 1024 bytes, and the random part contains zero bytes that would
// cut short a value handled as text.
db::Blob pdfOfMegabytes(std::size_t megabytes)
{
    db::Blob pdf{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};
    std::mt19937 random(7);
    while (pdf.size() < megabytes * 1024 * 1024)
        pdf.push_back(static_cast<unsigned char>(random()));
    return pdf;
}

// Each value is written through a parameter, read back through a column and, for text and
// integers, also used as a search value. An error that cancels itself out between writing and
// reading would still show up in the search.
TEST_P(OdbcDriverTest, ValuesRoundTripThroughParametersAndColumns)
{
    struct Case
    {
        const char* name;
        const char* column;
        Variant value;
        bool serverOnly;
    };
    // The integers sit at the edges of narrower types: 4294967296 is 2^32, 9007199254740993 is
    // 2^53 + 1 and would be rounded by a double, and 9223372036854775807 is the largest signed
    // 64-bit value.
    const Case cases[] = {
        {"accented text", "descricao", Variant("Aplicação Direta"), false},
        {"accented text", "descricao", Variant("Solicitação"), false},
        {"text beyond the basic plane", "descricao", Variant("Caixa \xF0\x9F\x93\xA6"), false},
        {"negative integer", "id", Variant(-42), false},
        {"integer past 32 bits", "id", Variant(4294967296LL), false},
        {"integer a double cannot hold", "id", Variant(9007199254740993LL), false},
        {"largest integer", "id", Variant(9223372036854775807LL), false},
        {"exact money", "valor", Variant(12345678901.23), false},
        {"fraction of an unconstrained number", "livre", Variant(2.5), false},
        {"whole day", "dia", Variant::fromDate(2024, 2, 29), false},
        {"timestamp with milliseconds", "data",
         Variant::fromDateTime(db::encodeDate(2024, 2, 29) + db::encodeTime(8, 30, 15, 250)),
         false},
        {"NULL into a blob", "relatorio", Variant(), false},
        {"blob of megabytes", "relatorio", Variant(pdfOfMegabytes(3)), false},
    };
    long long id = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serverOnly && !server())
            continue;
        // A value for the id column is itself the key. The other values get a running key from
        // 1001 on, which stays clear of the id values in the table.
        const bool isKey = std::string(c.column) == "id";
        const Variant key = isKey ? c.value : Variant(++id);
        auto insert = connection->prepare(isKey ? std::string("insert into lote (id) values (:k)")
                                                : std::string("insert into lote (id, ") + c.column +
                                                      ") values (:k, :v)");
        insert->bind("k", key);
        // For id cases the statement has no :v, so this bind has to be accepted and have no
        // effect.
        insert->bind("v", c.value);
        ASSERT_NO_THROW(insert->step());
        EXPECT_EQ(insert->rowsAffected(), 1);

        // Found again by the value itself, and read back unchanged.
        const auto rows =
            fetchAll(std::string("select ") + c.column + " from lote where id = :k", {{"k", key}});
        ASSERT_EQ(rows.size(), 1u);
        const Variant& back = rows[0][0];
        if (c.value.isNull()) {
            EXPECT_TRUE(back.isNull());
        } else if (c.value.type() == Variant::Type::Blob) {
            // Compared inside EXPECT_TRUE so that a mismatch prints the size and not the contents
            // of the blob.
            EXPECT_TRUE(back.toBlob() == c.value.toBlob()) << "blob of " << back.toBlob().size();
        } else {
            // The type is checked as well as the text, because a number returned as text could
            // look the same.
            EXPECT_EQ(back.type(), c.value.type()) << back.toText();
            EXPECT_EQ(back.toText(), c.value.toText());
        }
        if (c.value.type() == Variant::Type::Text || c.value.type() == Variant::Type::Integer) {
            EXPECT_EQ(count(std::string("select count(*) from lote where ") + c.column + " = :v",
                            {{"v", c.value}}),
                      1);
        }
    }
    // The server stored characters, not the bytes of another code page.
    EXPECT_EQ(count("select length(descricao) from lote where descricao like 'Aplica%'"), 16);
}

TEST_P(OdbcDriverTest, ExactNumbersKeepEveryDigitAndColumnsTheirTypes)
{
    if (!server())
        GTEST_SKIP() << "SQLite keeps numbers in 64-bit integers and doubles";
    struct Case
    {
        const char* name;
        const char* column;
        const char* literal;
        Variant expected;
    };
    const std::string longDigits(70, '7');
    // The literals go into the SQL text, so just the reading side is tested. A value that a number
    // type would round comes back as text: thirty digits exceed 64 bits, and 1234567890.123456789
    // has 19 significant digits, more than a double keeps. 10 in a column with two decimals is
    // still a float.
    const Case cases[] = {
        {"38 digits", "grande", "123456789012345678901234567890",
         Variant("123456789012345678901234567890")},
        {"whole number in a scaled column", "valor", "10", Variant(10.0)},
        {"fraction of an unconstrained number", "livre", "0.000125", Variant(0.000125)},
        {"fraction past a double", "livre", "1234567890.123456789",
         Variant("1234567890.123456789")},
        {"longer than the described size", "livre",
         "-7777777777777777777777777777777777777777777777777777777777777777777777.5",
         Variant("-7777777777777777777777777777777777777777777777777777777777777777777777.5")},
    };
    const std::pair<const char*, db::FieldType> types[] = {
        {"grande", db::FieldType::Integer}, {"valor", db::FieldType::Float},
        {"livre", db::FieldType::Float},    {"data", db::FieldType::DateTime},
        {"dia", db::FieldType::DateTime},   {"relatorio", db::FieldType::Blob},
    };
    // The types are read from a prepared statement while the table is empty, so they must come
    // from the column description. They can differ from the type of a value: grande is an Integer
    // column, yet its 30-digit value arrives as Text.
    for (const auto& [column, type] : types)
        EXPECT_EQ(
            connection->prepare(std::string("select ") + column + " from lote")->column(0).type,
            type)
            << column;
    long long id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connection->execute("insert into lote (id, " + std::string(c.column) + ") values (" +
                            std::to_string(++id) + ", " + c.literal + ")");
        const auto rows = fetchAll("select " + std::string(c.column) + " from lote where id = :k",
                                   {{"k", Variant(id)}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].type(), c.expected.type()) << rows[0][0].toText();
        EXPECT_EQ(rows[0][0].toText(), c.expected.toText());
    }
}

TEST_P(OdbcDriverTest, ManyRowsArriveInOrderAcrossFetchBlocks)
{
    // One transaction around the inserts spares 700 separate commits.
    connection->beginTransaction();
    auto insert = connection->prepare(
        "insert into lote (id, descricao, valor, data) values (:id, :d, :v, :t)");
    for (int i = 1; i <= 700; ++i) {
        // The statement is prepared once and reset before each new set of values.
        insert->reset();
        insert->bind("id", i);
        // Every seventh row has no text, 100 of the 700. A NULL marker or a length that slips to a
        // neighbouring row is caught by the check for i % 7 below.
        insert->bind("d", i % 7 == 0 ? Variant() : Variant("Solicitação " + std::to_string(i)));
        // Quarters are exact both in binary and in the two decimals of valor, so the comparison
        // loses nothing.
        insert->bind("v", i / 4.0);
        // 1 + i % 28 runs from 1 to 28, so the date is valid for each i.
        insert->bind("t", Variant::fromDate(2024, 1, 1 + i % 28, 10));
        insert->step();
    }
    connection->commit();
    const auto rows = fetchAll("select id, descricao, valor, data from lote order by id");
    ASSERT_EQ(rows.size(), 700u);
    for (int i = 1; i <= 700; ++i) {
        // Row i sits at index i - 1. The ASSERT checks stop at the first wrong row instead of
        // reporting hundreds that follow from it.
        const auto& row = rows[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(row[0].toInteger(), i);
        ASSERT_EQ(row[1].isNull(), i % 7 == 0) << i;
        if (i % 7 != 0) {
            ASSERT_EQ(row[1].toText(), "Solicitação " + std::to_string(i));
        }
        ASSERT_DOUBLE_EQ(row[2].toFloat(), i / 4.0);
        ASSERT_EQ(row[3].toText(), Variant::fromDate(2024, 1, 1 + i % 28, 10).toText());
    }
}

TEST_P(OdbcDriverTest, NamedParametersBindEveryOccurrence)
{
    auto insert =
        connection->prepare("insert into lote (id, descricao, valor) values (:id, :texto, :v)");
    EXPECT_EQ(insert->parameterNames(), (std::vector<std::string>{"id", "texto", "v"}));
    // Bound as ID although the statement says :id: names match in any case.
    insert->bind("ID", 7);
    // The quote and the colon are part of a value. They must arrive as data and not be scanned as
    // SQL.
    insert->bind("texto", Variant("it's ':not_a_param'"));
    insert->bind("v", 10.25);
    insert->step();

    // With k = 7 the first comparison finds the row; the second looks for 107. The marker inside
    // the comment must not become a parameter that waits for a value.
    const auto rows = fetchAll("select id, descricao, valor from lote "
                               "where id = :k or id = :K + 100 /* :comentario */",
                               {{"k", Variant(7)}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInteger(), 7);
    EXPECT_EQ(rows[0][1].toText(), "it's ':not_a_param'");
    EXPECT_DOUBLE_EQ(rows[0][2].toFloat(), 10.25);
    // With k = 107 the roles change: no row has id 107, and 107 - 100 = 7 matches through the
    // second occurrence. Together the two queries prove that both places receive the value.
    EXPECT_EQ(
        count("select count(*) from lote where id = :k or id = :K - 100", {{"k", Variant(107)}}),
        1);
}

// The cast gives the parameter a type, which the server could not work out from "is null" alone.
// The count is 1 just when the empty text arrives as NULL, since descricao was left out of the
// insert.
TEST_P(OdbcDriverTest, EmptyTextAndNullBindAsNull)
{
    connection->execute("insert into lote (id) values (1)");
    EXPECT_EQ(
        count(
            "select count(*) from lote where cast(:t as varchar(10)) is null and descricao is null",
            {{"t", Variant("")}}),
        1);
}

TEST_P(OdbcDriverTest, WholeDaysCompareAsDatesAndUseTheIndex)
{
    // The same parameter feeds a date column and a timestamp column, so the driver's choice of
    // type has to suit both.
    auto insert = connection->prepare("insert into lote (id, dia, data) values (:id, :d, :d)");
    for (int day = 1; day <= 28; ++day) {
        insert->reset();
        insert->bind("id", day);
        insert->bind("d", Variant::fromDate(2024, 2, day));
        insert->step();
    }
    const Variant day = Variant::fromDate(2024, 2, 14);
    EXPECT_EQ(count("select count(*) from lote where dia = :d", {{"d", day}}), 1);
    // Both ends are included: the 14th to the 20th are seven days.
    EXPECT_EQ(count("select count(*) from lote where dia between :a and :b",
                    {{"a", day}, {"b", Variant::fromDate(2024, 2, 20)}}),
              7);
    const auto rows = fetchAll("select dia, data from lote where id = 14");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toText(), "14/02/2024");
    // A whole day read from the timestamp column shows no time part, the same as from the date
    // column.
    EXPECT_EQ(rows[0][1].toText(), "14/02/2024");

    std::string plan;
    if (server()) {
        // With 28 rows the planner would prefer to scan the table. Turning that off makes it use
        // the index if the comparison allows it.
        connection->execute("set enable_seqscan = off");
        for (const auto& row : fetchAll("explain select id from lote where dia = :d", {{"d", day}}))
            plan += row[0].toText() + "\n";
        EXPECT_NE(plan.find("lote_dia"), std::string::npos) << plan;
        // A cast to timestamp in the plan would mean that the day was sent as a timestamp and not
        // as a date.
        EXPECT_EQ(plan.find("::timestamp"), std::string::npos) << plan;
    } else {
        // SQLite puts the readable step in the last column of its plan rows.
        for (const auto& row :
             fetchAll("explain query plan select id from lote where dia = :d", {{"d", day}}))
            plan += row.back().toText() + "\n";
        EXPECT_NE(plan.find("INDEX lote_dia"), std::string::npos) << plan;
    }
}

// The rolled-back insert must leave nothing behind, so the count after the second transaction is 1
// and not 2.
TEST_P(OdbcDriverTest, TransactionsCommitAndRollBack)
{
    EXPECT_FALSE(connection->inTransaction());
    connection->beginTransaction();
    EXPECT_TRUE(connection->inTransaction());
    connection->execute("insert into lote (id) values (1)");
    connection->rollback();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(count("select count(*) from lote"), 0);

    connection->beginTransaction();
    connection->execute("insert into lote (id) values (2)");
    connection->commit();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(count("select count(*) from lote"), 1);
}

TEST_P(OdbcDriverTest, FailedStatementLeavesTheTransactionOpenForTheCaller)
{
    connection->execute("insert into lote (id) values (1)");
    connection->beginTransaction();
    connection->execute("insert into lote (id) values (2)");
    // The duplicate key fails one statement. Ending the transaction stays with the caller, so
    // inTransaction() must remain true until rollback().
    EXPECT_THROW(connection->execute("insert into lote (id) values (1)"), DatabaseError);
    EXPECT_TRUE(connection->inTransaction());
    connection->rollback();
    EXPECT_FALSE(connection->inTransaction());
    // Row 2 went with the rollback; row 1 was committed on its own before the transaction began.
    EXPECT_EQ(count("select count(*) from lote"), 1);
    // The session goes on in autocommit mode.
    connection->execute("insert into lote (id) values (3)");
    HostHandle other(connectionString);
    ASSERT_TRUE(other.connected);
    EXPECT_EQ(count("select count(*) from lote where id = 3"), 1);
}

TEST_P(OdbcDriverTest, ErrorsCarryTheDriversMessageNativeCodeAndStatement)
{
    connection->execute("insert into lote (id) values (1)");
    try {
        connection->execute("insert into lote (id) values (1)");
        FAIL() << "expected a key violation";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.message().empty());
        EXPECT_NE(e.nativeCode(), 0) << e.message();
        EXPECT_EQ(e.sql(), "insert into lote (id) values (1)");
    }
    try {
        // The unknown table is reported by prepare() itself, before a step is taken.
        connection->prepare("select * from nao_existe");
        FAIL() << "expected an unknown table";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.message().find("nao_existe"), std::string::npos) << e.message();
        EXPECT_EQ(e.sql(), "select * from nao_existe");
    }
}

TEST_P(OdbcDriverTest, RefusedConnectionDoesNotEchoTheConnectionString)
{
    // The two refusals arise in different places: the server rejects a login that this test does
    // not create, and the driver manager finds no driver of the given name.
    const std::string refused = server() ? serverConnectionString("solcompra", "SEGREDO123")
                                         : "DRIVER=NaoExiste;PWD=SEGREDO123;";
    try {
        OdbcConnection::connect(refused);
        FAIL() << "expected the connection to fail";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("SEGREDO123"), std::string::npos) << e.what();
    }
}

TEST_P(OdbcDriverTest, PasswordWithConnectionStringCharactersConnects)
{
    if (!server())
        GTEST_SKIP() << "SQLite has no logins";
    // The semicolon would end the value and a closing brace would end a braced one, so the
    // password connects just when it is wrapped in braces with its closing braces doubled.
    const std::string password = "a;b}c{d= e}";
    // Roles belong to the whole cluster and not to a schema, so the schema name in the role keeps
    // parallel tests apart.
    connection->execute("create role comprador_" + schema + " login password 'a;b}c{d= e}'");
    connection->execute("grant usage on schema " + schema + " to comprador_" + schema);
    connection->execute("grant select on lote to comprador_" + schema);

    // Through a data source and the parameter list, as an installation configures it.
    auto& pg = testsupport::PgCluster::instance();
    const std::string ini = dir.file("odbc.ini");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // data source is looked up.
    std::ofstream(ini) << "[ComprasPG]\nDriver=" << pg.odbcDriver()
                       << "\nServername=" << pg.socketDir() << "\nPort=" << pg.port()
                       << "\nDatabase=postgres\n";
    // ODBCINI tells the driver manager where the user's data sources are. It applies to the whole
    // process, hence the unsetenv() after the block.
    setenv("ODBCINI", ini.c_str(), 1);
    // Makes the driver name ODBC known, which the Database below asks for.
    db::odbc::registerOdbcDriver();
    {
        db::Database base("Data_Base_PG", "ODBC");
        base.setParams(db::ParamList(
            {"DSN=ComprasPG", "USER NAME=comprador_" + schema, "PASSWORD=" + password}));
        EXPECT_NO_THROW(base.open());
        // EXPECT_NO_THROW lets the test continue after a failure, so the query is guarded by the
        // actual state.
        if (base.isConnected()) {
            EXPECT_EQ(
                testsupport::fetchAll(base.connection(), "select current_user")[0][0].toText(),
                "comprador_" + schema);
        }
    }
    unsetenv("ODBCINI");
    // A shortened password has to be refused. If the server did not check passwords, the
    // successful login above would prove nothing.
    EXPECT_THROW(OdbcConnection::connect(serverConnectionString("comprador_" + schema, "a;b}c")),
                 DatabaseError);
    // PostgreSQL refuses to drop a role that still holds privileges, so the grants go first.
    connection->execute("drop owned by comprador_" + schema);
    connection->execute("drop role comprador_" + schema);
}

TEST_P(OdbcDriverTest, LostConnectionGivesAClearErrorOnTheNextStatement)
{
    if (!server())
        GTEST_SKIP() << "SQLite has no server to lose";
    // The process id of this connection's server session, needed to end exactly that session.
    const long long pid = count("select pg_backend_pid()");
    // The session is lost in the middle of a transaction, the case in which the connection could
    // go on believing that one is open.
    connection->beginTransaction();
    connection->execute("insert into lote (id) values (1)");
    // The server ends the session, as when it is stopped.
    auto& pg = testsupport::PgCluster::instance();
    // Ended from a second connection, so that the first learns of it through its next statement.
    OdbcConnection::connect(serverConnectionString(pg.user(), pg.password()))
        ->execute("select pg_terminate_backend(" + std::to_string(pid) + ")");
    try {
        connection->execute("insert into lote (id) values (2)");
        FAIL() << "expected the lost connection to be reported";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.message().find("The connection to the database was lost"), std::string::npos)
            << e.message();
        EXPECT_EQ(e.sql(), "insert into lote (id) values (2)");
    }
    try {
        connection->rollback();
    } catch (const DatabaseError&) {
        // Nothing is left to roll back; either answer is fine as long as the state is known.
    }
    EXPECT_FALSE(connection->inTransaction());
    // The connection stays unusable; it does not silently reconnect, which would hide that the
    // first insert was lost.
    EXPECT_THROW(fetchAll("select count(*) from lote"), DatabaseError);
    connection.reset(); // closing a lost session is quiet
}

// The host's handle: adopted in the host's mode and given back in it.
TEST_P(OdbcDriverTest, AdoptedHandleIsGivenBackInTheModeItWasLent)
{
    db::odbc::registerOdbcDriver();
    for (const bool hostAutocommit : {true, false}) {
        SCOPED_TRACE(hostAutocommit ? "host in autocommit mode" : "host in manual-commit mode");
        HostHandle host(connectionString);
        ASSERT_TRUE(host.connected);
        // Set before the handle is adopted, so this is the mode that the Database has to give
        // back.
        host.setAutocommit(hostAutocommit);
        // Both rounds write to the same table, so they use separate ids: 10 and 11, then 20 and
        // 21.
        const long long id = hostAutocommit ? 10 : 20;
        {
            db::Database base("Data_Base", "ODBC");
            base.adoptHandle(host.hdbc);
            // A host in manual-commit mode at the time of adoption does not by itself count as
            // having a transaction open.
            EXPECT_FALSE(base.inTransaction());
            base.startTransaction();
            EXPECT_TRUE(base.inTransaction());
            base.connection().execute("insert into lote (id) values (" + std::to_string(id) + ")");
            base.commit();
            EXPECT_FALSE(base.inTransaction());
            // The mode has to be back right after the commit, not just at the release.
            EXPECT_EQ(host.autocommit(), hostAutocommit);

            // A transaction left open at release is undone; the mode comes back.
            base.startTransaction();
            base.connection().execute("insert into lote (id) values (" + std::to_string(id + 1) +
                                      ")");
            // The same handle comes back, still connected, and the HostHandle remains its owner.
            EXPECT_EQ(base.detachHandle(), host.hdbc);
        }
        EXPECT_EQ(host.autocommit(), hostAutocommit);
        // Ends whatever the host's manual mode still has open, so the count below, made on another
        // connection, sees finished work.
        if (!hostAutocommit)
            host.run("commit");
        // Exactly one of the two rows survives: id was committed and id + 1 was undone by the
        // release.
        EXPECT_EQ(count("select count(*) from lote where id in (" + std::to_string(id) + ", " +
                        std::to_string(id + 1) + ")"),
                  1);
        // The host's session goes on.
        EXPECT_TRUE(host.run("select 1"));
    }
}

TEST_P(OdbcDriverTest, TransactionTheHostOpenedCounts)
{
    db::odbc::registerOdbcDriver();
    HostHandle host(connectionString);
    ASSERT_TRUE(host.connected);
    {
        db::Database base("Data_Base", "ODBC");
        base.adoptHandle(host.hdbc);
        // Switched off after the adoption, on the host's side. This is what makes inTransaction()
        // true without a call to startTransaction().
        host.setAutocommit(false);
        EXPECT_TRUE(base.inTransaction());
        base.connection().execute("insert into lote (id) values (3)");
        base.commit();
        EXPECT_FALSE(base.inTransaction());
        base.detachHandle();
    }
    // The commit ended the host's transaction and returned the connection to autocommit, the mode
    // it had when it was adopted.
    EXPECT_TRUE(host.autocommit());
    // Counted on the fixture's own connection, so the row must really be committed.
    EXPECT_EQ(count("select count(*) from lote"), 1);
}

TEST(OdbcConnectionString, ValuesAreQuotedOnlyWhenTheyNeedIt)
{
    // A semicolon, a closing brace, a leading opening brace or surrounding spaces call for braces;
    // an equals sign or an empty value does not. Inside the braces a closing brace is doubled, so
    // a}b becomes {a}}b}, while an opening one is kept single, so {a becomes {{a}.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"}, {"", ""},       {"a;b", "{a;b}"},
        {"a}b", "{a}}b}"},  {"{a", "{{a}"}, {" padded ", "{ padded }"},
        {"x=y", "x=y"},
    };
    for (const auto& [value, quoted] : cases)
        EXPECT_EQ(connectionStringValue(value), quoted) << value;
}

} // namespace
