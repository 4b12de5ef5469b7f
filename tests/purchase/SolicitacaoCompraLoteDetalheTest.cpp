// The batch detail opened from the list: enabling rules for new, existing and closed batches,
// the exit checks of the header codes, the defaults of a new request, the request grid and its
// legend, and view mode.

#include "SolicitacaoCompraLoteTeste.h"

#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataCheckBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/data/DataText.h"
#include "ui/grid/GridColumn.h"

#include <QDate>
#include <QTest>

#include <functional>

using loteteste::LoteTest;

namespace {

// Clicks through `ui::guarded`, so an exception from the button's handler is reported in `errors`
// instead of unwinding through the test body.
void clica(ui::SpeedButton* botao)
{
    ui::guarded([botao] { botao->click(); });
}

} // namespace

// Fixture for tests that work inside the modal batch detail. The tests create their rows first,
// because `comLote` opens the list, and the list queries the database at that moment.
class DetalheTest : public LoteTest
{
protected:
    // Opens batch `id` from the list and runs `passo` on the batch detail while it is shown.
    void comLote(int id, const std::function<void(TF_SolicitacaoCompraLoteDetalhe&)>& passo)
    {
        // The two boxes added here are off when the list first shows. Without them a batch that
        // has no requests, or only refused ones, would not be listed and could not be positioned
        // on.
        auto* lista = abreLista();
        lista->chkIncompletas->setChecked(true);
        lista->chkNaoAprovadas->setChecked(true);
        // A failed ASSERT returns from this helper only: the calling test goes on and `passo` has
        // not run. A test whose checks all sit inside the step needs a flag of its own to notice
        // that.
        ASSERT_TRUE(posicionaLote(*lista, id));
        // The callback is registered before the click below, because the click shows the form
        // modally and the callback has to be waiting by then.
        dialogs.onModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
            passo(d);
            // An edit still open is cancelled before the cached updates are dropped. With both
            // gone, `close()` has no changed row to ask about, and nothing that `passo` left
            // unsaved reaches the database.
            if (d.MainTable->state() != db::DataState::Browse)
                d.MainTable->cancel();
            d.MainTable->cancelUpdates();
            d.close();
        });
        ui::guarded([&] { lista->B_Altera->click(); });
    }

    // The controls that a closed batch disables together: the eight header fields, their three
    // lookup buttons and the three request buttons. `btnFecharReabrir` is left out on purpose,
    // since it must stay usable to reopen the batch. A new header control has to be added here to
    // be covered by the tests that loop over this list.
    static std::vector<QWidget*> cabecalho(TF_SolicitacaoCompraLoteDetalhe& d)
    {
        return {d.edtData,
                d.edtDescricao,
                d.rdgTipoSolicitacao,
                d.dbedtAlmoxarifado,
                d.dbedtSolicitante,
                d.dbedtOrdemSErvico,
                d.dbchkPrioridadeCompra,
                d.dbmmUsoInterno,
                d.btnPesqAlmoxarifado,
                d.btnPesquisaSolicitante,
                d.btnPesquisaOrdemServico,
                d.btnAdicionarSolicitacao,
                d.btnModificaSolicitacao,
                d.btnExcluiSolicitacao};
    }
};

