// Hostile statements through the translator and onto a real SQLite connection: NUL bytes,
// chains and nestings far deeper than any screen writes, dates past Oracle's calendar. Each
// ends with a message, never a crash or a statement other than the one given; the suite runs
// them under the sanitizers too.

#include "DialectTestConnection.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

using dialect_test::Cell;
using dialect_test::Row;
using dialect_test::TestConnection;

namespace {

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string withNul(const std::string& before, const std::string& after)
{
    return before + std::string(1, '\0') + after;
}

struct Outcome
{
    bool failed = false;
    std::string message;
    std::vector<Row> rows;
};

Outcome attempt(TestConnection& db, const std::string& oracleSql)
{
    Outcome out;
    try {
        out.rows = db.query(oracleSql);
    } catch (const std::exception& e) {
        out.failed = true;
        out.message = e.what();
    }
    return out;
}

struct Refused
{
    const char* name;
    std::string sql;
    const char* message; // a fragment of the error
};

class HostileStatementsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec(
            "CREATE TABLE t (id INTEGER, d REAL); INSERT INTO t VALUES (1, 45351), (2, 45352);");
    }

    std::int64_t rowsOfT() { return std::stoll(*db.query("SELECT count(*) FROM t").at(0).at(0)); }

    TestConnection db;
};

TEST_F(HostileStatementsTest, RefusedWithAMessage)
{
    const std::string deep = "statement nested too deeply";
    const std::string nul = "ORA-00911: invalid character";
    const std::string year = "ORA-01841";
    const Refused cases[] = {
        // The engine would run only what comes before the NUL and report success.
        {"nul_before_where", withNul("DELETE FROM t ", " WHERE id = 1"), nul.c_str()},
        {"nul_in_a_text", withNul("SELECT 'a", "b' FROM dual"), nul.c_str()},
        {"nul_in_a_comment", withNul("SELECT 1 /* x", " */ FROM dual"), nul.c_str()},
        {"nul_in_a_quoted_name", withNul("SELECT \"a", "\" FROM t"), nul.c_str()},
        {"nul_at_the_end", withNul("SELECT 1 FROM dual", ""), nul.c_str()},
        {"nul_at_the_start", withNul("", "SELECT 1 FROM dual"), nul.c_str()},
        // Each term of a date chain nests the ones before it once rewritten.
        {"sysdate_plus_one_100000_times", "SELECT SYSDATE" + repeat(" + 1", 100000) + " FROM dual",
         deep.c_str()},
        {"one_plus_sysdate_chain", "SELECT 1 + SYSDATE" + repeat(" - 1 + 2", 50000) + " FROM dual",
         deep.c_str()},
        {"parentheses_100000_deep", "SELECT " + repeat("(", 100000) + "1" + repeat(")", 100000),
         deep.c_str()},
        {"case_10000_deep",
         "SELECT " + repeat("CASE WHEN 1 = 1 THEN ", 10000) + "1" + repeat(" END", 10000) +
             " FROM dual",
         deep.c_str()},
        {"nvl_10000_deep",
         "SELECT " + repeat("NVL(", 10000) + "1" + repeat(", 2)", 10000) + " FROM dual",
         deep.c_str()},
        {"subqueries_1000_deep",
         "SELECT " + repeat("(SELECT ", 1000) + "1" + repeat(" FROM dual)", 1000) + " FROM dual",
         deep.c_str()},
        {"unopened_parentheses", "SELECT 1" + repeat(")", 100000), "closes nothing"},
        {"unclosed_parentheses", "SELECT " + repeat("(1 + ", 400) + "1", "never closed"},
        // Past 31/12/9999 or before 4712 BC: Oracle's ORA-01841, not a date in year -219246.
        {"sysdate_plus_1e15", "SELECT SYSDATE + 1e15 FROM dual", year.c_str()},
        {"sysdate_minus_1e15", "SELECT SYSDATE - 1e15 FROM dual", year.c_str()},
        {"one_day_past_9999", "SELECT SYSDATE + (2958466 - 45351) FROM dual", year.c_str()},
        {"before_4712_bc", "SELECT SYSDATE - 2500000 FROM dual", year.c_str()},
        {"infinite_days", "SELECT SYSDATE + 1e308 * 10 FROM dual", year.c_str()},
        {"number_first", "SELECT 1e15 + SYSDATE FROM dual", year.c_str()},
        {"difference_of_an_overflowed_date", "SELECT (SYSDATE + 1e15) - SYSDATE FROM dual",
         year.c_str()},
        {"extract_of_an_overflowed_date", "SELECT EXTRACT(YEAR FROM SYSDATE + 1e300) FROM dual",
         year.c_str()},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = attempt(db, c.sql);
        EXPECT_TRUE(out.failed) << "no error";
        EXPECT_NE(out.message.find(c.message), std::string::npos) << out.message.substr(0, 300);
    }
    EXPECT_EQ(rowsOfT(), 2) << "a refused DELETE deleted rows";
}

