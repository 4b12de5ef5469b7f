// Closing and reopening a batch from the batch detail, opened from the batch list as a user
// does; what is stored is read from a second session.

#include "FechamentoTeste.h"

#include "purchase/U_ArquivoTemporario.h"
#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataText.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace fechamentoteste;

namespace {

// What another session sees of a batch: only what was committed.
struct Gravado
{
    // Empty when the column is NULL, as it is for an open batch.
    std::optional<std::string> usuario;
    bool temData = false;
    std::string descricao;
    db::Blob relatorio;
    // Kept apart from relatorio, because a NULL column and a zero-length report would both give an
    // empty blob.
    bool relatorioNulo = true;
};

// Faults of the database routines the closing report runs: korta_mat.custo_medio failing from
// its nth call on (the report query), or the session user failing once the report query has
// run (the print run, whose before-print handler asks for the user).
struct FalhaRotinas
{
    // The state is static because the routines are registered as plain function pointers with no
    // user data. Calls are counted only while custoFalhaEm is above 0.
    static inline int chamadas = 0;
    static inline int custoFalhaEm = 0; // 0: never
    static inline bool usuarioFalhaAposConsulta = false;
    // Set by custoMedio and read by usuario; this is how the user routine knows that the report
    // query has been reached.
    static inline bool consultaRodou = false;

