// The ODBC driver against a real ODBC driver manager and driver (SQLite's ODBC driver).
#include "StatementRows.h"
#include "TempDir.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/odbc/OdbcDriver.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

using db::DatabaseError;
using db::Variant;
using db::odbc::OdbcConnection;

namespace {

class OdbcDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectionString = "DRIVER=SQLite3;Database=" + dir.file("erp.db") + ";";
        connection = OdbcConnection::connect(connectionString);
        connection->execute("create table lote (id integer primary key, descricao varchar(60),"
                            " data timestamp, valor numeric(15,2), relatorio blob)");
    }

    std::vector<std::vector<Variant>> fetchAll(
        const std::string& sql, const std::vector<std::pair<std::string, Variant>>& binds = {})
    {
        return testsupport::fetchAll(*connection, sql, binds);
    }

    testsupport::TempDir dir;
    std::string connectionString;
    std::unique_ptr<OdbcConnection> connection;
};

TEST_F(OdbcDriverTest, NamedParametersBindEveryOccurrenceAndValuesRoundTrip)
{
    const db::Blob pdf{'%', 'P', 'D', 'F', 0, 255};
    auto insert = connection->prepare(
        "insert into lote (id, descricao, data, valor, relatorio) values (:id, :texto, :d, :v, :b)");
    EXPECT_EQ(insert->parameterNames(), (std::vector<std::string>{"id", "texto", "d", "v", "b"}));
    insert->bind("ID", 7);
    insert->bind("texto", Variant("it's ':not_a_param'"));
    insert->bind("d", Variant::fromDate(2024, 2, 29, 8, 30));
    insert->bind("v", 10.25);
    insert->bind("b", Variant(pdf));
    EXPECT_FALSE(insert->step());
    EXPECT_EQ(insert->rowsAffected(), 1);

    const auto rows = fetchAll("select id, descricao, data, valor, relatorio from lote "
                               "where id = :k or id = :K + 100 /* :comentario */",
                               {{"k", Variant(7)}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInteger(), 7);
    EXPECT_EQ(rows[0][1].toText(), "it's ':not_a_param'");
    EXPECT_EQ(rows[0][2].toText(), "29/02/2024 08:30:00");
    EXPECT_DOUBLE_EQ(rows[0][3].toFloat(), 10.25);
    EXPECT_EQ(rows[0][4].toBlob(), pdf);
}

TEST_F(OdbcDriverTest, EmptyTextAndNullBindAsNull)
{
    connection->execute("insert into lote (id) values (1)");
    EXPECT_EQ(fetchAll("select count(*) from lote where :t is null and descricao is null",
                       {{"t", Variant("")}})[0][0]
                  .toInteger(),
              1);
}

TEST_F(OdbcDriverTest, TransactionsFollowAutocommit)
{
    EXPECT_FALSE(connection->inTransaction());
    connection->beginTransaction();
    EXPECT_TRUE(connection->inTransaction());
    connection->execute("insert into lote (id) values (1)");
    connection->rollback();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(fetchAll("select count(*) from lote")[0][0].toInteger(), 0);

    connection->beginTransaction();
    connection->execute("insert into lote (id) values (2)");
    connection->commit();
    EXPECT_EQ(fetchAll("select count(*) from lote")[0][0].toInteger(), 1);
}

TEST_F(OdbcDriverTest, ErrorsCarryTheDriversMessageAndStatement)
{
    connection->execute("insert into lote (id) values (1)");
    try {
        connection->execute("insert into lote (id) values (1)");
        FAIL() << "expected a key violation";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.message().empty());
        EXPECT_EQ(e.sql(), "insert into lote (id) values (1)");
    }
    EXPECT_THROW(connection->prepare("select * from nao_existe"), DatabaseError);
}

TEST_F(OdbcDriverTest, RefusedConnectionDoesNotEchoTheConnectionString)
{
    try {
        OdbcConnection::connect("DRIVER=NaoExiste;PWD=SEGREDO123;");
        FAIL() << "expected the connection to fail";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("SEGREDO123"), std::string::npos) << e.what();
    }
}

TEST_F(OdbcDriverTest, HostHandleIsAdoptedAndLeftConnected)
{
    db::odbc::registerOdbcDriver();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(hdbc, nullptr,
                                               reinterpret_cast<SQLCHAR*>(connectionString.data()),
                                               SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    // The host opened a transaction: it counts as the library's.
    SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    {
        db::Database base("Data_Base", "ODBC");
        base.adoptHandle(hdbc);
        EXPECT_TRUE(base.inTransaction());
        base.connection().execute("insert into lote (id) values (3)");
        base.commit();
        EXPECT_EQ(base.detachHandle(), hdbc);
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)));
    EXPECT_TRUE(SQL_SUCCEEDED(
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("select 1")), SQL_NTS)));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    EXPECT_EQ(fetchAll("select count(*) from lote")[0][0].toInteger(), 1);
}

} // namespace
