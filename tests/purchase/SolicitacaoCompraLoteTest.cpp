// The batch list: its parameters at first show, the situations it lists and counts, the cell
// colours, new and changed batches through the batch detail (defaults, checks, the requests
// following the batch), deleting, and saves that fail at the database.

#include "SolicitacaoCompraLoteTeste.h"

#include "db/DatabaseError.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataLookupComboBox.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/DataTableView.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"

#include <sqlite3.h>

#include <functional>

using loteteste::LoteTest;
using loteteste::Solicitacao;

namespace {

// Sets the six situation boxes at once: a box that is not in `marcadas` is cleared, so an empty
// list leaves none checked.
void marca(TF_SolicitacaoCompraLote& l, std::initializer_list<ui::CheckBox*> marcadas)
{
    // Each click reruns the query; the last one leaves exactly `marcadas` checked.
    for (ui::CheckBox* c : {l.chkAguardaAprovacao, l.chkAprovadas, l.chkNaoAprovadas,
                            l.chkEmCompras, l.chkCompradas, l.chkIncompletas})
        c->setChecked(std::find(marcadas.begin(), marcadas.end(), c) != marcadas.end());
}

// A click as the user makes it: an error reaches the application's handler.
void clica(ui::SpeedButton* botao)
{
    ui::guarded([botao] { botao->click(); });
}

// Narrows the field to `int`, so that the counts compare with the plain `int` members of the case
// tables.
int campoInt(db::Query& q, const char* campo)
{
    return static_cast<int>(q.fieldByName(campo).asInteger());
}

} // namespace

