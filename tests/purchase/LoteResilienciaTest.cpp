// The batch screens among other sessions and failing reads: an open batch list blocks nobody
// (while it sits idle, another session writes every table its queries read, the request query
// that scrolling opened included), and a request grid whose reread fails after adding, changing
// or deleting a request shows the error and keeps the host running.

#include "SolicitacaoCompraLoteTeste.h"

#include "FailingReads.h"
#include "ui/core/Guarded.h"
#include "ui/controls/SpeedButton.h"

#include <optional>

using loteteste::LoteTest;

namespace {

class ListaOciosa : public LoteTest
{
protected:
    // Runs `sql` on a session of its own that waits 300 ms at most for a lock; its message,
    // "" when it wrote.
    std::string escreveNoutraSessao(const std::string& sql)
    {
        erpdb_session* outra = erp.open("TESTE");
        sqlite3_busy_timeout(static_cast<sqlite3*>(erpdb_native(outra)), 300);
        return erpdb_exec(outra, sql.c_str()) == 0 ? "" : erpdb_errmsg(outra);
    }

    void escreveEmTudoQueALeu()
    {
        const char* const escritas[] = {
            "UPDATE korta_mat.SOLICITACAO_COMPRA SET USO_INTERNO = 'OUTRA SESSAO'",
            "UPDATE korta_mat.SOLICITACAO_LOTE SET DESCRICAO = 'OUTRA SESSAO'",
            "UPDATE korta_mat.MATERIAL SET NOME = 'OUTRA SESSAO' WHERE CODIGO_MATERIAL = 100",
            "UPDATE korta_fis.EMPRESA SET RAZAO_SOCIAL = 'OUTRA SESSAO' WHERE CODIGO_EMPRESA = 2",
            "UPDATE korta_ger.OBJETO_CUSTO SET DESCRICAO = 'OUTRA SESSAO'",
            "UPDATE korta_rh.FUNCIONARIO SET NOME = 'OUTRA SESSAO' WHERE CODIGO_FUNCIONARIO = 8",
            "UPDATE korta_mat.ALMOXARIFADO SET NOME = 'OUTRA SESSAO' WHERE CODIGO_ALMOXARIFADO = 10",
        };
        for (const char* sql : escritas)
            EXPECT_EQ(escreveNoutraSessao(sql), "") << sql;
    }
};

TEST_F(ListaOciosa, AnIdleBatchListLetsAnotherSessionWriteWhateverRowIsCurrent)
{
    givenLote(1, "LOTE");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    // The newest row is a single request: showing the list makes it current, and scrolling
    // to it opens the request's own query.
    givenSolicitacao({.aprovado = "P"});
    auto* lista = abreLista();
    ASSERT_EQ(lista->MainTable.fieldByName("ORIGEM").asText(), "P");
    ASSERT_TRUE(lista->Q_SolicitacaoCompraPadrao.isActive());
    ASSERT_FALSE(lista->Q_SolicitacaoCompraPadrao.isEmpty());
    ui::Application::processMessages();
    escreveEmTudoQueALeu();

    // The same after the user moves to the batch and back, and after F9 runs the list again.
    ASSERT_TRUE(posicionaLote(*lista, 1));
    ui::Application::processMessages();
    escreveEmTudoQueALeu();
    lista->MainTable.first();
    lista->B_Localiza->click();
    ui::Application::processMessages();
    escreveEmTudoQueALeu();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LoteTest, AFailingRereadOfTheRequestsReachesTheErrorDialogAndTheScreenGoesOn)
{
    givenLote(1, "LOTE");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    auto* lista = abreLista();
    ASSERT_TRUE(posicionaLote(*lista, 1));
    std::optional<testsupport::FailingReads> falha;
    int falhas = 0;
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        // The user request detail opens for the new request and is left without saving;
        // meanwhile reading the requests starts failing.
        dialogs.onModal([&](ui::Form& u) {
            falha.emplace(erp.native(), "SOLICITACAO_COMPRA");
            u.close();
        });
        ui::guarded([&] { d.btnAdicionarSolicitacao->click(); });
        falhas = falha ? falha->failures() : 0;
        falha.reset();
        EXPECT_FALSE(errors.empty()) << "the failed reread reaches the error handler";
        // The fault gone, the screen still works: the grid reads its request again.
        errors.clear();
        dialogs.onModal([](ui::Form& u) { u.close(); });
        ui::guarded([&] { d.btnModificaSolicitacao->click(); });
        EXPECT_TRUE(errors.empty()) << errors.front();
        d.close();
    });
    ui::guarded([&] { lista->B_Altera->click(); });
    EXPECT_GT(falhas, 0);
}

} // namespace
