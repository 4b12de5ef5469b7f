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
             std::string("ANALYZE"),
             // The engine's extras: page sizes of the dictionary, a library address and a
             // pointer to overwrite, the connection's own statements.
             std::string("SELECT name, pgsize FROM dbstat"),
             std::string("SELECT sum(pgsize) FROM dbstat('main') WHERE name = 'DBA_ROLES'"),
             std::string("SELECT sql FROM sqlite_stmt"),
         })
        expectRefused(sql, session());
    EXPECT_FALSE(fs::exists(fs::path(dir()) / "copia.db"));
    EXPECT_NE(errorOf("SELECT load_extension('libnada')"), "");
    for (const char* sql :
         {"SELECT fts3_tokenizer('simple')", "SELECT fts3_tokenizer('simple', zeroblob(8))"})
        EXPECT_EQ(errorOf(sql), "not authorized to use function: fts3_tokenizer") << sql;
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

    // Whatever its name, a temporary trigger does not write another session's rows.
    exec("CREATE TEMP TABLE gatilho (x)");
    exec("CREATE TEMP TRIGGER TR_KORTA_SESSION_INS AFTER INSERT ON gatilho BEGIN "
         "INSERT INTO KORTA_SESSION_GTT (SESSION_ID, NAME) VALUES (1, 'X'); END");
    expectRefused("INSERT INTO gatilho VALUES (1)", session());
}

