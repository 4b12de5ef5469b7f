// What SQL through a session may reach: the ERP schemas are read by anyone and written only
// with the role enabled; the dictionary, the private tables' base tables and the files behind
// the database are out of reach of SQL, role or not.

#include "ErpdbFixture.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace erpdbtest;

namespace {

class ErpdbAccess : public ErpdbTest
{
protected:
    // A session of TESTE without the role.
    erpdb_session* plain()
    {
        erpdb_session* s = openSession("TESTE");
        EXPECT_EQ(erpdb_set_role(s, "NONE", nullptr), 0) << erpdb_errmsg(s);
        return s;
    }

    void expectRefused(const std::string& sql, erpdb_session* s)
    {
        const std::string message = errorOf(sql, s);
        EXPECT_NE(message.find("ORA-01031: insufficient privileges"), std::string::npos)
            << sql << "\n  gave: " << message;
    }

    // The role of another session is still protected by its password.
    void expectRoleIntact()
    {
        erpdb_session* other = openSession("OUTRO");
        EXPECT_NE(erpdb_set_role(other, "KORTA_USER", "WRONG"), 0);
        EXPECT_EQ(erpdb_set_role(other, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(other);
    }
};

} // namespace

TEST_F(ErpdbAccess, WithoutTheRoleASessionReadsTheErpSchemasButWritesNothing)
{
    givenCompany(1);
    erpdb_session* s = plain();
    EXPECT_EQ(number("SELECT count(*) FROM korta_fis.EMPRESA", s), 1);
    EXPECT_EQ(number("SELECT count(*) FROM korta_mat.V_SOLICITACAO_COMPRA_ABERTO", s), 0);
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_empresa\"()", s), std::nullopt);
    for (const char* sql : {
             "UPDATE korta.PERMISSAO_USUARIO SET NO_INSERT = 0",
             "INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'X')",
             "DELETE FROM korta_fis.EMPRESA",
             "UPDATE korta_fis.EMPRESA SET RAZAO_SOCIAL = 'Y'",
             "INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('*BDE*LANGUAGE', '2')",
             "REPLACE INTO korta.USUARIO (USERNAME, NOME) VALUES ('OUTRO', 'X')",
         })
        expectRefused(sql, s);
    EXPECT_EQ(text("SELECT RAZAO_SOCIAL FROM korta_fis.EMPRESA", s), "EMPRESA TESTE LTDA");
}

