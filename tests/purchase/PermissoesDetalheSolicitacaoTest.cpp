// The user request detail for a user without insert, change or delete permission, and for an
// approved request: every road to a save (buttons' handlers, their menu items and shortcuts,
// the attachments' add, delete, description and send-to-supplier, the close question) against
// what a second session reads afterwards.

#include "DetalheComPastaTemp.h"

#include "ui/controls/MenuItem.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"

#include <filesystem>
#include <fstream>

using namespace detalhetest;

namespace {

void aciona(ui::SpeedButton* botao)
{
    // A road that does not look at the button's state: code calling its handler.
    ui::guarded([botao] {
        if (botao->onClick)
            botao->onClick(*botao);
    });
}

void aciona(ui::MenuItem* item)
{
    ui::guarded([item] { item->click(); });
}

class PermissoesDetalheTest : public DetalheComPastaTemp
{
protected:
    testsupport::TempDir origem;
};

struct Caso
{
    const char* nome;
    int noInsert, noUpdate, noDelete;
    bool excluiPergunta;
    std::string solicitacaoDepois; // OBSERVACAO of the request
    std::string anexo5Depois;      // OBSERVACAO/ENVIAR_FORNECEDOR of attachment 5
    std::string anexosDepois;      // how many attachments
};

const Caso kCasos[] = {
    {"NO_INSERT", 1, 0, 0, true, "MUDADA", "DESCRITA/0", "1"},
    {"NO_UPDATE", 0, 1, 0, false, "<null>", "ORIGINAL/1", "2"},
    {"NO_DELETE", 0, 0, 1, false, "MUDADA", "DESCRITA/0", "3"},
};

TEST_F(PermissoesDetalheTest, EachRoadLeavesWhatThePermissionsAllow)
{
    const auto arquivo = origem.path() / "orcamento novo.txt";
    std::ofstream(arquivo) << "conteudo";
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM korta_mat.solicitacao_compra_anexos");
        exec("DELETE FROM korta_mat.solicitacao_compra");
        exec("DELETE FROM korta.PERMISSAO_USUARIO");
        exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', " + std::to_string(c.noInsert) +
             ", " + std::to_string(c.noUpdate) + ", " + std::to_string(c.noDelete) + ")");
        dadaSolicitacao(1, 100, "", 0);
        exec("INSERT INTO korta_mat.solicitacao_compra_anexos (id_solicitacao_compra_anexos,"
             " ano_solicitacao, numero_solicitacao, nome_arquivo, anexo, enviar_fornecedor,"
             " observacao) VALUES (5, 2024, 1, 'orcamento.pdf', x'01', 1, 'ORIGINAL'),"
             " (6, 2024, 1, 'foto.png', x'02', 1, NULL)");
        Q.close();
        consultaPadrao(1);
        dialogs.clearMessages();
        quandoAbrir([&](Tela& t) {
            Q.fieldByName("OBSERVACAO").setAsText("MUDADA");
            t.Q_Anexos.fetchAll();
            // Description and send-to-supplier, as the grid writes them.
            ASSERT_TRUE(t.Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS", db::Variant(5)));
            ui::guarded([&] {
                t.Q_Anexos.edit();
                t.Q_Anexos.fieldByName("OBSERVACAO").setAsText("DESCRITA");
                t.Q_Anexos.post();
            });
            ui::guarded([&] {
                t.Q_Anexos.edit();
                t.Q_Anexos.fieldByName("ENVIAR_FORNECEDOR").setAsText("0");
            });
            if (t.Q_Anexos.state() != db::DataState::Browse)
                t.Q_Anexos.cancel();
            // Deleting attachment 6 by the menu item (Ctrl+Del).
            ASSERT_TRUE(t.Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS", db::Variant(6)));
            if (c.excluiPergunta)
                dialogs.answer(ui::mrYes);
            aciona(t.ExcluiAnexo1);
            EXPECT_EQ(dialogs.pendingAnswers(), 0u);
            // Adding a file by the menu item (Insert).
            if (!c.noInsert && !c.noUpdate)
                dialogs.answerFile(QString::fromStdString(arquivo.string()));
            aciona(t.AdicionaAnexo1);
            // Novo would save and insert another request.
            if (c.noInsert || c.noUpdate) {
                aciona(t.Novo1);
                aciona(t.B_Novo);
            }
            // Ctrl+S's item saves and closes.
            aciona(t.Grava1);
            t.B_Sair->click();
        });
        tela->AlteraRegistro(Q);
        ui::Application::processMessages();
        EXPECT_TRUE(errors.empty() || c.noUpdate) << errors.front();
        errors.clear();
        EXPECT_EQ(valor("SELECT ifnull(observacao, '<null>') FROM korta_mat.solicitacao_compra"),
                  c.solicitacaoDepois);
        EXPECT_EQ(valor("SELECT observacao || '/' || enviar_fornecedor FROM "
                        "korta_mat.solicitacao_compra_anexos WHERE "
                        "id_solicitacao_compra_anexos = 5"),
                  c.anexo5Depois);
        EXPECT_EQ(contagem("korta_mat.solicitacao_compra_anexos"), c.anexosDepois);
        EXPECT_EQ(contagem("korta_mat.solicitacao_compra"), "1");
        for (const auto& m : dialogs.messages())
            EXPECT_TRUE(m.text.startsWith(QStringLiteral("Usuário sem permissão")) ||
                        m.text == QStringLiteral("Deseja excluir o arquivo?"))
                << m.text.toStdString();
    }
}

// An approved request, of a batch or standard, "Aplicação Direta": showing leaves the service
// order and the quantity disabled, and no road saves it (Novo and Insert saved it, and for a
// batch request the checks on save rewrote its account and cost object; the close question
// saved a service order changed after showing re-enabled its edit).
TEST_F(PermissoesDetalheTest, AnApprovedRequestIsSavedByNoRoad)
{
    const char* const linha = "SELECT quantidade || '/' || ifnull(sequencial_ordem_servico, '-') "
                              "|| '/' || codigo_empenho || '/' || codigo_objeto_custo_orcamento "
                              "FROM korta_mat.solicitacao_compra";
    // No answer is queued: a close question would fail the test.
    for (const int lote : {1, 0}) {
        SCOPED_TRACE(lote ? "batch request" : "standard request");
        exec("DELETE FROM korta_mat.solicitacao_compra");
        dadaSolicitacao(2, 100,
                        "APROVADO='S';TIPO=2;CODIGO_EMPENHO=300;CODIGO_OBJETO_CUSTO_ORCAMENTO=50",
                        lote);
        Q.close();
        if (lote)
            consultaDoLote();
        else
            consultaPadrao(2);
        Q.first();
        const std::string antes = valor(linha);
        ASSERT_EQ(antes, "3/-/300/50");
        dialogs.clearMessages();
        quandoAbrir([&](Tela& t) {
            // Edits stay enabled and read-only; buttons are disabled.
            EXPECT_TRUE(t.edtOrdemServico->isReadOnly());
            EXPECT_FALSE(t.btnOrdemServico->isEnabled());
            EXPECT_TRUE(t.DBEdit3->isReadOnly());
            EXPECT_FALSE(t.B_Grava->isEnabled());
            EXPECT_FALSE(t.B_Novo->isEnabled());
            EXPECT_FALSE(t.Novo1->isEnabled());
            EXPECT_FALSE(t.Grava1->isEnabled());
            Q.fieldByName("QUANTIDADE").setAsInteger(77);
            Q.fieldByName("SEQUENCIAL_ORDEM_SERVICO").setAsInteger(900);
            aciona(t.Novo1);
            aciona(t.B_Novo);
            aciona(t.Grava1);
            aciona(t.B_Grava);
            ui::guarded([&] { t.Grava(); });
            aciona(t.AdicionaAnexo1);
            t.B_Sair->click();
        });
        tela->AlteraRegistro(Q);

        EXPECT_EQ(valor(linha), antes);
        EXPECT_EQ(contagem("korta_mat.solicitacao_compra"), "1");
        EXPECT_EQ(contagem("korta_mat.solicitacao_compra_anexos"), "0");
        ASSERT_FALSE(dialogs.messages().empty());
        for (const auto& m : dialogs.messages())
            EXPECT_EQ(m.text,
                      QStringLiteral("Solicitação de Compra aprovada não pode ser alterada."));
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace
