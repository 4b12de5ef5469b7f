// Translated statements run on a real SQLite connection: the rewrites must give Oracle's
// results, not just plausible text.

#include "DialectTestConnection.h"

#include "db/sqlite/dialect/DialectFunctions_p.h"

#include <gtest/gtest.h>

#include <stdexcept>

using dialect_test::Cell;
using dialect_test::Row;
using dialect_test::TestConnection;

namespace {

// Builds a non-NULL cell. Expected values are written as text because query() reads each non-NULL
// column through sqlite3_column_text, so the integer 1 is compared as "1".
Cell v(const char* text)
{
    return Cell(text);
}
// Stands for SQL NULL in expected rows. It compares unequal to v(""), so a test can tell NULL from
// empty text.
const Cell null = std::nullopt;

// GoogleTest builds a new fixture object for each test, so each one starts with its own in-memory
// database. That is why the tests can reuse table names such as t, a and b.
class DialectRunTest : public ::testing::Test
{
protected:
    TestConnection db;

    // Runs Oracle text that must fail, and returns the engine's message.
    std::string errorOf(const std::string& oracleSql)
    {
        // query() reports translation shape, prepare and step failures as std::runtime_error, with
        // the engine's message first and the SQLite text after it.
        try {
            db.query(oracleSql);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        // ADD_FAILURE does not stop the test. The empty string returned next also makes a caller's
        // search for an error code come up empty.
        ADD_FAILURE() << "no error from: " << oracleSql;
        return {};
    }
};

TEST_F(DialectRunTest, OuterJoinFilterWithoutMarkStaysInWhere)
{
    // exec() takes SQLite text as it is, without translation. In the data, m=2 meets an e row with
    // ativo 0 and m=3 meets none, so the WHERE test drops both: 0 = 1 is false and NULL = 1 is not
    // true.
    db.exec("CREATE TABLE m (c INTEGER); INSERT INTO m VALUES (1), (2), (3);"
            "CREATE TABLE e (c INTEGER, ativo INTEGER); INSERT INTO e VALUES (1, 1), (2, 0);");
    // Oracle: a condition on the outer table without (+) filters after the join.
    EXPECT_EQ(db.query("SELECT m.c, e.ativo FROM m, e WHERE m.c = e.c(+) AND e.ativo = 1 "
                       "ORDER BY m.c"),
              (std::vector<Row>{{v("1"), v("1")}}));
}

TEST_F(DialectRunTest, OuterJoinFilterWithMarkJoinsInOn)
{
    db.exec("CREATE TABLE m (c INTEGER); INSERT INTO m VALUES (1), (2), (3);"
            "CREATE TABLE e (c INTEGER, ativo INTEGER); INSERT INTO e VALUES (1, 1), (2, 0);");
    // With the mark, ativo = 1 decides only whether an e row matches. m=2 finds no such row and is
    // kept with NULL, where the unmarked form loses it.
    EXPECT_EQ(db.query("SELECT m.c, e.ativo FROM m, e WHERE m.c = e.c(+) AND e.ativo(+) = 1 "
                       "ORDER BY m.c"),
              (std::vector<Row>{{v("1"), v("1")}, {v("2"), null}, {v("3"), null}}));
}

TEST_F(DialectRunTest, OuterJoinChainFollowsDependencies)
{
    // The two NULL names come from different links of the chain: e=2 reaches ea but its loc 'Z' is
    // not in l, while e=3 has no ea row at all.
    db.exec("CREATE TABLE l (loc TEXT, nome TEXT); INSERT INTO l VALUES ('A', 'Alfa');"
            "CREATE TABLE ea (id INTEGER, loc TEXT); INSERT INTO ea VALUES (1, 'A'), (2, 'Z');"
            "CREATE TABLE e (id INTEGER); INSERT INTO e VALUES (1), (2), (3);");
    // Written with the last table first: it still joins after the table its ON names.
    EXPECT_EQ(db.query("SELECT e.id, l.nome FROM l, ea, e "
                       "WHERE ea.loc = l.loc(+) AND e.id = ea.id(+) ORDER BY e.id"),
              (std::vector<Row>{{v("1"), v("Alfa")}, {v("2"), null}, {v("3"), null}}));
}

TEST_F(DialectRunTest, TableOuterJoinedToTwoTables)
{
    db.exec("CREATE TABLE a (x INTEGER); INSERT INTO a VALUES (1), (2);"
            "CREATE TABLE b (x INTEGER, y INTEGER, v TEXT); INSERT INTO b VALUES (1, 10, 'ok');"
            "CREATE TABLE c (y INTEGER); INSERT INTO c VALUES (10), (20);");
    // a and c have no condition between them, so they form 2 x 2 = 4 pairs. b must match on both
    // columns at once, which only the pair (1, 10) does; joining b before c is available would
    // leave its second condition without a table.
    EXPECT_EQ(db.query("SELECT a.x, c.y, b.v FROM a, b, c WHERE a.x = b.x(+) AND c.y = b.y(+) "
                       "ORDER BY a.x, c.y"),
              (std::vector<Row>{{v("1"), v("10"), v("ok")},
                                {v("1"), v("20"), null},
                                {v("2"), v("10"), null},
                                {v("2"), v("20"), null}}));
}

TEST_F(DialectRunTest, SelectStarKeepsOracleColumnOrderWhenTablesMove)
{
    db.exec("CREATE TABLE a (ax INTEGER); CREATE TABLE b (bx INTEGER, by INTEGER);"
            "CREATE TABLE c (cy INTEGER);");
    // b depends on c although it is listed before it, so the join order differs from the FROM
    // order. The star must still list b's columns ahead of c's. The tables can stay empty because
    // columnNames() only prepares the statement.
    EXPECT_EQ(db.columnNames("SELECT * FROM a, b, c WHERE a.ax = b.bx(+) AND c.cy = b.by(+)"),
              (std::vector<std::string>{"ax", "bx", "by", "cy"}));
}

TEST_F(DialectRunTest, OuterJoinInsideSubqueryAndOuterBlock)
{
    db.exec("CREATE TABLE a (x INTEGER); INSERT INTO a VALUES (1), (2);"
            "CREATE TABLE b (x INTEGER); INSERT INTO b VALUES (1);"
            "CREATE TABLE w (x INTEGER, n TEXT); INSERT INTO w VALUES (2, 'dois');");
    // The inner block yields (1, 1) and (2, NULL), and the outer one then matches w on x=2 only.
    // Each block's marks have to be resolved against its own FROM list.
    EXPECT_EQ(db.query("SELECT v.x, v.bx, w.n FROM (SELECT a.x, b.x bx FROM a, b "
                       "WHERE a.x = b.x(+)) v, w WHERE v.x = w.x(+) ORDER BY v.x"),
              (std::vector<Row>{{v("1"), v("1"), null}, {v("2"), null, v("dois")}}));
}

TEST_F(DialectRunTest, ConcatenationTreatsNullAsEmpty)
{
    db.exec("CREATE TABLE t (q REAL, p INTEGER, n TEXT); INSERT INTO t VALUES (2.5, 3, NULL);");
    // SQLite's own || gives NULL as soon as one side is NULL, so 'a'||NULL||'b' would be lost. The
    // result is NULL only when both sides are NULL or empty, as in n||n and ''||''.
    EXPECT_EQ(db.query("SELECT 'a'||NULL||'b', 'x'||n, n||n, ''||'' FROM t"),
              (std::vector<Row>{{v("ab"), v("x"), null, null}}));
}

TEST_F(DialectRunTest, ConcatenationHasThePrecedenceOfPlus)
{
    db.exec("CREATE TABLE t (q REAL, p INTEGER); INSERT INTO t VALUES (2.5, 3);");
    // Oracle reads + - and || from left to right at one level: 1+2||3 is (1+2)||3 = 33, and p||p+1
    // is 33+1 = 34. SQLite binds || tighter, which would make the first 1+23 = 24 and turn 'T:
    // '||q*p into text times a number.
    EXPECT_EQ(db.query("SELECT 1+2||3, 'T: '||q*p, 10-p||'x', p||p+1 FROM t"),
              (std::vector<Row>{{v("33"), v("T: 7.5"), v("7x"), v("34")}}));
}

// Regression: integer columns divided as integers (5/2 gave 2).
TEST_F(DialectRunTest, DivisionIsExactLikeOracle)
{
    db.exec("CREATE TABLE t (q INTEGER, p INTEGER); INSERT INTO t VALUES (5, 2);");
    // Evaluation stays left to right: -6/4*2 is -1.5*2 = -3, where integer division would give
    // -1*2 = -2. A whole quotient such as 4/2 must still print as 2, without a decimal part.
    EXPECT_EQ(db.query("SELECT 'r='||q/p, 'r='||-6/4*2, 'r='||(q+1)/p/3, 'r='||4/2 FROM t"),
              (std::vector<Row>{{v("r=2.5"), v("r=-3"), v("r=1"), v("r=2")}}));
}

TEST_F(DialectRunTest, ConcatenationPrintsNumbersAsOracle)
{
    // Left to itself SQLite would print 0.5 with a leading zero, 100.0 with its decimal part and
    // 1e20 with an exponent. Oracle's text has none of these.
    EXPECT_EQ(db.query("SELECT 'n='||33, 'n='||1.5, 'n='||0.5, 'n='||-0.25, 'n='||100.0, "
                       "'n='||1e20 FROM dual"),
              (std::vector<Row>{{v("n=33"), v("n=1.5"), v("n=.5"), v("n=-.25"), v("n=100"),
                                 v("n=100000000000000000000")}}));
}

TEST_F(DialectRunTest, AscendingOrderPutsNullsLast)
{
    db.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (2), (NULL), (1);");
    // SQLite sorts NULL below every other value, so a plain ascending sort would put it first.
    EXPECT_EQ(db.query("SELECT v FROM t ORDER BY v"),
              (std::vector<Row>{{v("1")}, {v("2")}, {null}}));
}

TEST_F(DialectRunTest, DescendingOrderPutsNullsFirst)
{
    db.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (2), (NULL), (1);");
    // The sort key is a column position here, so the NULL placement must be added without turning
    // the 1 into a constant expression.
    EXPECT_EQ(db.query("SELECT v FROM t ORDER BY 1 DESC"),
              (std::vector<Row>{{null}, {v("2")}, {v("1")}}));
}

TEST_F(DialectRunTest, WindowOrderPutsNullsLast)
{
    db.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (2), (NULL), (1);");
    // The ORDER BY inside OVER needs the same NULL placement as the statement's own. The NULL row
    // gets number 3, and sorting by n makes that numbering visible.
    EXPECT_EQ(db.query("SELECT v, row_number() over (order by v) n FROM t ORDER BY n"),
              (std::vector<Row>{{v("1"), v("1")}, {v("2"), v("2")}, {null, v("3")}}));
}

TEST_F(DialectRunTest, CompoundOrderByPosition)
{
    db.exec("CREATE TABLE a (v INTEGER); INSERT INTO a VALUES (1), (NULL);"
            "CREATE TABLE b (v INTEGER); INSERT INTO b VALUES (3);");
    // SQLite accepts only terms that match a result column in the ORDER BY of a compound SELECT.
    // The rewrite therefore has to keep the position 1 and cannot sort by some helper expression.
    EXPECT_EQ(db.query("SELECT v FROM a UNION ALL SELECT v FROM b ORDER BY 1 desc"),
              (std::vector<Row>{{null}, {v("3")}, {v("1")}}));
}

TEST_F(DialectRunTest, DecodeMatchesNull)
{
    db.exec("CREATE TABLE t (k INTEGER, s INTEGER);"
            "INSERT INTO t VALUES (1, 1), (2, NULL), (3, 2);");
    // DECODE treats two NULLs as equal. A simple CASE s WHEN NULL compares with =, which is never
    // true for NULL, and would send the second row to the default 'x'.
    EXPECT_EQ(db.query("SELECT DECODE(s, 1, 'um', NULL, 'n', 'x') FROM t ORDER BY k"),
              (std::vector<Row>{{v("um")}, {v("n")}, {v("x")}}));
}

TEST_F(DialectRunTest, DecodeWithoutDefaultGivesNull)
{
    EXPECT_EQ(db.query("SELECT DECODE(3, 1, 'um', 2, 'dois') FROM dual"),
              (std::vector<Row>{{null}}));
}

TEST_F(DialectRunTest, CastToNumberRoundsHalfAwayFromZero)
{
    // Column x has no declared type, so SQLite converts nothing on insert: the numbers stay
    // numbers and '  7.005 ' stays text with its blanks.
    db.exec("CREATE TABLE n (k INTEGER, x); INSERT INTO n VALUES "
            "(1, 12.345), (2, 0.125), (3, -2.345), (4, '  7.005 '), (5, 12);");
    // 0.125 is an exact tie, which rounding to even would take to 0.12. 12.345, 2.345 and 7.005
    // have no exact binary form, so the expected results follow their decimal digits. -2.345 goes
    // away from zero to -2.35, and 12 gains no decimals.
    EXPECT_EQ(db.query("SELECT CAST(x AS NUMBER(6,2)) FROM n ORDER BY k"),
              (std::vector<Row>{{v("12.35")}, {v("0.13")}, {v("-2.35")}, {v("7.01")}, {v("12")}}));
}

TEST_F(DialectRunTest, CastToNumberWithoutScaleGivesWholeNumbers)
{
    // SQLite's own cast to INTEGER truncates, which would turn '41.7' into 41. The typeof column
    // pins the storage class as well, since a REAL 3.0 would behave differently in later
    // arithmetic and printing.
    const auto rows = db.query("SELECT CAST(2.5 AS NUMBER(3)), CAST(-2.5 AS NUMBER(3)), "
                               "CAST('41.7' AS INTEGER), typeof(CAST(2.5 AS NUMBER(3))) FROM dual");
    EXPECT_EQ(rows, (std::vector<Row>{{v("3"), v("-3"), v("42"), v("integer")}}));
}

TEST_F(DialectRunTest, CastToNumberOverflowIsOra01438)
{
    // NUMBER(6,2) leaves 6 - 2 = 4 digits before the decimal point, and 12345.6 has five.
    EXPECT_NE(errorOf("SELECT CAST(12345.6 AS NUMBER(6,2)) FROM dual").find("ORA-01438"),
              std::string::npos);
    // Rounding decides: 9999.995 needs a fifth integer digit once rounded.
    EXPECT_NE(errorOf("SELECT CAST(9999.995 AS NUMBER(6,2)) FROM dual").find("ORA-01438"),
              std::string::npos);
    // The other side of the limit: 9999.994 rounds down to 9999.99, the largest value the type
    // holds.
    EXPECT_EQ(db.query("SELECT CAST(9999.994 AS NUMBER(6,2)) FROM dual"),
              (std::vector<Row>{{v("9999.99")}}));
}

TEST_F(DialectRunTest, CastToNumberOfEmptyTextIsNullAndOfWordsIsOra01722)
{
    EXPECT_EQ(db.query("SELECT CAST('' AS NUMBER(6,2)), CAST(NULL AS NUMBER) FROM dual"),
              (std::vector<Row>{{null, null}}));
    // SQLite's numeric cast accepts any text and takes the leading number, so 'abc' would silently
    // become 0 and '1,5' would become 1. Both have to be errors.
    EXPECT_NE(errorOf("SELECT CAST('abc' AS NUMBER(6,2)) FROM dual").find("ORA-01722"),
              std::string::npos);
    EXPECT_NE(errorOf("SELECT CAST('1,5' AS NUMBER) FROM dual").find("ORA-01722"),
              std::string::npos);
}

TEST_F(DialectRunTest, CastToVarchar2CutsCharactersNotBytes)
{
    // 'açú' is three characters but five bytes in UTF-8, so a cut at three bytes would return only
    // 'aç'. SQLite ignores the length in a cast type, which means the cut has to come from the
    // rewrite.
    EXPECT_EQ(db.query("SELECT CAST('abcdef' AS VARCHAR2(3)), CAST('açúcar' AS VARCHAR2(3)), "
                       "CAST(1.5 AS VARCHAR2(10)) FROM dual"),
              (std::vector<Row>{{v("abc"), v("açú"), v("1.5")}}));
}

// The seconds are the demanding part: 13:45:30 is 49530/86400 of a day, which has no exact binary
// form, so truncating instead of rounding could read 29.
TEST_F(DialectRunTest, ExtractReadsDayCountsFrom1899)
{
    // 29/02/2024 13:45:30 is day 45351 plus the time as a fraction.
    EXPECT_EQ(db.query("SELECT EXTRACT(YEAR FROM SYSDATE), EXTRACT(MONTH FROM SYSDATE), "
                       "EXTRACT(DAY FROM SYSDATE), EXTRACT(HOUR FROM SYSDATE), "
                       "EXTRACT(MINUTE FROM SYSDATE), EXTRACT(SECOND FROM SYSDATE) FROM dual"),
              (std::vector<Row>{{v("2024"), v("2"), v("29"), v("13"), v("45"), v("30")}}));
}

TEST_F(DialectRunTest, ExtractAtTheEpochAndAcrossCenturies)
{
    // Day 0 is 30/12/1899, which makes 61 the first of March 1900 and -36522 a date before the
    // epoch. 36526.99999 lies 0.864 seconds before midnight and must stay on 1 January 2000. For
    // the NULL day each part is NULL, so only the two hyphens remain.
    db.exec("CREATE TABLE d (k INTEGER, dia REAL); INSERT INTO d VALUES "
            "(1, 0), (2, 1), (3, 61), (4, 36526.99999), (5, -36522), (6, NULL);");
    EXPECT_EQ(db.query("SELECT EXTRACT(YEAR FROM dia)||'-'||EXTRACT(MONTH FROM dia)||'-'||"
                       "EXTRACT(DAY FROM dia) FROM d ORDER BY k"),
              (std::vector<Row>{{v("1899-12-30")},
                                {v("1899-12-31")},
                                {v("1900-3-1")},
                                {v("2000-1-1")},
                                {v("1800-1-1")},
                                {v("--")}}));
}

TEST_F(DialectRunTest, EmptyStringIsNull)
{
    // SQLite holds '' as a value distinct from NULL, so both NVL and IS NULL would answer
    // differently without the rewrite.
    EXPECT_EQ(db.query("SELECT NVL('', 'x'), CASE WHEN '' IS NULL THEN 'nulo' END FROM dual"),
              (std::vector<Row>{{v("x"), v("nulo")}}));
}

TEST_F(DialectRunTest, ReplaceWithEmptyReplacementRemoves)
{
    // SQLite's replace() returns NULL when any argument is NULL, so an empty replacement read as
    // NULL needs its own handling. An empty search text leaves the source alone, and 'aa' with
    // everything removed ends as NULL because the result is empty.
    EXPECT_EQ(db.query("SELECT replace('a,b,c', ',', ''), replace('abc', 'b'), "
                       "replace(NULL, 'a', 'b'), replace('abc', '', 'x'), replace('aa', 'a', '') "
                       "FROM dual"),
              (std::vector<Row>{{v("abc"), v("ac"), null, v("abc"), null}}));
}

TEST_F(DialectRunTest, PseudoColumnsKeepTheirOracleNames)
{
    // Without an alias SQLite usually names a column after its expression text, so a function call
    // put in place of SYSDATE would show through to code that looks columns up by name.
    EXPECT_EQ(db.columnNames("SELECT SYSDATE, USER, sq_teste.NEXTVAL FROM dual"),
              (std::vector<std::string>{"SYSDATE", "USER", "NEXTVAL"}));
    EXPECT_EQ(db.query("select user \"USER\" from dual"), (std::vector<Row>{{v("KORTA_TESTE")}}));
}

TEST_F(DialectRunTest, NextvalAndCurrvalNameTheSequence)
{
    // The counters are keyed by the exact name text, case included. The second query writes the
    // same sequence in lower case and gets 2, so both spellings must reach nextval as one name.
    EXPECT_EQ(db.query("SELECT KORTA_MAT.SQ_SOLICITACAO_LOTE.NEXTVAL SEQUENCIAL FROM DUAL"),
              (std::vector<Row>{{v("1")}}));
    EXPECT_EQ(db.query("SELECT korta_mat.sq_solicitacao_lote.nextval, "
                       "korta_mat.sq_solicitacao_lote.currval FROM DUAL"),
              (std::vector<Row>{{v("2"), v("2")}}));
}

// Returns a fixed 7, which picks out exactly the 'Sete' row in the test below.
void empresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, 7);
}

TEST_F(DialectRunTest, DottedRoutineIsCalledWithOrWithoutParentheses)
{
    // The name is registered in lower case and the routine lookup compares exactly, so the
    // mixed-case spelling below resolves only if the translator folds case first.
    db.addRoutine("korta.pkg_korta.get_empresa", empresa);
    db.exec("CREATE TABLE emp (codigo_empresa INTEGER, nome TEXT);"
            "INSERT INTO emp VALUES (7, 'Sete'), (8, 'Oito');");
    EXPECT_EQ(db.query("select KORTA.PKG_KORTA.Get_Empresa EMPRESA from dual"),
              (std::vector<Row>{{v("7")}}));
    EXPECT_EQ(db.query("SELECT e.nome FROM emp e WHERE e.codigo_empresa = "
                       "korta.pkg_korta.get_empresa()"),
              (std::vector<Row>{{v("Sete")}}));
}

TEST_F(DialectRunTest, DeleteWithoutFrom)
{
    db.exec("CREATE TABLE s (name TEXT); INSERT INTO s VALUES ('*BDE*A'), ('OUTRO');");
    // query() also serves statements without rows: the first step already returns SQLITE_DONE. In
    // the LIKE pattern the asterisks are plain characters and only % is a wildcard.
    db.query("delete s where name like '*BDE*%'");
    EXPECT_EQ(db.query("SELECT name FROM s"), (std::vector<Row>{{v("OUTRO")}}));
}

