// The user request detail driven as a user drives it: a new request of a batch typed and saved,
// the exit checks of each code with their messages and focus, the stock panel, the type and
// classification rules, the locks of approved and view-only requests, the column sizes and
// hostile texts, and saves that fail at the insert or at the commit.

#include "DetalheSolicitacaoFixture.h"

#include "db/DatabaseError.h"
#include "purchase/U_SolicitacoesPendentes.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/SpeedButton.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"

#include "ui/core/Guarded.h"

#include "db/NumberSeparators.h"

using namespace detalhetest;

namespace {

// Types a complete request of material 100 into a new batch request.
void preencheRequisicao(Tela& t)
{
    digita(t.DBEdit2, "100", t.DBEdit3);
    digita(t.DBEdit3, "12", t.DBEdit5);
}

// Clicks as the user does: a refusal or an error goes to the application's handler.
void clica(ui::SpeedButton* botao)
{
    ui::guarded([botao] { botao->click(); });
}

} // namespace

TEST_F(DetalheTest, NewBatchRequestTypedAndSavedIsWrittenWithDescriptionsAndAccount)
{
    consultaDoLote();
    quandoAbrir([this](Tela& t) {
        EXPECT_EQ(t.caption(), QStringLiteral("Detalhe Solicitação de Compra"));
        // The batch fixes the header of its requests.
        EXPECT_FALSE(t.DBEdit13->isEnabled());
        EXPECT_FALSE(t.DBEdit11->isEnabled());
        EXPECT_FALSE(t.AdrockDBRadioGroup1->isEnabled());
        EXPECT_TRUE(t.DBEdit2->isEnabled());
        EXPECT_EQ(Q.fieldByName("RAZAO_SOCIAL").asText(), "EMPRESA UM");
        EXPECT_EQ(Q.fieldByName("NOME_FUNCIONARIO").asText(), "JOAO DA SILVA");
        EXPECT_EQ(Q.fieldByName("NOME_ALMOXARIFADO").asText(), "CENTRAL");
        preencheRequisicao(t);
        EXPECT_EQ(Q.fieldByName("MATERIAL").asText(), "PREGO 18X27");
        EXPECT_EQ(Q.fieldByName("FAMILIA").asText(), "FERRAGENS");
        EXPECT_EQ(Q.fieldByName("UNIDADE_MEDIDA").asText(), "Unidade");
        // The only allowed account of the group was taken.
        EXPECT_EQ(Q.fieldByName("CODIGO_EMPENHO").asInteger(), 300);
        EXPECT_EQ(Q.fieldByName("DESCRICAO_EMPENHO").asText(), "MATERIAL DE CONSUMO");
        clica(t.B_Grava);
    });
    tela->NovoRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(valor("SELECT codigo_material || '/' || quantidade || '/' || codigo_empenho || '/' ||"
                    " origem FROM korta_mat.solicitacao_compra"),
              "100/12/300/L");
}

// --- exit checks of the codes

struct CasoSaida
{
    const char* nome;
    std::function<ui::DataEdit*(Tela&)> edit;
    const char* digitado;
    const char* mensagem;
    ui::MessageType icone;
    bool prende; // the focus stays in the edit
};

class DetalheSaidaTest : public DetalheTest, public ::testing::WithParamInterface<CasoSaida>
{
};

TEST_P(DetalheSaidaTest, RefusedCodeShowsItsMessageAndKeepsOrGivesBackTheFocus)
{
    const CasoSaida& caso = GetParam();
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        dialogs.clearMessages();
        ui::DataEdit* edit = caso.edit(t);
        ASSERT_TRUE(edit->isEnabled());
        digita(edit, QString::fromUtf8(caso.digitado), t.DBEdit5);
        QTest::qWait(20);
        ASSERT_EQ(dialogs.messages().size(), 1u) << caso.nome;
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(dialogs.messages()[0].type, caso.icone);
        EXPECT_TRUE(edit->focused()) << "the focus goes back to the edit";
        if (caso.prende) {
            // Leaving again is refused again: the code cannot stay behind.
            dialogs.clearMessages();
            ui::guarded([&] { t.DBEdit5->focus(); });
            EXPECT_TRUE(edit->focused());
            EXPECT_EQ(dialogs.messages().size(), 1u);
        }
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Nothing was saved.
    EXPECT_EQ(valor("SELECT codigo_material FROM korta_mat.solicitacao_compra"), "100");
}

