// The look of the purchase grids: the batch detail's request grid wears the "Default" style
// sheet of the list (alternate rows, header colour, Verdana 8), and the list's bands have their
// widths and the three header styles of their own.

#include "FechamentoTeste.h"

#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"

#include "ui/core/Application.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"
#include "ui/i18n/LangDispatcher.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <memory>

using namespace fechamentoteste;

namespace {

// Checks the widths, colours and fonts of the purchase grids on a real list form that is built
// fresh for each test. The tests read the grid site's palette, font and header and the list's band
// objects, and compare them with literal values, so a deliberate change of style has to be
// repeated here. larguraMostrada turns a field name into the width on screen, which lets a test
// add up the columns of a band. The form is created after the base fixture's SetUp and destroyed
// before its TearDown.
class EstilosGradeTest : public FechamentoTest
{
protected:
    void SetUp() override
    {
        FechamentoTest::SetUp();
        lista.reset(ui::createForm<TF_SolicitacaoCompraLote>(nullptr));
    }
    void TearDown() override
    {
        lista.reset();
        FechamentoTest::TearDown();
    }
    ui::Application app;
    ui::LangDispatcher dispatcher;
    ui::ScriptedDialogs dialogos;
    std::unique_ptr<TF_SolicitacaoCompraLote> lista;
};

// Finds the column bound to the field and uses its index in the view as the header section to
// measure. Returns -1 when no column has that field, so a missing column spoils a sum instead of
// passing as zero.
int larguraMostrada(ui::Grid* grade, const char* campo)
{
    ui::GridSite* site = grade->site();
    const auto& colunas = grade->activeView()->columns();
    for (std::size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i]->fieldName() == campo)
            return site->horizontalHeader()->sectionSize(static_cast<int>(i));
    return -1;
}

} // namespace

// Regression: the request grid of the batch detail was left with the toolkit's look.
TEST_F(EstilosGradeTest, TheBatchDetailsRequestGridWearsTheDefaultStyleSheet)
{
    ui::GridSite* site = lista->detalhe()->cxGridSolicitacao->site();
    EXPECT_TRUE(site->alternatingRowColors());
    // Base and AlternateBase are the two row colours that alternate once alternatingRowColors is
    // on, so both are checked.
    EXPECT_EQ(site->palette().color(QPalette::Base), QColor(0xF1, 0xF0, 0xED));
    EXPECT_EQ(site->palette().color(QPalette::AlternateBase), QColor(Qt::white));
    EXPECT_EQ(site->palette().color(QPalette::Highlight), QColor(0x0A, 0x24, 0x6A));
    EXPECT_EQ(site->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(site->font().pointSize(), 8);
    EXPECT_TRUE(site->horizontalHeader()->styleSheet().contains(QStringLiteral("#dedebc")))
        << site->horizontalHeader()->styleSheet().toStdString();
}

// Regression: the bands had no width and no header style of their own.
TEST_F(EstilosGradeTest, TheListsBandsHaveTheirWidthsAndHeaderStyles)
{
    struct Caso
    {
        ui::GridBand* banda;
        int largura;
        bool estiloProprio;
        // Has to name the fields whose columns make up the band, because their widths are summed
        // and compared with largura.
        std::vector<const char*> campos;
    };
    const Caso casos[] = {
        {lista->bandSolicitacao,
         1062,
         false,
         {"CODIGO_EMPRESA", "CHAVE_SOLICITACAO", "ANO_SOLICITACAO", "NUMERO_SOLICITACAO",
          "DATA_SOLICITACAO", "DESCRICAO", "DESC_ORIGEM", "DESC_TIPO", "MATERIAIS"}},
        {lista->bandFechamento, 300, true, {"DATA_FECHAMENTO", "USUARIO_FECHAMENTO"}},
        {lista->bandAprovacao, 300, true, {"DATA_APROVACAO", "USUARIO_APROVACAO"}},
        {lista->bandRelacionadas,
         599,
         true,
         {"QUANTIDADE_SOLICITACAO", "AGUARDANDO_APROVACAO", "APROVADAS", "REPROVADAS",
          "EM_COMPRAS", "COMPRADAS"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.banda->caption().toStdString());
        EXPECT_EQ(caso.banda->width(), caso.largura);
        // Example: for bandFechamento the two date and user columns must add up to 300. If one
        // were not found it would add -1 and the total would miss 300.
        int soma = 0;
        for (const char* campo : caso.campos)
            soma += larguraMostrada(lista->cxGridPrincipal, campo);
        EXPECT_EQ(soma, caso.largura) << "the visible columns fill the band";
        if (caso.estiloProprio) {
            EXPECT_EQ(caso.banda->headerColor, QColor(0xD4, 0xD0, 0xC8));
            EXPECT_EQ(caso.banda->headerTextColor, QColor(Qt::black));
            // ASSERT rather than EXPECT, because the next lines dereference the optional. A
            // failure here ends the test, and the bands after this one are not checked.
            ASSERT_TRUE(caso.banda->headerFont.has_value());
            EXPECT_EQ(caso.banda->headerFont->family(), QStringLiteral("Verdana"));
            EXPECT_EQ(caso.banda->headerFont->pointSize(), 8);
        } else {
            EXPECT_FALSE(caso.banda->headerFont.has_value()) << "the sheet's Tahoma 10";
        }
    }
}