TEST_F(DialectRunTest, MinusRunsAsExcept)
{
    db.exec("CREATE TABLE a (n INTEGER); INSERT INTO a VALUES (1), (2), (3);"
            "CREATE TABLE b (n INTEGER); INSERT INTO b VALUES (2);");
    // SQLite has no MINUS operator; the trailing ORDER BY position applies to the whole compound.
    EXPECT_EQ(db.query("SELECT n FROM a MINUS SELECT n FROM b ORDER BY 1"),
              (std::vector<Row>{{v("1")}, {v("3")}}));
}

// A routine that writes, as the ERP packages do: records its argument in log_proc.
void gravaLog(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Taking the connection from the context makes the INSERT part of whatever transaction the
    // calling statement runs in. The rollback tests depend on this: log rows vanish along with the
    // block that wrote them.
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO log_proc VALUES (?1)", -1, &stmt, nullptr);
    // Called without arguments, ?1 stays unbound and the row stores NULL.
    if (argc > 0)
        sqlite3_bind_value(stmt, 1, argv[0]);
    // The INSERT returns no rows, so SQLITE_DONE is its success code. The code is kept in rc
    // because the statement is finalized on both paths before the result is set.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    else
        sqlite3_result_null(ctx);
}

// Adds to the basic fixture what block tests need: a routine that writes, a table whose rows
// cannot be deleted and a table whose rows can. Together they allow a block to fail after earlier
// statements have already changed data.
class DialectBlockTest : public DialectRunTest
{
protected:
    void SetUp() override
    {
        db.addRoutine("pkg.grava", gravaLog);
        // The trigger fires once per row to be deleted, so protegida needs its one row for DELETE
        // to fail. RAISE's text becomes the engine's error message, which the tests search for.
        db.exec("CREATE TABLE log_proc (texto TEXT);"
                "CREATE TABLE protegida (n INTEGER); INSERT INTO protegida VALUES (1);"
                "CREATE TRIGGER nao_apaga BEFORE DELETE ON protegida "
                "BEGIN SELECT RAISE(ABORT, 'protegida'); END;"
                "CREATE TABLE livre (n INTEGER); INSERT INTO livre VALUES (1), (2);");
    }

