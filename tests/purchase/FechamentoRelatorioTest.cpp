// The closing report: what Q_Relatorio selects, and what the PDF shows.

#include "FechamentoTeste.h"

#include "purchase/U_RelatorioFechamento.h"
#include "report/layout/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

using namespace fechamentoteste;

namespace {

// Closes each text line with a newline, so a searched phrase has to stand within one line of the
// page; words from two neighbouring lines can't join into a match.
std::string textoPagina(const report::Page& pagina)
{
    std::string out;
    for (const auto& linha : pagina.textLines())
        out += linha + "\n";
    return out;
}

// Collects the state of the page's check boxes in the order the layout placed them. Comparing the
// whole vector therefore also fixes how many boxes there are and which comes first.
std::vector<bool> caixas(const report::Page& pagina)
{
    std::vector<bool> marcadas;
    for (const auto& item : pagina.items)
        if (const auto* caixa = std::get_if<report::CheckItem>(&item))
            marcadas.push_back(caixa->checked);
    return marcadas;
}

// Counts only image items that hold a picture. An item with a null image stays out, so a result of
// 0 means that no picture is shown, not that the layout has no place for one.
int imagens(const report::Page& pagina)
{
    return static_cast<int>(std::count_if(pagina.items.begin(), pagina.items.end(), [](auto& i) {
        const auto* imagem = std::get_if<report::ImageItem>(&i);
        return imagem && !imagem->image.isNull();
    }));
}

// Adds nothing to FechamentoTest; it gives these tests a suite name of their own while they share
// its setup and builders.
class FechamentoRelatorioTest : public FechamentoTest
{
};

} // namespace

// Five requests go in and two come out: 1003 has no stock record, 1004 an inactive one, and 1005
// an active one in warehouse 20 while the request itself names warehouse 10.
TEST_F(FechamentoRelatorioTest, PrintsOnlyRequestsWithAnActiveStockRecordOrderedByMaterial)
{
    givenLote(1);
    // Material 300 is created first and has the lower request number, so the expected order 100,
    // 300 can't come from insertion or request order.
    givenMaterialCompleto(300, "ROLAMENTO 6205");
    givenMaterialCompleto(100, "CORREIA A-42");
    givenMaterial(200, "GRAXA SEM ESTOQUE"); // no stock record at all
    givenMaterial(400, "LUVA INATIVA");
    givenEstoque(400, 10, 0); // stock record, inactive
    givenAlmoxarifado(20, "ALMOX FILIAL");
    givenMaterial(500, "PARAFUSO DE OUTRO ALMOX", "Y", 20);
    givenEstoque(500, 20); // active, but not in the request's warehouse
    givenSolicitacao(1, 1001, 300, 4);
    givenSolicitacao(1, 1002, 100, 2);
    givenSolicitacao(1, 1003, 200, 1);
    givenSolicitacao(1, 1004, 400, 1);
    givenSolicitacao(1, 1005, 500, 1);

    RelatorioFechamento relatorio;
    relatorio.abreConsulta(1);
    auto& q = relatorio.Q_Relatorio();
    std::vector<long long> materiais;
    for (q.first(); !q.eof(); q.next())
        materiais.push_back(q.fieldByName("CODIGO_MATERIAL").asInteger());
    EXPECT_EQ(materiais, (std::vector<long long>{100, 300}));

    // The loop above left the cursor at the end, so it must go back to the first row before fields
    // are read.
    q.first();
    EXPECT_EQ(q.fieldByName("EMPRESA").asText(), "(1) METALURGICA EXEMPLO LTDA");
    EXPECT_EQ(q.fieldByName("NUMERO").asText(), "2024/1");
    // The first row is material 100, which was asked for by the second request, 1002.
    EXPECT_EQ(q.fieldByName("SOLICITACAO").asText(), "2024/1002");
    EXPECT_EQ(q.fieldByName("ALMOXARIFADO").asText(), "10 - ALMOX CENTRAL");
    EXPECT_EQ(q.fieldByName("SOLICITANTE").asText(), "5 - JOAO DA SILVA");
    // An entry of 10 less an issue of 3, both from givenMaterialCompleto.
    EXPECT_EQ(q.fieldByName("ESTOQUE_ATUAL").asFloat(), 7);
    // The issue is stored with a unit value of 0, so this also checks that issues don't pull the
    // average below the entry's 12.5.
    EXPECT_EQ(q.fieldByName("CUSTO_MEDIO").asFloat(), 12.5);
    EXPECT_EQ(q.fieldByName("PRECO_ULTIMA_COMPRA").asFloat(), 13.75);
}

