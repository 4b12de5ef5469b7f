// Permissions, a closed batch and the roads around disabled buttons in the batch list and the
// batch detail: for a user without insert, change or delete permission, every action (buttons
// clicked by code, their menu items and shortcuts, the grid's double click, closing) against
// what a second session reads afterwards; a closed batch's requests stay as they are.

#include "SolicitacaoCompraLoteTeste.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"

#include <sqlite3.h>

#include <functional>
#include <string>

using loteteste::LoteTest;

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

class PermissoesLoteTest : public LoteTest
{
protected:
    void SetUp() override
    {
        LoteTest::SetUp();
        // What a batch request needs to pass the checks on save.
        exec("INSERT INTO korta_mat.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, "
             "COMPRA) VALUES (1, 'COMPRA LIVRE', 0, 1)");
        exec("UPDATE korta_mat.MATERIAL SET CODIGO_IDENTIFICACAO = 1, DATA_VISTO = 40000, "
             "CODIGO_ALMOXARIFADO = 10");
        exec("UPDATE korta_mat.GRUPO SET CONTA_CONTABIL = 11302");
        exec("INSERT INTO korta_mat.GRUPO_USUARIO (USUARIO, CODIGO_FAMILIA, CODIGO_GRUPO, "
             "SOLICITA_COMPRA) VALUES ('TESTE', 1, 1, 1)");
        exec("INSERT INTO korta_mat.CONVERSAO_UNIDADE (CODIGO_MATERIAL, "
             "UNIDADE_MEDIDA_CONVERSAO, UNIDADE_DEFAULT) VALUES (100, 'UN', 1), (101, 'UN', 1)");
        exec("INSERT INTO korta_mat.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES "
             "(100, 10), (101, 10)");
        segunda = erp.open("TESTE");
    }

    // One value as the second session reads it ("" for none or NULL).
    std::string lido(const std::string& sql) const
    {
        const auto r = erp.rows(sql, segunda);
        return r.empty() || r.front() == "NULL" ? std::string() : r.front();
    }
    std::string solicitacoes() const
    {
        return lido("SELECT group_concat(CODIGO_MATERIAL || '/' || QUANTIDADE, ';') FROM (SELECT "
                    "* FROM korta_mat.SOLICITACAO_COMPRA ORDER BY NUMERO_SOLICITACAO)");
    }
    std::string lote() const
    {
        return lido("SELECT DESCRICAO || '/' || ifnull(USUARIO_FECHAMENTO, '-') FROM "
                    "korta_mat.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE = 1");
    }

    // Opens batch 1 from the list for change and runs `passo` while the detail is shown.
    void comLote(TF_SolicitacaoCompraLote* lista,
                 const std::function<void(TF_SolicitacaoCompraLoteDetalhe&)>& passo)
    {
        ASSERT_TRUE(posicionaLote(*lista, 1));
        dialogs.onModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
            passo(d);
            d.close();
        });
        ui::guarded([&] { lista->B_Altera->click(); });
    }
    TF_SolicitacaoCompraLote* lista()
    {
        auto* l = abreLista();
        l->chkIncompletas->setChecked(true);
        l->chkNaoAprovadas->setChecked(true);
        return l;
    }
    std::vector<QString> mensagens() const
    {
        std::vector<QString> t;
        for (const auto& m : dialogs.messages())
            t.push_back(m.text);
        return t;
    }

    static void duploClique(TF_SolicitacaoCompraLoteDetalhe& d)
    {
        ui::TableView& v = *d.cxGridSolicitacaoDBTableView1;
        ui::guarded([&] { v.onCellDblClick(v, 0, nullptr); });
    }

    erpdb_session* segunda = nullptr;
};

// One row per permission taken away: what each road leaves in the database.
struct Caso
{
    const char* nome;
    int noInsert, noUpdate, noDelete;
    bool alteraAbre;     // the double click opens the request for change
    bool incluiAbre;     // adding opens the user request detail
    bool excluiPergunta; // deleting asks (and deletes)
    std::string solicitacoesDepois;
    std::string loteDepois;
    int lotesDepois;
};

const Caso kCasos[] = {
    {"NO_INSERT", 1, 0, 0, true, false, true, "", "MUDADA/-", 1},
    {"NO_UPDATE", 0, 1, 0, false, false, false, "100/5", "LOTE/-", 1},
    {"NO_DELETE", 0, 0, 1, true, true, false, "101/4;100/77", "MUDADA/-", 1},
};

