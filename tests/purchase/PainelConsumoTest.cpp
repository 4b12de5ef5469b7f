// Beside the stock panel of the user request detail: the consumption chart of the material's
// last twelve months and the suggested quantity with its button, driven as a user types the
// material of a new batch request.

#include "DetalheSolicitacaoFixture.h"
#include "SqlNumber.h"

#include "purchase/U_GraficoConsumo.h"

#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"

#include "db/DisplayFormat.h"

#include <cstring>

using namespace detalhetest;

namespace {

// The first day of the month `mesesAntes` months before the server's current month.
double inicioDoMes(int mesesAntes)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("SELECT trunc(sysdate, 'MONTH') FROM DUAL");
    q.open();
    int ano = 0, mes = 0, dia = 0;
    db::decodeDate(q.field(0).asFloat(), ano, mes, dia);
    const int indice = ano * 12 + (mes - 1) - mesesAntes;
    return db::encodeDate(indice / 12, indice % 12 + 1, 1);
}

// The stock panel's numbers, written as the grids write them ("1.234,50").
QString numero(double v)
{
    return QString::fromStdString(db::DisplayFormat("###,##0.00").format(v));
}

class PainelConsumoTest : public DetalheTest
{
protected:
    // Issues of k units in each month k months back (1 to 12), one issue of the current month
    // and one 13 months back that the chart leaves out, and an entry that leaves `estoque`.
    void dadoHistorico(double estoque)
    {
        int id = 0;
        auto movimento = [&](double data, char tipo, double quantidade) {
            exec("INSERT INTO korta_mat.movimento_estoque (id_movimento_estoque, codigo_empresa,"
                 " codigo_almoxarifado, codigo_material, data, tipo_movimento, quantidade)"
                 " VALUES (" +
                 std::to_string(++id) + ", 1, 10, 100, " + testsupport::sqlNumber(data) + ", '" + tipo +
                 "', " + testsupport::sqlNumber(quantidade) + ")");
        };
        double saidas = 0;
        for (int k = 1; k <= 12; ++k) {
            movimento(inicioDoMes(k) + 1.5, 'S', k);
            saidas += k;
        }
        movimento(inicioDoMes(13) + 3, 'S', 500);
        movimento(inicioDoMes(0), 'S', 0.5);
        movimento(inicioDoMes(14), 'E', estoque + saidas + 500 + 0.5);
    }

    // Statements of the chart seen by the engine since the test began.
    static void contaLeiturasDoGrafico(sqlite3* s, int* contador)
    {
        sqlite3_trace_v2(
            s, SQLITE_TRACE_STMT,
            [](unsigned, void* c, void* p, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
                if (sql && std::strstr(sql, "mes_12"))
                    ++*static_cast<int*>(c);
                return 0;
            },
            contador);
    }
};

