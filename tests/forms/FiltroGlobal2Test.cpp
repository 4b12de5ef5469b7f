// The filter builder TF_FiltroGlobal2, opened from the Filtro command of a batch list of the
// test (ListaLotesTeste.h) and driven as a user would: add criteria with the navigator, pick
// connector, field and operator, type the values, confirm or cancel.

#include "ScreenTest.h"
#include "ListaLotesTeste.h"

#include "forms/U_ClausulasSql.h"
#include "forms/U_FiltroGlobal2.h"

#include "ui/core/Application.h"
#include "ui/data/DataComboBox.h"
#include "ui/grid/DataCtrlGrid.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataNavigator.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/dialogs/ScriptedDialogs.h"

#include <QHeaderView>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using listateste::givenLote;
using listateste::TF_ListaLotes;
using Botao = ui::DataNavigator::Button;

namespace {

const char* const kErroCriterio = "Erro no Critério de Seleção!";
const char* const kErroData = "Data Inválida!\n\rFormato válido : DD/MM/AAAA";

struct Criterio
{
    const char* conector; // nullptr: the default the new row gets
    const char* campo;
    const char* operador;
    const char* valor1 = nullptr;
    const char* valor2 = nullptr;
};

void digita(ui::DataEdit* edit, const char* texto)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(texto));
}

// What a user does in the dialog: one new row per criterion. The navigator inserts in front of
// the current row, so the last criterion goes in first and the rows end in the order given.
void preenche(TF_FiltroGlobal2& f, const std::vector<Criterio>& criterios)
{
    for (auto it = criterios.rbegin(); it != criterios.rend(); ++it) {
        const Criterio& c = *it;
        f.DBNavigator1->click(Botao::Insert);
        if (c.conector) {
            ASSERT_TRUE(f.DBComboBox3->pick(c.conector));
        }
        ASSERT_TRUE(f.DBComboBox1->pick(c.campo)) << c.campo;
        ASSERT_TRUE(f.DBComboBox2->pick(c.operador)) << c.operador;
        if (c.valor1) {
            f.DBEdit1->onClick(*f.DBEdit1);
            digita(f.DBEdit1, c.valor1);
        }
        if (c.valor2) {
            f.DBEdit2->onClick(*f.DBEdit2);
            digita(f.DBEdit2, c.valor2);
        }
    }
}

class FiltroGlobal2Test : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        givenLote(erp, 1, "CIMENTO CP-II", 10, 1, 2024);
        givenLote(erp, 2, "ARAME D'AGUA", 20, 2, 2024);
        givenLote(erp, 3, "BROCA 10MM", 5, 3, 2024, 2);
        givenLote(erp, 4, "CABO", 15, 3, 2024, 2);
        exec("UPDATE korta_mat.SOLICITACAO_LOTE SET DATA_FECHAMENTO = DATA_SOLICITACAO + 1"
             " WHERE ID_SOLICITACAO_LOTE IN (1, 3)");
        lista = ui::createForm<TF_ListaLotes>(nullptr);
        lista->show();
    }
    void TearDown() override
    {
        lista->hide();
        lista->free();
    }

    // Opens the filter from the list with the user's click; `passo` drives the dialog.
    void filtra(const std::function<void(TF_FiltroGlobal2&)>& passo)
    {
        dialogs.onModal([this, passo](ui::Form& form) {
            auto& f = dynamic_cast<TF_FiltroGlobal2&>(form);
            aberto = &f;
            passo(f);
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        ASSERT_EQ(dialogs.pendingSteps(), 0u) << "the filter dialog did not open";
    }
    void confirma(const std::vector<Criterio>& criterios)
    {
        filtra([&](TF_FiltroGlobal2& f) {
            preenche(f, criterios);
            f.B_OK->click();
        });
    }
    long long linhasNoBanco()
    {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql("SELECT COUNT(*) N FROM korta_mat.SOLICITACAO_LOTE");
        q.open();
        return q.field(0).asInteger();
    }
    // The criteria the list remembers, one "CONECTOR|CAMPO|OPERADOR|VALOR1|VALOR2" each.
    static std::vector<std::string> criterios(db::Query& q)
    {
        std::vector<std::string> out;
        if (!q.isActive())
            return out;
        for (q.first(); !q.eof(); q.next()) {
            std::string linha;
            for (int i = 0; i < q.fieldCount(); ++i)
                linha += (i ? "|" : "") + q.field(i).asText();
            out.push_back(linha);
        }
        return out;
    }
    std::vector<std::string> mensagens() const
    {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages())
            out.push_back(m.text.toStdString());
        return out;
    }

    TF_ListaLotes* lista = nullptr;
    QPointer<TF_FiltroGlobal2> aberto;
};

} // namespace

