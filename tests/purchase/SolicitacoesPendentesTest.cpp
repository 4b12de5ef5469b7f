// The pending requests of a material: which requests each installation lists and with what
// quantity, the filters by company and warehouse, the footer sum and the toolbar.

#include "purchase/U_SolicitacoesPendentes.h"

#include "ScreenTest.h"
#include "SqlNumber.h"

#include "db/Variant.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Application.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"
#include "ui/i18n/LangDispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One purchase request as a test describes it. The defaults make it an approved, pending request
// dated 01/03/2024 in company 1 and warehouse 10, so a test names only what sets its case apart.
// Designated initializers must follow the order of the fields here, so a field moved or inserted
// out of turn stops the tests below from compiling.
struct Pedido
{
    // Has no default: it identifies the request within year 2024 and becomes its key in the map
    // that lista() returns.
    int numero;
    int empresa = 1;
    int almoxarifado = 10;
    const char* data = "01/03/2024";
    double quantidade = 1;
    // Must not be null, because given() puts it between quotes without a check, unlike dataBaixa,
    // where null becomes SQL NULL.
    const char* aprovado = "S";
    const char* dataBaixa = nullptr;
    bool itemCompra = false;
    int numeroProcesso = 0; // 0: no purchase process
};

// Seeds the master data once per test, then leaves each test to choose the write-off setting,
// insert requests with given() and read the result through lista() or the form itself.
class SolicitacoesPendentesTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'UM'), (2, "
             "'DOIS')");
        // Warehouses 10 and 11 belong to company 1 and 20 to company 2, which lets the filter test
        // tell a warehouse filter from a company filter.
        exec("INSERT INTO korta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES"
             " (10, 'CENTRAL', 1), (11, 'OBRA', 1), (20, 'FILIAL', 2)");
        exec("INSERT INTO korta_mat.familia (codigo_familia, nome) VALUES (1, 'FERRAGENS')");
        exec("INSERT INTO korta_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (1, 1, "
             "'PREGOS')");
        exec("INSERT INTO korta_mat.material (codigo_material, nome, codigo_familia, codigo_grupo)"
             " VALUES (100, 'PREGO 18X27', 1, 1), (200, 'PARAFUSO', 1, 1)");
        exec("INSERT INTO korta_mat.estoque (codigo_material, codigo_almoxarifado) VALUES"
             " (100, 10), (100, 11), (100, 20), (200, 10)");
        // Order 2024/77 is what makes a request with numeroProcesso 77 count as ordered; 78 has no
        // order behind it.
        exec("INSERT INTO korta_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra,"
             " codigo_empresa, data_emissao) VALUES (2024, 77, 1, "
             "to_date('02/03/2024','dd/mm/yyyy'))");
        // Item 1 is the row that given() points to when itemCompra is true, so its id must stay in
        // step with the literal there.
        exec("INSERT INTO korta_mat.item_ordem_compra (id_item_compra, ano_ordem_compra,"
             " numero_ordem_compra, codigo_material, quantidade, valor_unitario) VALUES (1, 2024, "
             "77, 100, 1, 1)");
        tela = ui::createForm<TF_SolicitacoesPendentes>(nullptr);
    }
    void TearDown() override { tela->free(); }

    // The update has no WHERE clause, so it sets every configuration row. It has to run before
    // lista(), whose result depends on the setting.
    void baixaEmUso(bool sim)
    {
        exec(std::string("UPDATE korta.config_korta SET utiliza_baixa_solicit_compra = ") +
             (sim ? "1" : "0"));
    }

    // Inserts the request under year 2024. The process year and number are written together or are
    // both null, so a process never has only half its key.
    void given(const Pedido& p, int material = 100)
    {
        // Both branches yield std::string, so a null date can be joined into the SQL as a bare
        // NULL, without quotes.
        auto data = [](const char* d) {
            return d ? "to_date('" + std::string(d) + "','dd/mm/yyyy')" : std::string("NULL");
        };
        exec("INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
             " codigo_empresa, data, codigo_material, quantidade, codigo_almoxarifado, aprovado,"
             " data_baixa, id_item_compra, ano_processo, numero_processo) VALUES (2024, " +
             std::to_string(p.numero) + ", " + std::to_string(p.empresa) + ", " + data(p.data) +
             ", " + std::to_string(material) + ", " + testsupport::sqlNumber(p.quantidade) + ", " +
             std::to_string(p.almoxarifado) + ", '" + p.aprovado + "', " + data(p.dataBaixa) +
             ", " + (p.itemCompra ? "1" : "NULL") + ", " +
             (p.numeroProcesso ? "2024, " + std::to_string(p.numeroProcesso) : "NULL, NULL") + ")");
    }

    // Lists the requests pending for material 100 as seen from request 2024/1 of 03/03/2024.
    std::map<int, double> lista(double empresa = 1, double almoxarifado = 10)
    {
        // The base date carries a time of day, while the requests hold plain dates. A write-off
        // dated 03/03/2024 therefore falls before 17:45 of that same day.
        tela->atualiza_Grid(100, empresa, almoxarifado, db::parseDateTime("03/03/2024 17:45:00"),
                            2024, 1);
        // Keyed by request number, so the order of the rows is lost and a repeated number would
        // show once. Tests that care about order read the query directly.
        std::map<int, double> out;
        db::Query& q = tela->Q_SolicitacoesPendentes;
        for (q.first(); !q.eof(); q.next())
            out[static_cast<int>(q.fieldByName("NUMERO_SOLICITACAO").asInteger())] =
                q.fieldByName("QUANTIDADE").asFloat();
        return out;
    }

    TF_SolicitacoesPendentes* tela = nullptr;
};

