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

TEST_P(PredicadoTest, TheWordGoesIntoAQuotedLiteral)
{
    EXPECT_EQ(PredicadoPesquisa(GetParam().operador, GetParam().valor), GetParam().predicado);
}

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
    EXPECT_THROW(PredicadoPesquisa("LIKE '%' OR 1=1 --", "x"), std::invalid_argument);
}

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

TEST_P(CondicaoTest, TheFieldIsAQuotedIdentifierFoldedLikeTheWord)
{
    EXPECT_EQ(CondicaoPesquisa(GetParam().campo, GetParam().caixa, "Contendo", GetParam().palavra),
              GetParam().condicao);
}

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

std::vector<std::string> linhas(const db::SqlLines& sql)
{
    return {sql.begin(), sql.end()};
}

TEST(TrocaCondicaoPesquisa, ReplacesTheConditionBetweenTheMarkers)
{
    db::SqlLines sql;
    EnvolveSqlPesquisa(sql, "SELECT * FROM (", "SELECT A\nFROM T\nORDER BY A", ")");
    EXPECT_EQ(linhas(sql),
              (std::vector<std::string>{"SELECT * FROM (", "SELECT A FROM T ORDER BY A", ")",
                                        std::string(MarcadorWhere), std::string(MarcadorOrderBy)}));
    TrocaCondicaoPesquisa(sql, "WHERE A = '1'");
    TrocaCondicaoPesquisa(sql, "WHERE A = '2'");
    sql.add("ORDER BY \"A\"");
    TrocaCondicaoPesquisa(sql, "WHERE A = '3'");
    EXPECT_EQ(linhas(sql),
              (std::vector<std::string>{"SELECT * FROM (", "SELECT A FROM T ORDER BY A", ")",
                                        std::string(MarcadorWhere), "WHERE A = '3'",
                                        std::string(MarcadorOrderBy), "ORDER BY \"A\""}));
}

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

TEST_P(ReordenaTest, RewritesTheOrderOfTheWholeText)
{
    EXPECT_EQ(ReordenaTextoPesquisa(GetParam().texto, GetParam().campo), GetParam().novo);
}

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
