// Buying twice: saving a request whose material already waits in another request of the same
// company and warehouse, or in an open purchase order, asks first; No keeps the screen open
// with nothing written; the installation can turn the question off.

#include "DetalheSolicitacaoFixture.h"
#include "SqlNumber.h"

#include "ui/controls/SpeedButton.h"

#include <functional>

using namespace detalhetest;

namespace {

// dadaSolicitacao and dadoItem are public because the lambdas of the case table are defined
// outside the class and can reach only its public members. gravaNova and novas stay protected, as
// only test bodies call them.
class CompraDuplicadaTest : public DetalheTest
{
public:
    using DetalheTest::dadaSolicitacao;

protected:
    void SetUp() override
    {
        DetalheTest::SetUp();
        // The order number a case passes to dadoItem picks the situation: 7 is in state 'A' for
        // company 1, 8 is the same company in state 'E', and 9 is in state 'A' but belongs to
        // company 2. Only order 7 is ever expected in the question.
        exec("INSERT INTO korta_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra,"
             " codigo_empresa, data_emissao, situacao) VALUES"
             " (2024, 7, 1, trunc(ora_sysdate()) - 10, 'A'), (2024, 8, 1, trunc(ora_sysdate()) - 9,"
             " 'E'), (2024, 9, 2, trunc(ora_sysdate()) - 9, 'A')");
    }

public:
    // An item of material 100 in a purchase order.
    void dadoItem(int id, int ordem, double quantidade, double recebida, const char* almox = "10")
    {
        // The warehouse is spliced in as raw SQL, so "10" becomes a number and "NULL" a real NULL,
        // an item tied to no warehouse. What is still to deliver is the difference of the two
        // quantities: 10 ordered and 6 received leave 4.
        exec("INSERT INTO korta_mat.item_ordem_compra (id_item_compra, ano_ordem_compra,"
             " numero_ordem_compra, codigo_material, codigo_almoxarifado, quantidade,"
             " quantidade_recebida, valor_unitario) VALUES (" +
             std::to_string(id) + ", 2024, " + std::to_string(ordem) + ", 100, " + almox + ", " +
             testsupport::sqlNumber(quantidade) + ", " + testsupport::sqlNumber(recebida) + ", 1)");
    }

protected:
    // Types a new request of material 100 into batch 1 and clicks Grava; `depois` runs after.
    void gravaNova(const std::function<void(Tela&)>& depois = {})
    {
        consultaDoLote();
        // The step has to be registered before NovoRegistro, which brings up the screen it runs
        // on. Capturing by reference is sound because NovoRegistro is called before this function
        // returns, while `depois` still exists.
        quandoAbrir([&](Tela& t) {
            digita(t.DBEdit2, "100", t.DBEdit3);
            digita(t.DBEdit3, "12", t.DBEdit5);
            ui::guarded([&t] { t.B_Grava->click(); });
            if (depois)
                depois(t);
        });
        tela->NovoRegistro(Q);
    }
    // Tells the new request from the seeded ones by the quantity 12 that gravaNova types, so a
    // request seeded by dadaSolicitacao does not count.
    std::string novas() { return contagem("korta_mat.solicitacao_compra", "quantidade = 12"); }
};

struct Caso
{
    const char* nome;
    // Runs once the request and item tables have been emptied, so it must insert everything its
    // case depends on beyond the three orders of SetUp.
    std::function<void(CompraDuplicadaTest&)> dado;
    const char* nomeados; // the lines of the question naming them; nullptr: no question
};

// The first five cases expect the question and the other eleven expect silence. A silent case
// departs from an asking one in the one condition its name tells, so a failure points at that
// condition. Keep this when adding a case: one that differs in two ways would still pass with
// either check broken.
const Caso casos[] = {
    {"approved_request_of_the_same_warehouse",
     [](CompraDuplicadaTest& t) { t.dadaSolicitacao(902, 100, "APROVADO='S'", 0); },
     "Solicitações pendentes (ano/número): 2024/902"},
    {"requests_awaiting_approval_of_this_batch_too",
     [](CompraDuplicadaTest& t) {
         // 903 is inserted before 902, yet the question must list 902 first: the order of the
         // names does not follow the order of insertion.
         t.dadaSolicitacao(903, 100, "APROVADO='P'");
         t.dadaSolicitacao(902, 100, "APROVADO='S'", 0);
     },
     "Solicitações pendentes (ano/número): 2024/902, 2024/903"},
    {"open_order_with_something_still_to_deliver",
     [](CompraDuplicadaTest& t) { t.dadoItem(1, 7, 10, 6); },
     "Ordens de compra em aberto (ano/número): 2024/7"},
    {"open_order_for_no_particular_warehouse",
     [](CompraDuplicadaTest& t) { t.dadoItem(1, 7, 10, 0, "NULL"); },
     "Ordens de compra em aberto (ano/número): 2024/7"},
    {"request_and_order_named_together",
     [](CompraDuplicadaTest& t) {
         t.dadaSolicitacao(902, 100, "APROVADO='S'", 0);
         // Item 1 still has 4 of 10 to come, so both kinds of line appear, requests above orders,
         // separated by a carriage return.
         t.dadoItem(1, 7, 10, 6);
     },
     "Solicitações pendentes (ano/número): 2024/902\rOrdens de compra em aberto (ano/número): "
     "2024/7"},
    {"rejected_request",
     [](CompraDuplicadaTest& t) { t.dadaSolicitacao(902, 100, "APROVADO='N'", 0); }, nullptr},
    {"request_taken_by_a_purchase_item",
     [](CompraDuplicadaTest& t) {
         // The item sits in order 8 and is fully received, 10 of 10, so the order cannot raise the
         // question itself. What remains under test is the request's ID_ITEM_COMPRA, which points
         // at this item.
         t.dadoItem(5, 8, 10, 10);
         t.dadaSolicitacao(902, 100, "APROVADO='S';ID_ITEM_COMPRA=5", 0);
     },
     nullptr},
    {"written_off_request",
     [](CompraDuplicadaTest& t) {
         // Still approved, like the request of the first case; the filled DATA_BAIXA alone takes
         // it out of the question.
         t.dadaSolicitacao(902, 100, "APROVADO='S';DATA_BAIXA=45000", 0);
     },
     nullptr},
    {"request_already_in_a_purchase_order",
     [](CompraDuplicadaTest& t) {
         // Order 8 has no item here, so the link through ANO_PROCESSO and NUMERO_PROCESSO has to
         // be enough to silence the question.
         t.dadaSolicitacao(902, 100, "APROVADO='S';ANO_PROCESSO=2024;NUMERO_PROCESSO=8", 0);
     },
     nullptr},
    {"request_of_another_warehouse",
     [](CompraDuplicadaTest& t) {
         t.dadaSolicitacao(902, 100, "APROVADO='S';CODIGO_ALMOXARIFADO=11", 0);
     },
     nullptr},
    {"request_of_another_company",
     [](CompraDuplicadaTest& t) {
         t.dadaSolicitacao(902, 100, "APROVADO='S';CODIGO_EMPRESA=2", 0);
     },
     nullptr},
    {"request_of_another_material",
     [](CompraDuplicadaTest& t) { t.dadaSolicitacao(902, 102, "APROVADO='S'", 0); }, nullptr},
    {"order_received_in_full", [](CompraDuplicadaTest& t) { t.dadoItem(1, 7, 10, 10); }, nullptr},
    {"order_closed", [](CompraDuplicadaTest& t) { t.dadoItem(1, 8, 10, 0); }, nullptr},
    {"order_of_another_warehouse", [](CompraDuplicadaTest& t) { t.dadoItem(1, 7, 10, 0, "11"); },
     nullptr},
    {"order_of_another_company", [](CompraDuplicadaTest& t) { t.dadoItem(1, 9, 10, 0); }, nullptr},
};

TEST_F(CompraDuplicadaTest, AsksOnlyForRequestsAndOrdersStillWaitingForTheMaterial)
{
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous pass saved a request of material 100 with quantity 12; left in place,
        // novas() would return 2 on the second pass. Requests go before items because a request
        // may name an item in ID_ITEM_COMPRA.
        exec("DELETE FROM korta_mat.solicitacao_compra; DELETE FROM korta_mat.item_ordem_compra");
        dialogs.clearMessages();
        errors.clear();
        c.dado(*this);
        // Queued before the save because the question comes up during the click on Grava. Silent
        // cases queue nothing.
        if (c.nomeados)
            dialogs.answer(ui::mrYes);
        gravaNova();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(novas(), "1");
        // Silence is not enough: the check above has already shown that the request was saved. The
        // loop moves on here because there is no message for front() to return.
        if (!c.nomeados) {
            EXPECT_TRUE(dialogs.messages().empty())
                << dialogs.messages().front().text.toStdString();
            continue;
        }
        // A fatal check, since front() below needs a message. When it fails, the remaining cases
        // are not run.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const auto& pergunta = dialogs.messages().front();
        EXPECT_EQ(pergunta.type, ui::MessageType::Confirmation);
        // For the request and order case the full text has four lines: the opening sentence, the
        // one naming 2024/902, the one naming 2024/7 and the closing question.
        EXPECT_EQ(pergunta.text,
                  QString::fromUtf8("Este material já foi pedido e ainda não chegou:\r") +
                      QString::fromUtf8(c.nomeados) +
                      QString::fromUtf8("\rDeseja gravar a solicitação mesmo assim?"));
    }
}