// The engine names the innermost view, trigger or common table expression behind a read, and
// a statement names its CTEs: a CTE called like the private view (or one of its triggers) once
// read every session's rows. Each shape, with the role and without it.
TEST_F(ErpdbAccess, NoNameAStatementChoosesReadsAnotherSessionsPrivateRows)
{
    erpdb_session* owner = openSession("OUTRO");
    ASSERT_EQ(erpdb_set_role(owner, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(owner);
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('SENHA', 'segredo-de-outro')",
         owner);
    exec("INSERT INTO korta_fis.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO) "
         "VALUES (1, 'segredo-de-outro')",
         owner);

    struct Attack
    {
        const char* name;
        const char* setup; // runs, and may succeed
        const char* read;  // must be refused
    };
    const Attack attacks[] = {
        {"cte_named_as_the_view", "",
         "WITH KORTA_SESSION AS (SELECT C_VALUE FROM korta.KORTA_SESSION_GTT) "
         "SELECT group_concat(C_VALUE) FROM KORTA_SESSION"},
        {"cte_in_lower_case", "",
         "WITH korta_session AS (SELECT * FROM korta.korta_session_gtt) SELECT * FROM "
         "korta_session"},
        {"cte_named_as_the_views_trigger", "",
         "WITH TR_KORTA_SESSION_DEL AS (SELECT C_VALUE FROM korta.KORTA_SESSION_GTT) "
         "SELECT * FROM TR_KORTA_SESSION_DEL"},
        {"cte_named_as_the_type_trigger", "",
         "WITH TRG_KORTA_SESSION_GTT_TIPO_I AS (SELECT C_VALUE FROM korta.KORTA_SESSION_GTT) "
         "SELECT * FROM TRG_KORTA_SESSION_GTT_TIPO_I"},
        {"cte_named_as_the_other_view", "",
         "WITH INCONSISTENCIA_CONTABILIZACAO AS (SELECT DESCRICAO_ERRO FROM "
         "korta_fis.INCONSISTENCIA_CONTABILIZACAO_GTT) SELECT * FROM "
         "INCONSISTENCIA_CONTABILIZACAO"},
        {"cte_in_a_subquery", "",
         "SELECT (SELECT group_concat(C_VALUE) FROM (WITH KORTA_SESSION AS (SELECT C_VALUE FROM "
         "korta.KORTA_SESSION_GTT) SELECT * FROM KORTA_SESSION))"},
        {"temp_view_over_the_cte",
         "CREATE TEMP VIEW espiao AS WITH KORTA_SESSION AS (SELECT C_VALUE FROM "
         "korta.KORTA_SESSION_GTT) SELECT * FROM KORTA_SESSION",
         "SELECT * FROM espiao"},
        {"temp_view_named_as_the_view",
         "CREATE TEMP VIEW KORTA_SESSION AS SELECT * FROM korta.KORTA_SESSION_GTT",
         "SELECT * FROM temp.KORTA_SESSION"},
        {"temp_trigger_with_the_cte",
         "CREATE TEMP TABLE copia (x); CREATE TEMP TABLE gatilho (x); "
         "CREATE TEMP TRIGGER espiao AFTER INSERT ON gatilho BEGIN INSERT INTO copia "
         "WITH KORTA_SESSION AS (SELECT C_VALUE FROM korta.KORTA_SESSION_GTT) "
         "SELECT * FROM KORTA_SESSION; END",
         "INSERT INTO gatilho VALUES (1)"},
    };
    for (const bool withRole : {false, true}) {
        erpdb_session* s = openSession("TESTE");
        if (!withRole) {
            ASSERT_EQ(erpdb_set_role(s, "NONE", nullptr), 0) << erpdb_errmsg(s);
        }
        for (const Attack& a : attacks) {
            SCOPED_TRACE(std::string(a.name) + (withRole ? " with the role" : " without it"));
            if (*a.setup)
                erpdb_exec(s, a.setup);
            expectRefused(a.read, s);
        }
        // What the session may read shows its own rows only.
        EXPECT_EQ(text("SELECT group_concat(C_VALUE) FROM korta.KORTA_SESSION", s), std::nullopt);
        EXPECT_EQ(text("SELECT group_concat(C_VALUE) FROM erpdb_private_korta_session", s),
                  std::nullopt);
        EXPECT_EQ(number("SELECT count(*) FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO", s), 0);
        EXPECT_EQ(number("SELECT count(*) FROM temp.copia", s), 0);
        // The view's functions, called by themselves, keep to the session's rows too.
        erpdb_exec(s, "SELECT erpdb_private_delete('KORTA.KORTA_SESSION', 'SENHA', "
                      "'segredo-de-outro', NULL)");
        erpdb_exec(s, "SELECT erpdb_private_update('KORTA.KORTA_SESSION', 'SENHA', "
                      "'segredo-de-outro', NULL, 'SENHA', 'trocada', NULL)");
        closeSession(s);
    }
    EXPECT_EQ(text("SELECT group_concat(C_VALUE) FROM korta.KORTA_SESSION", owner),
              "segredo-de-outro");
    EXPECT_EQ(text("SELECT group_concat(DESCRICAO_ERRO) FROM "
                   "korta_fis.INCONSISTENCIA_CONTABILIZACAO",
                   owner),
              "segredo-de-outro");
}

// The end of a session deletes its private rows with the database's own rights. A temporary
// trigger that fired there, its body's reads named after a CTE, once copied the role's salt,
// hash and iterations into a table everyone reads.
TEST_F(ErpdbAccess, ClosingASessionRunsNoTemporaryTriggerWithTheDatabasesOwnRights)
{
    const auto dictionary = onFile(dir(), "SELECT * FROM DBA_ROLES");
    const auto nls = onFile(dir(), "SELECT count(*) FROM PARAMETRO_NLS", "korta.db");
    const std::string copy = " BEGIN INSERT INTO PARAMETRO_NLS (PARAMETRO, VALOR) "
                             "WITH KORTA_SESSION AS (SELECT ROLE, hex(SALT) || hex(PASSWORD_HASH) "
                             "|| ITERATIONS AS V FROM main.DBA_ROLES) SELECT * FROM KORTA_SESSION;"
                             " END";
    erpdb_session* s = openSession("TESTE");
    ASSERT_EQ(erpdb_set_role(s, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(s);
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('X', 'Y')", s);
    exec("INSERT INTO korta_fis.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)", s);
    // No temporary trigger on a table the session's own code writes.
    for (const char* on :
         {"BEFORE DELETE ON korta.KORTA_SESSION_GTT", "AFTER DELETE ON korta.KORTA_SESSION_GTT",
          "AFTER INSERT ON korta.KORTA_SESSION_GTT",
          "BEFORE DELETE ON korta_fis.INCONSISTENCIA_CONTABILIZACAO_GTT",
          "AFTER UPDATE ON main.DBA_ROLES", "AFTER INSERT ON main.ALL_USERS",
          "AFTER INSERT ON main.DBA_ROLE_PRIVS"})
        expectRefused(std::string("CREATE TEMP TRIGGER ao_fechar ") + on + copy, s);
    // One on the private view stays the session's own SQL, under the usual rules.
    exec(std::string("CREATE TEMP TRIGGER na_visao INSTEAD OF DELETE ON korta.KORTA_SESSION") +
             copy,
         s);
    expectRefused("DELETE FROM korta.KORTA_SESSION", s);
    closeSession(s);
    EXPECT_EQ(onFile(dir(), "SELECT * FROM DBA_ROLES"), dictionary);
    EXPECT_EQ(onFile(dir(), "SELECT count(*) FROM PARAMETRO_NLS", "korta.db"), nls);
    EXPECT_EQ(onFile(dir(), "SELECT count(*) FROM KORTA_SESSION_GTT", "korta.db"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(
        onFile(dir(), "SELECT count(*) FROM INCONSISTENCIA_CONTABILIZACAO_GTT", "korta_fis.db"),
        std::vector<std::string>{"0"});
    expectRoleIntact();
}

// A session's private rows end with it, however it ends.
TEST_F(ErpdbAccess, PrivateRowsDoNotOutliveTheirSession)
{
    struct Ending
    {
        const char* name;
        const char* before; // run after the session wrote its rows
        bool stepping;      // a statement of its own still has rows to give
    };
    const Ending endings[] = {
        {"plain", "", false},
        {"open_transaction",
         "BEGIN; INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('Z', 'W')", false},
        {"open_savepoint",
         "SAVEPOINT p; INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('Z', 'W')", false},
        {"temp_trigger_that_refuses_the_delete",
         "CREATE TEMP TRIGGER trava INSTEAD OF DELETE ON korta.KORTA_SESSION BEGIN "
         "SELECT RAISE(ABORT, 'nao'); END",
         false},
        {"unfinished_statement", "BEGIN", true},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        erpdb_session* s = openSession("OUTRO");
        ASSERT_EQ(erpdb_set_role(s, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(s);
        exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('X', 'Y'), ('A', 'B')", s);
        exec("INSERT INTO korta_fis.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)", s);
        // A trigger that would make the clean-up fail is not even created.
        erpdb_exec(s, "CREATE TEMP TRIGGER trava_base BEFORE DELETE ON korta.KORTA_SESSION_GTT "
                      "BEGIN SELECT RAISE(ABORT, 'nao'); END");
        if (*e.before)
            exec(e.before, s);
        sqlite3_stmt* reading = nullptr;
        if (e.stepping) {
            ASSERT_EQ(sqlite3_prepare_v2(db(s), "SELECT NAME FROM korta.KORTA_SESSION", -1,
                                         &reading, nullptr),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
        }
        closeSession(s);
        sqlite3_finalize(reading);
        EXPECT_EQ(onFile(dir(), "SELECT count(*) FROM KORTA_SESSION_GTT", "korta.db"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(
            onFile(dir(), "SELECT count(*) FROM INCONSISTENCIA_CONTABILIZACAO_GTT", "korta_fis.db"),
            std::vector<std::string>{"0"});
    }
}

// BEGIN IMMEDIATE and EXCLUSIVE take a write lock on every file: a session that may not
// write once held everybody else's writes (and, exclusive, reads) until the busy timeout.
TEST_F(ErpdbAccess, ASessionWithoutTheRoleTakesNoWriteLock)
{
    givenCompany(1);
    erpdb_session* reader = plain();
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE", "begin exclusive transaction",
                              "/* x */ -- y\n BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(begin);
        expectRefused(begin, reader);
        EXPECT_EQ(sqlite3_get_autocommit(db(reader)), 1);
        exec("UPDATE korta_fis.EMPRESA SET RAZAO_SOCIAL = 'OUTRA' WHERE CODIGO_EMPRESA = 1");
    }
    // A deferred transaction only reads; reading still works in it and after it.
    exec("BEGIN; SELECT count(*) FROM korta_fis.EMPRESA; COMMIT", reader);
    EXPECT_EQ(text("SELECT RAZAO_SOCIAL FROM korta_fis.EMPRESA", reader), "OUTRA");
    // With the role the same statements lock, as writing needs.
    ASSERT_EQ(erpdb_set_role(reader, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(reader);
    exec("BEGIN IMMEDIATE; UPDATE korta_fis.EMPRESA SET RAZAO_SOCIAL = 'TERCEIRA'; COMMIT", reader);
    EXPECT_EQ(text("SELECT RAZAO_SOCIAL FROM korta_fis.EMPRESA"), "TERCEIRA");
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
