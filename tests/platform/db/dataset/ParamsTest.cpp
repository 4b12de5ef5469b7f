/*
 * Checks SQL parameters at three levels: the scanner that pulls names out of a statement, the
 * Query that rebuilds its parameter list when its lines change, and statements run against a small
 * table. The scanner tests are a table of statements and expected names. The QueryParams tests
 * need no database, because editing the lines is enough to refresh the parameters. The
 * QueryParamsOnDatabase tests then follow assigned values into results, so a query there gets its
 * SQL first, its values next and is opened or executed last.
 */
#include "db/Params.h"
#include "DatasetFixture.h"
#include "db/SqlLines.h"

#include <fstream>

using datasettest::DatasetTest;
using db::DatabaseError;
using db::Query;
using db::Variant;

namespace {

// expected holds the names in order of first occurrence, spelled as at that first occurrence.
struct ParseCase
{
    const char* name;
    const char* sql;
    std::vector<std::string> expected;
};

class ParameterParsing : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParameterParsing, FindsTheMarkersOutsideStringsAndComments)
{
    EXPECT_EQ(db::parseParameterNames(GetParam().sql), GetParam().expected);
}

// The quoting cases put a false marker before a real one, so a scanner that loses track of the
// quotes reports a wrong list. In 'it''s :x' the doubled quote does not end the string, so :x
// stays text and Y is the sole name. An unterminated string swallows the rest, hence no B and no
// error.
const ParseCase kParseCases[] = {
    {"names_in_first_occurrence_order", "SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}},
    {"repeated_name_in_any_case_is_one_parameter",
     "WHERE X = :CODIGO_MATERIAL OR Y = :codigo_material OR Z = :Codigo_Material",
     {"CODIGO_MATERIAL"}},
    {"numbered_parameter", "SELECT F FROM T WHERE K = :1", {"1"}},
    {"colon_inside_a_string_is_text", "WHERE S = 'a:b' AND T = :T", {"T"}},
    {"doubled_quote_keeps_the_string_open", "WHERE S = 'it''s :x' AND Y = :Y", {"Y"}},
    {"quoted_identifier_is_not_scanned", "SELECT \"A:B\" FROM T WHERE Z = :Z", {"Z"}},
    {"marker_comments_are_left_alone",
     "SELECT * FROM T\n/* Clausula WHERE :nao */\nWHERE A = :A\n/* Clausula ORDER BY */\nORDER BY "
     "1",
     {"A"}},
    {"line_comment_hides_a_marker", "SELECT 1 -- :nao\nFROM T WHERE B = :B", {"B"}},
    {"double_colon_is_a_literal_colon", "SELECT A::TEXT, :P FROM T", {"P"}},
    {"assignment_is_not_a_parameter", "BEGIN X := :V; END;", {"V"}},
    {"program_tag_comment", "SELECT /*prg# 2073*/ A FROM T WHERE A = :A", {"A"}},
    {"national_letters_in_a_name", "WHERE C = :código", {"código"}},
    {"unterminated_string_ends_the_scan", "WHERE A = :A AND S = 'x :B", {"A"}},
    {"no_parameters", "SELECT SYSDATE FROM DUAL", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParameterParsing, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QueryParams, EditingTheSqlKeepsValuesOfSurvivingNamesOnly)
{
    Query q;
    q.sql().add("SELECT * FROM T WHERE A = :A AND B = :B");
    // The reference is held across the edit below, so the test also proves that the Param is not
    // moved or recreated by the new parse.
    db::Param& a = q.paramByName("a");
    a.setAsInteger(1);
    q.paramByName("B").setAsText("dois");

    // Assigning through the index counts as an edit and refreshes the parameters. A survives
    // although it is now written :a, C is new and unassigned, and B goes together with its value.
    q.sql()[0] = "SELECT * FROM T WHERE A = :a AND C = :C";

    ASSERT_EQ(q.params().count(), 2);
    EXPECT_EQ(&q.paramByName("A"), &a) << "a surviving name keeps its Param object";
    EXPECT_EQ(a.value(), Variant(1));
    EXPECT_FALSE(q.paramByName("C").isAssigned());
    try {
        q.paramByName("B");
        FAIL() << "B no longer exists";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'B' not found");
    }
}

TEST(QueryParams, BatchedLineEditsReparseOnce)
{
    int changes = 0;
    // The callback stands in for the reparse and counts how often it would run.
    db::SqlLines lines([&] { ++changes; });
    lines.beginUpdate();
    lines.add("SELECT A");
    lines.add("FROM T");
    lines.insert(1, "/* Clausula WHERE */");
    // Updates nest: the inner endUpdate() leaves the count at 0, and the outer one reports the
    // four edits as a single change.
    lines.beginUpdate();
    lines.removeAt(0);
    lines.endUpdate();
    EXPECT_EQ(changes, 0);
    lines.endUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lines.text(), "/* Clausula WHERE */\nFROM T");
    EXPECT_EQ(lines.indexOfContaining("Clausula WHERE"), 0);
    // Two lines are left at this point, so index 5 is out of range.
    EXPECT_THROW(lines.removeAt(5), std::out_of_range);
}

TEST(QueryParams, SetTextSplitsEveryLineEnding)
{
    Query q;
    // The \r\n pair is one break, a lone \r is another, and the final \n adds no empty fourth
    // line.
    q.setSql("SELECT A\r\nFROM T\rWHERE A = :A\n");
    ASSERT_EQ(q.sql().count(), 3);
    EXPECT_EQ(q.sql()[2], "WHERE A = :A");
    EXPECT_EQ(q.params().count(), 1);
}

class QueryParamsOnDatabase : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE t (a INTEGER, b INTEGER, s VARCHAR2(20), img BLOB)");
        exec("INSERT INTO t VALUES (1, 5, 'um', NULL), (2, 1, 'dois', NULL), (3, 3, 'tres', NULL)");
        q.setDatabaseName("data_base");
    }
    Query q{"Q"};
};