TEST_F(DetalheTest, AClosedBatchDisablesEveryHeaderControlAndTheRequestButtons)
{
    // The arguments after the description are the age in days, the company and whether the batch
    // is closed.
    givenLote(1, "FECHADO", 0, 1, true);
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    // Set inside the step and checked after it, so the test fails if the detail was never shown
    // instead of passing without a single check.
    bool visto = false;
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        visto = true;
        EXPECT_EQ(d.SituacaoFechamento(), QLatin1Char('F'));
        EXPECT_EQ(d.btnFecharReabrir->caption(), QStringLiteral("&Reabrir"));
        // The object name in the failure text tells which control of the loop was wrong.
        for (QWidget* w : cabecalho(d))
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.btnFecharReabrir->isEnabled());
        EXPECT_TRUE(d.btnVisualizarRelatorio->isEnabled());
        EXPECT_TRUE(d.B_Grava->isEnabled());
        // The closing state comes through the list's data source.
        EXPECT_EQ(d.txtSituacao->text(), QStringLiteral("FECHADA"));
        EXPECT_EQ(d.txtUsuarioFechamento->text(), QStringLiteral("TESTE"));
    });
    EXPECT_TRUE(visto);
    // The streamed text is evaluated only when the check fails, so `front()` is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DetalheTest, AnExistingOpenBatchLocksDateAndTypeAndShowsItsRequests)
{
    // The write-off setting is switched on before the list and the detail open; the `lblBaixadas`
    // and `utilizaBaixa()` checks below depend on it.
    utilizaBaixa(1);
    givenLote(1, "ABERTO");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    // This request is approved and already written off, yet it must still count among the batch's
    // two requests.
    givenSolicitacao({.lote = 1, .aprovado = "S", .aprovadaEm = true, .baixada = true});
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        EXPECT_EQ(d.caption(), QStringLiteral("Detalhe Solicitação de Compra "));
        EXPECT_EQ(d.height(), 660);
        EXPECT_EQ(d.btnFecharReabrir->caption(), QStringLiteral("&Fechar"));
        EXPECT_FALSE(d.edtData->isEnabled());
        EXPECT_FALSE(d.rdgTipoSolicitacao->isEnabled());
        // Of the fourteen controls in `cabecalho`, only date and type are locked in an open batch;
        // the other twelve must stay enabled.
        for (QWidget* w : cabecalho(d)) {
            if (w != d.edtData && w != d.rdgTipoSolicitacao) {
                EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
            }
        }
        // The report button is the reverse of the header: disabled while the batch is open,
        // enabled once it is closed.
        EXPECT_FALSE(d.btnVisualizarRelatorio->isEnabled());
        // The batch has requests: its date is read-only.
        EXPECT_TRUE(d.edtData->isReadOnly());
        EXPECT_EQ(d.Q_SolicitacaoCompra.recordCount(), 2);
        EXPECT_EQ(d.colEmpenho->caption(), QStringLiteral("Empenho"));
        EXPECT_FALSE(d.lblBaixadas->isHidden());
        EXPECT_EQ(d.utilizaBaixa(), 1);
        // The requester's name was looked up when shown.
        EXPECT_EQ(d.MainTable->fieldByName("NOME_FUNCIONARIO").asText(), "MARIA SOUZA");
        // The user request detail exists for as long as the batch detail is shown, since the
        // request buttons work through it. The check after `comLote` covers the other end of its
        // life.
        EXPECT_NE(F_Detalhe_Solicitacao_Compra_Usuario, nullptr);
    });
    // Released on the real close.
    EXPECT_EQ(F_Detalhe_Solicitacao_Compra_Usuario, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DetalheTest, HeaderCodesAreCheckedWhenLeftAndAForeignServiceOrderIsEmptied)
{
    // Must be set before the detail opens: it turns the caption of `colEmpenho` from "Empenho"
    // into "Conta Contábil".
    exec("UPDATE korta.CONFIG_KORTA SET PLANO_CONTAS_UNIFICADO = 1");
    givenLote(1, "CODIGOS");
    // One code typed into a header field. `codigo` is written to `campo`, `sai` runs the exit
    // check, and `descricao` names the field whose content is compared with `esperado` afterwards.
    struct Caso
    {
        const char* nome;
        const char* campo;
        double codigo;
        // Calls the exit handler directly with its edit as the sender, so the check runs at a
        // known moment and not as a side effect of moving the focus.
        std::function<void(TF_SolicitacaoCompraLoteDetalhe&)> sai;
        // The edit that must hold the focus after a refusal; it is looked up for the refused rows
        // only.
        std::function<ui::DataEdit*(TF_SolicitacaoCompraLoteDetalhe&)> edicao;
        const char* mensagem; // nullptr: accepted
        const char* descricao;
        // `std::nullopt` stands for a field that is NULL after the check, which is different from
        // an empty text.
        std::optional<std::string> esperado;
    };
    const auto almox = [](TF_SolicitacaoCompraLoteDetalhe& d) {
        d.dbedtAlmoxarifadoExit(*d.dbedtAlmoxarifado);
    };
    const auto solic = [](TF_SolicitacaoCompraLoteDetalhe& d) {
        d.dbedtSolicitanteExit(*d.dbedtSolicitante);
    };
    const auto os = [](TF_SolicitacaoCompraLoteDetalhe& d) {
        d.dbedtOrdemSErvicoExit(*d.dbedtOrdemSErvico);
    };
    // The rows run in this order on one open detail, so a code written by one row stays in its
    // field for the next. The batch belongs to company 1: warehouse 11 and service order 50 are
    // found there, while 20 and 60 belong to another company and are refused. For the service
    // order the checked field is the code itself, which a refusal must empty.
    const Caso casos[] = {
        {"warehouse of the batch's company", "CODIGO_ALMOXARIFADO", 11, almox,
         [](auto& d) { return d.dbedtAlmoxarifado; }, nullptr, "DESCRICAO_ALMOXARIFADO",
         "MANUTENCAO"},
        {"warehouse of another company", "CODIGO_ALMOXARIFADO", 20, almox,
         [](auto& d) { return d.dbedtAlmoxarifado; }, "Almoxarifado não cadastrado!",
         "DESCRICAO_ALMOXARIFADO", std::nullopt},
        {"known requester", "CODIGO_FUNCIONARIO", 7, solic,
         [](auto& d) { return d.dbedtSolicitante; }, nullptr, "NOME_FUNCIONARIO", "JOAO DA SILVA"},
        {"unknown requester", "CODIGO_FUNCIONARIO", 999, solic,
         [](auto& d) { return d.dbedtSolicitante; }, "Funcionário não cadastrado!",
         "NOME_FUNCIONARIO", std::nullopt},
        {"service order of the company", "SEQUENCIAL_ORDEM_SERVICO", 50, os,
         [](auto& d) { return d.dbedtOrdemSErvico; }, nullptr, "SEQUENCIAL_ORDEM_SERVICO", "50"},
        {"service order of another company", "SEQUENCIAL_ORDEM_SERVICO", 60, os,
         [](auto& d) { return d.dbedtOrdemSErvico; }, "Ordem Serviço não cadastrada!",
         "SEQUENCIAL_ORDEM_SERVICO", std::nullopt},
        {"code 0 is taken without a lookup", "CODIGO_ALMOXARIFADO", 0, almox,
         [](auto& d) { return d.dbedtAlmoxarifado; }, nullptr, "DESCRICAO_ALMOXARIFADO", "CENTRAL"},
    };
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        EXPECT_EQ(d.colEmpenho->caption(), QStringLiteral("Conta Contábil"));
        for (const Caso& c : casos) {
            // Messages are dropped per row, so that the count of one below belongs to this row
            // alone.
            dialogs.clearMessages();
            // A known text is put in before each check so that its effect shows: warehouse 11
            // replaces it with "MANUTENCAO", warehouse 20 leaves NULL, and code 0 leaves "CENTRAL"
            // because no lookup touches it.
            d.MainTable->fieldByName("DESCRICAO_ALMOXARIFADO").setAsText("CENTRAL");
            d.MainTable->fieldByName(c.campo).setValue(db::Variant(c.codigo));
            // The focus is parked on a different edit, so finding it on the code's edit afterwards
            // proves that the refusal moved it back.
            d.edtDescricao->focus();
            // `guarded` tells whether the handler ran to its end. A refused code shows its message
            // and then breaks off the handler, so completion and a message exclude each other.
            const bool completou = ui::guarded([&] { c.sai(d); });
            EXPECT_EQ(completou, c.mensagem == nullptr) << c.nome;
            const db::Field& f = d.MainTable->fieldByName(c.descricao);
            EXPECT_EQ(f.isNull() ? std::nullopt : std::optional<std::string>(f.asText()),
                      c.esperado)
                << c.nome;
            if (c.mensagem) {
                // An ASSERT, because `front()` follows. It leaves only this step; `comLote` still
                // cancels the edits and closes the form.
                ASSERT_EQ(dialogs.messages().size(), 1u) << c.nome;
                EXPECT_EQ(dialogs.messages().front().text, QString::fromUtf8(c.mensagem));
                EXPECT_EQ(dialogs.messages().front().type, ui::MessageType::Warning);
                EXPECT_EQ(d.activeControl(), c.edicao(d)) << c.nome;
            } else {
                EXPECT_TRUE(dialogs.messages().empty()) << c.nome;
            }
        }
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DetalheTest, ANewRequestTakesTheBatchsValuesAndTheUsersCostObject)
{
    givenLote(1, "DEFAULTS");
    // The values are written straight to the table and differ from a new batch's defaults (type 1,
    // priority 0), so a request that merely took defaults would not pass as one that copied its
    // batch.
    exec("UPDATE korta_mat.SOLICITACAO_LOTE SET TIPO = 2, CODIGO_ALMOXARIFADO = 11, "
         "SEQUENCIAL_ORDEM_SERVICO = 50, PRIORIDADE = 1, USO_INTERNO = 'URGENTE' WHERE "
         "ID_SOLICITACAO_LOTE = 1");
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        db::Query& q = d.Q_SolicitacaoCompra;
        // Inserting on the query itself fills in the new row's values without opening the user
        // request detail.
        q.insert();
        const auto texto = [&](const char* c) { return q.fieldByName(c).asText(); };
        EXPECT_EQ(texto("CODIGO_OBJETO_CUSTO_ORCAMENTO"), "300");
        // The batch's requester (8), not the user's own employee (7).
        EXPECT_EQ(texto("CODIGO_FUNCIONARIO"), "8");
        EXPECT_EQ(texto("CODIGO_EMPRESA"), "1");
        EXPECT_EQ(texto("ID_SOLICITACAO_LOTE"), "1");
        EXPECT_EQ(texto("NUMERO_SOLICITACAO"), "1");
        EXPECT_EQ(q.fieldByName("ANO_SOLICITACAO").asInteger(), QDate::currentDate().year());
        EXPECT_EQ(texto("FORMA"), "1");
        EXPECT_DOUBLE_EQ(q.fieldByName("DATA").asDateTime(), hoje);
        EXPECT_EQ(texto("CODIGO_ALMOXARIFADO"), "11");
        EXPECT_EQ(texto("ORIGEM"), "L");
        EXPECT_EQ(texto("PRIORIDADE"), "1");
        EXPECT_EQ(texto("SEQUENCIAL_ORDEM_SERVICO"), "50");
        EXPECT_EQ(texto("TIPO"), "2");
        EXPECT_EQ(texto("USO_INTERNO"), "URGENTE");
        // `comLote` cancels the batch's table only, so the request row opened here has to be
        // cancelled by the test.
        q.cancel();
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DetalheTest, DeletingFromABatchWithoutRequestsWarnsAndChangesNothing)
{
    givenLote(1, "VAZIO");
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        EXPECT_FALSE(d.edtData->isReadOnly());
        // The pending change is what shows that the button stores the batch before it looks for
        // requests: the text is found in the table at the end, although `comLote` discards unsaved
        // edits.
        d.MainTable->fieldByName("DESCRICAO").setAsText("VAZIO E ALTERADO");
        clica(d.btnExcluiSolicitacao);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().text,
                  QStringLiteral("ATENÇÃO! Não existem solicitações para excluir."));
        // The batch was stored first and is back in edit.
        EXPECT_EQ(d.MainTable->state(), db::DataState::Edit);
    });
    EXPECT_EQ(valor("SELECT DESCRICAO FROM korta_mat.SOLICITACAO_LOTE"), "VAZIO E ALTERADO");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DetalheTest, AFailedStoreOfTheBatchStartsNoRequestOperation)
{
    givenLote(1, "ORIGINAL");
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        // Emptying the description makes the batch's own save fail, and the add button has to stop
        // there, before any request detail opens.
        d.MainTable->fieldByName("DESCRICAO").clear();
        clica(d.btnAdicionarSolicitacao);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().text,
                  QStringLiteral("ATENÇÃO! Não foi informada a descrição da Solicitação."));
        EXPECT_EQ(dialogs.modalForms(), 1); // only the batch detail itself
        EXPECT_EQ(d.MainTable->state(), db::DataState::Edit);
    });
    // Read after the detail is closed: neither the refused save nor the closing wrote the emptied
    // description.
    EXPECT_EQ(valor("SELECT DESCRICAO FROM korta_mat.SOLICITACAO_LOTE"), "ORIGINAL");
}

