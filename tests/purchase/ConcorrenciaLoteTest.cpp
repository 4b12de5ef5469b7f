// Two workstations on one batch: a save, close or reopen that starts from a copy of the batch
// read before another session closed or reopened it (or approved one of its requests) is
// refused with a message and writes nothing. The other session is a second real connection to
// the same database; what is stored is read from a third one, which wrote nothing.

#include "FechamentoTeste.h"

#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/UpdateSql.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace fechamentoteste;

namespace {

// Three connections take part: the one of the fixture that the screens use, `outra` for the
// competing workstation, and a new one opened by each call of gravado. A test makes the screen's
// copy stale by writing through `outra` inside the step given to naTela, after the screen has read
// the batch.
class ConcorrenciaLoteTest : public FechamentoTest
{
protected:
    void SetUp() override
    {
        FechamentoTest::SetUp();
        // Midnight of the day before: floor drops the time of day. With agora() at 45000.6 this
        // gives 44999, and the closing written by outraFecha falls at 44999.5.
        dataLote = std::floor(agora()) - 1;
        // Collects what reaches the application's handler, so that a test can require a refusal to
        // come as a message and not as an exception.
        app.setExceptionHandler([this](const std::exception& e) { erros.push_back(e.what()); });
        givenMaterialCompleto(100, "CORREIA A-42");
        givenMaterialCompleto(300, "ROLAMENTO 6205");
        outra = erp.open("TESTE"); // the same user at another workstation
        lista.reset(ui::createForm<TF_SolicitacaoCompraLote>(nullptr));
        lista->show();
    }
    void TearDown() override
    {
        // The list goes first, while the database set up by the base class is still there for it.
        lista->hide();
        lista.reset();
        FechamentoTest::TearDown();
    }

    void givenLoteComSolicitacoes(int id)
    {
        givenLote(id);
        // Request numbers derive from the batch: batch 1 gets 11 and 12, batch 2 gets 21 and 22.
        // Several batches can therefore live in one test without clashing.
        givenSolicitacao(id, id * 10 + 1, 100, 2);
        givenSolicitacao(id, id * 10 + 2, 300, 4);
    }

    // What another workstation commits, on its own connection.
    void naOutraSessao(const std::string& sqliteSql)
    {
        char* erro = nullptr;
        // The text goes straight to SQLite, so it must be in SQLite's own dialect. A failed ASSERT
        // in a helper leaves only the helper: the test is marked as failed but carries on.
        ASSERT_EQ(sqlite3_exec(static_cast<sqlite3*>(erpdb_native(outra)), sqliteSql.c_str(),
                               nullptr, nullptr, &erro),
                  SQLITE_OK)
            << (erro ? erro : "") << "\n"
            << sqliteSql;
    }
    void outraFecha(int id, const std::string& relatorio = "%PDF-da-outra")
    {
        // Sets the three closing columns together. The report text lets a test tell one closing
        // from another, and the half day added to the date keeps it different from the one
        // givenFechado writes.
        naOutraSessao("UPDATE korta_mat.solicitacao_lote SET usuario_fechamento = 'OUTRO',"
                      " data_fechamento = " +
                      numero(dataLote + 0.5) + ", relatorio_aprovacao = CAST(" + texto(relatorio) +
                      " AS BLOB) WHERE id_solicitacao_lote = " + std::to_string(id));
    }
    void outraReabre(int id)
    {
        naOutraSessao("UPDATE korta_mat.solicitacao_lote SET usuario_fechamento = NULL,"
                      " data_fechamento = NULL, relatorio_aprovacao = NULL"
                      " WHERE id_solicitacao_lote = " +
                      std::to_string(id));
    }
    void givenFechado(int id)
    {
        // Call this before naTela, so that the screen reads the batch as already closed. User,
        // date and report all differ from those of outraFecha.
        exec("UPDATE korta_mat.solicitacao_lote SET usuario_fechamento = 'TESTE',"
             " data_fechamento = " +
             numero(dataLote) +
             ", relatorio_aprovacao = CAST('%PDF-antigo' AS BLOB) WHERE id_solicitacao_lote = " +
             std::to_string(id));
    }