TEST_F(LoteTest, FirstShowListsTheLast30DaysOfTheCurrentCompanyInThreeSituations)
{
    givenLote(1, "AGUARDANDO");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    // Batches 2 and 3 sit on either side of the date limit: 30 days old is still listed, 31 is
    // not.
    givenLote(2, "APROVADO HA 30 DIAS", 30);
    givenSolicitacao({.lote = 2, .aprovado = "S", .aprovadaEm = true, .dias = 30});
    givenLote(3, "ANTIGO", 31);
    givenSolicitacao({.lote = 3, .aprovado = "P", .dias = 31});
    givenLote(4, "EM COMPRA");
    givenSolicitacao({.lote = 4, .aprovado = "S", .aprovadaEm = true, .processo = 5});
    // Batches 5 and 7 are within the period but belong to situations whose boxes start unchecked,
    // and batch 6 belongs to another company. None of the three may appear in the first list.
    givenLote(5, "REPROVADO");
    givenSolicitacao({.lote = 5, .aprovado = "N"});
    givenLote(6, "OUTRA EMPRESA", 0, 2);
    givenSolicitacao({.lote = 6, .aprovado = "P", .empresa = 2, .almoxarifado = 20});
    givenLote(7, "SEM SOLICITACOES");
    // A request without a batch. The list shows it on a row of its own, as "P:" with the request's
    // number, where a batch shows as "L:" with its id.
    const int avulsa = givenSolicitacao({.aprovado = "P"});

    auto* lista = abreLista();

    EXPECT_EQ(lista->caption(), QStringLiteral("Solicitação de Compra"));
    EXPECT_DOUBLE_EQ(lista->edtDataFinal->date(), hoje);
    EXPECT_DOUBLE_EQ(lista->edtDataInicial->date(), hoje - 30);
    // Company 1 is the session's company here and also the first in the combo, so this check alone
    // cannot tell the two apart. The second list at the end does.
    EXPECT_EQ(lista->empresaSelecionada(), 1);
    EXPECT_TRUE(lista->chkAguardaAprovacao->isChecked());
    EXPECT_TRUE(lista->chkAprovadas->isChecked());
    EXPECT_TRUE(lista->chkEmCompras->isChecked());
    EXPECT_FALSE(lista->chkNaoAprovadas->isChecked());
    EXPECT_FALSE(lista->chkCompradas->isChecked());
    EXPECT_FALSE(lista->chkIncompletas->isChecked());
    EXPECT_FALSE(lista->colBaixadas->isVisible());
    EXPECT_FALSE(lista->B_Filtro->isVisible());
    EXPECT_FALSE(lista->B_Print->isVisible());
    EXPECT_FALSE(lista->B_Pesquisa_Principal->isEnabled());

    // Ordered by NUMERO_SOLICITACAO descending; the single request's number is its own.
    const auto r = linhas(*lista);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(r, (std::vector<std::string>{"P:" + std::to_string(avulsa), "L:4", "L:2", "L:1"}))
        << testing::PrintToString(r);

    // The session's company, not the combo's first row (company 1 here): with company 2
    // current, the list shows company 2's batches.
    exec("SELECT \"korta.pkg_korta.set_empresa\"(2)");
    // A second list is opened because the company is taken over when a list is first shown.
    auto* outra = abreLista();
    EXPECT_EQ(outra->empresaSelecionada(), 2);
    EXPECT_EQ(linhas(*outra), (std::vector<std::string>{"L:6"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LoteTest, EachSituationBoxListsItsBatchesAndNoBoxListsNothing)
{
    // Each batch falls into exactly one situation. Batches 2, 4 and 5 are all approved and differ
    // only in the process and the purchase order: none gives "approved", a process gives "in
    // purchasing", and a process with an order gives "bought".
    givenLote(1, "AGUARDANDO");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    givenLote(2, "APROVADO");
    givenSolicitacao({.lote = 2, .aprovado = "S", .aprovadaEm = true});
    givenLote(3, "REPROVADO");
    givenSolicitacao({.lote = 3, .aprovado = "N"});
    givenLote(4, "EM COMPRA");
    givenSolicitacao({.lote = 4, .aprovado = "S", .aprovadaEm = true, .processo = 5});
    givenLote(5, "COMPRADO");
    givenSolicitacao(
        {.lote = 5, .aprovado = "S", .aprovadaEm = true, .processo = 5, .ordemCompra = 900});
    givenLote(6, "INCOMPLETO");

    auto* lista = abreLista();
    struct Caso
    {
        const char* nome;
        ui::CheckBox* caixa;
        std::vector<std::string> esperado;
    };
    const Caso casos[] = {
        {"awaiting approval", lista->chkAguardaAprovacao, {"L:1"}},
        {"approved without process", lista->chkAprovadas, {"L:2"}},
        {"not approved", lista->chkNaoAprovadas, {"L:3"}},
        {"process without order", lista->chkEmCompras, {"L:4"}},
        {"with a purchase order", lista->chkCompradas, {"L:5"}},
        {"batch without requests", lista->chkIncompletas, {"L:6"}},
    };
    // Comparing the complete list for each single box checks both directions: the box's own batch
    // is there, and the other five are not.
    for (const Caso& c : casos) {
        marca(*lista, {c.caixa});
        EXPECT_EQ(linhas(*lista), c.esperado) << c.nome;
    }
    // With no box checked the list must be empty; a missing filter must not turn into "show
    // everything".
    marca(*lista, {});
    EXPECT_TRUE(lista->MainTable.isEmpty());

    marca(*lista, {lista->chkIncompletas});
    ASSERT_TRUE(posicionaLote(*lista, 6));
    // There is no request to take an approval from, so the list itself marks such a batch with "I"
    // and counts zero requests.
    EXPECT_EQ(lista->MainTable.fieldByName("APROVADO").asText(), "I");
    EXPECT_EQ(campoInt(lista->MainTable, "QUANTIDADE_SOLICITACAO"), 0);
    EXPECT_EQ(lista->MainTable.fieldByName("SITUACAO_FECHAMENTO").asText(), "ABERTA");
}

TEST_F(LoteTest, TheFinalDayCountsWholeAndAnEmptyDateBecomesTheServerDate)
{
    givenLote(1, "FIM DO DIA");
    // Dates are day numbers with the time as a fraction, so 0.99 is about 23:45. The final date of
    // the list is `hoje` at midnight, and comparing directly against it would lose this batch.
    exec("UPDATE korta_mat.SOLICITACAO_LOTE SET DATA_SOLICITACAO = " + loteteste::num(hoje + 0.99) +
         " WHERE ID_SOLICITACAO_LOTE = 1");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    auto* lista = abreLista();
    EXPECT_EQ(linhas(*lista), std::vector<std::string>{"L:1"});

    lista->edtDataInicial->clear();
    // Clearing the edit in code does not leave it, so the exit handler is called by hand. The date
    // was `hoje - 30` before, which is why finding `hoje` proves that the handler filled it in.
    lista->edtDataInicial->onExit(*lista->edtDataInicial);
    EXPECT_DOUBLE_EQ(lista->edtDataInicial->date(), hoje);
}

TEST_F(LoteTest, CountsShowEverySituationOfTheBatchAndWriteOffOnlyWhenInUse)
{
    // Six requests in one batch, at least one for each counter. The second is awaiting approval
    // and also written off; it is the one whose counter depends on the setting.
    givenLote(1, "MISTO");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    givenSolicitacao({.lote = 1, .aprovado = "P", .baixada = true});
    givenSolicitacao({.lote = 1, .aprovado = "S", .aprovadaEm = true});
    givenSolicitacao({.lote = 1, .aprovado = "N"});
    givenSolicitacao({.lote = 1, .aprovado = "S", .aprovadaEm = true, .processo = 3});
    givenSolicitacao(
        {.lote = 1, .aprovado = "S", .aprovadaEm = true, .processo = 3, .ordemCompra = 900});

    struct Caso
    {
        int baixa;
        int aguardando, aprovadas, reprovadas, emCompras, compradas, baixadas;
    };
    // With write-off not in use the written-off request counts as awaiting: 2 + 1 + 1 + 1 + 1 + 0
    // = 6. In use, it moves to its own counter: 1 + 1 + 1 + 1 + 1 + 1 = 6. The counters add up to
    // the total both times, so no request is counted twice or lost.
    for (const Caso c : {Caso{0, 2, 1, 1, 1, 1, 0}, Caso{1, 1, 1, 1, 1, 1, 1}}) {
        // Set before the list is opened, and a fresh list is opened for each setting, so the
        // column and the counts are built with the setting under test.
        utilizaBaixa(c.baixa);
        auto* lista = abreLista();
        marca(*lista, {lista->chkAguardaAprovacao, lista->chkAprovadas, lista->chkNaoAprovadas,
                       lista->chkEmCompras, lista->chkCompradas, lista->chkIncompletas});
        ASSERT_TRUE(posicionaLote(*lista, 1)) << "write-off " << c.baixa;
        db::Query& q = lista->MainTable;
        EXPECT_EQ(campoInt(q, "QUANTIDADE_SOLICITACAO"), 6);
        EXPECT_EQ(campoInt(q, "AGUARDANDO_APROVACAO"), c.aguardando) << "write-off " << c.baixa;
        EXPECT_EQ(campoInt(q, "APROVADAS"), c.aprovadas);
        EXPECT_EQ(campoInt(q, "REPROVADAS"), c.reprovadas);
        EXPECT_EQ(campoInt(q, "EM_COMPRAS"), c.emCompras);
        EXPECT_EQ(campoInt(q, "COMPRADAS"), c.compradas);
        EXPECT_EQ(campoInt(q, "BAIXADAS"), c.baixadas);
        EXPECT_EQ(lista->colBaixadas->isVisible(), c.baixa == 1);
    }
}

TEST_F(LoteTest, RowColoursFollowTheSituation)
{
    const QColor roxo(0x80, 0x00, 0x80), verde(0x00, 0x80, 0x00), vermelho(0xFF, 0, 0),
        azul(0, 0, 0xFF), preto(0, 0, 0), cinza(0x80, 0x80, 0x80);
    // Builds a row from its situation letter, process, purchase order and write-off date. Zero
    // stands for no process or order, and an empty text for not written off.
    const auto linha = [](const char* a, double p, double o, const char* b) {
        return SituacaoLinha{QString::fromLatin1(a), p, o, QString::fromLatin1(b)};
    };
    struct CasoCor
    {
        const char* nome;
        SituacaoLinha linha;
        int baixa;
        QColor lista, detalhe;
    };
    // The rows pin down which condition wins. A process turns an approved row blue but leaves a
    // refused one red, an order turns it black, and a write-off date matters only while write-off
    // is in use. The list and the detail differ in one case: "I" is black in the list and purple
    // in the detail, where it falls under "anything else".
    const CasoCor casos[] = {
        {"awaiting", linha("P", 0, 0, ""), 0, roxo, roxo},
        {"approved", linha("S", 0, 0, ""), 0, verde, verde},
        {"approved with a process is in purchasing", linha("S", 7, 0, ""), 0, azul, azul},
        {"not approved", linha("N", 0, 0, ""), 0, vermelho, vermelho},
        {"not approved with a process stays red", linha("N", 7, 0, ""), 0, vermelho, vermelho},
        {"bought", linha("S", 7, 900, ""), 0, preto, preto},
        {"written off, write-off in use", linha("S", 0, 0, "01/01/2026"), 1, cinza, cinza},
        {"written off, write-off not in use", linha("S", 0, 0, "01/01/2026"), 0, verde, verde},
        {"incomplete batch", linha("I", 0, 0, ""), 0, preto, roxo},
        {"anything else", linha("X", 0, 0, ""), 0, roxo, roxo},
    };
    for (const CasoCor& c : casos) {
        // The last argument selects the list's colours when true and the detail's when false.
        EXPECT_EQ(CorSituacao(c.linha, c.baixa, true), c.lista) << c.nome;
        EXPECT_EQ(CorSituacao(c.linha, c.baixa, false), c.detalhe) << c.nome;
    }
}

TEST_F(LoteTest, TheGridPaintsRowsBySituationAndTheSelectedRowWhiteOnNavy)
{
    utilizaBaixa(1);
    givenLote(1, "REPROVADO");
    givenSolicitacao({.lote = 1, .aprovado = "N"});
    givenLote(2, "AGUARDANDO");
    givenSolicitacao({.lote = 2, .aprovado = "P"});
    // Refused and written off at once. With write-off in use it must not be listed as refused,
    // although its letter is "N".
    const int baixada = givenSolicitacao({.aprovado = "N", .baixada = true});
    auto* lista = abreLista();
    marca(*lista, {lista->chkAguardaAprovacao, lista->chkNaoAprovadas});
    // The written-off single request is listed under no box; the two batches are.
    EXPECT_EQ(linhas(*lista), (std::vector<std::string>{"L:2", "L:1"}));
    (void)baixada;

    ui::BandedTableView* view = lista->cxGridPrincipalDBBandedTableView1;
    std::vector<ui::CellDrawArgs> desenhadas;
    // The list's own drawing handler is kept and called first, so the recorded arguments hold the
    // colours it chose and not the ones the cell started with.
    const auto anterior = view->onCustomDrawCell;
    view->onCustomDrawCell = [&](ui::TableView& v, ui::CellDrawArgs& c) {
        anterior(v, c);
        desenhadas.push_back(c);
    };
    lista->MainTable.first(); // row 0 (batch 2) is the selected one
    // Renders the grid at once into an image, so the cells are drawn inside this call and the test
    // need not wait for a paint event.
    lista->cxGridPrincipal->grab();
    ASSERT_FALSE(desenhadas.empty());
    // The colours are checked only for cells that match a condition. These flags make the test
    // fail if no such cell was drawn, when the loop would otherwise pass without checking
    // anything.
    bool viuSelecionada = false, viuVermelha = false;
    for (const ui::CellDrawArgs& c : desenhadas) {
        if (c.row == 0 && c.selected) {
            viuSelecionada = true;
            EXPECT_EQ(c.fontColor, QColor(Qt::white));
            EXPECT_EQ(c.brush, QColor(0x0A, 0x24, 0x6A));
        }
        // Row 1 is batch 1, the refused one. It is checked unselected because selection replaces
        // the situation's colour with white on navy.
        if (c.row == 1 && !c.selected) {
            viuVermelha = true;
            EXPECT_EQ(c.fontColor, QColor(0xFF, 0, 0));
        }
    }
    EXPECT_TRUE(viuSelecionada);
    EXPECT_TRUE(viuVermelha);
}

TEST_F(LoteTest, NewBatchTakesItsDefaultsAndIsStoredWithTheDateWithoutTime)
{
    auto* lista = abreLista();
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        // The detail edits the list's own table, so the new row and its defaults can be read
        // through the list while the detail is open.
        db::Query& lote = lista->MainTable;
        EXPECT_EQ(lote.state(), db::DataState::Insert);
        // A new batch proposes the user's own employee as requester, 7 here. The ready-made
        // batches of the other tests carry 8, so the two cannot be confused.
        EXPECT_EQ(lote.fieldByName("CODIGO_FUNCIONARIO").asInteger(), 7);
        EXPECT_EQ(lote.fieldByName("ID_SOLICITACAO_LOTE").asInteger(), 1);
        EXPECT_EQ(lote.fieldByName("CODIGO_EMPRESA").asInteger(), 1);
        EXPECT_EQ(lote.fieldByName("DESCRICAO_EMPRESA").asText(), "1 - ACME INDUSTRIA");
        EXPECT_EQ(lote.fieldByName("USUARIO_CRIACAO").asText(), "TESTE");
        EXPECT_EQ(lote.fieldByName("ORIGEM").asText(), "L");
        EXPECT_EQ(lote.fieldByName("TIPO").asInteger(), 1);
        EXPECT_EQ(lote.fieldByName("PRIORIDADE").asInteger(), 0);
        EXPECT_EQ(d.btnFecharReabrir->caption(), QStringLiteral("&Fechar"));
        // Type and date can be chosen only while the batch is new; an existing batch shows both
        // disabled.
        EXPECT_TRUE(d.rdgTipoSolicitacao->isEnabled());
        EXPECT_TRUE(d.edtData->isEnabled());
        lote.fieldByName("DESCRICAO").setAsText("PARAFUSOS DA LINHA 2");
        clica(d.B_Grava);
    });
    clica(lista->B_Novo);

    ASSERT_TRUE(errors.empty()) << errors.front();
    // Read from the table and not from the form: besides the typed description, the defaults that
    // the user did not touch must have been stored.
    EXPECT_EQ(valor("SELECT DESCRICAO || '|' || CODIGO_FUNCIONARIO || '|' || TIPO || '|' || "
                    "ORIGEM FROM korta_mat.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE = 1"),
              "PARAFUSOS DA LINHA 2|7|1|L");
    // Stored through TRUNC: the day without the time of creation.
    EXPECT_EQ(valor("SELECT DATA_SOLICITACAO = CAST(DATA_SOLICITACAO AS INTEGER) FROM "
                    "korta_mat.SOLICITACAO_LOTE"),
              "1");
    // The list was read again and shows the new batch under "Incompletas" only.
    EXPECT_TRUE(lista->MainTable.isEmpty());
    marca(*lista, {lista->chkIncompletas});
    EXPECT_EQ(linhas(*lista), std::vector<std::string>{"L:1"});
}

TEST_F(LoteTest, ACancelledNewBatchStillConsumedItsKey)
{
    auto* lista = abreLista();
    // Closing asks whether to save the new row: No.
    dialogs.onModal([](ui::Form& f) { f.close(); });
    // Queued before the click that opens the form, since the question comes up while the form is
    // closing.
    dialogs.answer(ui::mrNo);
    clica(lista->B_Novo);
    dialogs.answer(ui::mrNo);
    dialogs.onModal([&](ui::Form& f) {
        // The first attempt took key 1 and was thrown away. The sequence does not go back, so the
        // second one gets 2, and gaps in the batch ids are normal.
        EXPECT_EQ(lista->MainTable.fieldByName("ID_SOLICITACAO_LOTE").asInteger(), 2);
        f.close();
    });
    clica(lista->B_Novo);
    EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LoteTest, AMissingDescriptionKeepsTheDetailOpenAndWritesNothing)
{
    auto* lista = abreLista();
    bool abertaDepois = false;
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        // A second change besides the missing description. Finding 11 still there after the
        // refusal shows that the user's other input is kept.
        lista->MainTable.fieldByName("CODIGO_ALMOXARIFADO").setAsInteger(11);
        clica(d.B_Grava);
        // Noted while the form is still running, because by the time the click returns the form
        // has been closed anyway.
        abertaDepois = d.isVisible();
        EXPECT_EQ(lista->MainTable.fieldByName("CODIGO_ALMOXARIFADO").asInteger(), 11);
        // The row is cancelled first, so that closing does not ask whether to save it.
        d.MainTable->cancel();
        d.close();
    });
    clica(lista->B_Novo);
    EXPECT_TRUE(abertaDepois);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("ATENÇÃO! Não foi informada a descrição da Solicitação."));
    EXPECT_EQ(dialogs.messages().front().type, ui::MessageType::Warning);
    EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"), 0);
}