// Regression: prices and costs of 10000 or more made the report statement fail.
TEST_F(FechamentoRelatorioTest, PricesAndCostsKeepTwoDecimalsRoundedAsOracleDoesWhateverTheirSize)
{
    struct Caso
    {
        const char* nome;
        double custo;
        double ultimaCompra;
        // What the query must return once rounded, as opposed to the raw amounts above that are
        // stored.
        double custoImpresso;
        double ultimaImpressa;
        const char* texto;
    };
    // The last case rounds up into an extra digit: 99999999999.9999 becomes 100000000000.00,
    // twelve digits before the decimal point, so the format must have room for more than the
    // stored value shows.
    const Caso casos[] = {
        {"price over 10000", 10.0, 12345.678, 10.0, 12345.68, "12.345,68"},
        {"cost over 10000", 12345.678, 1.0, 12345.68, 1.0, "12.345,68"},
        {"half a cent rounds up", 0.005, 0.005, 0.01, 0.01, "0,01"},
        {"largest price the ERP stores", 1.0, 99999999999.9999, 1.0, 100000000000.0,
         "100.000.000.000,00"},
    };
    // Codes rise with the position in casos and the report sorts by material, so row n of the
    // query belongs to case n. The reading loop below depends on this.
    int material = 100;
    givenLote(1);
    for (const auto& caso : casos) {
        givenMaterialCompleto(material, caso.nome, caso.custo, caso.ultimaCompra);
        givenSolicitacao(1, material, material, 1);
        ++material;
    }

    RelatorioFechamento relatorio;
    const db::Blob pdf = relatorio.geraPdf(1);
    // The query is read without a call to abreConsulta, so geraPdf must open it for the batch and
    // leave it open.
    auto& q = relatorio.Q_Relatorio();
    q.first();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_DOUBLE_EQ(q.fieldByName("CUSTO_MEDIO").asFloat(), caso.custoImpresso);
        EXPECT_DOUBLE_EQ(q.fieldByName("PRECO_ULTIMA_COMPRA").asFloat(), caso.ultimaImpressa);
        q.next();
    }
    const std::string texto = textoPdf(pdf, tmp);
    // The search covers the whole document and two cases share the text 12.345,68; the field
    // checks above are what tell the price from the cost.
    for (const auto& caso : casos)
        EXPECT_NE(texto.find(caso.texto), std::string::npos) << caso.nome << "\n" << texto;
}