    void naTela(int id, std::function<void(TF_SolicitacaoCompraLoteDetalhe&)> passo)
    {
        // Searches again so that the list includes a batch inserted after it was shown in SetUp;
        // locate would not find it otherwise.
        lista->B_LocalizaClick(*lista);
        ASSERT_TRUE(lista->MainTable.locate("ID_SOLICITACAO_LOTE", db::Variant(id)));
        // Queued before the click, because B_Altera opens the detail as a modal form and the step
        // runs inside it. The cast is unchecked: the next modal form has to be the detail.
        dialogos.onModal(
            [passo](ui::Form& f) { passo(static_cast<TF_SolicitacaoCompraLoteDetalhe&>(f)); });
        lista->B_Altera->click();
        // Proves that the step ran. Without this, a detail that never opened would skip every
        // check inside `passo` and the test would pass.
        EXPECT_EQ(dialogos.pendingSteps(), 0u);
    }

    // "usuario|data set|descricao|relatorio" as a session that wrote nothing sees the batch.
    std::string gravado(int id)
    {
        // A new session for each call, so nothing uncommitted on the other two connections can
        // show up in the result. A batch closed by outraFecha reads "OUTRO|1|LOTE DE
        // TESTE|%PDF-da-outra".
        erpdb_session* terceira = erp.open("TESTE");
        const auto linhas = erp.rows(
            "SELECT ifnull(usuario_fechamento, 'NULL'), data_fechamento IS NOT NULL, descricao,"
            " ifnull(CAST(relatorio_aprovacao AS TEXT), 'NULL')"
            " FROM korta_mat.solicitacao_lote WHERE id_solicitacao_lote = " +
                std::to_string(id),
            terceira);
        return linhas.empty() ? "<none>" : linhas.at(0);
    }

    std::vector<std::string> mensagens() const
    {
        std::vector<std::string> textos;
        for (const auto& m : dialogos.messages())
            textos.push_back(m.text.toStdString());
        return textos;
    }
    bool algumaMensagemDiz(const std::string& trecho) const
    {
        for (const std::string& m : mensagens())
            if (m.find(trecho) != std::string::npos)
                return true;
        return false;
    }

    static void clica(ui::SpeedButton* botao)
    {
        ui::guarded([botao] { botao->click(); });
    }

    // Members are destroyed in reverse order, so `lista` goes before the dialogs, the dispatcher
    // and the application declared above it. Keep it below them.
    ui::Application app;
    ui::LangDispatcher dispatcher;
    ui::ScriptedDialogs dialogos;
    std::vector<std::string> erros;
    std::unique_ptr<TF_SolicitacaoCompraLote> lista;
    erpdb_session* outra = nullptr;
};

} // namespace

// Regression: the header's update wrote the closing columns from the screen's copy, so saving
// a description reopened a batch another session had closed, leaving its report stored.
TEST_F(ConcorrenciaLoteTest, SavingTheHeaderOfABatchClosedMeanwhileIsRefusedAndShowsItClosed)
{
    givenLoteComSolicitacoes(1);
    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        // The moment matters: the screen has read the batch as open and has not saved yet. Closed
        // any earlier, the batch would already be shown as closed and the copy would not be stale.
        outraFecha(1);
        d.MainTable->fieldByName("DESCRICAO").setAsText("DESCRICAO DA TELA");
        clica(d.B_Grava);

        EXPECT_TRUE(d.isVisible()) << "the refused save keeps the screen open";
        // The screen never had this user in its own copy, so the refusal must have read the batch
        // again. The typed description gives way to the stored one for the same reason.
        EXPECT_EQ(d.MainTable->fieldByName("USUARIO_FECHAMENTO").asText(), "OUTRO");
        EXPECT_EQ(d.MainTable->fieldByName("SITUACAO_FECHAMENTO").asText(), "FECHADA");
        EXPECT_EQ(d.MainTable->fieldByName("DESCRICAO").asText(), "LOTE DE TESTE");
        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Reabrir");
        EXPECT_FALSE(d.edtDescricao->isEnabled());
        // No change stays cached, so a later save cannot send the refused description after all.
        EXPECT_FALSE(d.MainTable->updatesPending());
    });
    EXPECT_TRUE(erros.empty()) << erros.at(0);
    EXPECT_TRUE(algumaMensagemDiz("foi fechada por OUTRO")) << testing::PrintToString(mensagens());
    EXPECT_TRUE(algumaMensagemDiz("Nada foi gravado"));
    EXPECT_EQ(gravado(1), "OUTRO|1|LOTE DE TESTE|%PDF-da-outra");
}