TEST_F(LoteTest, ChangingTheSixHeaderColumnsRewritesTheRequestsAndDescriptionAloneDoesNot)
{
    givenLote(1, "ORIGINAL");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    givenSolicitacao({.lote = 1, .aprovado = "P", .material = 101});
    givenLote(2, "OUTRO LOTE");
    givenSolicitacao({.lote = 2, .aprovado = "P"});
    // The requests hold values of their own, so that a save which rewrites them (or leaves
    // them) shows; the type too. The batch keeps priority 0 throughout: the requests' 1
    // becomes 0 only by the propagation.
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET PRIORIDADE = 1, SEQUENCIAL_ORDEM_SERVICO = 60, "
         "TIPO = 2, USO_INTERNO = 'DA SOLICITACAO' WHERE ID_SOLICITACAO_LOTE = 1");
    // The six columns a batch passes on to its requests, as one text for each request. The service
    // order may be NULL and is replaced by "-", because a NULL part would make the whole text NULL
    // and drop the request from the result.
    const std::string requisicoesDoLote1 =
        "SELECT group_concat(CODIGO_FUNCIONARIO || '/' || CODIGO_ALMOXARIFADO || '/' || "
        "PRIORIDADE || '/' || ifnull(SEQUENCIAL_ORDEM_SERVICO, '-') || '/' || TIPO || '/' || "
        "USO_INTERNO, ';') FROM korta_mat.SOLICITACAO_COMPRA WHERE ID_SOLICITACAO_LOTE = 1";
    // Opens a fresh list, changes batch 1 through the detail and saves it. `muda` receives the
    // open record, so the two calls below differ only in the fields they touch.
    const auto altera = [&](std::function<void(db::Query&)> muda) {
        auto* lista = abreLista();
        ASSERT_TRUE(posicionaLote(*lista, 1));
        dialogs.onModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
            EXPECT_FALSE(d.rdgTipoSolicitacao->isEnabled());
            EXPECT_FALSE(d.edtData->isEnabled());
            EXPECT_TRUE(d.dbedtAlmoxarifado->isEnabled());
            muda(*d.MainTable);
            clica(d.B_Grava);
        });
        clica(lista->B_Altera);
        ASSERT_TRUE(errors.empty()) << errors.front();
    };

    // None of the six columns changes, so the requests must keep their own priority 1, order 60
    // and type 2, even though these differ from the batch's.
    altera([](db::Query& q) { q.fieldByName("DESCRICAO").setAsText("SO A DESCRICAO"); });
    EXPECT_EQ(valor(requisicoesDoLote1), "8/10/1/60/2/DA SOLICITACAO;8/10/1/60/2/DA SOLICITACAO");
    EXPECT_EQ(valor("SELECT DESCRICAO FROM korta_mat.SOLICITACAO_LOTE WHERE "
                    "ID_SOLICITACAO_LOTE = 1"),
              "SO A DESCRICAO");

    // Four of the six columns change, but all six are written to the requests: priority goes from
    // 1 to 0 and type from 2 to 1, though neither was touched here. A request's own values last
    // only until its batch's header changes.
    altera([](db::Query& q) {
        q.fieldByName("CODIGO_FUNCIONARIO").setAsInteger(7);
        q.fieldByName("CODIGO_ALMOXARIFADO").setAsInteger(11);
        q.fieldByName("SEQUENCIAL_ORDEM_SERVICO").setAsInteger(50);
        q.fieldByName("USO_INTERNO").setAsText("NOVO USO");
    });
    EXPECT_EQ(valor(requisicoesDoLote1), "7/11/0/50/1/NOVO USO;7/11/0/50/1/NOVO USO");
    // The other batch's request must keep 8 and 10, which shows that the update is limited to the
    // saved batch.
    EXPECT_EQ(valor("SELECT CODIGO_FUNCIONARIO || '/' || CODIGO_ALMOXARIFADO FROM "
                    "korta_mat.SOLICITACAO_COMPRA WHERE ID_SOLICITACAO_LOTE = 2"),
              "8/10");
}