    static void custoMedio(sqlite3_context* ctx, int, sqlite3_value**)
    {
        consultaRodou = true;
        // With custoFalhaEm at 2, the first call counts 1 and returns 10.0, and the second and
        // later ones fail. With 0 the test stops before the counter is touched.
        if (custoFalhaEm > 0 && ++chamadas >= custoFalhaEm)
            sqlite3_result_error(ctx, "ORA-06502: falha injetada em custo_medio", -1);
        else
            sqlite3_result_double(ctx, 10.0);
    }
    static void usuario(sqlite3_context* ctx, int, sqlite3_value**)
    {
        // Requests for the user made before the report query still succeed, so the fault hits the
        // print run and not an earlier step. SQLITE_STATIC fits because the literal outlives the
        // call.
        if (usuarioFalhaAposConsulta && consultaRodou)
            sqlite3_result_error(ctx, "ORA-03113: falha injetada ao imprimir", -1);
        else
            sqlite3_result_text(ctx, "TESTE", -1, SQLITE_STATIC);
    }
    // Also resets the counter and the query flag, so each case counts from zero. configura(0,
    // false) switches both faults off.
    static void configura(int custoFalha, bool usuarioFalha)
    {
        chamadas = 0;
        custoFalhaEm = custoFalha;
        usuarioFalhaAposConsulta = usuarioFalha;
        consultaRodou = false;
    }
    // Before the statements of the test run: the engine refuses to replace a routine while
    // one is active.
    static void instala(sqlite3* db)
    {
        configura(0, false);
        ASSERT_EQ(sqlite3_create_function_v2(db, "korta_mat.custo_medio", 3, SQLITE_UTF8, nullptr,
                                             custoMedio, nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_create_function_v2(db, "ora_user", 0, SQLITE_UTF8, nullptr, usuario,
                                             nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
};

// Drives the screens as a user would. Tests insert batches with the given helpers, naTela opens
// one from the list and runs a step on the modal detail, and gravado then reads the outcome
// through another session. Errors that reach the application handler gather in erros, and message
// boxes are read through mensagens, so a test can tell the two ways of reporting apart.
class FechamentoLoteTest : public FechamentoTest
{
protected:
    void SetUp() override
    {
        FechamentoTest::SetUp();
        // Inside the list's default period (the last 30 days).
        dataLote = std::floor(agora()) - 1;
        // Installed before the list exists, so errors raised through the handler from then on are
        // recorded.
        app.setExceptionHandler([this](const std::exception& e) { erros.push_back(e.what()); });
        // Materials 100 and 300 are the ones givenLoteComSolicitacoes refers to, so they have to
        // exist first.
        givenMaterialCompleto(100, "CORREIA A-42");
        givenMaterialCompleto(300, "ROLAMENTO 6205");
        lista.reset(ui::createForm<TF_SolicitacaoCompraLote>(nullptr));
        lista->show();
    }
    void TearDown() override
    {
        // Hidden first: destroying the list while shown runs its company combo's close-up
        // handler on a half-destroyed screen.
        lista->hide();
        lista.reset();
        FechamentoTest::TearDown();
    }

    // Request numbers derive from the batch: batch 1 gets 11 and 12, batch 2 gets 21 and 22.
    // Batches in one test therefore do not collide as long as their ids differ.
    void givenLoteComSolicitacoes(int id)
    {
        givenLote(id);
        givenSolicitacao(id, id * 10 + 1, 100, 2);
        givenSolicitacao(id, id * 10 + 2, 300, 4);
    }

    // Writes the closing columns directly, without the screen. The user OUTRO differs from the
    // session user TESTE, so a test can tell this closing from one made by the screen. The cast
    // stores the report as a blob and not as text.
    void givenFechado(int id, const std::string& relatorio = "%PDF-antigo")
    {
        exec("UPDATE korta_mat.solicitacao_lote SET usuario_fechamento = 'OUTRO',"
             " data_fechamento = " +
             numero(dataLote) + ", relatorio_aprovacao = CAST(" + texto(relatorio) +
             " AS BLOB) WHERE id_solicitacao_lote = " + std::to_string(id));
    }

    // Opens the batch from the list (Altera) and runs `passo` on the detail while it is shown.
    void naTela(int id, std::function<void(TF_SolicitacaoCompraLoteDetalhe&)> passo)
    {
        // The search runs again on each call, so batches inserted after the list was shown can be
        // located.
        lista->B_LocalizaClick(*lista);
        // ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(lista->MainTable.locate("ID_SOLICITACAO_LOTE", db::Variant(id)))
            << "batch " << id << " not in the list";
        // Queued before the click, because the click opens the detail modally and returns only
        // after it has closed. The step is copied into the lambda, and the cast relies on the
        // detail being the modal form that opens.
        dialogos.onModal(
            [passo](ui::Form& f) { passo(static_cast<TF_SolicitacaoCompraLoteDetalhe&>(f)); });
        lista->B_Altera->click();
        // A step left over means that the detail, or a dialog expected within it, did not appear.
        EXPECT_EQ(dialogos.pendingSteps(), 0u);
    }

    Gravado gravado(int id)
    {
        // A separate session, so changes the screen has not committed stay invisible here.
        erpdb_session* outra = erp.open("TESTE");
        auto* db = static_cast<sqlite3*>(erpdb_native(outra));
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT usuario_fechamento, data_fechamento, descricao,"
                                     " relatorio_aprovacao FROM korta_mat.solicitacao_lote"
                                     " WHERE id_solicitacao_lote = ?1",
                                     -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_bind_int(st, 1, id);
        Gravado g;
        // EXPECT and not ASSERT, since gtest's ASSERT needs a function returning void.
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        // SQLite returns a null pointer as the text of a NULL column, and a std::string cannot be
        // built from that.
        if (sqlite3_column_type(st, 0) != SQLITE_NULL)
            g.usuario = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        g.temData = sqlite3_column_type(st, 1) != SQLITE_NULL;
        g.descricao = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        g.relatorioNulo = sqlite3_column_type(st, 3) == SQLITE_NULL;
        // For a NULL column the pointer is null and the byte count 0, so the assign below copies
        // an empty range.
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(st, 3));
        g.relatorio.assign(bytes, bytes + sqlite3_column_bytes(st, 3));
        // Finalizing releases the memory behind the column pointers, so the values have been
        // copied into g before this.
        sqlite3_finalize(st);
        return g;
    }

    static std::string textoDe(const db::Blob& b) { return std::string(b.begin(), b.end()); }

    // Gives the texts in the order kept by dialogos, across all screens opened since the last
    // clearMessages.
    std::vector<std::string> mensagens() const
    {
        std::vector<std::string> textos;
        for (const auto& m : dialogos.messages())
            textos.push_back(m.text.toStdString());
        return textos;
    }

    // A user's click: an error goes to the application's handler, an abort stops silently.
    static void clica(ui::SpeedButton* botao)
    {
        ui::guarded([botao] { botao->click(); });
    }

    static std::string campo(TF_SolicitacaoCompraLoteDetalhe& d, const char* nome)
    {
        return d.MainTable->fieldByName(nome).asText();
    }

    ui::Application app;
    ui::LangDispatcher dispatcher;
    ui::ScriptedDialogs dialogos;
    std::vector<std::string> erros;
    // Declared last, so it would be destroyed before the application, dialogs and error list it
    // depends on, even without the reset in TearDown.
    std::unique_ptr<TF_SolicitacaoCompraLote> lista;
};

} // namespace

TEST_F(FechamentoLoteTest, ClosingStoresWhoWhenAndTheReportThenLocksTheBatch)
{
    givenLoteComSolicitacoes(1);
    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Fechar");
        EXPECT_FALSE(d.btnVisualizarRelatorio->isEnabled());
        // The answer is queued before the click, because the question is asked and answered while
        // the click is still running.
        dialogos.answer(ui::mrYes);
        clica(d.btnFecharReabrir);

        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Reabrir");
        EXPECT_EQ(campo(d, "USUARIO_FECHAMENTO"), "TESTE");
        EXPECT_EQ(campo(d, "SITUACAO_FECHAMENTO"), "FECHADA");
        EXPECT_FALSE(d.MainTable->fieldByName("DATA_FECHAMENTO").isNull());
        for (QWidget* w :
             std::initializer_list<QWidget*>{d.edtDescricao, d.dbedtAlmoxarifado,
                                             d.btnAdicionarSolicitacao, d.btnExcluiSolicitacao})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.btnVisualizarRelatorio->isEnabled());
        // The dataset is back in edit state after closing; the lock comes from the disabled
        // controls and not from the dataset.
        EXPECT_EQ(d.MainTable->state(), db::DataState::Edit);
    });
    // erros.at(0) is evaluated only when the expectation fails, that is when the list has an
    // element.
    EXPECT_TRUE(erros.empty()) << erros.at(0);
    EXPECT_EQ(mensagens(), std::vector<std::string>{"Deseja fechar a Solicitação de Compra?"});

