// erpsql and `erpdb sql` write only with the role enabled from the installation's settings,
// and refuse a role password on their command line, where every user of the machine sees it.

#include "ErpDatabase.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace {

testsupport::ErpDatabase& demo()
{
    static testsupport::ErpDatabase database(ERPDB_CONTENT_DEMO, "DEMO");
    return database;
}

struct CommandRun
{
    int status;
    std::string out;
};

CommandRun run(const std::string& command, const std::string& input = {})
{
    testsupport::TempDir scratch;
    const std::string inputFile = scratch.file("in.sql");
    std::ofstream(inputFile) << input;
    CommandRun result{0, {}};
    FILE* pipe = popen((command + " < '" + inputFile + "' 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        result.out += buffer.data();
    result.status = WEXITSTATUS(pclose(pipe));
    return result;
}

CommandRun erpsql(const std::string& arguments, const std::string& input = {})
{
    return run(std::string("env -u ERPDB_ROLE_PASSWORD ") + ERPSQL_BINARY + " --db '" +
                   demo().dir() + "' --user DEMO " + arguments,
               input);
}

CommandRun erpdbSql(const std::string& arguments, const std::string& input = {})
{
    return run(std::string("env -u ERPDB_ROLE_PASSWORD ") + ERPDB_BINARY + " sql " + arguments,
               input);
}

std::string settingsFile(const testsupport::TempDir& scratch)
{
    const std::string settings = scratch.file("installation.conf");
    std::ofstream(settings) << "# settings\nERPDB_ROLE_PASSWORD=" << demo().rolePassword() << "\n";
    return settings;
}

TEST(ErpsqlRole, WritesOnlyWithTheRoleFromTheInstallationsSettings)
{
    testsupport::TempDir scratch;
    const std::string settings = settingsFile(scratch);
    const std::string oracle =
        "\"update korta_mat.material set nome = nome where codigo_material = 0\"";
    const std::string sqlite = "\"UPDATE korta_mat.MATERIAL SET NOME = NOME\"";
    const std::string at = "'" + demo().dir() + "' DEMO ";
    struct Case
    {
        CommandRun withoutRole, withRole;
    };
    for (const Case& c : {
             Case{erpsql(oracle), erpsql("--settings '" + settings + "' " + oracle)},
             Case{erpdbSql(at + sqlite), erpdbSql("--settings '" + settings + "' " + at + sqlite)},
         }) {
        EXPECT_EQ(c.withoutRole.status, 1) << c.withoutRole.out;
        EXPECT_NE(c.withoutRole.out.find("ORA-01031: insufficient privileges"), std::string::npos)
            << c.withoutRole.out;
        EXPECT_EQ(c.withRole.status, 0) << c.withRole.out;
    }
    // Nor a write lock, which would hold every other session's writes.
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        const CommandRun lock = erpdbSql(at + "\"" + begin + "; SELECT 1\"");
        EXPECT_EQ(lock.status, 1) << lock.out;
        EXPECT_NE(lock.out.find("ORA-01031: insufficient privileges"), std::string::npos)
            << lock.out;
    }
}

TEST(ErpsqlRole, RefusesARolePasswordOnTheCommandLineAndTakesItOnStandardInput)
{
    const std::string password = demo().rolePassword();
    const std::string at = "'" + demo().dir() + "' DEMO ";
    for (const CommandRun& refused : {
             erpsql("\"SET ROLE KORTA_USER IDENTIFIED BY " + password + "\""),
             erpsql("\"/* x */ set  role KORTA_USER identified\nby " + password + "\""),
             erpdbSql(at + "\"SELECT ora_set_role('KORTA_USER', '" + password + "')\""),
             erpdbSql(at + "\"SELECT 1; SELECT  ORA_SET_ROLE ('KORTA_USER', '" + password + "')\""),
             // After a statement that cannot be prepared before an earlier one ran.
             erpdbSql(at + "\"CREATE TEMP TABLE p (x); INSERT INTO p VALUES ('" + password +
                      "'); SELECT ora_set_role('KORTA_USER', x) FROM p; "
                      "UPDATE korta_mat.MATERIAL SET NOME = NOME\""),
             erpdbSql(at + "\"CREATE TEMP TABLE p (x); SELECT [Ora_Set_Role]('KORTA_USER', x) "
                           "FROM p\""),
             erpsql("\"SELECT ora_set_role('KORTA_USER', '" + password + "') FROM dual\""),
         }) {
        EXPECT_EQ(refused.status, 2) << refused.out;
        EXPECT_NE(refused.out.find("standard input"), std::string::npos) << refused.out;
        EXPECT_EQ(refused.out.find(password), std::string::npos) << refused.out;
    }
    CommandRun accepted =
        erpsql("", "SET ROLE KORTA_USER IDENTIFIED BY " + password +
                       ";\nupdate korta_mat.material set nome = nome where codigo_material = 0;\n");
    EXPECT_EQ(accepted.status, 0) << accepted.out;
    accepted = erpdbSql(at, "SELECT ora_set_role('KORTA_USER', '" + password +
                                "'); UPDATE korta_mat.MATERIAL SET NOME = NOME;");
    EXPECT_EQ(accepted.status, 0) << accepted.out;
}

// A common table expression named like the private view once read every session's rows, the
// other session's parameters with their values included; through either command, no more.
TEST(ErpsqlRole, NoCommandReadsAnotherSessionsPrivateRows)
{
    erpdb_session* owner = nullptr;
    ASSERT_EQ(erpdb_open(demo().dir().c_str(), "COMPRAS", &owner), 0) << erpdb_errmsg(nullptr);
    ASSERT_EQ(erpdb_set_role(owner, "KORTA_USER", demo().rolePassword().c_str()), 0)
        << erpdb_errmsg(owner);
    ASSERT_EQ(erpdb_exec(owner, "INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) "
                                "VALUES ('*BDE*PASSWORD', 'segredo-de-compras')"),
              0)
        << erpdb_errmsg(owner);
    const std::string at = "'" + demo().dir() + "' DEMO ";
    for (const CommandRun& attempt : {
             erpsql("\"WITH korta_session AS (SELECT c_value FROM korta.korta_session_gtt) "
                    "SELECT * FROM korta_session\""),
             erpsql("", "WITH TR_KORTA_SESSION_DEL AS (SELECT c_value FROM "
                        "korta.korta_session_gtt) SELECT * FROM TR_KORTA_SESSION_DEL;\n"),
             erpdbSql(at + "\"WITH KORTA_SESSION AS (SELECT C_VALUE FROM "
                           "korta.KORTA_SESSION_GTT) SELECT * FROM KORTA_SESSION\""),
             erpdbSql(at, "CREATE TEMP VIEW v AS WITH KORTA_SESSION AS (SELECT C_VALUE FROM "
                          "korta.KORTA_SESSION_GTT) SELECT * FROM KORTA_SESSION; SELECT * FROM v;"),
         }) {
        EXPECT_EQ(attempt.status, 1) << attempt.out;
        EXPECT_NE(attempt.out.find("ORA-01031: insufficient privileges"), std::string::npos)
            << attempt.out;
        EXPECT_EQ(attempt.out.find("segredo-de-compras"), std::string::npos) << attempt.out;
    }
    erpdb_close(owner);
}

// The engine reads a statement only up to a NUL byte and reports success for that part: a
// DELETE whose WHERE came after one deleted every row.
TEST(ErpsqlRole, AStatementHoldingANulByteIsRefusedWhole)
{
    const std::string at = "'" + demo().dir() + "' DEMO ";
    const std::string nul(1, '\0');
    const CommandRun erpdb = erpdbSql(at, "CREATE TEMP TABLE t (x); INSERT INTO t VALUES (1), (2);"
                                          " DELETE FROM t " +
                                              nul +
                                              " WHERE x = 1;"
                                              " SELECT count(*) FROM t;");
    EXPECT_EQ(erpdb.status, 1) << erpdb.out;
    EXPECT_NE(erpdb.out.find("ORA-00911: invalid character"), std::string::npos) << erpdb.out;
    const CommandRun oracle = erpsql("", "SELECT 1 FROM dual " + nul + " WHERE 1 = 0;\n");
    EXPECT_EQ(oracle.status, 1) << oracle.out;
    EXPECT_NE(oracle.out.find("ORA-00911: invalid character"), std::string::npos) << oracle.out;
}

} // namespace