TEST_F(DetalheTest, ViewModeShowsTheBatchWithoutSavingOrClosingActions)
{
    givenLote(1, "SO VER");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    // `comLote` cannot be used here, because the mode has to be set on the detail before the
    // record is opened, and the list's button opens it in one go.
    auto* lista = abreLista();
    ASSERT_TRUE(posicionaLote(*lista, 1));
    TF_SolicitacaoCompraLoteDetalhe& d = *lista->detalhe();
    d.setModoOperacao(tmVisualizacao);
    dialogs.onModal([&](ui::Form&) {
        EXPECT_FALSE(d.B_Novo->isEnabled());
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.btnFecharReabrir->isEnabled());
        // View mode takes the handlers away as well as disabling the buttons. An empty
        // `std::function` converts to false, and the cast is needed because that conversion is
        // explicit.
        EXPECT_FALSE(static_cast<bool>(d.B_Grava->onClick));
        EXPECT_FALSE(static_cast<bool>(d.dbedtAlmoxarifado->onExit));
        // The modify button stays available in view mode, so the requests can still be opened from
        // it.
        EXPECT_TRUE(d.btnModificaSolicitacao->isEnabled());
        EXPECT_EQ(d.MainTable->state(), db::DataState::Browse);
        d.close();
    });
    // Shows the form, so the callback registered above runs inside this call, and the checks are
    // done when it returns.
    d.AlteraRegistro(lista->MainTable);

    // Back to editing: the actions return.
    d.setModoOperacao(tmInsertUpdate);
    // The same detail object is shown a second time. This catches a mode switch that removes the
    // handlers and does not put them back.
    dialogs.onModal([&](ui::Form&) {
        EXPECT_TRUE(d.B_Grava->isEnabled());
        EXPECT_TRUE(static_cast<bool>(d.B_Grava->onClick));
        EXPECT_TRUE(static_cast<bool>(d.dbedtAlmoxarifado->onExit));
        // Back in editing mode the batch is opened for change, so the edit is cancelled before
        // closing.
        d.MainTable->cancel();
        d.close();
    });
    d.AlteraRegistro(lista->MainTable);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The road of a request through the user request detail: add, change and delete in a new
