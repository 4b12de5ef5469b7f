// The Oracle statements as PostgreSQL's: the rewrites as text, and what they mean on a server.
#include "PgCluster.h"
#include "PostgresDialect_p.h"
#include "StatementRows.h"
#include "db/Ascii.h"
#include "db/DatabaseError.h"
#include "db/pq/PqDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

using db::pq::translateToPostgres;

namespace {

// Stands in for the routine lookup the translator calls back. Both names are matched exactly, so
// the translator must pass them in lower case with package and routine joined by an underscore:
// KORTA.PKG_KORTA.SET_EMPRESA arrives as korta.pkg_korta_set_empresa. A false answer makes a call
// such as korta.nada a refusal.
bool knownRoutine(std::string_view name)
{
    return name == "korta.pkg_korta_get_empresa" || name == "korta.pkg_korta_set_empresa";
}

TEST(PostgresDialect, RewritesWhatPostgreSQLReadsOtherwise)
{
    struct Case
    {
        const char* oracle;
        const char* postgres;
    };
    // The whole output is compared, so spacing and case outside a rewritten piece must survive.
    // Every bind occurrence gets its own number: :B, :b and :1 become $1, $2 and $3. Some inputs
    // are near misses that must stay as they are: begin_x, a delete that already has its from, the
    // column l.data, a subquery that already has the alias x. Missing aliases are numbered from
    // the inside out, so the inner subquery is sol_from_1 and the outer sol_from_2.
    const Case cases[] = {
        {"select a from t where b = :B and c = :b and d = :1",
         "select a from t where b = $1 and c = $2 and d = $3"},
        {"select sysdate, user from dual",
         "select localtimestamp(0), upper(session_user::text) from dual"},
        {"select korta.seq_lote.nextval, seq_item.CURRVAL from dual",
         "select nextval('korta.seq_lote'), currval('seq_item') from dual"},
        {"select a from t minus select a from u", "select a from t EXCEPT select a from u"},
        {"delete korta_mat.lote where id = 1", "delete FROM korta_mat.lote where id = 1"},
        {"delete from lote", "delete from lote"},
        {"select korta.pkg_korta.get_empresa from dual",
         "select korta.pkg_korta_get_empresa() from dual"},
        {"begin_x", "begin_x"},
        {"select KORTA.PKG_KORTA.SET_EMPRESA(:e) from dual",
         "select korta.pkg_korta_set_empresa($1) from dual"},
        {"select l.data from korta_mat.lote l", "select l.data from korta_mat.lote l"},
        {"select * from(select a from t)order by a",
         "select * from(select a from t) sol_from_1 order by a"},
        {"select * from (select a from t) x, (select b from u) where (a) = 1",
         "select * from (select a from t) x, (select b from u) where (a) = 1"},
        {"select * from (select a from (select 1 a from dual)) where a in (select 1 from dual)",
         "select * from (select a from (select 1 a from dual) sol_from_1) sol_from_2 where a in "
         "(select 1 from dual)"},
        {"select nvl(a, 0) from t where b = ''", "select coalesce(a, 0) from t where b = NULL"},
        {"select \"CODIGO\", \"Descrição\" from t", "select \"codigo\", \"Descrição\" from t"},
        // Strings, comments and casts pass through untouched.
        {"select ':x sysdate', a::text /* :y minus */ from t -- user\n",
         "select ':x sysdate', a::text /* :y minus */ from t -- user\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateToPostgres(c.oracle, knownRoutine).text, c.postgres) << c.oracle;

    // Names keep their spelling and their repeats, one entry per $n, so entry 0 names the value
    // for $1 and entry 2 the one for $3.
    const auto binds = translateToPostgres("select :a, :B, :a from t", knownRoutine);
    EXPECT_EQ(binds.markerNames, (std::vector<std::string>{"a", "B", "a"}));
}

TEST(PostgresDialect, RefusesWhatItCannotKeepNamingTheConstruct)
{
    struct Case
    {
        const char* oracle;
        const char* named;
    };
    // The second field is searched for anywhere in the message, which may say more around it.
    const Case cases[] = {
        {"select a from t where rownum <= 10", "ROWNUM"},
        {"select a from t connect by prior a = b", "CONNECT BY"},
        {"select a from t, u where t.a = u.a(+)", "(+)"},
        {"declare x number; begin x := 1; end;", "DECLARE"},
        {"begin if :a = 1 then delete t; end if; end;", "IF"},
        {"begin korta.nada(1); end;", "korta.nada"},
        {"select timestamp '2026-01-01 00:00:00' from dual", "TIMESTAMP"},
    };
    for (const auto& c : cases) {
        try {
            translateToPostgres(c.oracle, knownRoutine);
            // Reached only if the translation returned; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << c.oracle;
        } catch (const db::pq::DialectError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(PostgresDialect, BlocksBecomeTheirStatements)
{
    // Parameter numbers restart in each statement of a block: :empresa is $1 in both, so each one
    // carries its own marker names. The missing space before END is part of the test.
    const auto t = translateToPostgres(
        "BEGIN  KORTA.PKG_KORTA.SET_EMPRESA(:empresa);  DELETE KORTA_FIS.X where a = :empresa;END;",
        knownRoutine);
    ASSERT_EQ(t.block.size(), 2u);
    EXPECT_EQ(t.block[0].text, "SELECT korta.pkg_korta_set_empresa($1)");
    EXPECT_EQ(t.block[1].text, "DELETE FROM KORTA_FIS.X where a = $1");
    EXPECT_EQ(t.block[1].markerNames, (std::vector<std::string>{"empresa"}));
    // Oracle lets a call without arguments drop its parentheses; PostgreSQL needs them.
    EXPECT_EQ(translateToPostgres("BEGIN KORTA.PKG_KORTA.GET_EMPRESA; END;", knownRoutine)
                  .block.at(0)
                  .text,
              "SELECT korta.pkg_korta_get_empresa()");
}

TEST(PostgresDialect, SetRoleBindsTheRoleAndPassword)
{
    // The semicolon inside the quotes belongs to the password and must not end the statement. The
    // unquoted role is folded to upper case, while the quoted password keeps its case.
    const auto t =
        translateToPostgres("SET ROLE korta_role IDENTIFIED BY \"Se;gredo\"", knownRoutine);
    EXPECT_TRUE(t.setRole);
    EXPECT_EQ(t.role, "KORTA_ROLE");
    EXPECT_EQ(t.password, "Se;gredo");
    // The fragment after the semicolon also catches a password that was cut there and left in the
    // text.
    EXPECT_EQ(t.text.find("gredo"), std::string::npos);
}

TEST(PostgresDialect, OracleMeaningOnTheServer)
{
    auto& pg = testsupport::PgCluster::instance();
    const auto info = [&](const std::string& database) {
        return "host='" + pg.socketDir() + "' port=" + pg.port() + " dbname=" + database +
               " user='" + pg.user() + "' password='" + pg.password() + "'";
    };
    // A database of its own with orafce first on the path, as the ERP database on a server.
    const std::string database = "dialeto_" + std::to_string(getpid());
    // CREATE DATABASE cannot name the database from inside itself, so a short connection to
    // postgres does it. The process id keeps parallel runs apart.
    db::pq::PqConnection::connect(info("postgres"))->execute("create database " + database);
    auto connection = db::pq::PqConnection::connect(info(database));
    connection->execute("create extension orafce");
    // PostgreSQL searches pg_catalog first unless the path lists it, so it is named after oracle
    // to let the orafce functions win.
    connection->execute("set search_path to \"$user\", oracle, pg_catalog, public");
    connection->execute("create temporary sequence seq_teste");
    connection->execute("create temporary table t (a integer, b varchar(10))");
    connection->execute("insert into t values (1, 'UM'), (2, ''), (3, null)");
    // currval is valid only after a nextval in the same session, and here both read the fresh
    // sequence's first number, 1.
    const auto rows = testsupport::fetchAll(
        *connection, "select user, seq_teste.nextval, seq_teste.currval, trunc(sysdate) - "
                     "trunc(sysdate - 2) from dual");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toText(), db::toUpperAscii(pg.user()));
    EXPECT_EQ(rows[0][1].toInteger(), 1);
    EXPECT_EQ(rows[0][2].toInteger(), 1);
    // '' is NULL: the row written with '' has no value.
    EXPECT_EQ(testsupport::fetchAll(*connection, "select count(*) from t where b is null")[0][0]
                  .toInteger(),
              2);
    // Rows 1, 2 and 3 minus rows 2 and 3 leave one row.
    EXPECT_EQ(
        testsupport::fetchAll(*connection, "select a from t minus select a from t where a > 1")
            .size(),
        1u);
    connection->execute("delete t where a = 3");
    EXPECT_EQ(testsupport::fetchAll(*connection, "select count(*) from t")[0][0].toInteger(), 2);
    // The translator's refusal reaches the caller of prepare as a DatabaseError.
    EXPECT_THROW(connection->prepare("select a from t where rownum < 2"), db::DatabaseError);
    // A date bound where only its value tells the type (TRUNC of a bind).
    const auto day =
        testsupport::fetchAll(*connection, "select trunc(:d) from dual",
                              {{"d", db::Variant::fromDate(2026, 12, 18, 13, 14, 15)}});
    ASSERT_EQ(day.size(), 1u);
    // The time 13:14:15 is cut to midnight, which the text form leaves out.
    EXPECT_EQ(day[0][0].toText(), "18/12/2026");
    // A block runs all or nothing: the failing second statement takes the first one back.
    EXPECT_THROW(connection->execute("begin delete t where a = 1; insert into t values (1, "
                                     "'ABCDEFGHIJKLMNOP'); end;"),
                 db::DatabaseError);
    EXPECT_EQ(testsupport::fetchAll(*connection, "select count(*) from t")[0][0].toInteger(), 2);
    // The name :a appears in both statements, yet one bind serves them all, and one step runs the
    // whole block: row 1 goes and row 2 gets the new text.
    auto block = connection->prepare("begin delete t where a = :a; update t set b = :b where "
                                     "a <> :a; end;");
    block->bind("a", db::Variant(1));
    block->bind("b", db::Variant("DOIS"));
    block->step();
    EXPECT_EQ(testsupport::fetchAll(*connection, "select a, b from t"),
              (std::vector<std::vector<db::Variant>>{{db::Variant(2), db::Variant("DOIS")}}));
    // PostgreSQL refuses to drop a database that still has a session, so this one closes first.
    connection.reset();
    db::pq::PqConnection::connect(info("postgres"))->execute("drop database " + database);
}

} // namespace