using Lista = std::map<int, double>;

} // namespace

// A write-off changes the quantity, not the presence of the row: request 4, written off on the
// base date, stays listed with 0, while request 3, written off a day later, keeps its 5. Refused
// requests, purchase items, later dates and other materials are missing altogether.
TEST_F(SolicitacoesPendentesTest, WithWriteOffARequestWrittenOffByTheBaseDateCountsZero)
{
    baixaEmUso(true);
    given({.numero = 1, .quantidade = 3});                            // the request shown
    given({.numero = 2, .quantidade = 10});                           // pending
    given({.numero = 3, .quantidade = 5, .dataBaixa = "04/03/2024"}); // written off later
    given({.numero = 4, .quantidade = 7, .dataBaixa = "03/03/2024"}); // written off that day
    given({.numero = 5, .quantidade = 2, .aprovado = "P"});           // awaiting approval
    given({.numero = 6, .quantidade = 9, .aprovado = "N"});           // refused
    given({.numero = 7, .quantidade = 4, .itemCompra = true});        // already a purchase item
    given({.numero = 8, .data = "04/03/2024", .quantidade = 6});      // after the base date
    given({.numero = 9, .quantidade = 8, .numeroProcesso = 77});      // in an order: still counts
    given({.numero = 10, .quantidade = 11}, 200);                     // another material

    EXPECT_EQ(lista(), (Lista{{1, 3}, {2, 10}, {3, 5}, {4, 0}, {5, 2}, {9, 8}}));
}

// Here request 1, the one passed to atualiza_Grid as 2024/1, disappears, and so does request 4,
// because order 2024/77 exists for its process. Request 5 stays, as no order 78 was seeded, and
// request 3 keeps its full 5 despite the earlier write-off date.
TEST_F(SolicitacoesPendentesTest, WithoutWriteOffTheRequestShownAndOrderedOnesAreLeftOut)
{
    baixaEmUso(false);
    given({.numero = 1, .quantidade = 3});
    given({.numero = 2, .quantidade = 10});
    given({.numero = 3, .quantidade = 5, .dataBaixa = "02/03/2024"}); // write-off ignored
    given({.numero = 4, .quantidade = 8, .numeroProcesso = 77});      // its process is order 77
    given({.numero = 5, .quantidade = 4, .numeroProcesso = 78});      // process without order
    given({.numero = 6, .quantidade = 9, .aprovado = "N"});
    given({.numero = 7, .quantidade = 4, .itemCompra = true});
    given({.numero = 8, .data = "04/03/2024", .quantidade = 6});

    EXPECT_EQ(lista(), (Lista{{2, 10}, {3, 5}, {5, 4}}));
}