// batch, which is stored before its first request.
class CaminhoDaSolicitacao : public DetalheTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the statements below run on the
        // database it provides.
        DetalheTest::SetUp();
        exec("INSERT INTO korta_mat.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, "
             "COMPRA) VALUES (1, 'COMPRA LIVRE', 0, 1)");
        // The two updates have no WHERE, so they prepare materials 100 and 101 alike. The unit and
        // stock rows further down name both materials for the same reason: the test requests one
        // of each.
        exec("UPDATE korta_mat.MATERIAL SET CODIGO_IDENTIFICACAO = 1, DATA_VISTO = 40000, "
             "CODIGO_ALMOXARIFADO = 10");
        exec("UPDATE korta_mat.GRUPO SET CONTA_CONTABIL = 11302");
        exec("INSERT INTO korta_mat.GRUPO_USUARIO (USUARIO, CODIGO_FAMILIA, CODIGO_GRUPO, "
             "SOLICITA_COMPRA) VALUES ('TESTE', 1, 1, 1)");
        exec("INSERT INTO korta_mat.CONVERSAO_UNIDADE (CODIGO_MATERIAL, "
             "UNIDADE_MEDIDA_CONVERSAO, UNIDADE_DEFAULT) VALUES (100, 'UN', 1), (101, 'UN', 1)");
        exec("INSERT INTO korta_mat.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES "
             "(100, 10), (101, 10)");
    }

    // Fills the request in the user request detail and saves it.
    void preencheEGrava(ui::Form& f, int material, int quantidade)
    {
        auto& u = dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(f);
        // "L" marks a request that belongs to a batch. A standard request opened from the list
        // arrives with "P" instead.
        EXPECT_EQ(u.vOrigem, "L");
        db::Query& r = *u.MainTable;
        r.fieldByName("CODIGO_MATERIAL").setAsInteger(material);
        r.fieldByName("QUANTIDADE").setAsInteger(quantidade);
        r.fieldByName("PREVISAO_ENTREGA").setAsDateTime(hoje + 10);
        clica(u.B_Grava);
    }

    // One text for the whole table, with origin, material, quantity, approval and batch for each
    // request. The inner ORDER BY puts the requests in order of number. `ifnull` is needed because
    // joining a NULL gives NULL, and `group_concat` would silently skip that request. An empty
    // table gives an empty text.
    std::string solicitacoes() const
    {
        return valor("SELECT group_concat(ORIGEM || '/' || CODIGO_MATERIAL || '/' || "
                     "QUANTIDADE || '/' || ifnull(APROVADO, '-') || '/' || "
                     "ID_SOLICITACAO_LOTE, ';') FROM (SELECT * FROM "
                     "korta_mat.SOLICITACAO_COMPRA ORDER BY NUMERO_SOLICITACAO)")
            .value_or("");
    }
};