    const Gravado g = gravado(1);
    EXPECT_EQ(g.usuario, "TESTE");
    EXPECT_TRUE(g.temData);
    // ASSERT, because the checks below parse the report and mean nothing without one.
    ASSERT_FALSE(g.relatorioNulo);
    EXPECT_EQ(textoDe(g.relatorio).substr(0, 5), "%PDF-");
    // Runs of spaces are collapsed, so the search does not depend on how the page layout spaces
    // the words.
    const std::string texto = comEspacosSimples(textoPdf(g.relatorio, tmp));
    for (const char* esperado : {"(1) METALURGICA EXEMPLO LTDA", "2024/11", "2024/12",
                                 "CORREIA A-42", "ROLAMENTO 6205", "Usuário: TESTE"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    // The file stays in the user's private folder, as stored.
    const auto arquivo = tmp.path() / ("solcompra-" + std::to_string(::getuid())) / "Relatorio.pdf";
    // Compares the bytes of the file with the stored column, so both have to come from the same
    // print run.
    EXPECT_EQ(LeArquivoTemporario(arquivo), g.relatorio);
}

TEST_F(FechamentoLoteTest, UnsavedHeaderEditsAreStoredBeforeClosing)
{
    givenLoteComSolicitacoes(1);
    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        // The edit is deliberately left unposted; storing it is up to the closing.
        d.MainTable->edit();
        d.MainTable->fieldByName("DESCRICAO").setAsText("DESCRICAO ALTERADA");
        dialogos.answer(ui::mrYes);
        clica(d.btnFecharReabrir);
    });
    EXPECT_TRUE(erros.empty()) << erros.at(0);
    const Gravado g = gravado(1);
    EXPECT_EQ(g.descricao, "DESCRICAO ALTERADA");
    EXPECT_EQ(g.usuario, "TESTE");
    EXPECT_FALSE(g.relatorioNulo);