TEST_F(PainelConsumoTest, StockFarAboveTheBarsIsMarkedAtTheEdgeSoTheBarsStayReadable)
{
    // Issues of 1 to 12 a month; a stock near them shares their scale, one far above does not.
    struct Caso
    {
        double estoque;
        bool foraDaEscala;
    };
    for (const Caso c : {Caso{20, false}, Caso{922, true}}) {
        SCOPED_TRACE(c.estoque);
        exec("DELETE FROM korta_mat.movimento_estoque");
        dadoHistorico(c.estoque);
        consultaDoLote();
        quandoAbrir([&](Tela& t) {
            digita(t.DBEdit2, "100", t.DBEdit3);
            const TGraficoConsumo& g = *t.GraficoConsumo;
            EXPECT_EQ(g.estoqueForaDaEscala(), c.foraDaEscala);
            if (c.foraDaEscala) // the largest bar takes at least half the height
                EXPECT_LE(g.topoDaEscala(), 2 * 12);
            else
                EXPECT_GE(g.topoDaEscala(), c.estoque);
            dialogs.answer(ui::mrNo);
        });
        tela->NovoRegistro(Q);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST_F(PainelConsumoTest, TheStockPanelAndChartSpeakTheSessionsLanguage)
{
    dadoHistorico(922);
    dispatcher.setActiveLanguage(3);
    consultaDoLote();
    quandoAbrir([&](Tela& t) {
        auto legenda = [&t](const char* nome) {
            auto* l = dynamic_cast<ui::Label*>(t.findComponent(nome));
            return l ? l->caption() : QStringLiteral("(none)");
        };
        EXPECT_EQ(legenda("lblPrecoUltimaCompra"), "Last purchase price");
        EXPECT_EQ(t.lblPendentes->caption(), "Pending Requests and Orders");
        digita(t.DBEdit2, "100", t.DBEdit3);
        // Numbers keep the workstation's separators whatever the language.
        EXPECT_EQ(t.stEstoqueInicial->caption(), "922,00");
        ASSERT_EQ(t.GraficoConsumo->meses().size(), TGraficoConsumo::Meses);
        EXPECT_TRUE(t.GraficoConsumo->meses().back().at(0).isUpper()) << "Jan, Feb, ...";
        dispatcher.setActiveLanguage(2);
        EXPECT_EQ(legenda("lblPrecoUltimaCompra"), QString::fromUtf8("Precio última compra"));
        dialogs.answer(ui::mrNo);
    });
    tela->NovoRegistro(Q);
    dispatcher.setActiveLanguage(1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PainelConsumoTest, ChartShowsTwelveWholeMonthsWithAverageAndStockAndReadsOncePerMaterial)
{
    dadoHistorico(922);
    int leituras = 0;
    contaLeiturasDoGrafico(erp.native(), &leituras);
    consultaDoLote();
    quandoAbrir([&](Tela& t) {
        TGraficoConsumo& g = *t.GraficoConsumo;
        EXPECT_TRUE(g.isHidden()) << "no material yet";
        EXPECT_EQ(leituras, 0);

        digita(t.DBEdit2, "100", t.DBEdit3);
        EXPECT_FALSE(g.isHidden());
        for (int i = 0; i < TGraficoConsumo::Meses; ++i)
            EXPECT_DOUBLE_EQ(g.saidas()[static_cast<std::size_t>(i)], 12 - i) << "bar " << i;
        EXPECT_DOUBLE_EQ(g.media(), 78.0 / 12);
        EXPECT_DOUBLE_EQ(g.estoqueAtual(), 922);
        EXPECT_EQ(t.stEstoqueInicial->caption(), numero(922));
        // The newest bar is the month the panel calls the previous one.
        EXPECT_EQ(t.stConsumoAnterior->caption(), numero(g.saidas().back()));
        ASSERT_EQ(g.meses().size(), TGraficoConsumo::Meses);
        int ano = 0, mes = 0, dia = 0;
        db::decodeDate(inicioDoMes(1), ano, mes, dia);
        const char* const nomes[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                     "jul", "ago", "set", "out", "nov", "dez"};
        EXPECT_EQ(g.meses().back(), QStringLiteral("%1/%2")
                                        .arg(QString::fromLatin1(nomes[mes - 1]))
                                        .arg(ano % 100, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(leituras, 1);

        // Leaving the material again, or typing elsewhere, reads nothing more.
        digita(t.DBEdit2, "100", t.DBEdit3);
        digita(t.DBEdit3, "7", t.DBEdit5);
        EXPECT_EQ(leituras, 1);

        // Another material is read; no material hides the chart.
        digita(t.DBEdit2, "102", t.DBEdit3);
        EXPECT_EQ(leituras, 2);
        EXPECT_DOUBLE_EQ(g.media(), 0);
        EXPECT_FALSE(g.isHidden());
        digita(t.DBEdit2, "", t.DBEdit3);
        EXPECT_TRUE(g.isHidden());
        dialogs.answer(ui::mrNo); // closing: "Dados alterados. Deseja gravar o registro?"
    });
    tela->NovoRegistro(Q);
    sqlite3_trace_v2(erp.native(), 0, nullptr, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A new opening reads again: the history may have changed meanwhile.
    dadaSolicitacao(1, 100);
    consultaDoLote();
    leituras = 0;
    contaLeiturasDoGrafico(erp.native(), &leituras);
    quandoAbrir([&](Tela& t) {
        EXPECT_FALSE(t.GraficoConsumo->isHidden());
        EXPECT_EQ(leituras, 1);
    });
    tela->AlteraRegistro(Q);
    sqlite3_trace_v2(erp.native(), 0, nullptr, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PainelConsumoTest, SuggestionCountsWhatIsOnTheWayAndItsButtonFillsTheQuantity)
{
    // Stock 22, maximum 40 (the material's), 3 asked for by another request, 4 still to come
    // from an open order, 2 a month used in the last quarter, 5 days of lead time.
    dadoHistorico(22);
    dadaSolicitacao(2, 100, "APROVADO='S'", 0);
    exec("INSERT INTO korta_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra,"
         " codigo_empresa, data_emissao, situacao) VALUES (2024, 7, 1, trunc(ora_sysdate()) - 10,"
         " 'A')");
    exec("INSERT INTO korta_mat.item_ordem_compra (id_item_compra, ano_ordem_compra,"
         " numero_ordem_compra, codigo_material, codigo_almoxarifado, quantidade,"
         " quantidade_recebida, valor_unitario) VALUES (1, 2024, 7, 100, 10, 10, 6, 2.5)");
    consultaDoLote();
    quandoAbrir([&](Tela& t) {
        EXPECT_EQ(t.stSugerido->caption(), numero(0));
        EXPECT_FALSE(t.B_UsaSugerido->isEnabled());

        digita(t.DBEdit2, "100", t.DBEdit3);
        EXPECT_EQ(t.stSolicitacoesPendentes->caption(), numero(3));
        EXPECT_EQ(t.stOrdensPendentes->caption(), numero(4));
        EXPECT_EQ(t.stConsumoTrimestral->caption(), numero(2));
        EXPECT_EQ(t.lblSugerido->caption(), QStringLiteral("Sugerido"));
        EXPECT_EQ(t.stSugerido->caption(), numero(11.33));
        EXPECT_DOUBLE_EQ(t.quantidadeSugerida(), 11.33);
        ASSERT_TRUE(t.B_UsaSugerido->isEnabled());

        t.B_UsaSugerido->click();
        EXPECT_DOUBLE_EQ(Q.fieldByName("QUANTIDADE").asFloat(), 11.33);
        dialogs.answer(ui::mrYes); // another request asks for it: save anyway
        ui::guarded([&t] { t.B_Grava->click(); });
    });
    tela->NovoRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(valor("SELECT quantidade FROM korta_mat.solicitacao_compra"
                    " WHERE numero_solicitacao <> 2"),
              "11.33");
}

TEST_F(PainelConsumoTest, SuggestionButtonStaysOffWhereTheQuantityCannotBeTyped)
{
    dadoHistorico(0);
    dadaSolicitacao(1, 100);
    consultaDoLote();
    tela->setModoOperacao(tmVisualizacao);
    quandoAbrir([&](Tela& t) {
        // Nothing on hand and 2 a month for 5 days until delivery: 40 + 2 * 5 / 30.
        EXPECT_EQ(t.stSugerido->caption(), numero(40.33));
        EXPECT_FALSE(t.B_UsaSugerido->isEnabled());
        t.B_UsaSugerido->click();
        EXPECT_DOUBLE_EQ(Q.fieldByName("QUANTIDADE").asFloat(), 3);
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
