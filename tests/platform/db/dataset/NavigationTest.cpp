/*
 * Checks how a query moves through its result: fetching on demand, end flags, record numbers,
 * bookmarks, searches and reads of rows away from the cursor. The fixture builds a table of five
 * people and one of 20000 numbers, and registers a SQL function that counts the rows the engine
 * computes. The shared query is prepared but left closed, so a test can still change its SQL
 * before opening it. Record numbers start at 1, while valueAt() counts rows and columns from 0.
 */
#include "DatasetFixture.h"

using datasettest::DatasetTest;
using db::DatabaseError;
using db::Query;
using db::Variant;

namespace {

// Global because the SQLite callback is a plain function that captures nothing; SetUp() resets it
// so counts don't carry over between tests.
int g_rowsComputed = 0;

// Counts the rows the engine has produced: a SQL function evaluated once per row read.
void countRow(sqlite3_context* context, int, sqlite3_value**)
{
    // Returning the running count lets a query show, as a column, how many rows had been computed
    // when that row was produced.
    ++g_rowsComputed;
    sqlite3_result_int(context, g_rowsComputed);
}

class Navigation : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE pessoa (ID INTEGER PRIMARY KEY, NOME VARCHAR2(30), NASCIMENTO DATE)");
        exec("INSERT INTO pessoa VALUES (1, 'Ana', 45000), (2, 'João', 45001), (3, 'Caio', NULL), "
             "(4, 'JOSÉ', 45003), (5, NULL, 45004)");
        // Large enough that reading it all at once is easy to tell from reading it row by row.
        exec("CREATE TABLE grande (ID INTEGER PRIMARY KEY)");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO grande SELECT i FROM n");
        // SQL functions belong to one connection, and the query can call this one because the
        // database adopted the same handle. It is not marked deterministic, so SQLite has to call
        // it for each row instead of computing it once.
        ASSERT_EQ(sqlite3_create_function(handle, "conta_linha", 0, SQLITE_UTF8, nullptr, countRow,
                                          nullptr, nullptr),
                  SQLITE_OK);
        g_rowsComputed = 0;
        q.setDatabaseName("Data_Base");
        q.sql().add("SELECT ID, NOME, NASCIMENTO FROM pessoa ORDER BY ID");
        q.setCachedUpdates(true);
    }
    Query q{"Q"};
};

TEST_F(Navigation, RowsAreReadFromTheEngineOnlyAsNavigationNeedsThem)
{
    Query big("Big");
    big.setDatabaseName("Data_Base");
    // ID is the primary key, so rows come out in order without a sort. A sort would have to read
    // the whole table before giving the first row and spoil the counts below.
    big.sql().add("SELECT ID, conta_linha() N FROM grande ORDER BY ID");
    big.open();
    // The engine stands one row ahead of what was read, so the end of a result is seen
    // with its last row and the cursor goes at once.
    EXPECT_EQ(g_rowsComputed, 2) << "open reads the first row only, and the engine one more";
    EXPECT_EQ(big.recordCount(), 1);
    EXPECT_FALSE(big.isFetchedAll());
    // Four steps from row 1 reach row 5: five rows read, and six computed with the one the engine
    // holds ahead.
    for (int i = 0; i < 4; ++i)
        big.next();
    EXPECT_EQ(big.recordCount(), 5);
    EXPECT_EQ(big.recNo(), 5);
    EXPECT_EQ(g_rowsComputed, 6);
    big.prior();
    EXPECT_EQ(big.recordCount(), 5) << "going back reads nothing";
    big.last();
    EXPECT_EQ(big.recordCount(), 20000);
    EXPECT_TRUE(big.eof());
    EXPECT_TRUE(big.isFetchedAll());
    EXPECT_EQ(big.fieldByName("ID").asInteger(), 20000);
    // Equal to the ID, which shows that no row was computed twice on the way.
    EXPECT_EQ(big.fieldByName("N").asInteger(), 20000);
}