// A failure injected at each step of a batch's save: the insert, the update of its requests,
// the commit.
class FalhaNaGravacao : public LoteTest
{
protected:
    // SQLite calls this just before a commit, and a result other than zero turns the commit into a
    // rollback.
    static int recusaCommit(void*) { return 1; }
    void falhaNoCommit(bool ligada)
    {
        // The hook belongs to this one connection and stays until it is replaced; passing a null
        // function removes it.
        sqlite3_commit_hook(erp.native(), ligada ? &recusaCommit : nullptr, nullptr);
    }
};

TEST_F(FalhaNaGravacao, AFailedInsertLeavesNothingAndTheDetailOpenWithTheEdits)
{
    // A temporary trigger exists only for this connection. `RAISE(ABORT)` makes the insert fail
    // with the given text, which the test then looks for in the reported error.
    exec("CREATE TEMP TRIGGER falha_insert BEFORE INSERT ON korta_mat.SOLICITACAO_LOTE "
         "BEGIN SELECT RAISE(ABORT, 'falha injetada no insert'); END");
    auto* lista = abreLista();
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        d.MainTable->fieldByName("DESCRICAO").setAsText("NAO VAI");
        clica(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.MainTable->fieldByName("DESCRICAO").asText(), "NAO VAI");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find("falha injetada no insert"), std::string::npos);

        // The fault goes away: the same edits are saved by the next "Grava".
        exec("DROP TRIGGER falha_insert");
        // Saving again without typing anything shows that the failed insert left the row pending,
        // ready to be sent again.
        clica(d.B_Grava);
        // Still one: the error of the first attempt, with no new one from the second.
        EXPECT_EQ(errors.size(), 1u) << errors.back();
    });
    clica(lista->B_Novo);
    EXPECT_EQ(valor("SELECT DESCRICAO FROM korta_mat.SOLICITACAO_LOTE"), "NAO VAI");
}