TEST_F(CaminhoDaSolicitacao, AddChangeAndDeleteRequestsOfANewBatch)
{
    auto* lista = abreLista();
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        d.MainTable->fieldByName("DESCRICAO").setAsText("LOTE NOVO");
        d.MainTable->fieldByName("CODIGO_ALMOXARIFADO").setAsInteger(10);

        // Registered while the batch detail's own callback is still running: the click on the next
        // line opens a second modal form on top of it.
        dialogs.onModal([&](ui::Form& u) { preencheEGrava(u, 100, 3); });
        clica(d.btnAdicionarSolicitacao);
        // Stops here if the first request failed, since the steps below count on the batch and its
        // request being stored.
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(valor("SELECT DESCRICAO FROM korta_mat.SOLICITACAO_LOTE"), "LOTE NOVO");
        EXPECT_EQ(d.MainTable->state(), db::DataState::Edit);
        EXPECT_EQ(d.Q_SolicitacaoCompra.recordCount(), 1);
        // The batch has a request now: its date is locked.
        EXPECT_TRUE(d.edtData->isReadOnly());

        dialogs.onModal([&](ui::Form& u) { preencheEGrava(u, 101, 4); });
        clica(d.btnAdicionarSolicitacao);
        EXPECT_EQ(d.Q_SolicitacaoCompra.recordCount(), 2);

        // The cursor decides which request the buttons act on: the first one (material 100) is
        // changed, and further down the last one (material 101) is deleted.
        d.Q_SolicitacaoCompra.first();
        dialogs.onModal([&](ui::Form& u) {
            auto& ud = dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(u);
            EXPECT_EQ(ud.MainTable->state(), db::DataState::Edit);
            ud.MainTable->fieldByName("QUANTIDADE").setAsInteger(9);
            clica(ud.B_Grava);
        });
        clica(d.btnModificaSolicitacao);

        d.Q_SolicitacaoCompra.last();
        // The answer to the confirmation is queued before the click, because the question is asked
        // while the click is still running.
        dialogs.answer(ui::mrYes);
        clica(d.btnExcluiSolicitacao);
        EXPECT_EQ(d.Q_SolicitacaoCompra.recordCount(), 1);
        clica(d.B_Grava);
    });
    // The whole scenario above runs inside this click; until here it was only registered.
    clica(lista->B_Novo);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The saved requests were approved ("S"): the change of the first one is not saved, its
    // Grava being disabled.
    EXPECT_EQ(solicitacoes(), "L/100/3/S/1");
}