TEST_F(Navigation, ReopeningReusesMemoryWithoutMixingRows)
{
    // Regression: a reopened query wrote its row index into the last chunk of the previous
    // result and read stale rows back.
    exec("CREATE TABLE texto (ID INTEGER PRIMARY KEY, T VARCHAR2(200))");
    // The text length runs from 1 to 26 letters with the ID, so rows differ in size and a stale
    // one would not match.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
         "INSERT INTO texto SELECT i, substr('abcdefghijklmnopqrstuvwxyz', 1, 1 + i % 26) FROM n");
    Query t("T");
    t.setDatabaseName("Data_Base");
    t.sql().add("SELECT ID, T FROM texto WHERE ID > :DESDE ORDER BY ID");
    // The three openings give 9000, 4679 and 8923 rows, so the result first shrinks and then grows
    // again over reused memory.
    for (int desde : {0, 4321, 77}) {
        t.paramByName("DESDE").setAsInteger(desde);
        t.open();
        const std::vector<std::string> expected =
            rows("SELECT ID, T FROM texto WHERE ID > " + std::to_string(desde) + " ORDER BY ID");
        EXPECT_EQ(allRows(t), expected) << "from " << desde;
        t.close();
    }
}

// eof() turns true only when next() is called on the last row, not on arriving there, so the loop
// sees all five names. The last is NULL and reads as "". From that state prior() goes to row 4 and
// clears the flag.
TEST_F(Navigation, EofAndBofFollowTheClassicLoop)
{
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    std::vector<std::string> names;
    while (!q.eof()) {
        names.push_back(q.fieldByName("NOME").asText());
        q.next();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "João", "Caio", "JOSÉ", ""}));
    EXPECT_EQ(q.recNo(), 5) << "next past the end stays on the last row";
    q.prior();
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 4);
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
}

// moveBy() returns the signed distance really covered. From row 4 a request for 10 covers 1 and
// sets eof(); from row 5 a request for -10 covers -4 and sets bof().
TEST_F(Navigation, MoveByAndRecNoClampAtTheEnds)
{
    q.open();
    EXPECT_EQ(q.moveBy(3), 3);
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_EQ(q.moveBy(10), 1);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.moveBy(-10), -4);
    EXPECT_TRUE(q.bof());
    q.setRecNo(3);
    EXPECT_EQ(q.fieldByName("NOME").asText(), "Caio");
}

// With no rows both end flags are true at once and recNo() is 0. The fields still exist and read
// NULL, and next() does nothing harmful.
TEST_F(Navigation, EmptyResult)
{
    q.sql()[0] = "SELECT ID, NOME FROM pessoa WHERE ID < 0";
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_TRUE(q.fieldByName("NOME").isNull());
    q.next();
    EXPECT_TRUE(q.eof());
}

// A bookmark follows the record, not its position: inserting ahead of Caio moves it from 3 to 4
// and the bookmark still finds it. Deleting the record or closing the query makes it invalid.
TEST_F(Navigation, BookmarksReturnToTheirRowUntilItGoes)
{
    q.open();
    q.setRecNo(3);
    const db::Bookmark caio = q.bookmark();
    q.first();
    q.insert(); // shifts Caio one place down
    q.fieldByName("NOME").setAsText("Nova");
    q.post();
    q.last();
    ASSERT_TRUE(q.bookmarkValid(caio));
    q.gotoBookmark(caio);
    EXPECT_EQ(q.fieldByName("NOME").asText(), "Caio");
    EXPECT_EQ(q.recNo(), 4);

    q.remove();
    EXPECT_FALSE(q.bookmarkValid(caio));
    try {
        q.gotoBookmark(caio);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Record not found");
    }
    q.first();
    const db::Bookmark first = q.bookmark();
    q.close();
    q.open();
    EXPECT_FALSE(q.bookmarkValid(first)) << "bookmarks belong to one opening";
    EXPECT_FALSE(q.bookmarkValid(db::Bookmark{}));
}