TEST_F(FalhaNaGravacao, AFailedPropagationOrCommitLeavesTheBatchAndItsRequestsAsTheyWere)
{
    givenLote(1, "ORIGINAL");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    // Puts the batch's description and warehouse and its request's warehouse into one text, so a
    // save that got through only halfway shows as a difference. It relies on there being a single
    // batch in the table.
    const std::string estado =
        "SELECT (SELECT DESCRICAO || '/' || CODIGO_ALMOXARIFADO FROM korta_mat.SOLICITACAO_LOTE) "
        "|| '|' || (SELECT group_concat(CODIGO_ALMOXARIFADO) FROM korta_mat.SOLICITACAO_COMPRA)";
    const auto antes = valor(estado);
    // Fixes the starting point, because the comparisons below would prove nothing if both sides
    // were wrong in the same way.
    ASSERT_EQ(antes, "ORIGINAL/10|10");

    // A fault and its removal. The pair is run around one save, so that a fault does not leak into
    // the next case.
    struct Caso
    {
        const char* nome;
        std::function<void()> liga, desliga;
    };
    // One case for each step that can fail while an existing batch is saved. The outcome must be
    // the same wherever it stops: the stored rows unchanged and the edits still in the form.
    const Caso casos[] = {
        {"requests update",
         [&] {
             exec("CREATE TEMP TRIGGER falha_propaga BEFORE UPDATE ON "
                  "korta_mat.SOLICITACAO_COMPRA BEGIN SELECT RAISE(ABORT, 'falha injetada'); "
                  "END");
         },
         [&] { exec("DROP TRIGGER falha_propaga"); }},
        {"batch update",
         [&] {
             exec("CREATE TEMP TRIGGER falha_lote BEFORE UPDATE ON "
                  "korta_mat.SOLICITACAO_LOTE BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
         },
         [&] { exec("DROP TRIGGER falha_lote"); }},
        {"commit", [&] { falhaNoCommit(true); }, [&] { falhaNoCommit(false); }},
    };
    for (const Caso& c : casos) {
        // The cases share the error list, and each one expects exactly one entry of its own.
        errors.clear();
        auto* lista = abreLista();
        ASSERT_TRUE(posicionaLote(*lista, 1));
        // Switched on only after the list is open and positioned, so that the fault meets the save
        // and not the preparation.
        c.liga();
        dialogs.onModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
            d.MainTable->fieldByName("DESCRICAO").setAsText("MUDOU");
            // The warehouse has to change as well: a new description alone does not update the
            // requests, and the first fault would then never strike.
            d.MainTable->fieldByName("CODIGO_ALMOXARIFADO").setAsInteger(11);
            clica(d.B_Grava);
            // Switched off right after the save, so that the checks, the cancelling and the
            // closing run on a connection without the fault.
            c.desliga();
            EXPECT_TRUE(d.isVisible()) << c.nome;
            EXPECT_EQ(d.MainTable->state(), db::DataState::Edit) << c.nome;
            EXPECT_EQ(d.MainTable->fieldByName("CODIGO_ALMOXARIFADO").asInteger(), 11) << c.nome;
            EXPECT_EQ(valor(estado), antes) << c.nome;
            // The edit is cancelled, then the cached updates, and only then is the form closed;
            // the other order would leave a changed row to be asked about.
            d.MainTable->cancel();
            d.MainTable->cancelUpdates();
            d.close();
        });
        clica(lista->B_Altera);
        EXPECT_EQ(errors.size(), 1u) << c.nome;
        // Checked once more after closing, in case leaving the form had sent the discarded edits
        // after all.
        EXPECT_EQ(valor(estado), antes) << c.nome;
    }
}