TEST_F(DetalheTest, LettersInACodeEditGiveTheFieldsMessageAndReachNoStatement)
{
    givenLote(1, "LETRAS");
    comLote(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        // This test types real keys instead of setting the field, so the window must be active and
        // the edit focused for the text to arrive.
        d.activateWindow();
        d.dbedtAlmoxarifado->focus();
        // With the old code selected, the typed text replaces it instead of being added to the 10
        // already there.
        d.dbedtAlmoxarifado->selectAll();
        QTest::keyClicks(d.dbedtAlmoxarifado, "1 OR 1=1");
        // Moving the focus away makes the edit hand over its text, which is where the conversion
        // to a number takes place.
        d.edtDescricao->focus();
        // The conversion refuses the text before any lookup runs, and the edit keeps the focus.
        ASSERT_EQ(errors.size() + dialogs.messages().size(), 1u);
        // The refusal may arrive as a dialog or as an error in the handler, and the text is taken
        // from whichever got it.
        const std::string texto =
            errors.empty() ? dialogs.messages().front().text.toStdString() : errors.front();
        EXPECT_NE(texto.find("1 OR 1=1"), std::string::npos) << texto;
        // An Oracle code in the text would mean that the input had travelled as far as a
        // statement.
        EXPECT_EQ(texto.find("ORA-"), std::string::npos) << texto;
        EXPECT_EQ(d.MainTable->fieldByName("CODIGO_ALMOXARIFADO").asInteger(), 10);
        EXPECT_EQ(d.activeControl(), d.dbedtAlmoxarifado);
        errors.clear();
    });
    EXPECT_EQ(valor("SELECT CODIGO_ALMOXARIFADO FROM korta_mat.SOLICITACAO_LOTE"), "10");
}