TEST_F(PermissoesLoteTest, EachRoadOfTheBatchDetailAndTheListLeavesWhatThePermissionsAllow)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM korta_mat.SOLICITACAO_COMPRA");
        exec("DELETE FROM korta_mat.SOLICITACAO_LOTE");
        exec("DELETE FROM korta.PERMISSAO_USUARIO");
        givenLote(1, "LOTE");
        givenSolicitacao({.lote = 1, .aprovado = "P"});
        exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', " + std::to_string(c.noInsert) +
             ", " + std::to_string(c.noUpdate) + ", " + std::to_string(c.noDelete) + ")");
        dialogs.clearMessages();
        errors.clear();
        auto* l = lista();

        // The list: a new batch by its button's handler, deleting by its menu item.
        const int modaisAntes = dialogs.modalForms();
        if (c.noInsert) {
            aciona(l->B_Novo);
            EXPECT_EQ(dialogs.modalForms(), modaisAntes) << "no window for a new batch";
        }
        if (c.noDelete) {
            ASSERT_TRUE(posicionaLote(*l, 1));
            aciona(l->Exclui1);
            EXPECT_EQ(lido("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"), "1");
        }

        comLote(l, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
            d.Q_SolicitacaoCompra.first();
            // Change the request by the grid's double click.
            if (c.alteraAbre)
                dialogs.onModal([&](ui::Form& u) {
                    auto& ud = dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(u);
                    ud.MainTable->fieldByName("QUANTIDADE").setAsInteger(77);
                    ud.MainTable->fieldByName("PREVISAO_ENTREGA").setAsDateTime(hoje + 10);
                    aciona(ud.Grava1);
                });
            duploClique(d);
            EXPECT_EQ(dialogs.pendingSteps(), 0u);

            // Add a request by the grid's menu item (Insert).
            if (c.incluiAbre)
                dialogs.onModal([&](ui::Form& u) {
                    auto& ud = dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(u);
                    db::Query& r = *ud.MainTable;
                    r.fieldByName("CODIGO_MATERIAL").setAsInteger(101);
                    r.fieldByName("QUANTIDADE").setAsInteger(4);
                    r.fieldByName("PREVISAO_ENTREGA").setAsDateTime(hoje + 10);
                    aciona(ud.B_Grava);
                });
            aciona(d.Adiciona1);
            EXPECT_EQ(dialogs.pendingSteps(), 0u);

            // Delete the first request by the grid's menu item (Ctrl+Del).
            d.Q_SolicitacaoCompra.first();
            if (c.excluiPergunta)
                dialogs.answer(ui::mrYes);
            aciona(d.Exclui1);
            EXPECT_EQ(dialogs.pendingAnswers(), 0u);

            // Closing the batch needs the change permission.
            if (c.noUpdate) {
                aciona(d.btnFecharReabrir);
                aciona(d.B_Novo);
                aciona(d.Novo1);
            }
            // Save the header (Ctrl+S's item).
            d.MainTable->fieldByName("DESCRICAO").setAsText("MUDADA");
            aciona(d.Grava1);
            if (d.MainTable->state() != db::DataState::Browse)
                d.MainTable->cancel();
            d.MainTable->cancelUpdates();
        });
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(solicitacoes(), c.solicitacoesDepois);
        EXPECT_EQ(lote(), c.loteDepois);
        EXPECT_EQ(lido("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"),
                  std::to_string(c.lotesDepois));
        for (const QString& m : mensagens())
            EXPECT_TRUE(m.startsWith(QStringLiteral("Usuário sem permissão")) ||
                        m == QStringLiteral("Deseja excluir registro?"))
                << m.toStdString() << " " << c.nome;
        l->close();
    }
}

// A closed batch's requests are not changed by any road: the double click (which changed a
// request's quantity from 10 to 77), the menu items and their shortcuts, or the buttons'
// handlers called by code. Each says why, and a second session reads the batch as it was.
TEST_F(PermissoesLoteTest, AClosedBatchsRequestsStayAsTheyAre)
{
    givenLote(1, "FECHADO", 0, 1, true);
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    comLote(lista(), [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        EXPECT_FALSE(d.btnModificaSolicitacao->isEnabled());
        // No step is queued: a request window opening here fails the test.
        duploClique(d);
        for (ui::MenuItem* i : {d.Adiciona1, d.Modifica1, d.Exclui1})
            aciona(i);
        for (ui::SpeedButton* b :
             {d.btnAdicionarSolicitacao, d.btnModificaSolicitacao, d.btnExcluiSolicitacao})
            aciona(b);
        EXPECT_EQ(dialogs.modalForms(), 1) << "only the batch detail opened";
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(solicitacoes(), "100/5");
    EXPECT_EQ(lido("SELECT USUARIO_FECHAMENTO FROM korta_mat.SOLICITACAO_LOTE"), "TESTE");
    // The menu items are disabled and run nothing; the handlers called by code say why.
    ASSERT_EQ(mensagens().size(), 3u);
    for (const QString& m : mensagens())
        EXPECT_EQ(m, QStringLiteral("A Solicitação de Compra está fechada: reabra-a para alterar "
                                    "suas solicitações."));
}

} // namespace