    // The edits are committed on their own before the closing columns: a closing that then
    // fails keeps them (the closing's own update alone would lose them with it).
    givenLoteComSolicitacoes(2);
    // The WHEN clause lets an update through while the user stays NULL, so saving the header
    // succeeds and only the closing step fails.
    exec("CREATE TEMP TRIGGER falha_fechamento BEFORE UPDATE OF USUARIO_FECHAMENTO ON "
         "korta_mat.SOLICITACAO_LOTE WHEN NEW.USUARIO_FECHAMENTO IS NOT NULL "
         "BEGIN SELECT RAISE(ABORT, 'falha injetada no fechamento'); END");
    naTela(2, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        d.MainTable->edit();
        d.MainTable->fieldByName("DESCRICAO").setAsText("GRAVADA ANTES");
        dialogos.answer(ui::mrYes);
        clica(d.btnFecharReabrir);
        // The trigger goes and the pending changes are discarded while the detail is still open,
        // so closing the form does not run into the failed update again.
        exec("DROP TRIGGER falha_fechamento");
        d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        d.close();
    });
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("falha injetada no fechamento"), std::string::npos) << erros[0];
    // The new description with no user and no report shows two separate commits: the first one
    // held and the second was undone.
    const Gravado falhou = gravado(2);
    EXPECT_EQ(falhou.descricao, "GRAVADA ANTES");
    EXPECT_FALSE(falhou.usuario);
    EXPECT_TRUE(falhou.relatorioNulo);
}

TEST_F(FechamentoLoteTest, WithoutRequestsOrWithoutYesNothingChanges)
{
    givenLote(1);
    givenLoteComSolicitacoes(2);
    lista->chkIncompletas->setChecked(true); // a batch without requests is listed as such
    // No answer is queued here, as a batch without requests gives only a notice and no question.
    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) { clica(d.btnFecharReabrir); });
    naTela(2, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        dialogos.answer(ui::mrNo);
        clica(d.btnFecharReabrir);
        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Fechar");
        EXPECT_TRUE(d.edtDescricao->isEnabled());
    });
    EXPECT_TRUE(erros.empty()) << erros.at(0);
    // The order follows the two screens: the notice for batch 1, then the question for batch 2.
    EXPECT_EQ(mensagens(),
              (std::vector<std::string>{"Náo há itens informados na Solicitação de Compra",
                                        "Deseja fechar a Solicitação de Compra?"}));
    EXPECT_EQ(dialogos.messages().at(0).type, ui::MessageType::Information);
    for (int id : {1, 2}) {
        const Gravado g = gravado(id);
        EXPECT_FALSE(g.usuario);
        EXPECT_TRUE(g.relatorioNulo);
    }
}

TEST_F(FechamentoLoteTest, ReopensOnlyWhileEveryRequestAwaitsApproval)
{
    struct Caso
    {
        const char* nome;
        // Value written to the second request. The first one keeps the state givenSolicitacao gave
        // it, so a single request is enough to block the reopening.
        const char* aprovado;
        // Whether an approval date is set too. The last case has "P" with a date and still must
        // not reopen, so the letter alone does not decide.
        bool dataAprovacao;
        bool reabre;
    };
    const Caso casos[] = {
        {"all awaiting approval", "P", false, true},
        {"one approved", "S", true, false},
        {"one rejected", "N", false, false},
        {"one awaiting but already dated", "P", true, false},
    };
    int id = 1;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        givenLoteComSolicitacoes(id);
        // For batch 2 this changes request 22 and leaves 21 alone.
        exec(std::string("UPDATE korta_mat.solicitacao_compra SET aprovado = '") + caso.aprovado +
             "', data_aprovacao = " + (caso.dataAprovacao ? numero(dataLote) : "NULL") +
             " WHERE numero_solicitacao = " + std::to_string(id * 10 + 2));
        givenFechado(id);
        // Messages add up over the cases, and the check below expects exactly one.
        dialogos.clearMessages();
        naTela(id, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
            EXPECT_EQ(d.btnFecharReabrir->caption(), "&Reabrir");
            EXPECT_FALSE(d.edtDescricao->isEnabled());
            // Only a batch that can be reopened asks a question; the refusal is a plain message,
            // for which no answer is queued.
            if (caso.reabre)
                dialogos.answer(ui::mrYes);
            clica(d.btnFecharReabrir);
            EXPECT_EQ(d.btnFecharReabrir->caption(), caso.reabre ? "&Fechar" : "&Reabrir");
            EXPECT_EQ(d.edtDescricao->isEnabled(), caso.reabre);
            EXPECT_EQ(campo(d, "SITUACAO_FECHAMENTO"), caso.reabre ? "ABERTA" : "FECHADA");
        });
        EXPECT_TRUE(erros.empty()) << erros.at(0);
        EXPECT_EQ(mensagens(), std::vector<std::string>{
                                   caso.reabre ? "Deseja reabrir a Solicitação de Compra?"
                                               : "Só é possível reabrir Solicitações de Compra que "
                                                 "estejam na situação \"Aguardando Aprovação\"."});
        const Gravado g = gravado(id);
        // User, date and report move together: all three are cleared on reopening and all three
        // kept on refusal.
        EXPECT_EQ(g.usuario.has_value(), !caso.reabre);
        EXPECT_EQ(g.temData, !caso.reabre);
        // Reopening clears the report with the closing columns.
        EXPECT_EQ(g.relatorioNulo, caso.reabre);
        ++id;
    }
}