TEST_F(LoteTest, DeletingABatchWithRequestsIsRefusedAndChangesNothing)
{
    givenLote(1, "COM SOLICITACOES");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    givenLote(2, "VAZIO");
    auto* lista = abreLista();
    marca(*lista, {lista->chkAguardaAprovacao, lista->chkIncompletas});
    ASSERT_TRUE(posicionaLote(*lista, 1));

    dialogs.answer(ui::mrYes);
    clica(lista->B_Exclui);
    ASSERT_EQ(errors.size(), 1u);
    // Oracle's code for a row that cannot be deleted because other rows still refer to it: the
    // refusal comes from the database's constraint.
    EXPECT_NE(errors.front().find("ORA-02292"), std::string::npos) << errors.front();
    // The handler's translation of it.
    EXPECT_EQ(valor("SELECT \"korta.pkg_erro.mensagem_erro\"('" + errors.front() + "')"),
              "Não é possível excluir o lote: ele ainda possui solicitações de compra. Exclua "
              "as solicitações do lote primeiro.");
    EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE WHERE "
                       "ID_SOLICITACAO_LOTE = 1"),
              1);
    EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA"), 1);
    // A refused delete must not stay in the cache, where the next save would send it again. The
    // full list in the following check shows the row back in its place.
    EXPECT_FALSE(lista->MainTable.updatesPending());
    EXPECT_EQ(linhas(*lista), (std::vector<std::string>{"L:2", "L:1"}));

    errors.clear();
    // The same steps on the batch without requests must succeed, which shows that the refusal came
    // from the requests and left the list usable.
    ASSERT_TRUE(posicionaLote(*lista, 2));
    dialogs.answer(ui::mrYes);
    clica(lista->B_Exclui);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"), 1);
    EXPECT_EQ(linhas(*lista), std::vector<std::string>{"L:1"});
}