TEST_F(FiltroGlobal2Test, CriteriaSelectTheRowsTheirOperatorsDescribe)
{
    struct Caso
    {
        const char* nome;
        std::vector<Criterio> criterios;
        std::vector<long long> ids;
    };
    const std::vector<Caso> casos = {
        {"IGUAL on a number", {{nullptr, "CODIGO_EMPRESA", "IGUAL", "2"}}, {3, 4}},
        {"two criteria joined with OU, the first connector ignored",
         {{"OU", "ID_SOLICITACAO_LOTE", "IGUAL", "1"}, {"OU", "ID_SOLICITACAO_LOTE", "IGUAL", "4"}},
         {1, 4}},
        {"E joins with AND",
         {{nullptr, "CODIGO_EMPRESA", "IGUAL", "2"}, {"E", "DESCRICAO", "INICIADO", "BR"}},
         {3}},
        {"ENTRE on dates is a closed range",
         {{nullptr, "DATA_SOLICITACAO", "ENTRE", "20/02/2024", "05/03/2024"}},
         {2, 3}},
        {"quote inside CONTENDO value matches literally",
         {{nullptr, "DESCRICAO", "CONTENDO", "D'AG"}},
         {2}},
        {"FINALIZADO", {{nullptr, "DESCRICAO", "FINALIZADO", "MM"}}, {3}},
        {"DENTRO a list of numbers",
         {{nullptr, "ID_SOLICITACAO_LOTE", "DENTRO", "1, 3,4"}},
         {1, 3, 4}},
        {"DENTRO a list of texts", {{nullptr, "DESCRICAO", "DENTRO", "CABO, BROCA 10MM"}}, {3, 4}},
        {"NULO", {{nullptr, "DATA_FECHAMENTO", "NULO"}}, {2, 4}},
        {"MAIOR IGUAL a date typed without leading zeros",
         {{nullptr, "DATA_SOLICITACAO", "MAIOR IGUAL", "5/3/2024"}},
         {3, 4}},
        {"MENOR and DIFERENTE",
         {{nullptr, "ID_SOLICITACAO_LOTE", "MENOR", "3"},
          {"E", "ID_SOLICITACAO_LOTE", "DIFERENTE", "1"}},
         {2}},
        {"decimal comma on a number", {{nullptr, "ID_SOLICITACAO_LOTE", "MAIOR", "2,5"}}, {3, 4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        lista->close(); // forgets the criteria of the case before
        lista->usaSql(listateste::kComMarcadores);
        lista->show();
        confirma(c.criterios);
        EXPECT_EQ(lista->ids(), c.ids);
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().text.toStdString();
        dialogs.clearMessages();
        EXPECT_EQ(criterios(lista->Q_Criterio_Filtro2).size(), c.criterios.size());
        EXPECT_FALSE(aberto) << "the dialog is released";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FiltroGlobal2Test, TheWhereClauseIsWrittenBetweenTheMarkers)
{
    confirma({{"OU", "ID_SOLICITACAO_LOTE", "IGUAL", "1"},
              {"OU", "DESCRICAO", "CONTENDO", "D'AG"},
              {"E", "DATA_SOLICITACAO", "ENTRE", "1/2/2024", "29/02/2024"}});
    std::vector<std::string> esperado(listateste::kComMarcadores.begin(),
                                      listateste::kComMarcadores.begin() + 3);
    esperado.insert(esperado.end(),
                    {"/* Clausula WHERE */", "WHERE ", "  \"ID_SOLICITACAO_LOTE\" = 1",
                     "OR  \"DESCRICAO\" LIKE '%D''AG%'",
                     "AND  \"DATA_SOLICITACAO\" BETWEEN TO_DATE('01/02/2024','DD-MM-YYYY') AND "
                     "TO_DATE('29/02/2024','DD-MM-YYYY')",
                     "/* Clausula ORDER BY */", "ORDER BY ID_SOLICITACAO_LOTE"});
    EXPECT_EQ(lista->MainTable.sql().lines(), esperado);
    EXPECT_EQ(lista->ids(), (std::vector<long long>{1, 2}));
    EXPECT_TRUE(lista->filtroAberto() == nullptr);
}

TEST_F(FiltroGlobal2Test, RefusedCriteriaLeaveTheListAsItWas)
{
    struct Caso
    {
        const char* nome;
        Criterio criterio;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"a word on a numeric field",
         {nullptr, "ID_SOLICITACAO_LOTE", "IGUAL", "abc"},
         kErroCriterio},
        {"a statement after a number",
         {nullptr, "ID_SOLICITACAO_LOTE", "IGUAL", "1; DELETE FROM korta_mat.SOLICITACAO_LOTE"},
         kErroCriterio},
        {"a condition after a number",
         {nullptr, "CODIGO_EMPRESA", "DENTRO", "1) OR (1=1"},
         kErroCriterio},
        {"a wildcard on a numeric field",
         {nullptr, "CODIGO_EMPRESA", "INICIADO", "1"},
         kErroCriterio},
        {"an impossible date", {nullptr, "DATA_SOLICITACAO", "IGUAL", "31/02/2024"}, kErroData},
        {"a date with a condition after it",
         {nullptr, "DATA_SOLICITACAO", "MAIOR", "01/01/2024') OR (1=1"},
         kErroData},
        {"a second ENTRE value that is no date",
         {nullptr, "DATA_SOLICITACAO", "ENTRE", "01/01/2024", "amanha"},
         kErroData},
    };
    confirma({{nullptr, "CODIGO_EMPRESA", "IGUAL", "1"}});
    const std::vector<std::string> sql = lista->MainTable.sql().lines();
    const std::vector<std::string> lembrados = criterios(lista->Q_Criterio_Filtro2);
    ASSERT_EQ(lista->ids(), (std::vector<long long>{1, 2}));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.clearMessages();
        filtra([&](TF_FiltroGlobal2& f) {
            f.DBNavigator1->click(Botao::Delete);
            preenche(f, {c.criterio});
            f.B_OK->click();
        });
        EXPECT_EQ(mensagens(), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(dialogs.messages().at(0).type, ui::MessageType::Error);
        EXPECT_EQ(lista->MainTable.sql().lines(), sql);
        EXPECT_TRUE(lista->MainTable.isActive());
        EXPECT_EQ(lista->ids(), (std::vector<long long>{1, 2}));
        EXPECT_EQ(criterios(lista->Q_Criterio_Filtro2), lembrados);
        EXPECT_FALSE(aberto) << "released also when the command ends silently";
        EXPECT_EQ(linhasNoBanco(), 4);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FiltroGlobal2Test, HostileValuesAndNamesSelectNothingTheyShouldNot)
{
    // A text value is one literal, whatever it holds.
    confirma({{nullptr, "DESCRICAO", "IGUAL", "x' OR '1'='1"}});
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(lista->ids().empty());
    confirma({{nullptr, "DESCRICAO", "CONTENDO", "%' OR DESCRICAO LIKE '%"}});
    EXPECT_TRUE(lista->ids().empty());

    // A field that is not among the list's own fields is refused, however it is written.
    for (const char* campo :
         {"USO_INTERNO", "DESCRICAO\" OR 1=1 --", "1=1 OR ID_SOLICITACAO_LOTE"}) {
        SCOPED_TRACE(campo);
        dialogs.clearMessages();
        const std::vector<std::string> sql = lista->MainTable.sql().lines();
        filtra([&](TF_FiltroGlobal2& f) {
            f.DBNavigator1->click(Botao::Delete);
            f.DBNavigator1->click(Botao::Insert);
            f.Q_Criterio.fieldByName("CAMPO").setAsText(campo);
            f.B_OK->click();
        });
        EXPECT_EQ(mensagens(), std::vector<std::string>{kErroCriterio});
        EXPECT_EQ(lista->MainTable.sql().lines(), sql);
    }
    EXPECT_EQ(linhasNoBanco(), 4);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FiltroGlobal2Test, CancelChangesNeitherTheListNorTheRememberedCriteria)
{
    confirma({{nullptr, "CODIGO_EMPRESA", "IGUAL", "2"}});
    const std::vector<std::string> sql = lista->MainTable.sql().lines();
    const std::vector<std::string> lembrados = criterios(lista->Q_Criterio_Filtro2);
    ASSERT_EQ(lembrados, std::vector<std::string>{"E|CODIGO_EMPRESA|IGUAL|2|"});

    filtra([&](TF_FiltroGlobal2& f) {
        ASSERT_TRUE(f.DBComboBox2->pick("DIFERENTE"));
        preenche(f, {{"OU", "DESCRICAO", "CONTENDO", "A"}});
        f.B_Cancela->click();
    });
    EXPECT_EQ(lista->MainTable.sql().lines(), sql);
    EXPECT_EQ(lista->ids(), (std::vector<long long>{3, 4}));
    EXPECT_EQ(criterios(lista->Q_Criterio_Filtro2), lembrados);

    // The next filter starts from the confirmed criteria; closing the list forgets them.
    std::vector<std::string> mostrados;
    filtra([&](TF_FiltroGlobal2& f) {
        mostrados = criterios(f.Q_Criterio);
        f.B_Cancela->click();
    });
    EXPECT_EQ(mostrados, lembrados);
    lista->close();
    lista->show();
    filtra([&](TF_FiltroGlobal2& f) {
        mostrados = criterios(f.Q_Criterio);
        f.B_Cancela->click();
    });
    EXPECT_TRUE(mostrados.empty());
}

TEST_F(FiltroGlobal2Test, DeletingEveryCriterionRestoresTheHeadAndTheOrderPart)
{
    confirma({{nullptr, "CODIGO_EMPRESA", "IGUAL", "2"}, {"E", "DESCRICAO", "INICIADO", "C"}});
    ASSERT_EQ(lista->ids(), (std::vector<long long>{4}));
    filtra([&](TF_FiltroGlobal2& f) {
        f.DBNavigator1->click(Botao::Delete);
        f.DBNavigator1->click(Botao::Delete);
        EXPECT_TRUE(f.Q_Criterio.isEmpty());
        f.B_OK->click();
    });
    std::vector<std::string> esperado = listateste::kComMarcadores;
    esperado.erase(esperado.begin() + 3); // the WHERE marker goes with the filter
    EXPECT_EQ(lista->MainTable.sql().lines(), esperado);
    EXPECT_EQ(lista->ids(), (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_TRUE(criterios(lista->Q_Criterio_Filtro2).empty());
}

TEST_F(FiltroGlobal2Test, ParametersAndTheTitleClickOrderSurviveFiltering)
{
    lista->MainTable.close();
    lista->usaSql({"SELECT /*prg# 9101*/ * FROM (",
                   "  SELECT ID_SOLICITACAO_LOTE, DESCRICAO, DATA_SOLICITACAO, CODIGO_EMPRESA",
                   "    FROM korta_mat.SOLICITACAO_LOTE WHERE CODIGO_EMPRESA = :EMPRESA)"});
    lista->MainTable.paramByName("EMPRESA").setAsInteger(1);
    lista->MainTable.open();
    ASSERT_EQ(lista->ids(), (std::vector<long long>{1, 2}));
    emit lista->DBGrid1->horizontalHeader()->sectionClicked(1); // DESCRICAO
    ASSERT_EQ(lista->ids(), (std::vector<long long>{2, 1}));

    confirma({{nullptr, "ID_SOLICITACAO_LOTE", "MAIOR", "0"}});
    EXPECT_EQ(lista->ids(), (std::vector<long long>{2, 1}));
    EXPECT_EQ(lista->MainTable.paramByName("EMPRESA").asInteger(), 1);
    EXPECT_EQ(lista->MainTable.sql().lines().back(), "ORDER BY \"DESCRICAO\"");

    confirma({{nullptr, "DESCRICAO", "INICIADO", "C"}});
    EXPECT_EQ(lista->ids(), (std::vector<long long>{1}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FiltroGlobal2Test, AnOuterWhereBeforeTheMarkerFailsTheTest)
{
    lista->MainTable.close();
    lista->usaSql(
        {"SELECT ID_SOLICITACAO_LOTE FROM korta_mat.SOLICITACAO_LOTE", "WHERE CODIGO_EMPRESA = 1"});
    lista->MainTable.open();
    confirma({{nullptr, "ID_SOLICITACAO_LOTE", "IGUAL", "1"}});
    EXPECT_EQ(mensagens(), std::vector<std::string>{kErroCriterio});
    EXPECT_EQ(lista->MainTable.sql().count(), 2);
    EXPECT_TRUE(lista->MainTable.isActive());
}

TEST_F(FiltroGlobal2Test, TheCriteriaRowFollowsTheOperator)
{
    filtra([&](TF_FiltroGlobal2& f) {
        EXPECT_TRUE(f.DBNavigator1->isButtonVisible(Botao::Insert));
        EXPECT_TRUE(f.DBNavigator1->isButtonVisible(Botao::Delete));
        for (Botao b : {Botao::First, Botao::Prior, Botao::Next, Botao::Last, Botao::Edit,
                        Botao::Post, Botao::Cancel, Botao::Refresh})
            EXPECT_FALSE(f.DBNavigator1->isButtonVisible(b));
        EXPECT_EQ(f.DBComboBox2->items(), TF_FiltroGlobal2::operadores());

        f.DBNavigator1->click(Botao::Insert);
        // A new criterion: E, IGUAL and the list's first field.
        EXPECT_EQ(criterios(f.Q_Criterio),
                  std::vector<std::string>{"E|ID_SOLICITACAO_LOTE|IGUAL||"});
        f.Q_Criterio.last();
        ASSERT_TRUE(f.DBComboBox2->pick("ENTRE"));
        f.DBEdit2->onEnter(*f.DBEdit2);
        EXPECT_FALSE(f.DBEdit2->isReadOnly());
        digita(f.DBEdit1, "1");
        digita(f.DBEdit2, "3");
        f.Q_Criterio.post();
        ASSERT_TRUE(f.DBComboBox2->pick("IGUAL"));
        EXPECT_EQ(f.Q_Criterio.fieldByName("VALOR1").asText(), "1");
        EXPECT_TRUE(f.Q_Criterio.fieldByName("VALOR2").isNull());
        f.DBEdit2->onClick(*f.DBEdit2);
        EXPECT_TRUE(f.DBEdit2->isReadOnly());
        EXPECT_EQ(f.DBEdit2->cursor().shape(), Qt::ForbiddenCursor);

        ASSERT_TRUE(f.DBComboBox2->pick("NULO"));
        EXPECT_TRUE(f.Q_Criterio.fieldByName("VALOR1").isNull());
        f.DBEdit1->onClick(*f.DBEdit1);
        EXPECT_TRUE(f.DBEdit1->isReadOnly());
        ASSERT_TRUE(f.DBComboBox2->pick("MAIOR"));
        f.DBEdit1->onClick(*f.DBEdit1);
        EXPECT_FALSE(f.DBEdit1->isReadOnly());
        EXPECT_EQ(f.DBEdit1->cursor().shape(), Qt::IBeamCursor);

        // A second row goes in front of the first, which shows under it; a click on the first
        // makes it current again.
        f.DBNavigator1->click(Botao::Insert);
        f.DBComboBox1->pick("DESCRICAO");
        EXPECT_EQ(f.DBCtrlGrid1->recordAtRow(1), 1);
        EXPECT_EQ(f.DBCtrlGrid1->shownText(1, f.DBComboBox2), "MAIOR");
        f.DBCtrlGrid1->clickRow(1);
        EXPECT_EQ(f.Q_Criterio.recNo(), 2);
        EXPECT_EQ(f.DBCtrlGrid1->shownText(0, f.DBComboBox1), "DESCRICAO");
        EXPECT_EQ(f.DBComboBox2->text(), "MAIOR");
        f.B_Cancela->click();
    });
    EXPECT_TRUE(dialogs.messages().empty()) << "deleting or adding asks nothing";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FiltroGlobal2Test, AColumnTheEngineCannotTypeIsTypedByItsFirstValueElseANumber)
{
    struct Caso
    {
        const char* nome;
        const char* dentro; // the inner condition of the list's statement
        const char* valor;
        std::vector<std::string> mensagens;
        std::vector<long long> ids;
    };
    const Caso casos[] = {
        {"text expression with rows takes a text value", "1 = 1", "CABO", {}, {4}},
        {"expression of an empty list takes a number", "1 = 0", "2", {}, {}},
        {"expression of an empty list refuses a word", "1 = 0", "CABO", {kErroCriterio}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        lista->close();
        lista->usaSql({"SELECT * FROM (SELECT ID_SOLICITACAO_LOTE, UPPER(DESCRICAO) AS NOME",
                       "  FROM korta_mat.SOLICITACAO_LOTE WHERE " + std::string(c.dentro) + ")",
                       "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY 1"});
        lista->show();
        dialogs.clearMessages();
        confirma({{nullptr, "NOME", "IGUAL", c.valor}});
        EXPECT_EQ(mensagens(), c.mensagens);
        EXPECT_EQ(lista->ids(), c.ids);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}
