// The views the purchase screens read.

#include "ErpdbFixture.h"

#include <set>

using namespace erpdbtest;

// Reads the purchase views and DUAL on small, known data and compares columns, values and declared
// types. SetUp provides two companies, warehouse 10, batch 1 and material 100, which belongs to
// family 3 and group 4 and is measured in PC. The tests add requests, orders and service orders on
// top and then select from the views as a screen would. Row comparisons work on text, with NULL
// shown as "<null>".
class ErpdbViews : public ErpdbTest
{
protected:
    void SetUp() override
    {
        ErpdbTest::SetUp();
        givenCompany(1);
        givenCompany(2);
        givenWarehouse(10, 1);
        givenMaterial(100, 3, 4, 10, "PC");
        givenBatch(1, 1, day(10, 3, 2024));
    }
};

TEST_F(ErpdbViews, RequestViewsHaveEveryColumnTheScreensName)
{
    // Both views are held to this one list. The sets must be equal, so a missing column fails and
    // so does an additional one; the order of the columns is not checked.
    std::set<std::string> expected = {"ID_SOLICITACAO_COMPRA",
                                      "ANO_SOLICITACAO",
                                      "NUMERO_SOLICITACAO",
                                      "ID_SOLICITACAO_LOTE",
                                      "ORIGEM",
                                      "CODIGO_EMPRESA",
                                      "DATA",
                                      "CODIGO_MATERIAL",
                                      "QUANTIDADE",
                                      "CODIGO_UNIDADE_MEDIDA",
                                      "MARCA",
                                      "PREVISAO_ENTREGA",
                                      "TIPO",
                                      "FORMA",
                                      "CODIGO_OBJETO_CUSTO_ORCAMENTO",
                                      "CODIGO_OBJETO_CUSTO",
                                      "CODIGO_EMPENHO",
                                      "CODIGO_FUNCIONARIO",
                                      "CODIGO_ALMOXARIFADO",
                                      "SEQUENCIAL_ORDEM_SERVICO",
                                      "PRIORIDADE",
                                      "USO_INTERNO",
                                      "OBSERVACAO",
                                      "CODIGO_USUARIO",
                                      "APROVADO",
                                      "DATA_APROVACAO",
                                      "AUTORIZANTE",
                                      "ANO_PROCESSO",
                                      "NUMERO_PROCESSO",
                                      "DATA_BAIXA",
                                      "ID_ITEM_COMPRA",
                                      "MATERIAL",
                                      "CODIGO_FAMILIA",
                                      "FAMILIA",
                                      "CODIGO_GRUPO",
                                      "GRUPO",
                                      "UNIDADE_MEDIDA",
                                      "ORDEM_COMPRA",
                                      "DESCRICAO_ORDEM_SERVICO"};
    for (const char* view : {"V_SOLICITACAO_COMPRA_USUARIO", "V_SOLICITACAO_COMPRA_ABERTO"}) {
        std::set<std::string> columns;
        // The second argument names the schema to look in, because the views belong to the
        // attached database korta_mat and not to main.
        for (const auto& r :
             rows(std::string("SELECT name FROM pragma_table_info('") + view + "', 'korta_mat')"))
            columns.insert(r[0]);
        EXPECT_EQ(columns, expected) << view;
    }
}

TEST_F(ErpdbViews, RequestViewNamesMaterialFamilyGroupUnitAndServiceOrder)
{
    givenServiceOrder(7001, 1, "TROCA DE ROLAMENTOS");
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "P", 1, 10);
    // Fills the two columns that the view turns into a unit name and a service order description.
    // It needs no WHERE, since the test has a single request.
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET CODIGO_UNIDADE_MEDIDA = 'PC', "
         "SEQUENCIAL_ORDEM_SERVICO = 7001");
    // The group's name carries both codes, 3.4, since group 4 is looked up within family 3.
    // ORDEM_COMPRA is "0" because no order item has taken the request.
    EXPECT_EQ(
        rows("SELECT MATERIAL, CODIGO_FAMILIA, FAMILIA, CODIGO_GRUPO, GRUPO, UNIDADE_MEDIDA, "
             "ORDEM_COMPRA, DESCRICAO_ORDEM_SERVICO FROM korta_mat.V_SOLICITACAO_COMPRA_USUARIO"),
        (std::vector<std::vector<std::string>>{{"MATERIAL 100", "3", "FAMILIA 3", "4", "GRUPO 3.4",
                                                "UNIDADE PC", "0", "TROCA DE ROLAMENTOS"}}));
}

