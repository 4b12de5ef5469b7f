// The text work behind the searches: predicates with the word safely quoted, the condition
// put between the marker lines, and the older dialog's reorder of a whole statement.

#include "forms/U_ClausulasSql.h"
#include "lookup/C_PesquisaBase.h"
#include "lookup/U_PesquisaGlobal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores and must be unique in its suite.
struct PredicadoCase
{
    const char* name;
    const char* operador;
    const char* valor;
    const char* predicado;
};

class PredicadoTest : public ::testing::TestWithParam<PredicadoCase>
{
};

// The operator decides where the percent signs go; the word is trimmed, its quotes are doubled and
// the result is enclosed in quotes.
TEST_P(PredicadoTest, TheWordGoesIntoAQuotedLiteral)
{
    EXPECT_EQ(PredicadoPesquisa(GetParam().operador, GetParam().valor), GetParam().predicado);
}

// Each quote in the word is doubled, so D'Ávila becomes D''Ávila and the four quotes of the
// hostile text become eight inside one literal. A percent sign or underscore typed by the user is
// not escaped and still works as a wildcard: a_b% with Iniciado gives 'a_b%%'. An empty word is
// accepted and yields an empty literal.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTest,
    ::testing::Values(
        PredicadoCase{"contendo_surrounds_with_percent", "Contendo", "abc", "LIKE '%abc%'"},
        PredicadoCase{"iniciado_appends_percent", "Iniciado", "abc", "LIKE 'abc%'"},
        PredicadoCase{"finalizado_prepends_percent", "Finalizado", "abc", "LIKE '%abc'"},
        PredicadoCase{"blanks_around_are_trimmed", "Iniciado", "  abc \t", "LIKE 'abc%'"},
        PredicadoCase{"quote_inside_contendo_value", "Contendo", "D'Ávila", "LIKE '%D''Ávila%'"},
        PredicadoCase{"hostile_text_stays_a_literal", "=", "x' OR '1'='1", "= 'x'' OR ''1''=''1'"},
        PredicadoCase{"user_wildcards_stay", "Iniciado", "a_b%", "LIKE 'a_b%%'"},
        PredicadoCase{"less_than", "<", "10", "< '10'"},
        PredicadoCase{"less_or_equal", "<=", "10", "<= '10'"},
        PredicadoCase{"greater_than", ">", "10", "> '10'"},
        PredicadoCase{"greater_or_equal", ">=", "10", ">= '10'"},
        PredicadoCase{"different", "<>", "", "<> ''"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PredicadoPesquisa, AnUnknownOperatorIsRefused)
{
    // The operator ends up outside the quotes, where doubling cannot protect the statement, so a
    // text that is not a known operator must throw instead of being copied through.
    EXPECT_THROW(PredicadoPesquisa("LIKE '%' OR 1=1 --", "x"), std::invalid_argument);
}

// Pairs a field and a typed word with the complete WHERE condition expected for one letter-case
// mode.
struct CondicaoCase
{
    const char* name;
    CaixaPesquisa caixa;
    const char* campo;
    const char* palavra;
    const char* condicao;
};

class CondicaoTest : public ::testing::TestWithParam<CondicaoCase>
{
};

// The operator stays at Contendo throughout, so differences between the cases come from the letter
// case and the field name alone.
TEST_P(CondicaoTest, TheFieldIsAQuotedIdentifierFoldedLikeTheWord)
{
    EXPECT_EQ(CondicaoPesquisa(GetParam().campo, GetParam().caixa, "Contendo", GetParam().palavra),
              GetParam().condicao);
}

// Column and word must be folded the same way or they would not match: "ação" becomes 'AÇÃO'
// beside Upper("Nome"), accented letters included. Identico leaves both as they are. A double
// quote in a field name is doubled, so a"b is written "a""b" and cannot end the identifier early.
INSTANTIATE_TEST_SUITE_P(
    LetterCase, CondicaoTest,
    ::testing::Values(CondicaoCase{"upper_case", CaixaPesquisa::Maiusculas, "Nome", "ação",
                                   "WHERE Upper(\"Nome\") LIKE '%AÇÃO%'"},
                      CondicaoCase{"lower_case", CaixaPesquisa::Minusculas, "Nome", "AÇÃO",
                                   "WHERE Lower(\"Nome\") LIKE '%ação%'"},
                      CondicaoCase{"as_typed", CaixaPesquisa::Identico, "Nome", "AçÃo",
                                   "WHERE \"Nome\" LIKE '%AçÃo%'"},
                      CondicaoCase{"quote_in_the_field_name", CaixaPesquisa::Identico, "a\"b", "x",
                                   "WHERE \"a\"\"b\" LIKE '%x%'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies the lines into a vector so that one comparison checks their number, order and content
// together.
std::vector<std::string> linhas(const db::SqlLines& sql)
{
    return {sql.begin(), sql.end()};
}

TEST(TrocaCondicaoPesquisa, ReplacesTheConditionBetweenTheMarkers)
{
    db::SqlLines sql;
    // The caller's statement is kept as it was written: line breaks, comments and all.
    const std::string chamador = "SELECT A -- o código\r\nFROM T\nORDER BY A";
    // The caller's statement goes in as a single entry although it contains line breaks, so the
    // result has five entries: opening, statement, closing and the two markers.
    EnvolveSqlPesquisa(sql, "SELECT * FROM (", chamador, ")");
    EXPECT_EQ(linhas(sql),
              (std::vector<std::string>{"SELECT * FROM (", chamador, ")",
                                        std::string(MarcadorWhere), std::string(MarcadorOrderBy)}));
    // The first call finds nothing between the markers and inserts; the second has to replace that
    // line, not add another.
    TrocaCondicaoPesquisa(sql, "WHERE A = '1'");
    TrocaCondicaoPesquisa(sql, "WHERE A = '2'");
    // Stands after the second marker, outside the part being replaced, so the third call must
    // leave it untouched.
    sql.add("ORDER BY \"A\"");
    TrocaCondicaoPesquisa(sql, "WHERE A = '3'");
    EXPECT_EQ(linhas(sql), (std::vector<std::string>{
                               "SELECT * FROM (", chamador, ")", std::string(MarcadorWhere),
                               "WHERE A = '3'", std::string(MarcadorOrderBy), "ORDER BY \"A\""}));
}

// --- markers: only where they stand as comments of the statement

const std::string W(MarcadorWhere);
// Held as std::string so that the cases below can join the marker to other text with +.
const std::string O(MarcadorOrderBy);

// The expected positions are zero-based entries of the list, and -1 means that the marker was not
// found as a comment.
struct MarcadorCase
{
    const char* name;
    std::vector<std::string> linhas;
    int linhaWhere;
    int linhaOrderBy;
};

class MarcadorTest : public ::testing::TestWithParam<MarcadorCase>
{
};

// Both markers are sought in the same statement, so a case also shows that text hiding one of them
// does not disturb the search for the other.
TEST_P(MarcadorTest, OnlyACommentIsAMarker)
{
    db::SqlLines sql;
    for (const std::string& l : GetParam().linhas)
        sql.add(l);
    EXPECT_EQ(UltimaLinhaCom(sql, MarcadorWhere, 1), GetParam().linhaWhere);
    EXPECT_EQ(UltimaLinhaCom(sql, MarcadorOrderBy, 1), GetParam().linhaOrderBy);
}

// Whether a marker counts depends on what was opened before it, even on earlier lines. In
// a_value_spanning_lines the quote opened in entry 1 closes in entry 3, so the marker alone in
// entry 2 is part of the value. In the last case the line comment hides the WHERE marker only up
// to the line break; the ORDER BY marker after it counts and is reported as entry 1, because
// positions count entries, not line breaks.
INSTANTIATE_TEST_SUITE_P(
    Statements, MarcadorTest,
    ::testing::Values(
        MarcadorCase{"markers_on_their_own_lines",
                     {"SELECT * FROM T", W, "WHERE A = 1", O, "ORDER BY A"},
                     1,
                     3},
        MarcadorCase{"markers_after_code_on_the_line",
                     {"SELECT * FROM T", "WHERE A = 1 " + W, "ORDER BY A " + O},
                     1,
                     2},
        MarcadorCase{"marker_texts_in_filter_values",
                     {"SELECT * FROM T", W, "WHERE ", "  \"NOME\" = '" + O + "'",
                      "AND  \"OBS\" LIKE '%x " + W + "%'"},
                     1,
                     -1},
        MarcadorCase{"a_doubled_quote_does_not_end_the_value",
                     {"SELECT * FROM T", W, "WHERE A = 'D''Ávila " + O + "'"},
                     1,
                     -1},
        MarcadorCase{
            "a_value_spanning_lines", {"SELECT * FROM T", "WHERE A = 'um", O, "dois'"}, -1, -1},
        MarcadorCase{
            "a_quoted_name", {"SELECT *", "FROM (SELECT 1 \"" + W + "\" FROM DUAL)"}, -1, -1},
        MarcadorCase{"after_a_line_comment", {"SELECT * FROM T", "-- " + W, "WHERE A = 1"}, -1, -1},
        MarcadorCase{"inside_another_comment", {"SELECT * FROM T /* antes", O + " */", W}, 2, -1},
        MarcadorCase{"a_line_comment_ends_at_the_line_break_inside_an_entry",
                     {"SELECT * FROM (", "SELECT A -- " + W + "\nFROM T " + O, ")"},
                     -1,
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

// A filter value holding the ORDER BY marker's text was taken for the marker: the title click
// cut the filter off and the list could not be filtered again.
TEST(ReescreveOrdenacao, AMarkerTextInAFilterValueIsKept)
{
    // The last entry carries the ORDER BY marker's text inside a quoted value. Taking it for the
    // marker would make the rewrite start there and lose the end of the filter.
    db::SqlLines sql;
    for (const std::string& l :
         {std::string("SELECT * FROM T"), W, std::string("WHERE "), "  \"NOME\" = '" + O + "'"})
        sql.add(l);
    // All four entries must survive, with a real marker and the new order appended after them. The
    // statement already has its WHERE marker, so no second one is expected.
    ReescreveOrdenacao(sql, "NOME", "", AcrescentaMarcadorWhere::SeOTextoNaoTemWhere);
    EXPECT_EQ(linhas(sql),
              (std::vector<std::string>{"SELECT * FROM T", W, "WHERE ", "  \"NOME\" = '" + O + "'",
                                        O, "ORDER BY \"NOME\""}));
}

// Holds a whole statement as one text, the column to sort by, and the statement expected after the
// rewrite.
struct ReordenaCase
{
    const char* name;
    const char* texto;
    const char* campo;
    const char* novo;
};

class ReordenaTest : public ::testing::TestWithParam<ReordenaCase>
{
};

// The function receives only the text and the column, so the present direction has to be found in
// the text itself; there is no state kept between clicks.
TEST_P(ReordenaTest, RewritesTheOrderOfTheWholeText)
{
    EXPECT_EQ(ReordenaTextoPesquisa(GetParam().texto, GetParam().campo), GetParam().novo);
}

// The result of one click is the input of the next: ascending on "A" turns to DESC, and DESC turns
// back to ASC. Choosing "B" while "A" is the sorted column starts again at ASC. An order without
// the trailing comment is simply replaced. Where and Order By are recognised in any letter case
// and written back in lower case, while the condition between them is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReordenaTest,
    ::testing::Values(
        ReordenaCase{"no_where_no_order", "SELECT A FROM T", "\"A\"",
                     "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */"},
        ReordenaCase{"condition_kept_order_replaced",
                     "SELECT A FROM T WHERE A LIKE :WordSearch ORDER BY B\n", "\"A\"",
                     "SELECT A FROM T where A LIKE :WordSearch order by \"A\" ASC /* ORDER ASC */"},
        ReordenaCase{"second_click_reverses", "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */",
                     "\"A\"", "SELECT A FROM T order by \"A\" DESC /* ORDER DESC */"},
        ReordenaCase{"third_click_ascends_again",
                     "SELECT A FROM T order by \"A\" DESC /* ORDER DESC */", "\"A\"",
                     "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */"},
        ReordenaCase{"other_column_ascends",
                     "SELECT A, B FROM T order by \"A\" ASC /* ORDER ASC */", "\"B\"",
                     "SELECT A, B FROM T order by \"B\" ASC /* ORDER ASC */"},
        ReordenaCase{"keywords_in_any_case", "select a from t Where a = 1 Order By a", "\"A\"",
                     "select a from t where a = 1 order by \"A\" ASC /* ORDER ASC */"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