TEST_F(LoteTest, AnotherSessionsKeysNeverCollideAndItsDeleteGivesAClearMessageOnSave)
{
    // A second session on the same database plays the other user.
    erpdb_session* outra = erp.open("TESTE");
    auto* lista = abreLista();
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        // The other session takes keys while this batch is being typed.
        ASSERT_EQ(erpdb_exec(outra, "INSERT INTO korta_mat.SOLICITACAO_LOTE "
                                    "(ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, DATA_SOLICITACAO, "
                                    "DESCRICAO) VALUES (ora_nextval('KORTA_MAT.SQ_SOLICITACAO_"
                                    "LOTE'), 1, 46000, 'DA OUTRA SESSAO')"),
                  0)
            << erpdb_errmsg(outra);
        // This batch received key 1 when the form opened, before the other session drew 2. The
        // save goes through under the key it already holds, and neither session has to renumber.
        d.MainTable->fieldByName("DESCRICAO").setAsText("DESTA SESSAO");
        clica(d.B_Grava);
    });
    clica(lista->B_Novo);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(valor("SELECT group_concat(ID_SOLICITACAO_LOTE || '=' || DESCRICAO, ';') FROM "
                    "(SELECT * FROM korta_mat.SOLICITACAO_LOTE ORDER BY 1)"),
              "1=DESTA SESSAO;2=DA OUTRA SESSAO");

    // Batch 1 open here; the other session deletes it meanwhile.
    marca(*lista, {lista->chkIncompletas});
    ASSERT_TRUE(posicionaLote(*lista, 1));
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_SolicitacaoCompraLoteDetalhe&>(f);
        // The row disappears after this session has read it, so the update below finds nothing to
        // change. The save must report that instead of passing as a success that wrote no row.
        ASSERT_EQ(erpdb_exec(outra, "DELETE FROM korta_mat.SOLICITACAO_LOTE WHERE "
                                    "ID_SOLICITACAO_LOTE = 1"),
                  0);
        d.MainTable->fieldByName("DESCRICAO").setAsText("ALTERADA");
        clica(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        d.close();
    });
    clica(lista->B_Altera);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "O lote 1 foi excluído por outro usuário e não pode ser gravado.");
    // The one row left is the other session's batch: the failed save did not bring the deleted one
    // back.
    EXPECT_EQ(contagem("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"), 1);
}