TEST_F(ErpdbAccess, TheEnabledRoleLetsTheSessionWriteAndDisablingItTakesThatBack)
{
    erpdb_session* s = plain();
    // Prepared while the role is off, run after it is on, and the other way round.
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(s),
                                 "INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                 "VALUES (?1, 'X')",
                                 -1, &insert, nullptr),
              SQLITE_AUTH);
    sqlite3_finalize(insert);

    ASSERT_EQ(erpdb_set_role(s, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(s);
    ASSERT_EQ(sqlite3_prepare_v2(db(s),
                                 "INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                 "VALUES (?1, 'X')",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(insert, 1, 7);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);

    exec("SELECT ora_set_role('NONE', NULL)", s);
    sqlite3_bind_int(insert, 1, 8);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_AUTH);
    sqlite3_finalize(insert);
    EXPECT_EQ(text("SELECT group_concat(CODIGO_EMPRESA) FROM korta_fis.EMPRESA", s), "7");
}

TEST_F(ErpdbAccess, TheDictionaryAndTheFilesAreOutOfReachOfSqlEvenWithTheRole)
{
    // The fixture's session has the role enabled.
    const std::string sequences = (fs::path(dir()) / "sequences.db").string();
    for (const std::string& sql : {
             std::string("SELECT * FROM main.DBA_ROLES"),
             std::string("SELECT count(*) FROM main.DBA_ROLE_PRIVS"),
             std::string("SELECT USERNAME FROM main.ALL_USERS"),
             std::string("UPDATE main.DBA_ROLES SET PASSWORD_REQUIRED = 'NO'"),
             std::string("UPDATE main.DBA_ROLES SET ITERATIONS = 1"),
             std::string("DELETE FROM main.DBA_ROLE_PRIVS"),
             std::string("INSERT INTO main.ALL_USERS (USERNAME, USER_ID) VALUES ('INTRUSO', 9)"),
             std::string("DELETE FROM main.ERPDB_INFO"),
             std::string("SELECT * FROM korta.KORTA_SESSION_GTT"),
             std::string("INSERT INTO korta.KORTA_SESSION_GTT (SESSION_ID, NAME) VALUES (1, 'X')"),
             std::string("DELETE FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO_GTT"),
             "ATTACH DATABASE '" + sequences + "' AS seq",
             std::string("DETACH DATABASE korta"),
             "VACUUM INTO '" + (fs::path(dir()) / "copia.db").string() + "'",
             std::string("VACUUM"),
             std::string("PRAGMA writable_schema = ON"),
             std::string("PRAGMA foreign_keys = OFF"),
             std::string("PRAGMA ignore_check_constraints = ON"),
             std::string("PRAGMA korta.journal_mode = DELETE"),
             std::string("PRAGMA trusted_schema = OFF"),
             std::string("PRAGMA korta.user_version = 3"),
             std::string("CREATE TABLE korta.NOVA (A)"),
             std::string("DROP TABLE korta_mat.MATERIAL"),
             std::string("ALTER TABLE korta.USUARIO ADD COLUMN X"),
             std::string("DROP TRIGGER korta.TR_KORTA_SESSION_INS"),
             std::string("CREATE TEMP VIEW KORTA_SESSION AS SELECT * FROM korta.KORTA_SESSION_GTT"),
             std::string("ANALYZE"),
         })
        expectRefused(sql, session());
    EXPECT_FALSE(fs::exists(fs::path(dir()) / "copia.db"));
    EXPECT_NE(errorOf("SELECT load_extension('libnada')"), "");
    expectRoleIntact();
}

TEST_F(ErpdbAccess, PrivateTablesAreReachedOnlyThroughTheirViews)
{
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('*BDE*LANGUAGE', '2')");
    erpdb_session* other = openSession("OUTRO");
    ASSERT_EQ(erpdb_set_role(other, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(other);
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('*BDE*LANGUAGE', '3')", other);
    EXPECT_EQ(text("SELECT group_concat(C_VALUE) FROM korta.KORTA_SESSION"), "2");
    exec("DELETE FROM korta.KORTA_SESSION");
    EXPECT_EQ(text("SELECT group_concat(C_VALUE) FROM korta.KORTA_SESSION", other), "3");

    // A temporary trigger may not pass for the view's own, nor write another session's rows.
    exec("CREATE TEMP TABLE gatilho (x)");
    expectRefused("CREATE TEMP TRIGGER TR_KORTA_SESSION_INS AFTER INSERT ON gatilho BEGIN "
                  "INSERT INTO KORTA_SESSION_GTT (SESSION_ID, NAME) VALUES (1, 'X'); END",
                  session());
    exec("CREATE TEMP TRIGGER falso AFTER INSERT ON gatilho BEGIN "
         "INSERT INTO KORTA_SESSION_GTT (SESSION_ID, NAME) VALUES (1, 'X'); END");
    expectRefused("INSERT INTO gatilho VALUES (1)", session());
}

TEST_F(ErpdbAccess, ClosingASessionRunsNoTemporaryTriggerWithTheDatabasesOwnRights)
{
    erpdb_session* s = openSession("TESTE");
    ASSERT_EQ(erpdb_set_role(s, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(s);
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('X', 'Y')", s);
    // Refused or not, it must not change the dictionary when the session's rows go.
    erpdb_exec(s, "CREATE TEMP TRIGGER ao_fechar BEFORE DELETE ON korta.KORTA_SESSION_GTT BEGIN "
                  "UPDATE main.DBA_ROLES SET PASSWORD_REQUIRED = 'NO'; END");
    closeSession(s);
    expectRoleIntact();
}

TEST_F(ErpdbAccess, ReadingPragmasAndTheCatalogueStillWork)
{
    EXPECT_GT(*number("SELECT count(*) FROM pragma_function_list WHERE name LIKE '%.%'"), 10);
    EXPECT_GT(*number("SELECT count(*) FROM pragma_table_info('SOLICITACAO_COMPRA', 'korta_mat')"),
              5);
    EXPECT_EQ(number("SELECT count(*) FROM pragma_foreign_key_check"), 0);
    EXPECT_TRUE(number("PRAGMA korta.user_version").has_value());
    EXPECT_GT(*number("SELECT count(*) FROM korta_mat.sqlite_schema"), 10);
}
