// The role and the session on the server, with real logins: a session writes only after it
// presented the installation's password, and only that session; the session parameter and
// inconsistency tables show each session its own rows; a refused write or a broken key reads
// as Oracle's error, which the error messages table understands.

#include "Pg.h"
#include "ServerDemo.h"
#include "ServerInit.h"
#include "ServerRole.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace servertest {
namespace {

using erpdb::server::Connection;
using erpdb::server::PgError;

// Opens real logins on the demo server, each a Connection and so a session of its own, and checks
// what each may read and write. errorOf turns a failed statement into its message and value turns
// a single result into text, so most checks compare strings. The tests share one server: those
// that change a brand or the role's password put the old value back before they end, since later
// tests log in to the same data and present the same password. The last test repeats a failure on
// the embedded database and compares the messages shown to the user.
std::unique_ptr<Connection> login(const std::string& user)
{
    return std::make_unique<Connection>(ServerDemo::instance().login(user));
}

// The error a statement fails with ("" when it runs).
std::string errorOf(Connection& c, const std::string& sql,
                    const std::vector<std::optional<std::string>>& params = {})
{
    // Only PgError becomes text. Any other exception leaves the function and fails the test, so it
    // cannot be mistaken for a refusal by the server.
    try {
        c.query(sql, params);
    } catch (const PgError& e) {
        return e.what();
    }
    return {};
}

std::string value(Connection& c, const std::string& sql)
{
    // Reads the first column of the first row. The two markers keep a missing row and a NULL apart
    // from each other and from ordinary text.
    erpdb::server::Result r = c.query(sql);
    return r.rows() == 0 ? "<no row>" : r.isNull(0, 0) ? "<null>" : r.text(0, 0);
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

// The brand is the parameter $1, so the same statement serves to change it, to put it back and to
// be refused.
const char* kUpdate =
    "UPDATE korta_mat.solicitacao_compra SET marca = $1 WHERE id_solicitacao_compra = 1";

TEST(ServerRole, OnlyTheSessionThatPresentedThePasswordWrites)
{
    // Two sessions of one login and one of another show whether the role is tied to the session or
    // to the login.
    auto demo = login("demo");
    auto demoAgain = login("demo");
    auto compras = login("compras");
    // Keeps the brand so that it can be restored. The check that follows stops the test if request
    // 1 is absent, as an update would then succeed without touching a row and prove nothing.
    const std::string before = value(*compras, "SELECT marca FROM korta_mat.solicitacao_compra "
                                               "WHERE id_solicitacao_compra = 1");
    ASSERT_NE(before, "<no row>");

    // A login reads, and is refused every kind of write.
    EXPECT_EQ(value(*demo, "SELECT count(*) > 0 FROM korta_mat.v_solicitacao_compra_usuario"), "t");
    // TRUNCATE is listed beside DELETE because PostgreSQL grants it as a privilege of its own.
    for (const char* write :
         {"UPDATE korta_mat.solicitacao_compra SET marca = 'X' WHERE id_solicitacao_compra = 1",
          "DELETE FROM korta_mat.solicitacao_compra_anexos",
          "INSERT INTO korta_mat.unidade_medida VALUES ('ZZ', 'ZZ')",
          "INSERT INTO korta.korta_session (name, c_value) VALUES ('A', 'B')",
          "TRUNCATE korta_mat.solicitacao_compra_anexos"})
        EXPECT_TRUE(startsWith(errorOf(*demo, write), "ORA-01031: insufficient privileges"))
            << write;

    // A wrong password is refused without repeating it; the right one lends the role.
    const std::string wrong =
        errorOf(*demo, "SELECT erpdb.set_role('KORTA_USER', $1)", {std::string("SENHA-ERRADA")});
    // Comparing the whole message, not just its start, also proves that the wrong password is
    // nowhere in it.
    EXPECT_EQ(wrong, "ORA-01979: missing or invalid password for role 'KORTA_USER'");
    // The role's name is given in lower case here and in capitals elsewhere; both mean the same
    // role.
    erpdb::server::setRole(*demo, "korta_user", kRolePassword);
    EXPECT_EQ(errorOf(*demo, kUpdate, {std::string("MARCA DE TESTE")}), "");

    // Not to another login, nor to another session of the same login; they read the change.
    EXPECT_EQ(value(*compras, "SELECT marca FROM korta_mat.solicitacao_compra WHERE "
                              "id_solicitacao_compra = 1"),
              "MARCA DE TESTE");
    // demo holds the role at this moment, and still neither the other login nor the second session
    // of demo can write.
    EXPECT_TRUE(startsWith(errorOf(*compras, kUpdate, {before}), "ORA-01031"));
    EXPECT_TRUE(startsWith(errorOf(*demoAgain, kUpdate, {before}), "ORA-01031"));
    // Nor can it write the table of lent roles itself.
    EXPECT_TRUE(startsWith(
        errorOf(*demoAgain, "INSERT INTO erpdb.sessao_papel VALUES (erpdb.sessionid(), 'demo')"),
        "ORA-01031"));

    // SET ROLE NONE takes it back.
    EXPECT_EQ(errorOf(*demo, kUpdate, {before}), "");
    // The brand was restored just before this, while the session still held the role; once the
    // role is given back, that update would be refused.
    erpdb::server::setRole(*demo, "NONE", "");
    EXPECT_TRUE(startsWith(errorOf(*demo, kUpdate, {std::string("OUTRA")}), "ORA-01031"));
    // The refused update with OUTRA must have left no trace, so another session reads the original
    // brand.
    EXPECT_EQ(value(*compras, "SELECT marca FROM korta_mat.solicitacao_compra WHERE "
                              "id_solicitacao_compra = 1"),
              before);
}

TEST(ServerRole, TheDictionaryAndThePrivateTablesStayClosed)
{
    auto demo = login("demo");
    // The tables ending in _gtt hold the rows of every session, told apart by session_id. Reading
    // them directly would show other sessions' rows, so a login reaches its own only through the
    // names without that ending.
    for (const char* read :
         {"SELECT password_hash FROM erpdb.dba_roles", "SELECT * FROM erpdb.all_users",
          "SELECT * FROM erpdb.sessao_papel", "SELECT * FROM korta.korta_session_gtt",
          "SELECT * FROM korta_fis.inconsistencia_contabilizacao_gtt"})
        EXPECT_TRUE(startsWith(errorOf(*demo, read), "ORA-01031")) << read;
    // The refusals above are for particular tables and not for the whole erpdb schema: this one
    // can be read.
    EXPECT_EQ(value(*demo, "SELECT count(*) FROM erpdb.erpdb_referencia") != "0", true);
    // A login the role was never granted to is refused even with the password.
    {
        // Roles belong to the whole server and outlive a test run, so the role is created only if
        // it is not there yet. The inner block closes the administrator's connection before
        // intruso logs in.
        Connection admin(ServerDemo::instance().admin());
        admin.execute("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'intruso') "
                      "THEN CREATE ROLE intruso LOGIN PASSWORD 'intruso-senha-1'; "
                      "GRANT korta_user TO intruso; END IF; END $$");
    }
    // intruso is a member of the PostgreSQL role korta_user, but that alone does not entitle it to
    // the role: set_role refuses it with the right password.
    Connection intruso(ServerDemo::instance().login("intruso", "intruso-senha-1"));
    EXPECT_EQ(
        errorOf(intruso, "SELECT erpdb.set_role('KORTA_USER', $1)", {std::string(kRolePassword)}),
        "ORA-01924: role 'KORTA_USER' not granted or does not exist");
    EXPECT_TRUE(startsWith(errorOf(intruso, kUpdate, {std::string("X")}), "ORA-01031"));
}

TEST(ServerRole, ANewPasswordReplacesTheOldOne)
{
    // From here until the old password is restored, the other tests' password does not work. The
    // checks in between are EXPECTs, which let the test go on after a failure and reach the
    // restoring call.
    erpdb::server::setServerRolePassword(ServerDemo::instance().admin(), "korta_user",
                                         "OUTRA-SENHA-DO-PAPEL");
    auto demo = login("demo");
    EXPECT_TRUE(startsWith(
        errorOf(*demo, "SELECT erpdb.set_role('KORTA_USER', $1)", {std::string(kRolePassword)}),
        "ORA-01979"));
    EXPECT_EQ(errorOf(*demo, "SELECT erpdb.set_role('KORTA_USER', $1)",
                      {std::string("OUTRA-SENHA-DO-PAPEL")}),
              "");
    erpdb::server::setServerRolePassword(ServerDemo::instance().admin(), "KORTA_USER",
                                         kRolePassword);
    // A role that does not exist must raise an error; otherwise a mistyped name would look like a
    // successful change.
    EXPECT_THROW(
        erpdb::server::setServerRolePassword(ServerDemo::instance().admin(), "NENHUM", "x"),
        std::runtime_error);
}

TEST(ServerSession, SessionParametersAndInconsistenciesArePrivateToTheSession)
{
    auto a = login("demo");
    auto b = login("compras");
    // Both sessions take the role, because even the session's own parameters cannot be written
    // without it.
    erpdb::server::setRole(*a, "KORTA_USER", kRolePassword);
    erpdb::server::setRole(*b, "KORTA_USER", kRolePassword);
    // Both sessions store the same parameter name, which must not clash. string_agg joins every
    // value a session can see, so a foreign row would show up as a second value after a comma.
    a->query("INSERT INTO korta.korta_session (name, c_value, n_value) VALUES ('*BDE*PROGRAMA', "
             "'SOLCOMPRA', 1)");
    b->query("INSERT INTO korta.korta_session (name, c_value) VALUES ('*BDE*PROGRAMA', 'OUTRO')");
    EXPECT_EQ(value(*a, "SELECT string_agg(c_value, ',') FROM korta.korta_session"), "SOLCOMPRA");
    EXPECT_EQ(value(*b, "SELECT string_agg(c_value, ',') FROM korta.korta_session"), "OUTRO");
    // Deleting everything one sees deletes one's own rows only.
    b->query("DELETE FROM korta.korta_session");
    EXPECT_EQ(value(*a, "SELECT count(*) FROM korta.korta_session"), "1");
    // chr(10) is a line feed, put in the middle of an otherwise ordinary value.
    EXPECT_TRUE(startsWith(errorOf(*a, "INSERT INTO korta.korta_session (name, c_value) VALUES "
                                       "('*BDE*X', 'a' || chr(10) || 'b')"),
                           "ORA-20000: a session parameter may not hold a line break"));
    EXPECT_NE(value(*a, "SELECT erpdb.sessionid()"), value(*b, "SELECT erpdb.sessionid()"));

    // The accounting gathers inconsistencies without writing; grava_inconsistencia writes them
    // to the session's own table, in the order they came.
    a->query("SELECT korta_fis.pkg_inconsistencia_contabil_registra_inconsistencia(1, "
             "timestamp '2025-06-15 10:00', 77, 'NF', '123', 'CONTA SEM CENTRO DE CUSTO')");
    a->query("SELECT korta_fis.pkg_inconsistencia_contabil_registra_inconsistencia(1, "
             "timestamp '2025-06-15 10:00', 78, 'NF', '124', 'CONTA BLOQUEADA')");
    // b registered nothing, so its call writes nothing. If the gathered entries were shared
    // between sessions, b would write the two that a has just registered.
    b->query("SELECT korta_fis.pkg_inconsistencia_contabil_grava_inconsistencia()");
    EXPECT_EQ(value(*b, "SELECT count(*) FROM korta_fis.inconsistencia_contabilizacao"), "0");
    a->query("SELECT korta_fis.pkg_inconsistencia_contabil_grava_inconsistencia()");
    EXPECT_EQ(
        value(
            *a,
            "SELECT string_agg(descricao_erro, '; ') FROM korta_fis.inconsistencia_contabilizacao"),
        "CONTA SEM CENTRO DE CUSTO; CONTA BLOQUEADA");
    // Writing empties the gathered list, so a second call finds nothing to add. A list that was
    // kept would bring the count to 4.
    a->query("SELECT korta_fis.pkg_inconsistencia_contabil_grava_inconsistencia()");
    EXPECT_EQ(value(*a, "SELECT count(*) FROM korta_fis.inconsistencia_contabilizacao"), "2")
        << "written once";

    // What an ended session left goes when the next session starts (SET_NLS_PARAMETERS).
    const std::string ended = value(*a, "SELECT erpdb.sessionid()");
    // Destroys the Connection, so a's id had to be read beforehand. The server may need a moment
    // to end the session after the client has gone.
    a.reset();
    Connection admin(ServerDemo::instance().admin());
    const std::string left =
        "SELECT count(*) FROM korta.korta_session_gtt WHERE session_id = " + ended;
    // The session id starts with the server process id, and the integer division brings it back:
    // 4321 followed by thirteen more digits gives 4321. The loop waits until that process is no
    // longer listed, for at most 100 pauses of 20 ms, about two seconds, because the clean-up
    // below is meant for sessions that have ended.
    for (int i = 0; i < 100 && value(admin, "SELECT count(*) FROM pg_stat_activity WHERE pid = " +
                                                ended + " / 10000000000000") != "0";
         ++i)
        usleep(20000);
    // The administrator reads the table itself, where a's one parameter is still present: ending a
    // session removes nothing by itself.
    EXPECT_EQ(value(admin, left), "1");
    // b is already running and makes the call itself, as a starting session would. It clears the
    // rows of ended sessions from both tables, the parameters and the inconsistencies.
    b->query("SELECT korta.set_nls_parameters()");
    EXPECT_EQ(value(admin, left), "0");
    EXPECT_EQ(value(admin, "SELECT count(*) FROM korta_fis.inconsistencia_contabilizacao_gtt "
                           "WHERE session_id = " +
                               ended),
              "0");
}

TEST(ServerErrors, BrokenRulesReadAsOracleErrorsAndAsTheEmbeddedMessages)
{
    auto demo = login("demo");
    erpdb::server::setRole(*demo, "KORTA_USER", kRolePassword);
    struct Rule
    {
        const char* sql;
        const char* oracle; // the start of the error's first line
    };
    // Each statement breaks one rule and is refused, so the demo data stays as it was. The
    // quantity has twelve digits before the decimal point, while NUMBER(15,4) leaves room for 15 -
    // 4 = 11. Where only the code is given, the rest of the message is not compared.
    const Rule rules[] = {
        {"INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao, "
         "codigo_empresa,"
         " data, codigo_material, quantidade) VALUES (2025, 999001, 1, timestamp '2025-06-15 "
         "00:00', 99999, 1)",
         "ORA-02291: integrity constraint (KORTA_MAT.FK_SOLICITACAO_COMPRA_MATERIAL) violated - "
         "parent key not found"},
        {"DELETE FROM korta_mat.solicitacao_lote WHERE id_solicitacao_lote = 1",
         "ORA-02292: integrity constraint (KORTA_MAT.FK_SOLICITACAO_COMPRA_LOTE) violated - child "
         "record found"},
        {"UPDATE korta_mat.solicitacao_lote SET descricao = NULL WHERE id_solicitacao_lote = 1",
         "ORA-01400: cannot insert NULL into (\"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\")"},
        {"UPDATE korta_mat.solicitacao_lote SET origem = 'X' WHERE id_solicitacao_lote = 1",
         "ORA-02290: check constraint (KORTA_MAT.CK_SOLICITACAO_LOTE_ORIGEM) violated"},
        {"UPDATE korta_mat.solicitacao_compra SET numero_solicitacao = 2 WHERE "
         "id_solicitacao_compra = 1",
         "ORA-00001: unique constraint (KORTA_MAT.UK_SOLICITACAO_COMPRA) violated"},
        {"UPDATE korta_mat.solicitacao_compra SET quantidade = 123456789012 WHERE "
         "id_solicitacao_compra = 1",
         "ORA-01438"},
        {"UPDATE korta_mat.solicitacao_compra SET marca = repeat('M', 61) WHERE "
         "id_solicitacao_compra = 1",
         "ORA-12899"},
        {"UPDATE korta_mat.solicitacao_lote SET codigo_empresa = 99 WHERE id_solicitacao_lote = 1",
         "ORA-02291: integrity constraint (KORTA_MAT.FK_SOLICITACAO_LOTE_EMPRESA) violated - "
         "parent key not found"},
    };
    for (const auto& r : rules) {
        const std::string error = errorOf(*demo, r.sql);
        EXPECT_TRUE(startsWith(error, r.oracle)) << r.sql << "\n" << error;
    }
    // The same broken key on the embedded database: KORTA.PKG_ERRO gives the user the same
    // message on both.
    EmbeddedSession embedded("DEMO");
    // Without the role the delete would stop at the missing privilege and never reach the foreign
    // key that this part is about.
    ASSERT_EQ(erpdb_set_role(embedded.get(), "KORTA_USER", kRolePassword), 0);
    auto* db = static_cast<sqlite3*>(erpdb_native(embedded.get()));
    ASSERT_NE(sqlite3_exec(db,
                           "DELETE FROM korta_mat.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copied at once, because the next call on this connection may replace the message.
    const std::string embeddedError = sqlite3_errmsg(db);
    const std::string serverError =
        errorOf(*demo, "DELETE FROM korta_mat.solicitacao_lote WHERE id_solicitacao_lote = 1");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT \"korta.pkg_erro.mensagem_erro\"(?1)", -1, &st, nullptr),
        SQLITE_OK);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not depend
    // on how long the string lives.
    sqlite3_bind_text(st, 1, embeddedError.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied first.
    const std::string embeddedMessage = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // Each side explains its own error text, and only the resulting messages have to agree. The
    // package function has a dot in its name on the embedded database and an underscore on the
    // server.
    EXPECT_EQ(demo->query("SELECT korta.pkg_erro_mensagem_erro($1)", {serverError}).text(0, 0),
              embeddedMessage);
    // Fixes the wording as well; otherwise both sides could agree on the same wrong or generic
    // message.
    EXPECT_EQ(embeddedMessage, "Não é possível excluir o lote: ele ainda possui solicitações de "
                               "compra. Exclua as solicitações do lote primeiro.");
}

} // namespace
} // namespace servertest