TEST_F(ConcorrenciaLoteTest, CloseOrReopenFromAStaleCopyIsRefusedAndWritesNothing)
{
    struct Caso
    {
        const char* nome;
        // Whether the batch is closed before the screen reads it, which decides if the button
        // closes or reopens.
        bool fechadoNaTela;
        std::function<void(int)> outraSessao;
        const char* diz;
        const char* esperado;
    };
    // Declared inside the test because the lambdas capture `this` to call the fixture's helpers.
    const Caso casos[] = {
        {"closing a batch the other closed", false, [this](int id) { outraFecha(id); },
         "foi fechada por OUTRO", "OUTRO|1|LOTE DE TESTE|%PDF-da-outra"},
        {"reopening a batch the other reopened", true, [this](int id) { outraReabre(id); },
         "foi reaberta", "NULL|0|LOTE DE TESTE|NULL"},
        {"reopening a batch the other reopened and closed again", true,
         [this](int id) {
             // The batch ends up closed, just as the screen believes it to be; only the user, date
             // and report tell that it is another closing. A check of open against closed would
             // let this reopen through and erase the new report.
             outraReabre(id);
             outraFecha(id, "%PDF-novo");
         },
         "foi reaberta e fechada de novo por OUTRO", "OUTRO|1|LOTE DE TESTE|%PDF-novo"},
    };
    // Each case gets a batch of its own, so no closing carries over. The step captures `id` by
    // reference, which works because naTela has finished before the increment.
    int id = 1;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        givenLoteComSolicitacoes(id);
        if (caso.fechadoNaTela)
            givenFechado(id);
        dialogos.clearMessages();
        naTela(id, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
            caso.outraSessao(id);
            // The user agrees to the operation, so the batch staying as it was cannot be put down
            // to a No.
            dialogos.answer(ui::mrYes);
            clica(d.btnFecharReabrir);
            // The expected user is the part of `esperado` before the first bar: "OUTRO|1|..."
            // gives OUTRO, while "NULL|0|..." gives NULL, which the field shows as empty text.
            EXPECT_EQ(d.MainTable->fieldByName("USUARIO_FECHAMENTO").asText(),
                      std::string(caso.esperado).substr(0, std::string(caso.esperado).find('|')) ==
                              "NULL"
                          ? ""
                          : "OUTRO");
        });
        EXPECT_TRUE(erros.empty()) << erros.at(0);
        EXPECT_TRUE(algumaMensagemDiz(caso.diz)) << testing::PrintToString(mensagens());
        EXPECT_EQ(gravado(id), caso.esperado);
        ++id;
    }
}