TEST_F(CompraDuplicadaTest, AnEnglishSessionIsAskedInEnglish)
{
    dadaSolicitacao(902, 100, "APROVADO='S'", 0);
    // Has to precede gravaNova, because the question is put together during the save.
    dispatcher.setActiveLanguage(3);
    dialogs.answer(ui::mrYes);
    gravaNova();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("This material was already ordered and has not arrived yet:\r"
                             "Pending requests (year/number): 2024/902\rSave the request anyway?"));
    EXPECT_EQ(dialogs.messages().front().captions, (std::vector<QString>{"&Yes", "&No"}));
    EXPECT_EQ(novas(), "1");
}

TEST_F(CompraDuplicadaTest, NoKeepsTheScreenOpenWithNothingWrittenAndYesThenSaves)
{
    dadaSolicitacao(902, 100, "APROVADO='S'", 0);
    dialogs.answer(ui::mrNo);
    // This step runs after the first click was answered No, with the screen still up, so its
    // checks see the state between the two tries.
    gravaNova([this](Tela& t) {
        EXPECT_TRUE(t.isVisible());
        // Still in Insert with the typed 12 in place: the user can correct the request or save it
        // without typing it again.
        EXPECT_EQ(Q.state(), db::DataState::Insert);
        EXPECT_EQ(Q.fieldByName("QUANTIDADE").asFloat(), 12);
        EXPECT_EQ(novas(), "0");
        // Asked again on the next try; this time the user saves.
        dialogs.answer(ui::mrYes);
        ui::guarded([&t] { t.B_Grava->click(); });
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    // One question for each click: the first No is not remembered.
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(novas(), "1");
}

TEST_F(CompraDuplicadaTest, InstallationSettingTurnsTheQuestionOff)
{
    // The request and the order seeded next would each raise the question by themselves, as the
    // table above shows, so silence can only come from this setting.
    exec("UPDATE korta.config_korta SET verifica_compra_duplicada = 0");
    dadaSolicitacao(902, 100, "APROVADO='S'", 0);
    dadoItem(1, 7, 10, 0);
    gravaNova();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(novas(), "1");
}

TEST_F(CompraDuplicadaTest, ChangingAStoredRequestAsksOnlyWhenItsMaterialChanges)
{
    dadaSolicitacao(901, 100);
    // 902 waits for the same material as 901 and would stop a new request. It makes the first half
    // meaningful: changing only the quantity must not look for duplicates at all.
    dadaSolicitacao(902, 100, "APROVADO='S'", 0);
    dadaSolicitacao(903, 102, "APROVADO='S'", 0);
    consultaPadrao(901);
    quandoAbrir([&](Tela& t) {
        digita(t.DBEdit3, "12", t.DBEdit5);
        ui::guarded([&t] { t.B_Grava->click(); });
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(dialogs.messages().empty()) << "the quantity alone changed";
    // The row counted is 901 itself, now with quantity 12.
    EXPECT_EQ(novas(), "1");

    // Reads 901 again so that the second change starts from the row as just saved.
    consultaPadrao(901);
    dialogs.answer(ui::mrYes);
    quandoAbrir([&](Tela& t) {
        // The new material is 102, for which 903 is waiting, so the question must name 903.
        digita(t.DBEdit2, "102", t.DBEdit3);
        ui::guarded([&t] { t.B_Grava->click(); });
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().text.contains(QStringLiteral("2024/903")));
    EXPECT_FALSE(dialogs.messages().front().text.contains(QStringLiteral("2024/901")))
        << "the request itself is not another one";
    EXPECT_EQ(valor("SELECT codigo_material FROM korta_mat.solicitacao_compra"
                    " WHERE numero_solicitacao = 901"),
              "102");
}

} // namespace