// Regression: a failure after the batch was committed as closed left it closed without its
// report (or with a stale one).
TEST_F(FechamentoLoteTest, AFailureAtAnyPointOfClosingLeavesTheBatchOpenAsItWas)
{
    struct Caso
    {
        const char* nome;
        // Switches the fault on. It runs after the batch was inserted, so the test's own inserts
        // are not affected.
        std::function<void()> injeta;
        // Fragment looked for in what the user saw; it tells the intended fault from another one
        // that happens to stop the closing.
        const char* mensagem;
    };
    // The cases hit different steps of closing: the query, the printing, the file on disk, the
    // closing columns and the report column. Those that need the fixture's session or folder
    // capture this; the routine faults use static state.
    const Caso casos[] = {
        {"report query", [] { FalhaRotinas::configura(1, false); },
         "falha injetada em custo_medio"},
        {"printing the report", [] { FalhaRotinas::configura(0, true); },
         "falha injetada ao imprimir"},
        {"report file", [this] { setenv("TMPDIR", (tmp.path() / "sem-pasta").c_str(), 1); },
         "Não foi possível encontrar a pasta temporária"},
        {"closing columns",
         [this] {
             exec("CREATE TEMP TRIGGER falha_fechamento BEFORE UPDATE OF usuario_fechamento"
                  " ON korta_mat.solicitacao_lote WHEN new.usuario_fechamento IS NOT NULL"
                  " BEGIN SELECT RAISE(ABORT, 'falha injetada no fechamento'); END");
         },
         "falha injetada no fechamento"},
        {"report column",
         [this] {
             // Without a WHEN clause this fires on an update of the report column whatever the new
             // value, so it fails the storing of the report itself.
             exec("CREATE TEMP TRIGGER falha_relatorio BEFORE UPDATE OF relatorio_aprovacao"
                  " ON korta_mat.solicitacao_lote"
                  " BEGIN SELECT RAISE(ABORT, 'falha injetada no relatorio'); END");
         },
         "falha injetada no relatorio"},
    };
    // Registered once, before the screens run their statements. The loop afterwards only changes
    // the flags through configura.
    FalhaRotinas::instala(erp.native());
    int id = 1;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        givenLoteComSolicitacoes(id);
        caso.injeta();
        erros.clear();
        dialogos.clearMessages();
        naTela(id, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
            dialogos.answer(ui::mrYes);
            clica(d.btnFecharReabrir);
            // Besides the database, the open screen must be back as it was: caption, field values
            // and enabled controls are checked before the detail closes.
            EXPECT_EQ(d.btnFecharReabrir->caption(), "&Fechar");
            EXPECT_TRUE(d.MainTable->fieldByName("USUARIO_FECHAMENTO").isNull());
            EXPECT_TRUE(d.MainTable->fieldByName("DATA_FECHAMENTO").isNull());
            EXPECT_EQ(campo(d, "SITUACAO_FECHAMENTO"), "ABERTA");
            EXPECT_TRUE(d.edtDescricao->isEnabled());
        });
        // The error reaches the user, as a message box or through the error handler.
        std::string visto;
        // Both channels are joined, since it depends on the step whether a message box or the
        // handler reports the error. The closing question is in the text as well, so a fragment is
        // searched and not the whole compared.
        for (const auto& e : erros)
            visto += e + "\n";
        for (const auto& m : mensagens())
            visto += m + "\n";
        EXPECT_NE(visto.find(caso.mensagem), std::string::npos) << visto;

        const Gravado g = gravado(id);
        EXPECT_FALSE(g.usuario);
        EXPECT_FALSE(g.temData);
        EXPECT_TRUE(g.relatorioNulo);

        // Undoes the fault whichever case set it, which is why the drops use IF EXISTS. A leftover
        // would make the next case fail at the wrong step.
        exec("DROP TRIGGER IF EXISTS temp.falha_fechamento");
        exec("DROP TRIGGER IF EXISTS temp.falha_relatorio");
        setenv("TMPDIR", tmp.path().c_str(), 1);
        FalhaRotinas::configura(0, false);
        ++id;
    }
}