    // Translates the text, checks that it was recognised as a block, and hands its statements to
    // the driver's runBlock with a binder for :texto. Returns the SQLite result code; the message
    // comes back through error.
    int runBlock(const std::string& oracleSql, const char* texto, std::string* error)
    {
        const auto t = db.translate(oracleSql);
        EXPECT_EQ(t.kind, db::sqlite::Translation::Kind::Block);
        return db::sqlite::runBlock(
            db.handle(), t.statements,
            [texto](sqlite3_stmt* stmt) {
                // The index is 0 when a statement does not mention :texto, as with the DELETEs.
                // The binder then reports SQLITE_OK, because a parameter that is absent is no
                // failure.
                const int i = sqlite3_bind_parameter_index(stmt, ":texto");
                return i > 0 ? sqlite3_bind_text(stmt, i, texto, -1, SQLITE_TRANSIENT) : SQLITE_OK;
            },
            error);
    }
};

TEST_F(DialectBlockTest, BlockRunsEveryStatementWithTheSameBinds)
{
    std::string error;
    // The DELETE between the two calls has no parameter, so this also checks that the value is
    // bound again for the later statement.
    ASSERT_EQ(runBlock("BEGIN pkg.grava(:texto); DELETE livre WHERE n = 1; pkg.grava(:texto); "
                       "END;",
                       "ok", &error),
              SQLITE_OK)
        << error;
    EXPECT_EQ(db.query("SELECT texto FROM log_proc"), (std::vector<Row>{{v("ok")}, {v("ok")}}));
    EXPECT_EQ(db.query("SELECT n FROM livre"), (std::vector<Row>{{v("2")}}));
}