TEST_F(ErpdbViews, PurchaseOrderIsZeroUntilAnOrderItemTakesTheRequest)
{
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "S");
    // Without an order item the view answers 0, never NULL, so a reader can compare the column
    // without handling a missing value.
    EXPECT_EQ(number("SELECT ORDEM_COMPRA FROM korta_mat.V_SOLICITACAO_COMPRA_USUARIO"), 0);
    givenOrder(2024, 812, 1, day(11, 3, 2024), 'A');
    givenOrderItem(55, 2024, 812, 100, 5, 0, 9.9);
    // Links the request to item 55. The view must then show 812, the number of the order the item
    // belongs to, and not the item's own id.
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET ID_ITEM_COMPRA = 55, ANO_PROCESSO = 2024, "
         "NUMERO_PROCESSO = 812");
    EXPECT_EQ(number("SELECT ORDEM_COMPRA FROM korta_mat.V_SOLICITACAO_COMPRA_USUARIO"), 812);
}

TEST_F(ErpdbViews, TheUsersViewShowsOnlyCompaniesTheUserMayWorkWith)
{
    givenWarehouse(20, 2);
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "S");
    givenRequest(2, 2, 100, day(10, 3, 2024), 5, "S");
    // Clears whatever companies the user had before granting company 2, so that request 1, of
    // company 1, must vanish from the user's view.
    exec("DELETE FROM korta.USUARIO_EMPRESA WHERE USERNAME = 'TESTE';"
         "INSERT INTO korta.USUARIO_EMPRESA VALUES ('TESTE', 2)");
    EXPECT_EQ(rows("SELECT NUMERO_SOLICITACAO FROM korta_mat.V_SOLICITACAO_COMPRA_USUARIO"),
              (std::vector<std::vector<std::string>>{{"2"}}));
    // The ABERTO view does not filter by the user's companies, so it still shows both requests.
    EXPECT_EQ(number("SELECT count(*) FROM korta_mat.V_SOLICITACAO_COMPRA_ABERTO"), 2);
}

TEST_F(ErpdbViews, DeclaredTypesReachTheDriverThroughTheViews)
{
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "S");
    sqlite3_stmt* stmt = nullptr;
    // The statement is prepared but never stepped, as declared types belong to the statement and
    // not to a row. SQLite reports one only for a result column that leads straight back to a
    // table column, also through a view. Wrapping such a column in an expression inside the view
    // would make its type NULL here.
    ASSERT_EQ(sqlite3_prepare_v2(db(),
                                 "SELECT s.DATA, s.QUANTIDADE, s.CODIGO_MATERIAL, s.MATERIAL, "
                                 "s.DATA_APROVACAO, s.ID_SOLICITACAO_COMPRA "
                                 "FROM korta_mat.V_SOLICITACAO_COMPRA_USUARIO s",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    // EXPECT_STREQ accepts a null pointer and reports it as a mismatch, so a lost type fails the
    // test instead of crashing it.
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 0), "DATE");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 1), "NUMBER(15,4)");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 2), "NUMBER(10)");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 3), "VARCHAR2(120)");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 4), "DATE");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 5), "INTEGER");
    sqlite3_finalize(stmt);
}

TEST_F(ErpdbViews, WarehouseViewListsActiveWarehousesWithCompanyAndCostObject)
{
    // Creates cost object 1040 before warehouse 11 refers to it.
    givenCostObject(1040);
    givenWarehouse(11, 1, 1040);
    // The last argument makes warehouse 12 inactive, so it must be absent from the list below.
    givenWarehouse(12, 1, 0, 0);
    // Warehouse 10 has no cost object and must still be listed, with NULL in that column; a view
    // that dropped warehouses without one would return a single row.
    EXPECT_EQ(rows("SELECT CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO "
                   "FROM korta_mat.V_ALMOXARIFADO ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"10", "ALMOX 10", "1", "<null>"},
                                                     {"11", "ALMOX 11", "1", "1040"}}));
}

TEST_F(ErpdbViews, DualHasOneRow)
{
    EXPECT_EQ(rows("SELECT * FROM DUAL"), (std::vector<std::vector<std::string>>{{"X"}}));
}
