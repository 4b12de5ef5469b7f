// Order rewrites at the marker comments, and the quoting every rewrite relies on.
#include "forms/U_ClausulasSql.h"

#include "db/Query.h"

#include <gtest/gtest.h>

namespace {

std::string reescrita(const std::string& texto, std::string_view campo, std::string_view direcao,
                      AcrescentaMarcadorWhere regra)
{
    db::Query q("Q");
    q.sql().setText(texto);
    ReescreveOrdenacao(q.sql(), campo, direcao, regra);
    return q.sql().text();
}

struct CasoOrdenacao
{
    const char* nome;
    std::string texto;
    AcrescentaMarcadorWhere regra;
    std::string_view direcao;
    std::string esperado;
};

class Ordenacao : public ::testing::TestWithParam<CasoOrdenacao>
{
};

TEST_P(Ordenacao, RewritesOnlyTheOrderPart)
{
    const CasoOrdenacao& c = GetParam();
    EXPECT_EQ(reescrita(c.texto, "NOME", c.direcao, c.regra), c.esperado);
}

using R = AcrescentaMarcadorWhere;

INSTANTIATE_TEST_SUITE_P(
    Casos, Ordenacao,
    ::testing::Values(
        CasoOrdenacao{"no_markers_list_rule", "SELECT * FROM T", R::SeOTextoNaoTemWhere, "",
                      "SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                      "ORDER BY \"NOME\""},
        CasoOrdenacao{"second_click_replaces_order_lines",
                      "SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                      "ORDER BY \"CODIGO\"",
                      R::SeOTextoNaoTemWhere, "DESC",
                      "SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                      "ORDER BY \"NOME\" DESC"},
        CasoOrdenacao{"filter_between_markers_survives",
                      "SELECT * FROM T\n/* Clausula WHERE */\nWHERE  \"A\" = 1\n"
                      "/* Clausula ORDER BY */\nORDER BY 1",
                      R::SeNaoHaviaOrderBy, "",
                      "SELECT * FROM T\n/* Clausula WHERE */\nWHERE  \"A\" = 1\n"
                      "/* Clausula ORDER BY */\nORDER BY \"NOME\""},
        CasoOrdenacao{"editor_rule_appends_where_when_no_order_marker",
                      "SELECT * FROM T\n/* Clausula WHERE */\nWHERE X = 1",
                      R::SeNaoHaviaOrderBy, "",
                      "SELECT * FROM T\n/* Clausula WHERE */\nWHERE X = 1\n"
                      "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"NOME\""},
        CasoOrdenacao{"list_rule_keeps_single_where_marker",
                      "SELECT * FROM T\n/* Clausula WHERE */\nWHERE X = 1",
                      R::SeOTextoNaoTemWhere, "ASC",
                      "SELECT * FROM T\n/* Clausula WHERE */\nWHERE X = 1\n"
                      "/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC"},
        CasoOrdenacao{"marker_on_first_line_is_not_an_order_line",
                      "SELECT * FROM T /* Clausula ORDER BY */", R::SeNaoHaviaOrderBy, "",
                      "SELECT * FROM T /* Clausula ORDER BY */\n/* Clausula WHERE */\n"
                      "/* Clausula ORDER BY */\nORDER BY \"NOME\""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Ordenacao, QuotesTheFieldName)
{
    EXPECT_EQ(reescrita("SELECT 1 \"a\"\"b\" FROM DUAL", "a\"b", "", R::SeNaoHaviaOrderBy),
              "SELECT 1 \"a\"\"b\" FROM DUAL\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
              "ORDER BY \"a\"\"b\"");
}

TEST(Ordenacao, KeepsParameterValuesAndClosesOnce)
{
    db::Query q("Q");
    q.sql().setText("SELECT * FROM T WHERE A = :EMPRESA");
    q.paramByName("EMPRESA").setAsFloat(12);
    ReescreveOrdenacao(q.sql(), "A", "", R::SeOTextoNaoTemWhere);
    EXPECT_EQ(q.paramByName("EMPRESA").asFloat(), 12);

    // A query closes (and parses its parameters again) on every change of its text: the
    // rewrite is one change, whatever number of lines it removes and adds.
    int mudancas = 0;
    db::SqlLines sql([&mudancas] { ++mudancas; });
    sql.setText("SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"B\"");
    mudancas = 0;
    ReescreveOrdenacao(sql, "A", "DESC", R::SeOTextoNaoTemWhere);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(sql.text(), "SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
                          "ORDER BY \"A\" DESC");
}

TEST(Quoting, DoublesTheQuoteOfItsKindOnly)
{
    EXPECT_EQ(LiteralSql("x' OR '1'='1"), "'x'' OR ''1''=''1'");
    EXPECT_EQ(LiteralSql("a\"b"), "'a\"b'");
    EXPECT_EQ(LiteralSql(""), "''");
    EXPECT_EQ(IdentificadorSql("Código"), "\"Código\"");
    EXPECT_EQ(IdentificadorSql("x\" FROM dual --"), "\"x\"\" FROM dual --\"");
}

} // namespace