INSTANTIATE_TEST_SUITE_P(
    Codigos, DetalheSaidaTest,
    ::testing::Values(
        CasoSaida{"warehouse of another company", [](Tela& t) { return t.DBEdit13; }, "20",
                  "Almoxarifado inexistente ou não pertence a empresa selecionada!",
                  ui::MessageType::Warning, true},
        CasoSaida{"warehouse without stock records", [](Tela& t) { return t.DBEdit13; }, "11",
                  "Almoxarifado inexistente ou não pertence a empresa selecionada!",
                  ui::MessageType::Warning, true},
        CasoSaida{"unknown requester", [](Tela& t) { return t.DBEdit11; }, "99",
                  "Funcionário Inexistente !", ui::MessageType::Error, true},
        CasoSaida{"company without permission", [](Tela& t) { return t.DBEdit1; }, "2",
                  "Usuário não tem Permissão para esta Empresa! - Verifique!",
                  ui::MessageType::Warning, false},
        CasoSaida{"closed service order", [](Tela& t) { return t.edtOrdemServico; }, "901",
                  "Ordem de Serviço Inexistente ou Encerrada!", ui::MessageType::Error, false},
        CasoSaida{"blocked by its latest history entry", [](Tela& t) { return t.DBEdit2; }, "101",
                  "Não é possível realizar esta operação com um material bloqueado !",
                  ui::MessageType::Error, true},
        CasoSaida{"unknown material", [](Tela& t) { return t.DBEdit2; }, "999",
                  "Material não Existente !", ui::MessageType::Error, true},
        CasoSaida{"material without stock record", [](Tela& t) { return t.DBEdit2; }, "105",
                  "Material não Existente !", ui::MessageType::Error, true},
        CasoSaida{"material of a group the user may not request", [](Tela& t) { return t.DBEdit2; },
                  "103",
                  "Usuário conectado não tem permissão para solicitar compra deste Material. "
                  "Verificar permissão \"Solicitar Compra\" no cadastro de grupos de Família!",
                  ui::MessageType::Error, true},
        CasoSaida{"material not released for purchase", [](Tela& t) { return t.DBEdit2; }, "104",
                  "ATENÇÃO: De acordo com a identificação deste material, ele não está "
                  "liberado para compra ! ",
                  ui::MessageType::Error, true},
        CasoSaida{"unknown empenho", [](Tela& t) { return t.DBEdit14; }, "777",
                  "Empenho Inexistente !", ui::MessageType::Error, true},
        CasoSaida{"inactive empenho", [](Tela& t) { return t.DBEdit14; }, "301",
                  "Empenho Desativado!!", ui::MessageType::Warning, true},
        CasoSaida{"unknown cost object", [](Tela& t) { return t.DBEdit12; }, "77",
                  "Objeto de Custo Inexistente !", ui::MessageType::Error, true},
        CasoSaida{"inactive cost object", [](Tela& t) { return t.DBEdit12; }, "51",
                  "Objeto de Custo não esta Ativo!!", ui::MessageType::Warning, true}),
    [](const auto& info) {
        std::string n = info.param.nome;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST_F(DetalheTest, StoredCodesAreRefreshedAndAnInvalidOneIsReportedWhileOpening)
{
    // A configured account keeps the material check from choosing the account itself.
    exec("INSERT INTO korta_mat.grupo_objeto_empenho VALUES (1, 1, 300, NULL)");
    dadaSolicitacao(1, 100, "CODIGO_EMPENHO=301");
    exec("UPDATE korta_mat.material SET nome = 'PREGO NOVO NOME' WHERE codigo_material = 100");
    consultaDoLote();
    tela->setModoOperacao(tmInsertUpdate);
    quandoAbrir([this](Tela& t) {
        EXPECT_EQ(Q.fieldByName("MATERIAL").asText(), "PREGO NOVO NOME");
        EXPECT_EQ(Q.fieldByName("NOME_FUNCIONARIO").asText(), "JOAO DA SILVA");
        EXPECT_EQ(Q.fieldByName("NOME_ALMOXARIFADO").asText(), "CENTRAL");
        // A changed batch request keeps its material and forecast.
        EXPECT_FALSE(t.DBEdit2->isEnabled());
        EXPECT_FALSE(t.AdrockDBDateTimeEdit2->isEnabled());
        EXPECT_TRUE(t.DBEdit3->isEnabled());
        EXPECT_FALSE(t.B_Grava->isHidden());
    });
    tela->AlteraRegistro(Q);
    EXPECT_EQ(mensagens(), std::vector<QString>{QStringLiteral("Empenho Desativado!!")});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- stock panel

TEST_F(DetalheTest, StockPanelShowsTheMaterialsFiguresAndThePendingButtonOnlyWhenSomethingIsPending)
{
    exec("INSERT INTO korta_mat.movimento_estoque (id_movimento_estoque, codigo_empresa,"
         " codigo_almoxarifado, codigo_material, data, tipo_movimento, quantidade) VALUES"
         " (1, 1, 10, 100, trunc(ora_sysdate()) - 400, 'E', 1500), (2, 1, 10, 100, "
         "trunc(ora_sysdate()), 'S', 2.5)");
    dadaSolicitacao(1, 100, "", 0);
    dadaSolicitacao(2, 100, "APROVADO='S'", 0);
    consultaPadrao(1);
    // The tests run as a Brazilian workstation: the panel writes as the grids do.
    auto numero = [](const char* texto) { return QString::fromUtf8(texto); };
    quandoAbrir([&](Tela& t) {
        EXPECT_EQ(t.stEstoqueInicial->caption(), numero("1.497,50"));
        EXPECT_EQ(t.stEstoqueMinimo->caption(), numero("2,00"));
        EXPECT_EQ(t.stEstoqueMaximo->caption(), numero("40,00"));
        EXPECT_EQ(t.stConsumoAtual->caption(), numero("2,50"));
        EXPECT_EQ(t.stSolicitacoesPendentes->caption(), numero("3,00"));
        EXPECT_EQ(t.stPrecoUltimaCompra->caption(), numero("0,00"));
        EXPECT_FALSE(t.B_SolicitacoesPendentes->isHidden());

        // The button lists the other requests of the material.
        dialogs.onModal([](ui::Form& f) {
            auto& lista = static_cast<TF_SolicitacoesPendentes&>(f);
            lista.Q_SolicitacoesPendentes.fetchAll();
            EXPECT_EQ(lista.Q_SolicitacoesPendentes.recordCount(), 1);
            EXPECT_EQ(lista.Q_SolicitacoesPendentes.fieldByName("NUMERO_SOLICITACAO").asInteger(),
                      2);
        });
        clica(t.B_SolicitacoesPendentes);

        t.atualiza_estoque(0);
        for (ui::Label* l : {t.stEstoqueInicial, t.stEstoqueMinimo, t.stEstoqueMaximo,
                             t.stConsumoAtual, t.stConsumoAnterior, t.stConsumoTrimestral,
                             t.stSolicitacoesPendentes, t.stOrdensPendentes, t.stPrecoUltimaCompra})
            EXPECT_EQ(l->caption(), QStringLiteral("0,00")) << l->name();
        EXPECT_TRUE(t.B_SolicitacoesPendentes->isHidden());

        // A workstation set to write "1,234.50": the panel follows it, as the grids do.
        db::setNumberSeparators({".", ","});
        t.atualiza_estoque(100);
        db::setNumberSeparators(db::NumberSeparators::brazilian());
        EXPECT_EQ(t.stEstoqueInicial->caption(), QStringLiteral("1,497.50"));
        EXPECT_EQ(t.stConsumoAtual->caption(), QStringLiteral("2.50"));
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(dialogs.pendingSteps(), 0u);
}

// --- type and classification

TEST_F(DetalheTest, DirectApplicationMaterialSwitchedToStockGoesBackToDirectWithAWarning)
{
    dadaSolicitacao(1, 102, "SEQUENCIAL_ORDEM_SERVICO=900", 0);
    exec("UPDATE korta_mat.solicitacao_compra SET tipo = 2");
    consultaPadrao(1);
    quandoAbrir([this](Tela& t) {
        dialogs.clearMessages();
        escolheTipo(t, 0);
        EXPECT_EQ(Q.fieldByName("TIPO").asInteger(), 2);
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(mensagens(), std::vector<QString>{QString::fromUtf8(
                               "Para o material informado, o tipo de Aplicação deve ser Direta.")});
}

TEST_F(DetalheTest, SwitchingToStockClearsTheServiceOrderAndUnifiedChartHidesTheClassification)
{
    exec("UPDATE korta.config_korta SET plano_contas_unificado = 1");
    dadaSolicitacao(1, 100, "SEQUENCIAL_ORDEM_SERVICO=900", 0);
    consultaPadrao(1);
    quandoAbrir([this](Tela& t) {
        EXPECT_EQ(t.Label15->caption(), QString::fromUtf8("Conta Contábil"));
        EXPECT_FALSE(t.GroupBox1->isHidden());
        EXPECT_EQ(t.height(), 685);
        EXPECT_EQ(t.txtOrdemServico->caption(), QStringLiteral("TROCA DO ROLAMENTO"));
        escolheTipo(t, 0);
        EXPECT_TRUE(Q.fieldByName("SEQUENCIAL_ORDEM_SERVICO").isNull());
        EXPECT_TRUE(t.txtOrdemServico->caption().isEmpty());
        EXPECT_FALSE(t.edtOrdemServico->isEnabled());
        EXPECT_TRUE(t.GroupBox1->isHidden());
        EXPECT_EQ(t.height(), 685 - t.GroupBox1->height());
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DetalheTest, AccountWithOneCostObjectFillsAndLocksItAndAccountWithoutCostCentreClearsIt)
{
    exec("UPDATE korta.config_korta SET plano_contas_unificado = 1");
    exec("INSERT INTO korta_ger.empenho VALUES (302, 'SERVICOS', 1, 1)");
    exec("INSERT INTO korta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta,"
         " descricao, possui_centro_custo) VALUES (2, 1, 302, 'SERVICOS', 0)");
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([this](Tela& t) {
        t.verifica_conta_contabil(300);
        EXPECT_EQ(Q.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").asInteger(), 50);
        EXPECT_EQ(Q.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO").asText(), "MANUTENCAO");
        EXPECT_TRUE(t.DBEdit12->isReadOnly());
        EXPECT_FALSE(t.SpeedButton4->isEnabled());
        t.verifica_conta_contabil(302);
        EXPECT_TRUE(Q.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").isNull());
        EXPECT_TRUE(Q.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO").isNull());
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

struct CasoConta
{
    const char* nome;
    const char* preparo; // SQLite statements run before opening
    const char* mensagem;
};

class DetalheContaTest : public DetalheTest, public ::testing::WithParamInterface<CasoConta>
{
};

TEST_P(DetalheContaTest, AccountNotAllowedForTheGroupOrCompanyIsRefusedWithItsMessage)
{
    exec("UPDATE korta.config_korta SET plano_contas_unificado = 1");
    exec("INSERT INTO korta_ger.empenho VALUES (302, 'SERVICOS', 1, 1)");
    exec(GetParam().preparo);
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([this](Tela& t) {
        dialogs.clearMessages();
        digita(t.DBEdit14, "302", t.DBEdit5);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(GetParam().mensagem));
        EXPECT_TRUE(t.DBEdit14->focused());
        EXPECT_TRUE(Q.fieldByName("DESCRICAO_EMPENHO").isNull());
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Contas, DetalheContaTest,
    ::testing::Values(
        CasoConta{"GroupWithConfiguredAccounts",
                  "INSERT INTO korta_mat.grupo_objeto_empenho VALUES (1, 1, 300, NULL);"
                  "INSERT INTO korta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa,"
                  " conta, descricao) VALUES (2, 1, 302, 'SERVICOS')",
                  "Conta contábil inválida para o material informado (Material: PREGO 18X27).\r"
                  "Só serão permitidas o uso das contas contábeis configuradas na aba "
                  "\"Consumo\" do cadastro do grupo deste material(Grupo: PREGOS)."},
        CasoConta{"AccountOfAnotherCompany",
                  "INSERT INTO korta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa,"
                  " conta, descricao) VALUES (2, 2, 302, 'SERVICOS')",
                  "Conta contábil inválida para esta empresa"},
        CasoConta{"CompanyWithoutAllowedAccounts",
                  "DELETE FROM korta_fis.conta_contabil_objeto_custo;"
                  "DELETE FROM korta_fis.conta_contabil",
                  "Código conta contábil informado não existe"}),
    [](const auto& info) { return std::string(info.param.nome); });

// --- locks

TEST_F(DetalheTest, ApprovedRequestIsReadOnlyAndCannotBeSaved)
{
    dadaSolicitacao(1, 100, "APROVADO='S'", 0);
    consultaPadrao(1);
    quandoAbrir([this](Tela& t) {
        EXPECT_TRUE(t.DBEdit13->isReadOnly());
        EXPECT_TRUE(t.DBEdit5->isReadOnly());
        EXPECT_FALSE(t.DBMemo1->isEnabled());
        EXPECT_FALSE(t.B_Grava->isEnabled());
        EXPECT_FALSE(t.Grava1->isEnabled());
        EXPECT_TRUE(t.DBEdit8->isReadOnly());
        // A change made anyway is saved by no road: the button, its menu item, Ctrl+S.
        if (Q.state() != db::DataState::Edit)
            Q.edit();
        Q.fieldByName("QUANTIDADE").setAsFloat(77);
        t.Grava1->click();
        clica(t.B_Grava);
        QTest::keyClick(&t, Qt::Key_S, Qt::ControlModifier);
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(valor("SELECT quantidade FROM korta_mat.solicitacao_compra"), "3");
}

TEST_F(DetalheTest, RequestDateIsReadOnlyAndSilverWhenTheInstallationFixesIt)
{
    exec("UPDATE korta.config_korta SET data_solicitacao_compra = 0");
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([](Tela& t) {
        EXPECT_TRUE(t.AdrockDBDateTimeEdit1->isReadOnly());
        EXPECT_EQ(t.AdrockDBDateTimeEdit1->palette().color(QPalette::Base),
                  QColor(0xC0, 0xC0, 0xC0));
    });
    tela->AlteraRegistro(Q);
}

TEST_F(DetalheTest, ViewModeIsInertOnExitAndCannotSaveOrAddAnother)
{
    dadaSolicitacao(1, 100);
    consultaDoLote();
    tela->setModoOperacao(tmVisualizacao);
    quandoAbrir([this](Tela& t) {
        EXPECT_NE(Q.state(), db::DataState::Edit);
        EXPECT_FALSE(t.B_Grava->isEnabled());
        EXPECT_FALSE(t.B_Novo->isEnabled());
        EXPECT_FALSE(static_cast<bool>(t.B_Grava->onClick));
        for (ui::DataEdit* e : {t.DBEdit13, t.DBEdit2, t.DBEdit11, t.edtOrdemServico})
            EXPECT_FALSE(static_cast<bool>(e->onExit)) << e->name();
        dialogs.clearMessages();
        // A change made anyway (by code: the controls are disabled) is saved by no road.
        Q.edit();
        Q.fieldByName("QUANTIDADE").setAsFloat(77);
        t.Grava1->click();
        clica(t.B_Grava);
        QTest::keyClick(&t, Qt::Key_S, Qt::ControlModifier);
        t.Novo1->click();
        clica(t.B_Novo);
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(valor("SELECT quantidade FROM korta_mat.solicitacao_compra"), "3");

    // The next opening that may edit gets its handlers back.
    tela->setModoOperacao(tmInsertUpdate);
    quandoAbrir([](Tela& t) {
        EXPECT_TRUE(static_cast<bool>(t.B_Grava->onClick));
        EXPECT_TRUE(static_cast<bool>(t.DBEdit2->onExit));
    });
    tela->AlteraRegistro(Q);
}

TEST_F(DetalheTest, LeadTimeSetsTheForecastOfANewRequestAndLocksIt)
{
    exec("UPDATE korta.config_korta SET utiliza_lead_time = 1");
    consultaDoLote();
    quandoAbrir([this](Tela& t) {
        digita(t.DBEdit2, "100", t.DBEdit3);
        EXPECT_EQ(Q.fieldByName("PREVISAO_ENTREGA").asDateTime(),
                  Q.fieldByName("DATA").asDateTime() + 5);
        EXPECT_FALSE(t.AdrockDBDateTimeEdit2->isEnabled());
    });
    tela->NovoRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- sizes, hostile texts, failing saves

TEST_F(DetalheTest, HostileTextsAreStoredAndReadBackExactly)
{
    const std::string hostil = "O'Brien \"aspas\" 100% a_b ;-- DROP TABLE x;\nlinha 2\r\n🔩 fim";
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        Q.fieldByName("OBSERVACAO").setAsText(hostil);
        Q.fieldByName("USO_INTERNO").setAsText(hostil);
        Q.fieldByName("MARCA").setAsText("ACME';--%_");
        clica(t.B_Grava);
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(valor("SELECT observacao FROM korta_mat.solicitacao_compra"), hostil);
    EXPECT_EQ(valor("SELECT uso_interno FROM korta_mat.solicitacao_compra"), hostil);
    EXPECT_EQ(valor("SELECT marca FROM korta_mat.solicitacao_compra"), "ACME';--%_");
    EXPECT_EQ(contagem("korta_mat.solicitacao_compra"), "1");
}

struct CasoTamanho
{
    const char* nome;
    const char* campo;
    std::string valor;
    const char* mensagem;
};

class DetalheTamanhoTest : public DetalheTest, public ::testing::WithParamInterface<CasoTamanho>
{
};

TEST_P(DetalheTamanhoTest, ValueBeyondTheColumnIsRefusedBeforeTheSave)
{
    const CasoTamanho& caso = GetParam();
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        Q.fieldByName(caso.campo).setAsText(caso.valor);
        clica(t.B_Grava);
        EXPECT_TRUE(t.isVisible()) << "the screen stays open";
        EXPECT_EQ(Q.fieldByName(caso.campo).asText(), caso.valor) << "the typed value stays";
    });
    tela->AlteraRegistro(Q);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8(caso.mensagem));
    EXPECT_EQ(valor("SELECT coalesce(observacao, '') || coalesce(uso_interno, '') || quantidade "
                    "FROM korta_mat.solicitacao_compra"),
              "3");
}

INSTANTIATE_TEST_SUITE_P(
    Tamanhos, DetalheTamanhoTest,
    ::testing::Values(
        CasoTamanho{"Observation5000", "OBSERVACAO", std::string(5000, 'x'),
                    "A observação pode ter no máximo 1024 caracteres (informados: 5000)."},
        CasoTamanho{"InternalUse251", "USO_INTERNO", std::string(251, 'a'),
                    "O uso interno pode ter no máximo 250 caracteres (informados: 251)."},
        CasoTamanho{"Quantity12Digits", "QUANTIDADE", "123456789012",
                    "A quantidade pode ter no máximo 11 dígitos antes da vírgula."}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoFalha
{
    const char* nome;
    bool naConfirmacao; // fail at the commit step, else at the insert
};

class DetalheFalhaTest : public DetalheTest, public ::testing::WithParamInterface<CasoFalha>
{
};

TEST_P(DetalheFalhaTest, FailingSaveRollsBackKeepsTheScreenWithTheTypedValuesAndWritesNothing)
{
    consultaDoLote();
    if (GetParam().naConfirmacao)
        tela->OnCommit = [](int) {
            throw db::DatabaseError("ORA-03113: end-of-file on communication channel");
        };
    else
        exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON korta_mat.solicitacao_compra"
             " BEGIN SELECT RAISE(ABORT, 'ORA-01653: unable to extend table'); END");
    quandoAbrir([this](Tela& t) {
        preencheRequisicao(t);
        t.DBMemo1->focus();
        QTest::keyClicks(t.DBMemo1, "urgente");
        clica(t.B_Grava);
        EXPECT_TRUE(t.isVisible());
        EXPECT_TRUE(Q.state() == db::DataState::Insert || Q.state() == db::DataState::Edit);
        EXPECT_EQ(Q.fieldByName("CODIGO_MATERIAL").asInteger(), 100);
        EXPECT_EQ(Q.fieldByName("QUANTIDADE").asFloat(), 12);
        EXPECT_EQ(Q.fieldByName("OBSERVACAO").asText(), "urgente");
        EXPECT_FALSE(base.inTransaction());
    });
    tela->NovoRegistro(Q);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-0"), std::string::npos) << errors[0];
    EXPECT_EQ(contagem("korta_mat.solicitacao_compra"), "0");
}

INSTANTIATE_TEST_SUITE_P(Falhas, DetalheFalhaTest,
                         ::testing::Values(CasoFalha{"AtTheInsert", false},
                                           CasoFalha{"AtTheCommit", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheTest, CriaSolicitacaoOpensANewRequestWithTheGivenCodesAndTheGroupsDefaultEmpenho)
{
    exec("UPDATE korta_mat.grupo SET codigo_empenho = 300 WHERE codigo_grupo = 1");
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([this](Tela&) {
        EXPECT_EQ(Q.state(), db::DataState::Insert);
        EXPECT_EQ(Q.fieldByName("CODIGO_MATERIAL").asInteger(), 100);
        EXPECT_EQ(Q.fieldByName("QUANTIDADE").asFloat(), 2.5);
        EXPECT_EQ(Q.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").asInteger(), 50);
        EXPECT_EQ(Q.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO").asText(), "MANUTENCAO");
        EXPECT_EQ(Q.fieldByName("NOME_FUNCIONARIO").asText(), "MARIA");
        EXPECT_EQ(Q.fieldByName("MATERIAL").asText(), "PREGO 18X27");
        EXPECT_EQ(Q.fieldByName("GRUPO").asText(), "PREGOS");
        EXPECT_EQ(Q.fieldByName("CODIGO_EMPENHO").asInteger(), 300);
        EXPECT_EQ(Q.fieldByName("DESCRICAO_EMPENHO").asText(), "MATERIAL DE CONSUMO");
    });
    tela->CriaSolicitacao(Q, 100, 2.5, 50, 8);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The new row was not saved: closing cancelled it.
    EXPECT_NE(Q.state(), db::DataState::Insert);
    EXPECT_EQ(contagem("korta_mat.solicitacao_compra"), "1");
}