TEST_F(HostileStatementsTest, WithinTheLimitsTheSameShapesStillWork)
{
    // The last second of 31/12/9999 and the first day of 4712 BC are dates.
    EXPECT_EQ(db.query("SELECT EXTRACT(YEAR FROM SYSDATE + (2958465 - 45351)) FROM dual"),
              (std::vector<Row>{{Cell("9999")}}));
    EXPECT_EQ(db.query("SELECT EXTRACT(YEAR FROM SYSDATE - (45351 + 2414981) - 0.5) FROM dual"),
              (std::vector<Row>{{Cell("-4712")}}));
    // A chain and parentheses as deep as the engine's parser takes.
    EXPECT_EQ(db.query("SELECT EXTRACT(DAY FROM SYSDATE" + repeat(" + 1", 20) + ") FROM dual"),
              (std::vector<Row>{{Cell("20")}}));
    EXPECT_EQ(db.query("SELECT " + repeat("(", 30) + "7" + repeat(")", 30) + " FROM dual"),
              (std::vector<Row>{{Cell("7")}}));
    EXPECT_EQ(db.query("SELECT 'x' FROM dual WHERE 1 = 1" + repeat(" AND 1 = 1", 400)),
              (std::vector<Row>{{Cell("x")}}));
}

// Long flat shapes: whatever the engine says of them, it says it with a message.
TEST_F(HostileStatementsTest, LongFlatStatementsEndWithAnAnswerOrAMessage)
{
    const std::string cases[] = {
        "SELECT 1" + repeat(" + 1", 100000) + " FROM dual",
        "SELECT 'a'" + repeat(" || 'a'", 100000) + " FROM dual",
        "SELECT 'a'" + repeat(" || 1 + 1", 20000) + " FROM dual",
        "SELECT 1 FROM dual WHERE 1 IN (" + repeat("1, ", 100000) + "1)",
        "SELECT 1 FROM t a, t b WHERE " + repeat("a.id = b.id(+) AND ", 2000) + "1 = 1",
        "SELECT DECODE(id" + repeat(", 1, 2", 20000) + ") FROM t",
        "SELECT '" + std::string(1000000, 'x') + "' FROM dual",
        repeat("SELECT 1 FROM dual; ", 10000),
        "SELECT SYSDATE - SYSDATE" + repeat(" - SYSDATE", 300) + " FROM dual",
        // Within the nesting limit at every level, 62,500 calls deep once written out.
        "SELECT " + repeat("(SYSDATE" + repeat(" + 1", 250) + " - ", 250) + "SYSDATE" +
            repeat(")", 250) + " FROM dual",
    };
    for (const std::string& sql : cases) {
        SCOPED_TRACE(sql.substr(0, 60));
        const Outcome out = attempt(db, sql);
        if (out.failed) {
            EXPECT_FALSE(out.message.empty());
        } else {
            EXPECT_FALSE(out.rows.empty());
        }
    }
    EXPECT_EQ(rowsOfT(), 2);
}

// Random statements built from the translator's own pieces: none may crash it or the engine.
TEST_F(HostileStatementsTest, RandomStatementsFromTheTranslatorsPieces)
{
    const char* const pieces[] = {
        "SELECT ", "FROM ",     "dual ",     "t ",       "WHERE ", "(",
        ")",       "(+)",       "SYSDATE ",  "+ ",       "- ",     "* ",
        "/ ",      "|| ",       "1 ",        "1e15 ",    "'x' ",   "'' ",
        "NVL(",    "DECODE(",   ", ",        "CASE ",    "WHEN ",  "THEN ",
        "ELSE ",   "END ",      "id ",       "d ",       "t.id ",  "= ",
        "AND ",    "OR ",       ":1 ",       "TO_CHAR(", "TRUNC(", "EXTRACT(YEAR FROM ",
        "BEGIN ",  "NULL; ",    "; ",        "/* c */ ", "-- c\n", "\"q\" ",
        "UNION ",  "ORDER BY ", "GROUP BY ", "ROWNUM ",  "<NUL>",
    };
    std::mt19937 random(28);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 60);
    int answered = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string sql = "SELECT ";
        const int count = length(random);
        for (int k = 0; k < count; ++k) {
            const std::size_t p = pick(random);
            sql +=
                std::string(pieces[p]) == "<NUL>" ? std::string(1, '\0') : std::string(pieces[p]);
        }
        const Outcome out = attempt(db, sql);
        if (!out.failed)
            ++answered;
        else
            EXPECT_FALSE(out.message.empty()) << sql;
        if (sql.find('\0') != std::string::npos) {
            EXPECT_TRUE(out.failed && out.message.find("ORA-00911") != std::string::npos) << sql;
        }
    }
    EXPECT_EQ(rowsOfT(), 2);
    EXPECT_GT(answered, 0);
}

} // namespace