TEST_F(LoteTest, AStandardRequestOpensTheUserRequestDetailWithOriginP)
{
    // Without a batch, so the list's change button must open the request itself and not a batch
    // detail.
    const int numero = givenSolicitacao({.aprovado = "P"});
    auto* lista = abreLista();
    ASSERT_EQ(linhas(*lista), std::vector<std::string>{"P:1"});
    // The request under the cursor is ready for the user request detail.
    EXPECT_EQ(lista->Q_SolicitacaoCompraPadrao.recordCount(), 1);
    EXPECT_EQ(lista->Q_SolicitacaoCompraPadrao.fieldByName("NUMERO_SOLICITACAO").asInteger(),
              numero);

    // Copied out while the form is open, because the form is released once the call is over.
    std::string origem;
    dialogs.onModal([&](ui::Form& f) {
        auto& d = dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(f);
        origem = d.vOrigem;
        // The global pointer and the form on screen have to be the same object for as long as it
        // is shown.
        EXPECT_EQ(F_Detalhe_Solicitacao_Compra_Usuario, &d);
        d.close();
    });
    clica(lista->B_Altera);
    EXPECT_EQ(origem, "P");
    // Released after the call.
    EXPECT_EQ(F_Detalhe_Solicitacao_Compra_Usuario, nullptr);
}

TEST_F(LoteTest, F9RunsTheQueryAgainAndChoosingACompanyListsItsBatches)
{
    givenLote(1, "DA ACME");
    givenSolicitacao({.lote = 1, .aprovado = "P"});
    auto* lista = abreLista();
    EXPECT_EQ(linhas(*lista), std::vector<std::string>{"L:1"});

    // Added after the list has run its query. Batch 3 can therefore only appear through F9, and
    // batch 2 only once company 2 is chosen.
    givenLote(2, "DA OUTRA", 0, 2);
    givenSolicitacao({.lote = 2, .aprovado = "P", .empresa = 2, .almoxarifado = 20});
    givenLote(3, "NOVO DA ACME");
    givenSolicitacao({.lote = 3, .aprovado = "P"});
    EXPECT_EQ(lista->ExecutarConsultaF91->shortcut(), QKeySequence(Qt::Key_F9));
    ui::guarded([&] { lista->ExecutarConsultaF91->click(); });
    EXPECT_EQ(linhas(*lista), (std::vector<std::string>{"L:3", "L:1"}));

    // Moves the company query to company 2, as picking it in the combo would, and then calls the
    // combo's close-up handler, which lists again for the company under the cursor.
    ASSERT_TRUE(lista->Q_Empresa.locate("CODIGO_EMPRESA", db::Variant(2)));
    ui::guarded([&] { lista->DBComboBoxEmpresaCloseUp(*lista->DBComboBoxEmpresa); });
    EXPECT_EQ(linhas(*lista), std::vector<std::string>{"L:2"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}