struct LocateCase
{
    const char* name;
    const char* fields;
    // One value for each name in fields, in the same order.
    std::vector<Variant> values;
    db::LocateOptions options;
    int foundId; // 0: not found
};

void PrintTo(const LocateCase& c, std::ostream* out)
{
    *out << c.name;
}

class LocateTable : public Navigation, public ::testing::WithParamInterface<LocateCase>
{
};

// Starting on row 2 shows two things: a failed search leaves the cursor there, and a match on row
// 1 proves that the search begins at the first row and not at the cursor.
TEST_P(LocateTable, FindsTheFirstMatchingRowOrStaysPut)
{
    const LocateCase& c = GetParam();
    q.open();
    q.setRecNo(2);
    const bool found = q.locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.foundId != 0);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), c.foundId ? c.foundId : 2);
}

// Keys are converted to the field's type before comparing: "16/03/2023" becomes day 45001 and
// finds row 2, while "abc" is no integer and matches nothing without raising. Ignoring case must
// cover accented letters too, so "josé" finds "JOSÉ".
const LocateCase kLocates[] = {
    {"exact_text", "NOME", {Variant("Caio")}, {}, 3},
    {"text_is_case_sensitive_by_default", "NOME", {Variant("caio")}, {}, 0},
    {"case_insensitive", "NOME", {Variant("caio")}, {.caseInsensitive = true}, 3},
    {"case_insensitive_accented_letters", "NOME", {Variant("josé")}, {.caseInsensitive = true}, 4},
    {"case_insensitive_accent_in_the_key", "NOME", {Variant("JOÃO")}, {.caseInsensitive = true}, 2},
    {"partial_key_prefix", "NOME", {Variant("Ca")}, {.partialKey = true}, 3},
    {"partial_key_is_a_prefix_not_a_substring", "NOME", {Variant("aio")}, {.partialKey = true}, 0},
    {"number_against_an_integer_field", "ID", {Variant(4.0)}, {}, 4},
    {"number_typed_as_text", "ID", {Variant("5")}, {}, 5},
    {"several_fields", "ID;NOME", {Variant(1), Variant("Ana")}, {}, 1},
    {"several_fields_all_must_match", "ID; NOME", {Variant(1), Variant("Caio")}, {}, 0},
    {"null_matches_null", "NOME", {Variant()}, {}, 5},
    {"date_typed_as_text", "NASCIMENTO", {Variant("16/03/2023")}, {}, 2},
    {"text_for_a_number_matches_nothing", "ID", {Variant("abc")}, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, LocateTable, ::testing::ValuesIn(kLocates),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the rows up to the match are fetched, 5000 of 20000. Two field names with a single value
// raise an error instead of matching on the first field alone.
TEST_F(Navigation, LocateReadsFurtherRowsAsItSearches)
{
    Query big("Big");
    big.setDatabaseName("Data_Base");
    big.sql().add("SELECT ID FROM grande ORDER BY ID");
    big.open();
    ASSERT_TRUE(big.locate("ID", Variant(5000)));
    EXPECT_EQ(big.recordCount(), 5000);
    EXPECT_EQ(big.recNo(), 5000);
    EXPECT_THROW(big.locate("ID;NOME", {Variant(1)}), DatabaseError);
}

TEST_F(Navigation, ValueAtReadsAnyFetchedRowWithoutMoving)
{
    q.open();
    // Adds two rows to the one read by open() and leaves the cursor on row 1.
    q.fetchMore(2);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.valueAt(2, 1), Variant("Caio"));
    EXPECT_EQ(q.recNo(), 1);
    q.edit();
    q.fieldByName("NOME").setAsText("Ana Paula");
    EXPECT_EQ(q.valueAt(0, 1), Variant("Ana Paula")) << "the row being edited shows its buffer";
    // Row 9 lies beyond the five rows of the whole result, so fetching more could not supply it.
    EXPECT_THROW(q.valueAt(9, 0), DatabaseError);
}

} // namespace