TEST_F(SolicitacoesPendentesTest, CompanyAndWarehouseZeroMeanAll)
{
    for (bool baixa : {true, false}) {
        SCOPED_TRACE(baixa ? "with write-off" : "without write-off");
        // The second pass inserts numbers 2 to 4 again, so the rows of the first pass have to go.
        exec("DELETE FROM korta_mat.solicitacao_compra");
        baixaEmUso(baixa);
        given({.numero = 2, .quantidade = 10});
        given({.numero = 3, .almoxarifado = 11, .quantidade = 5});
        given({.numero = 4, .empresa = 2, .almoxarifado = 20, .quantidade = 7});

        EXPECT_EQ(lista(1, 10), (Lista{{2, 10}}));
        EXPECT_EQ(lista(1, 0), (Lista{{2, 10}, {3, 5}}));
        // With both filters at zero, request 4 of company 2 joins the list; with company 1 and
        // warehouse zero, only warehouse 11 was added.
        EXPECT_EQ(lista(0, 0), (Lista{{2, 10}, {3, 5}, {4, 7}}));
    }
}

TEST_F(SolicitacoesPendentesTest, RowsComeByCompanyDateAndNumberWithTheirDisplayFormat)
{
    baixaEmUso(true);
    // Inserted out of order on purpose: all three share company 1, so the date puts 4 first, and
    // the number then puts 3 before 5.
    given({.numero = 5, .data = "02/03/2024", .quantidade = 1234.5});
    given({.numero = 3, .data = "02/03/2024", .quantidade = 2});
    given({.numero = 4, .data = "01/03/2024", .quantidade = 0.25});
    lista(0, 0);
    lista(0, 0); // the format holds after every opening, not only the first

    db::Query& q = tela->Q_SolicitacoesPendentes;
    std::vector<std::string> linhas;
    for (q.first(); !q.eof(); q.next())
        linhas.push_back(q.fieldByName("DATA").displayText() + " " +
                         q.fieldByName("NUMERO_SOLICITACAO").asText() + " " +
                         q.fieldByName("QUANTIDADE").displayText());
    // The text is compared as displayed: a comma for decimals, a point for thousands and always
    // two places, so 2 reads 2,00 and 1234.5 reads 1.234,50.
    EXPECT_EQ(linhas, (std::vector<std::string>{"01/03/2024 4 0,25", "02/03/2024 3 2,00",
                                                "02/03/2024 5 1.234,50"}));
}

TEST_F(SolicitacoesPendentesTest, TheFooterSumsTheListedQuantities)
{
    baixaEmUso(true);
    given({.numero = 2, .quantidade = 1000});
    given({.numero = 3, .quantidade = 234.5});
    // Written off before the base date, so it is listed with 0 and adds nothing: 1000 + 234.5 + 0
    // gives 1.234,50, not 1.243,50.
    given({.numero = 4, .quantidade = 9, .dataBaixa = "01/03/2024"});
    lista();
    tela->show();

    auto* view = tela->cxGrid1DBTableView1;
    // The leading space is part of the expected footer text.
    EXPECT_EQ(view->footerText(*tela->cxGrid1DBTableView1QUANTIDADE), QString(" 1.234,50"));
}

TEST_F(SolicitacoesPendentesTest, OnlyTheCloseButtonIsLeftOnTheToolbar)
{
    tela->show();
    EXPECT_EQ(tela->caption(), QString("Solicitações Pendentes"));
    EXPECT_TRUE(tela->B_Sair->isVisible());
    // The button's name is added to the failure message, since the loop would otherwise not tell
    // which one was still visible.
    for (ui::SpeedButton* b : {tela->B_Localiza, tela->b_detalhe, tela->b_imprime, tela->b_grafico})
        EXPECT_FALSE(b->isVisible()) << b->name();
    std::vector<QString> titulos;
    for (ui::GridColumn* c : tela->cxGrid1DBTableView1->columns()) {
        titulos.push_back(c->caption());
        EXPECT_EQ(c->headerAlignment(), Qt::AlignCenter);
    }
    // Compares the captions in column order, so adding, removing or moving a column fails here
    // too.
    EXPECT_EQ(titulos, (std::vector<QString>{"Empresa", "Data", "Ano", "Número", "Quantidade"}));
    EXPECT_FALSE(tela->cxGrid1DBTableView1->isEditing());
}
