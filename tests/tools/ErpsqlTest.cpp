#include "DialectTestData.h"
#include "ErpDatabase.h"
#include "SqlScript.h"
#include "db/DatabaseError.h"
#include "db/sqlite/SqliteDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace {

// One demo database for the whole binary: building it is the slow part.
testsupport::ErpDatabase& demo()
{
    static testsupport::ErpDatabase database(ERPDB_CONTENT_DEMO, "DEMO");
    return database;
}

bool startsWithSelect(const std::string& sql)
{
    const auto start = sql.find_first_not_of(" \t\r\n(");
    return start != std::string::npos &&
           (sql.compare(start, 6, "SELECT") == 0 || sql.compare(start, 6, "select") == 0 ||
            sql.compare(start, 6, "Select") == 0 || sql.compare(start, 4, "WITH") == 0);
}

// Every statement the application sends must prepare on the ERP database (its tables, columns,
// views and routines exist); queries also run. One test over the whole table: each case on its
// own would build the demo database again.
TEST(ApplicationStatementsOnDemo, PrepareAndQueriesRun)
{
    const auto statements = dialect_test::readStatements(STATEMENTS_FILE).statements;
    ASSERT_FALSE(statements.empty());
    auto connection =
        db::sqlite::SqliteConnection::adopt(static_cast<sqlite3*>(erpdb_native(demo().session())));
    for (const auto& statement : statements) {
        SCOPED_TRACE(statement.name);
        try {
            auto prepared = connection->prepare(statement.sql);
            if (startsWithSelect(statement.sql))
                while (prepared->step()) {
                }
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << e.message() << "\n" << connection->translate(statement.sql);
        }
    }
    connection->release();
}

struct CommandRun
{
    int status;
    std::string out;
};

CommandRun erpsql(const std::string& arguments, const std::string& input = {})
{
    testsupport::TempDir scratch;
    const std::string inputFile = scratch.file("in.sql");
    std::ofstream(inputFile) << input;
    const std::string command = std::string(ERPSQL_BINARY) + " --db '" + demo().dir() +
                                "' --user DEMO " + arguments + " < " + inputFile + " 2>&1";
    CommandRun run{0, {}};
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.out += buffer.data();
    run.status = WEXITSTATUS(pclose(pipe));
    return run;
}

TEST(ErpsqlTest, PrintsRowsWithColumnNamesAndBinds)
{
    const CommandRun run = erpsql("-p n:n=41 -p d:d='31/12/2024 23:59:59' "
                                  "\"select :n + 1 resposta, :d quando from dual\" -D quando");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("resposta"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("42"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("31/12/2024 23:59:59"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(1 row)"), std::string::npos) << run.out;
}

TEST(ErpsqlTest, CsvTranslateAndStandardInput)
{
    CommandRun run = erpsql("--csv \"select 'a,b' x, 'c' || NULL y from dual\"");
    EXPECT_EQ(run.out, "x,y\n\"a,b\",c\n");
    run = erpsql("--translate \"select sysdate from dual\"");
    EXPECT_NE(run.out.find("ora_sysdate()"), std::string::npos) << run.out;
    run = erpsql("", "select 1 um from dual;\nBEGIN\n  KORTA.SET_NLS_PARAMETERS;\nEND;\n/\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("um"), std::string::npos) << run.out;
}

TEST(ErpsqlTest, ErrorPrintsTheDatabaseMessageAndFails)
{
    const CommandRun run = erpsql("\"select nada from tabela_que_nao_existe\"");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("no such table"), std::string::npos) << run.out;
}

TEST(SqlScriptTest, SplitsLikeSqlplus)
{
    const auto statements = erpsql::splitScript("select 1 from dual;\n"
                                                "BEGIN\n  x;\n  y;\nEND;\n/\n"
                                                "select 2\n  from dual\n/\n"
                                                "select 3 from dual");
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[0], "select 1 from dual");
    EXPECT_EQ(statements[1], "BEGIN\n  x;\n  y;\nEND;");
    EXPECT_EQ(statements[2], "select 2\n  from dual");
    EXPECT_EQ(statements[3], "select 3 from dual");
}

} // namespace