// Regression: the reopen looked at the grid's copy of the requests, so a request approved by
// another session after the grid was read did not stop it.
TEST_F(ConcorrenciaLoteTest, ARequestApprovedMeanwhileBlocksTheReopen)
{
    givenLoteComSolicitacoes(1);
    givenFechado(1);
    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        // 12 is the second request of batch 1, approved after the grid was read, so the grid's
        // copy still lacks the approval.
        naOutraSessao("UPDATE korta_mat.solicitacao_compra SET aprovado = 'S', data_aprovacao = " +
                      numero(dataLote) + ", autorizante = 'OUTRO' WHERE numero_solicitacao = 12");
        clica(d.btnFecharReabrir);
        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Reabrir");
        // The grid shows the approval that forbids it.
        ASSERT_TRUE(d.Q_SolicitacaoCompra.locate("NUMERO_SOLICITACAO", db::Variant(12)));
        EXPECT_EQ(d.Q_SolicitacaoCompra.fieldByName("APROVADO").asText(), "S");
    });
    EXPECT_TRUE(erros.empty()) << erros.at(0);
    // The whole list is compared: the refusal is the only message, and no confirmation comes
    // before it.
    EXPECT_EQ(mensagens(), std::vector<std::string>{
                               "Só é possível reabrir Solicitações de Compra que estejam na "
                               "situação \"Aguardando Aprovação\"."});
    EXPECT_EQ(gravado(1), "TESTE|1|LOTE DE TESTE|%PDF-antigo");
}

// The other order: this screen closes first; another workstation's copy of the batch, read
// before, then saves its header through the same statements and changes nothing.
TEST_F(ConcorrenciaLoteTest, AnotherWorkstationsStaleCopyCannotReopenABatchThisScreenClosed)
{
    givenLoteComSolicitacoes(1);
    db::Database outraBase{"Data_Base_Outra", "SQLITE"};
    // Attaches the second database object to the connection of `outra`, so that whatever `copia`
    // reads and writes belongs to the other session.
    outraBase.adoptHandle(erpdb_native(outra), "SQLITE");
    db::UpdateSql upd{"UPD_Outra"};
    // The screen's own statements, not copies of them: a condition dropped from either constant
    // makes this test fail.
    upd.modifySql().setText(kSqlAlteraLote);
    upd.deleteSql().setText(kSqlExcluiLote);
    db::Query copia{"Q_Outra"};
    copia.setDatabaseName("Data_Base_Outra");
    // With cached updates, post and remove change only the copy in memory; the database is touched
    // when applyUpdates runs the statements of `upd`.
    copia.setCachedUpdates(true);
    copia.setUpdateObject(&upd);
    copia.setSql("SELECT id_solicitacao_lote, codigo_empresa, data_solicitacao, descricao,"
                 " data_criacao, usuario_criacao, origem, tipo, codigo_almoxarifado,"
                 " codigo_funcionario, sequencial_ordem_servico, prioridade, uso_interno,"
                 " data_fechamento, usuario_fechamento FROM korta_mat.solicitacao_lote"
                 " WHERE id_solicitacao_lote = 1");
    copia.open();
    // Reads to the end before the screen writes: a cursor left open would hold back the write from
    // the other connection.
    copia.fetchAll();

    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        dialogos.answer(ui::mrYes);
        clica(d.btnFecharReabrir);
    });
    ASSERT_TRUE(erros.empty()) << erros.at(0);
    const std::string fechado = gravado(1);
    // Makes sure the screen really closed the batch, as the loop below would prove nothing on an
    // open one. "TESTE|1|" is exactly the eight characters compared.
    ASSERT_EQ(fechado.substr(0, 8), "TESTE|1|");

    for (const bool exclui : {false, true}) {
        SCOPED_TRACE(exclui ? "delete" : "save");
        if (exclui) {
            copia.remove();
        } else {
            copia.edit();
            copia.fieldByName("DESCRICAO").setAsText("DA OUTRA ESTACAO");
            copia.post();
        }
        // The stale change has to fail aloud; a statement that quietly changed nothing would leave
        // the other user believing it was saved.
        EXPECT_THROW(copia.applyUpdates(), db::DatabaseError);
        // Drops the refused edit, so the delete pass starts again from the row as first read.
        copia.cancelUpdates();
        EXPECT_EQ(gravado(1), fechado);
    }
}