TEST_F(QueryParamsOnDatabase, OneValueReachesEveryOccurrenceOfAName)
{
    // Row 1 matches through a = 1 and row 2 through b = 1. Binding just the first occurrence would
    // count 1.
    q.sql().add("SELECT COUNT(*) N FROM t WHERE a = :v OR b = :V");
    q.paramByName("v").setAsInteger(1);
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 2);
}

TEST_F(QueryParamsOnDatabase, UnassignedParameterBindsNull)
{
    // The condition does not depend on the row, so a NULL binding counts all three rows and
    // another value would count none.
    q.sql().add("SELECT COUNT(*) N FROM t WHERE :nada IS NULL");
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 3);
}

TEST_F(QueryParamsOnDatabase, EditingTheSqlClosesTheQueryAndReopensWithKeptValues)
{
    q.sql().add("SELECT s FROM t WHERE a = :A");
    q.sql().add("/* Clausula WHERE */");
    q.sql().add("/* Clausula ORDER BY */");
    q.paramByName("A").setAsInteger(2);
    q.open();
    EXPECT_EQ(q.fieldByName("S").asText(), "dois");

    // The edit is made while the query is open. It must close it, and the reopened query must
    // still find row 2 through the kept value of A.
    q.sql().removeAt(2);
    q.sql().add("/* Clausula ORDER BY */");
    q.sql().add("ORDER BY \"S\"");
    EXPECT_FALSE(q.isActive());
    q.open();
    EXPECT_EQ(q.fieldByName("S").asText(), "dois");
    EXPECT_EQ(q.sql()[1], "/* Clausula WHERE */") << "marker lines stay as written";
}

TEST_F(QueryParamsOnDatabase, ExecSqlReportsRowsWrittenAndBindsBlobsFromFiles)
{
    const std::string file = dir.file("anexo.bin");
    {
        // The inner block closes the stream, so the bytes are on disk before loadFromFile() reads
        // them.
        std::ofstream out(file, std::ios::binary);
        // The length is passed explicitly because the first byte is zero and would end a C string.
        // The two letters z are the 7A7A in the expected hex.
        out.write("\x00\x01\x02zz", 5);
    }
    q.sql().add("UPDATE t SET img = :IMG WHERE a >= :DESDE");
    q.paramByName("IMG").loadFromFile(file);
    q.paramByName("DESDE").setAsInteger(2);
    // Rows 2 and 3 satisfy a >= 2. Row 1 keeps its NULL image, for which hex() gives an empty
    // string.
    EXPECT_EQ(q.execSql(), 2);
    EXPECT_EQ(rows("SELECT a, length(img), hex(img) FROM t ORDER BY a"),
              (std::vector<std::string>{"1|NULL|", "2|5|0001027A7A", "3|5|0001027A7A"}));

    EXPECT_THROW(q.paramByName("IMG").loadFromFile(dir.file("missing.bin")), DatabaseError);
}

TEST_F(QueryParamsOnDatabase, UnknownDatabaseNameFailsAtOpen)
{
    // Setting an unknown name raises nothing here; the lookup fails at open().
    q.setDatabaseName("Outra_Base");
    q.sql().add("SELECT 1 FROM t");
    try {
        q.open();
        FAIL() << "no such database";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database 'Outra_Base' not found");
    }
    EXPECT_FALSE(q.isActive());
}

} // namespace