TEST_F(DialectBlockTest, FailingStatementUndoesTheWholeBlock)
{
    std::string error;
    // The first two statements succeed before DELETE protegida aborts, so the zero log rows and
    // the two livre rows checked below prove that finished work was undone.
    EXPECT_NE(
        runBlock("BEGIN pkg.grava(:texto); DELETE livre; DELETE protegida; END;", "x", &error),
        SQLITE_OK);
    EXPECT_NE(error.find("protegida"), std::string::npos) << error;
    EXPECT_EQ(db.query("SELECT count(*) FROM log_proc"), (std::vector<Row>{{v("0")}}));
    EXPECT_EQ(db.query("SELECT count(*) FROM livre"), (std::vector<Row>{{v("2")}}));
}

TEST_F(DialectBlockTest, FailingBlockLeavesTheCallersTransactionOpen)
{
    // The caller's transaction is opened by hand and holds one row of its own before the block
    // starts.
    db.exec("BEGIN; INSERT INTO log_proc VALUES ('antes');");
    std::string error;
    EXPECT_NE(runBlock("BEGIN pkg.grava(:texto); DELETE protegida; END;", "x", &error), SQLITE_OK);
    // Autocommit is 0 while a transaction is open. The block must undo only its own changes: a
    // full ROLLBACK would also end this transaction and lose 'antes'.
    EXPECT_EQ(sqlite3_get_autocommit(db.handle()), 0) << "the caller's transaction ended";
    EXPECT_EQ(db.query("SELECT texto FROM log_proc"), (std::vector<Row>{{v("antes")}}));
    // Rolling back removes 'antes' too, which shows that it was still uncommitted and that the
    // block did not commit it.
    db.exec("ROLLBACK;");
    EXPECT_EQ(db.query("SELECT count(*) FROM log_proc"), (std::vector<Row>{{v("0")}}));
}

} // namespace