TEST_F(FechamentoLoteTest, AFailingReopenKeepsTheBatchClosedWithItsReport)
{
    givenLoteComSolicitacoes(1);
    givenFechado(1, "%PDF-guardado");
    // Reopening clears the report, so this trigger makes it fail at that column. The user and date
    // must then come back with it.
    exec("CREATE TEMP TRIGGER falha_relatorio BEFORE UPDATE OF relatorio_aprovacao"
         " ON korta_mat.solicitacao_lote"
         " BEGIN SELECT RAISE(ABORT, 'falha injetada no relatorio'); END");
    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        dialogos.answer(ui::mrYes);
        clica(d.btnFecharReabrir);
        EXPECT_EQ(d.btnFecharReabrir->caption(), "&Reabrir");
        // The screen has to show the earlier closing again and not the cleared values of the
        // failed attempt.
        EXPECT_EQ(campo(d, "USUARIO_FECHAMENTO"), "OUTRO");
    });
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("falha injetada no relatorio"), std::string::npos) << erros[0];
    const Gravado g = gravado(1);
    EXPECT_EQ(g.usuario, "OUTRO");
    EXPECT_EQ(textoDe(g.relatorio), "%PDF-guardado");
}

TEST_F(FechamentoLoteTest, ViewingTheReportOpensTheStoredPdfOrSaysThereIsNone)
{
    givenLoteComSolicitacoes(1);
    givenFechado(1, "%PDF-guardado");
    givenLoteComSolicitacoes(2);
    // Closed by hand without touching the report column, so batch 2 is closed but has no report to
    // show.
    exec("UPDATE korta_mat.solicitacao_lote SET usuario_fechamento = 'OUTRO', data_fechamento = " +
         numero(dataLote) + " WHERE id_solicitacao_lote = 2");

    naTela(1, [&](TF_SolicitacaoCompraLoteDetalhe& d) {
        EXPECT_TRUE(d.btnVisualizarRelatorio->isEnabled());
        // Batch 1 goes through the menu item and batch 2 through the button, so both ways into the
        // viewer are used.
        d.VisualizarRelatorio1->click();
    });
    naTela(2, [&](TF_SolicitacaoCompraLoteDetalhe& d) { clica(d.btnVisualizarRelatorio); });
    EXPECT_TRUE(erros.empty()) << erros.at(0);
    // One document for two attempts: batch 2 must open nothing. ASSERT guards the index on the
    // next line.
    ASSERT_EQ(dialogos.openedDocuments().size(), 1u);
    const std::filesystem::path aberto = dialogos.openedDocuments()[0].toStdString();
    // The opened path is tmp/solcompra-N/file, so two levels up is the fixture's directory.
    EXPECT_EQ(aberto.parent_path().parent_path(), tmp.path());
    EXPECT_EQ(textoDe(LeArquivoTemporario(aberto)), "%PDF-guardado");
    // The only message comes from batch 2; opening the stored report of batch 1 says nothing.
    EXPECT_EQ(mensagens(),
              std::vector<std::string>{
                  "Não há relatório de fechamento gravado para esta Solicitação de Compra."});
}