TEST_F(FechamentoRelatorioTest, PdfShowsHeaderRequestsStockBoxAndFooter)
{
    // Type 1, priority 1 and an internal-use text that differs from the builder's default, so the
    // text found in the PDF must come from this batch.
    givenLote(7, 1, 1, "COMPRAR COM URGENCIA");
    givenMaterialCompleto(100, "CORREIA A-42");
    givenMaterialCompleto(300, "ROLAMENTO 6205");
    givenSolicitacao(7, 1001, 100, 2, "P", "PORTARIA");
    givenSolicitacao(7, 1002, 300, 4, "P", "BLINDADO");

    RelatorioFechamento relatorio;
    const db::Blob pdf = relatorio.geraPdf(7);
    // Five bytes are read next, so a shorter result has to end the test here.
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");

    // The -layout option pads columns with runs of spaces. Collapsing them lets a label and its
    // value, such as "Ordem Serviço 77", match whatever the gap between them.
    const std::string texto = comEspacosSimples(textoPdf(pdf, tmp));
    for (const char* esperado : {"Solicitação de Compra",
                                 "Chave:",
                                 "Empresa: (1) METALURGICA EXEMPLO LTDA",
                                 "Data: 04/03/2024",
                                 "Descrição: TROCA DO ROLAMENTO DA PRENSA",
                                 "Estoque",
                                 "Aplicação Direta",
                                 "Almoxarifado 10 - ALMOX CENTRAL",
                                 "Solicitante 5 - JOAO DA SILVA",
                                 "Ordem Serviço 77",
                                 "Prioridade Compra?",
                                 "Uso Interno COMPRAR COM URGENCIA",
                                 "Custo Médio",
                                 "Ult Compra",
                                 "Observação",
                                 "2024/1001",
                                 "2024/1002",
                                 "CORREIA A-42",
                                 "ROLAMENTO 6205",
                                 "UNIDADE",
                                 "PORTARIA",
                                 "BLINDADO",
                                 "Atual",
                                 "Mínimo",
                                 "Máximo",
                                 "Consumo",
                                 "Mês Atual",
                                 "Mês Anterior",
                                 "Solicitações Pendentes",
                                 "12,50",
                                 "13,75",
                                 "Usuário: TESTE",
                                 "Emissão:",
                                 "Pag. 1"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    // The header shows the service order's description, never the batch's own.
    EXPECT_EQ(texto.find("LOTE DE TESTE"), std::string::npos);
}

// Reads the boxes from the laid-out pages, where their state is a plain value, instead of from the
// PDF's text.
TEST_F(FechamentoRelatorioTest, CheckBoxesFollowTypeAndPriorityOfTheBatch)
{
    struct Caso
    {
        const char* nome;
        int tipo;
        int prioridade;
        std::vector<bool> caixas; // Estoque, Aplicação Direta, Prioridade
    };
    const Caso casos[] = {
        {"stock, normal", 1, 0, {true, false, false}},
        {"direct application, priority", 2, 1, {false, true, true}},
    };
    // One number serves as batch, material and request code. It rises with each case because the
    // rows of earlier cases stay in the database during the test.
    int lote = 1;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        givenLote(lote, caso.tipo, caso.prioridade);
        givenMaterialCompleto(lote, caso.nome);
        givenSolicitacao(lote, lote, lote, 1);
        RelatorioFechamento relatorio;
        relatorio.abreConsulta(lote);
        const report::Document documento = relatorio.Relatorio().layout();
        // Guards the access to pages[0] and makes sure that no boxes sit on a further page.
        ASSERT_EQ(documento.pageCount(), 1);
        EXPECT_EQ(caixas(documento.pages[0]), caso.caixas);
        ++lote;
    }
}

// Uses two report objects because the logo is kept per object: the first must go on showing what
// it read, the second must read the changed column.
TEST_F(FechamentoRelatorioTest, LogoIsReadOnceAndAnUnreadableLogoLeavesItEmpty)
{
    givenLote(1);
    givenMaterialCompleto(100, "CORREIA A-42");
    givenSolicitacao(1, 1001, 100, 2);

    RelatorioFechamento relatorio;
    relatorio.abreConsulta(1);
    // Proves that the logo prints at all; without this the 0 expected further down would say
    // nothing.
    EXPECT_EQ(imagens(relatorio.Relatorio().layout().pages.at(0)), 1);
    exec("UPDATE korta_fis.empresa SET logotipo = x'00010203' WHERE codigo_empresa = 1");
    // Same screen: the logo read on the first print stays.
    EXPECT_EQ(imagens(relatorio.Relatorio().layout().pages.at(0)), 1);

    RelatorioFechamento outraTela;
    outraTela.abreConsulta(1);
    // Kept in a variable because two checks use its page. The calls above can pass a page of a
    // temporary document, which lives until the end of the full expression.
    const report::Document semLogo = outraTela.Relatorio().layout();
    EXPECT_EQ(imagens(semLogo.pages.at(0)), 0);
    // A logo that can't be read must cost only the picture; the request rows still print.
    EXPECT_NE(textoPagina(semLogo.pages.at(0)).find("CORREIA A-42"), std::string::npos);
}

TEST_F(FechamentoRelatorioTest, ManyRequestsRepeatTheHeaderOnEveryNumberedPage)
{
    givenLote(1);
    // Nine rows are enough to spill over twice. How many fit on a page is up to the layout, so a
    // change in row height can alter the three pages expected below.
    for (int material = 1; material <= 9; ++material) {
        givenMaterialCompleto(material, "MATERIAL " + std::to_string(material));
        givenSolicitacao(1, 1000 + material, material, 1);
    }
    RelatorioFechamento relatorio;
    relatorio.abreConsulta(1);
    const report::Document documento = relatorio.Relatorio().layout();
    ASSERT_EQ(documento.pageCount(), 3);
    // Page numbers start at 1 and the vector at 0, hence n - 1 for the index.
    for (int n = 1; n <= 3; ++n) {
        const std::string texto = textoPagina(documento.pages[static_cast<std::size_t>(n - 1)]);
        EXPECT_NE(texto.find("Solicitação de Compra"), std::string::npos);
        EXPECT_NE(texto.find("Pag. " + std::to_string(n)), std::string::npos) << texto;
    }
    // The last material must reach the last page, which shows that rows aren't dropped at the page
    // breaks.
    EXPECT_NE(textoPagina(documento.pages[2]).find("MATERIAL 9"), std::string::npos);
}

// An empty query must still give a printed page with header and footer, not an empty file or an
// error.
TEST_F(FechamentoRelatorioTest, BatchWithoutPrintableRequestsGivesOnePageWithoutDetailRows)
{
    givenLote(1);
    // No givenEstoque follows, and that is what keeps the request out of the report.
    givenMaterial(200, "GRAXA SEM ESTOQUE");
    givenSolicitacao(1, 1001, 200, 1);

    RelatorioFechamento relatorio;
    const db::Blob pdf = relatorio.geraPdf(1);
    EXPECT_TRUE(relatorio.Q_Relatorio().isEmpty());
    const std::string texto = textoPdf(pdf, tmp);
    EXPECT_NE(texto.find("Solicitação de Compra"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Pag. 1"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("GRAXA"), std::string::npos);
    // pdftotext ends each page with a form feed. With one page the first and last positions are
    // the same; a second page would move them apart.
    EXPECT_EQ(texto.find('\f'), texto.rfind('\f')); // one page
}
