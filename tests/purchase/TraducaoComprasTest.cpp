// The purchase screens follow the session's language as the framework's screens do: their own
// captions, bands, columns, hints and the texts they compose switch with the dispatcher, while
// they are open; a text with no translation keeps its Portuguese.

#include "SolicitacaoCompraLoteTeste.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

using namespace loteteste;

namespace {

// Compares captions and one hint of the batch list and batch detail with fixed texts while the
// dispatcher's active language changes. The first test switches language on a list that is already
// open. The second sets English before the list is built, then switches twice more inside the
// modal detail. The fixture adds nothing of its own to LoteTest.
class TraducaoComprasTest : public LoteTest
{
};

TEST_F(TraducaoComprasTest, TheBatchListSwitchesItsOwnAndItsBaseFormsTextsWhileOpen)
{
    givenLote(1, "CIMENTO");
    TF_SolicitacaoCompraLote* lista = abreLista();
    // Finds the column by its field name, which stays the same while the caption under test
    // changes.
    auto coluna = [&](const char* campo) {
        return lista->cxGridPrincipalDBBandedTableView1->columnByFieldName(campo);
    };
    struct Caso
    {
        int idioma;
        const char* tela;
        const char* aprovadas;
        const char* banda;
        const char* colunaNumero;
        const char* novo; // the base form's button
    };
    // Portuguese comes last, so its row checks a switch back from Spanish on the same open form.
    const Caso casos[] = {
        {3, "Purchase Request", "Approved", "Related Requests", "Request No.", "&New"},
        {2, "Solicitud de Compra", "Aprobadas", "Solicitudes Relacionadas", "Nº Solicitud",
         "&Nuevo"},
        {1, "Solicitação de Compra", "Aprovadas", "Solicitações Relacionadas", "Nº Solicitação",
         "&Novo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma);
        dispatcher.setActiveLanguage(c.idioma);
        EXPECT_EQ(lista->caption(), QString::fromUtf8(c.tela));
        EXPECT_EQ(lista->chkAprovadas->caption(), QString::fromUtf8(c.aprovadas));
        EXPECT_EQ(lista->bandRelacionadas->caption(), QString::fromUtf8(c.banda));
        EXPECT_EQ(coluna("NUMERO_SOLICITACAO")->caption(), QString::fromUtf8(c.colunaNumero));
        EXPECT_EQ(lista->B_Novo->caption(), QString::fromUtf8(c.novo));
    }
}

TEST_F(TraducaoComprasTest, TheBatchDetailOpensInTheSessionsLanguageWithItsComposedCaptions)
{
    givenLote(1, "CIMENTO");
    givenSolicitacao({.lote = 1, .aprovado = "S"});
    // Set before the list and detail exist, so the English captions below come from opening, not
    // from a switch.
    dispatcher.setActiveLanguage(3);
    auto* lista = abreLista();
    ASSERT_TRUE(posicionaLote(*lista, 1));
    bool aberta = false;
    // Registered before the click because the detail is modal: these checks run while click() has
    // not yet returned.
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        aberta = true;
        EXPECT_EQ(d.lblAlmoxarifado->caption(), "Warehouse");
        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Close"); // composed from the batch's state
        EXPECT_EQ(d.btnFecharReabrir->toolTip(), "Close/Reopen Request");
        EXPECT_EQ(d.cxGridSolicitacaoDBTableView1->columnByFieldName("CODIGO_MATERIAL")->caption(),
                  "Code");
        dispatcher.setActiveLanguage(2);
        EXPECT_EQ(d.lblAlmoxarifado->caption(), QString::fromUtf8("Almacén"));
        EXPECT_EQ(d.btnVisualizarRelatorio->caption(), "&Ver Informe");
        dispatcher.setActiveLanguage(1);
        EXPECT_EQ(d.lblAlmoxarifado->caption(), "Almoxarifado");
        // Drops the open edit first and the cached changes next, so close() finds nothing pending.
        if (d.MainTable->state() != db::DataState::Browse)
            d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        d.close();
    });
    ui::guarded([&] { lista->B_Altera->click(); });
    // Without this flag, a click that opened no detail would skip the checks in the handler and
    // still pass.
    EXPECT_TRUE(aberta);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
