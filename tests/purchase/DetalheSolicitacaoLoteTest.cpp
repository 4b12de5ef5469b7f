// The user request detail as the batch detail opens it for a new request of a new batch: the
// user types the material and the quantity, the descriptions and the account come in, and the
// batch's checks on save refuse a missing delivery forecast with the focus on the forecast
// editor of this screen, which stays open; with the forecast typed the request is written.

#include "SolicitacaoCompraLoteTeste.h"

#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"

#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"

#include <QTest>
#include <QWindow>

using namespace loteteste;

namespace {

class DetalheNoLoteTest : public LoteTest
{
protected:
    void SetUp() override
    {
        LoteTest::SetUp();
        exec("INSERT INTO korta_mat.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, "
             "COMPRA) VALUES (1, 'COMPRA LIVRE', 0, 1)");
        exec("UPDATE korta_mat.MATERIAL SET CODIGO_IDENTIFICACAO = 1, DATA_VISTO = 40000, "
             "CODIGO_ALMOXARIFADO = 10");
        exec("UPDATE korta_mat.GRUPO SET CONTA_CONTABIL = 11302");
        exec("INSERT INTO korta_mat.GRUPO_USUARIO (USUARIO, CODIGO_FAMILIA, CODIGO_GRUPO, "
             "SOLICITA_COMPRA) VALUES ('TESTE', 1, 1, 1)");
        exec("INSERT INTO korta_mat.CONVERSAO_UNIDADE (CODIGO_MATERIAL, "
             "UNIDADE_MEDIDA_CONVERSAO, UNIDADE_DEFAULT) VALUES (100, 'UN', 1)");
        exec("INSERT INTO korta_mat.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES "
             "(100, 10)");
    }

    static void digita(ui::DataEdit* edit, const char* texto, ui::Control* proximo)
    {
        edit->focus();
        QTest::keyClicks(edit, QString::fromUtf8(texto));
        ui::guarded([proximo] { proximo->focus(); });
    }
};

} // namespace

TEST_F(DetalheNoLoteTest, BatchChecksRefuseAMissingForecastOnThisScreenThenTheRequestIsWritten)
{
    auto* lista = abreLista();
    std::vector<QString> ditas;
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        d.MainTable->fieldByName("DESCRICAO").setAsText("LOTE DO DETALHE");
        d.MainTable->fieldByName("CODIGO_ALMOXARIFADO").setAsInteger(10);
        dialogs.onModal([&](ui::Form& uf) {
            auto& u = dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(uf);
            uf.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&uf));
            EXPECT_EQ(u.vOrigem, "L");
            EXPECT_FALSE(u.DBEdit13->isEnabled()) << "the batch fixes the warehouse";
            digita(u.DBEdit2, "100", u.DBEdit3);
            EXPECT_FALSE(u.MainTable->fieldByName("MATERIAL").isNull());
            digita(u.DBEdit3, "6", u.DBEdit5);

            dialogs.clearMessages();
            ui::guarded([&] { u.B_Grava->click(); });
            for (const auto& m : dialogs.messages())
                ditas.push_back(m.text);
            EXPECT_TRUE(uf.isVisible()) << "the refused save keeps the screen open";
            EXPECT_TRUE(u.AdrockDBDateTimeEdit2->focused());
            EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA"), 0);

            u.MainTable->fieldByName("PREVISAO_ENTREGA").setAsDateTime(hoje + 10);
            ui::guarded([&] { u.B_Grava->click(); });
        });
        ui::guarded([&] { d.btnAdicionarSolicitacao->click(); });
        EXPECT_EQ(d.Q_SolicitacaoCompra.recordCount(), 1);
        ui::guarded([&] { d.B_Grava->click(); });
    });
    ui::guarded([&] { lista->B_Novo->click(); });
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(ditas.size(), 1u);
    EXPECT_TRUE(ditas[0].startsWith(QStringLiteral("A data de solicitação")))
        << ditas[0].toStdString();
    EXPECT_EQ(valor("SELECT ORIGEM || '/' || CODIGO_MATERIAL || '/' || QUANTIDADE FROM "
                    "korta_mat.SOLICITACAO_COMPRA"),
              "L/100/6");
}
