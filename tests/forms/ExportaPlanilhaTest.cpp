// Exportar on the list and consultation screens: the file the user picks is read back with
// openpyxl and compared with what the grid shows (captions, column order, types, formats, the
// filtered and ordered rows); cancelling, an unwritable folder and a failing write leave no
// file behind; 100,000 rows stream without the memory growing with them.

#include "ScreenTest.h"
#include "ExportaPlanilhaTeste.h"
#include "ListaLotesTeste.h"
#include "SqlNumber.h"

#include "export/U_DialogoExportacao.h"
#include "export/U_ExportaPlanilha.h"
#include "forms/U_FiltroGlobal2.h"
#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacoesPendentes.h"

#include "db/Query.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Application.h"
#include "ui/data/DataComboBox.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataNavigator.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"
#include "ui/i18n/LangDispatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

using exportateste::Celula;
using exportateste::lePlanilha;
using exportateste::Planilha;
using exportateste::valores;
using listateste::givenLote;
using listateste::TF_ListaLotes;

namespace {

// Resident memory of the process, in bytes.
long residente()
{
    std::ifstream statm("/proc/self/statm");
    long paginas = 0, residentes = 0;
    statm >> paginas >> residentes;
    return residentes * sysconf(_SC_PAGESIZE);
}

QStringList arquivosEm(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Clicks Cancela on the progress dialog once it shows written rows, as a user would while the
// export runs (the export lets pending events run between its rows). Gives up after `tentativas`
// turns of the event loop.
void cancelaQuandoHouverLinhas(int* linhasNoCancelamento, int tentativas = 10000)
{
    QMetaObject::invokeMethod(
        qApp,
        [linhasNoCancelamento, tentativas] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* p = dynamic_cast<TF_ProgressoExportacao*>(w);
                if (p && p->isVisible() && p->linhas() > 0) {
                    *linhasNoCancelamento = p->linhas();
                    p->B_Cancela->click();
                    return;
                }
            }
            if (tentativas > 0)
                cancelaQuandoHouverLinhas(linhasNoCancelamento, tentativas - 1);
        },
        Qt::QueuedConnection);
}

class ExportaListaTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        ASSERT_TRUE(pasta.isValid());
    }
    void TearDown() override
    {
        if (lista) {
            lista->hide();
            lista->free();
        }
        ui::Application::processMessages();
    }

    TF_ListaLotes& abreLista()
    {
        lista = ui::createForm<TF_ListaLotes>(nullptr);
        listateste::showActive(*lista);
        return *lista;
    }
    QString arquivo(const char* nome = "lotes.xlsx") const { return pasta.filePath(nome); }

    // Many batches at once: id i is "LOTE <i>", dated 1 + i % 28 / 3 / 2024.
    void givenLotes(int quantos)
    {
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'UM')");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(quantos) +
             ") INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA,"
             " DATA_SOLICITACAO, DESCRICAO) SELECT i, 1, " +
             testsupport::sqlNumber(db::encodeDate(2024, 3, 1)) + " + i % 28, 'LOTE ' || i FROM n");
    }

    QTemporaryDir pasta;
    TF_ListaLotes* lista = nullptr;
};

TEST_F(ExportaListaTest, TheFileHoldsTheFilteredRowsInTheClickedOrderWithTypesAndFormats)
{
    givenLote(erp, 1, "CIMENTO CP-II", 10, 1, 2024);
    givenLote(erp, 2, "00123", 20, 2, 2024);
    givenLote(erp, 3, "BROCA 10MM", 5, 3, 2024, 2);
    givenLote(erp, 4, "ARAME", 15, 3, 2024, 2);
    exec("UPDATE korta_mat.SOLICITACAO_LOTE SET DATA_FECHAMENTO = DATA_SOLICITACAO + 0.75"
         " WHERE ID_SOLICITACAO_LOTE = 3");
    TF_ListaLotes& l = abreLista();
    l.MainTable.fieldByName("CODIGO_EMPRESA").setDisplayFormat("###,##0.00");

    // Filter ID_SOLICITACAO_LOTE > 1 in the filter builder, then order by a title click.
    dialogs.onModal([](ui::Form& form) {
        auto& f = dynamic_cast<TF_FiltroGlobal2&>(form);
        f.DBNavigator1->click(ui::DataNavigator::Button::Insert);
        ASSERT_TRUE(f.DBComboBox1->pick("ID_SOLICITACAO_LOTE"));
        ASSERT_TRUE(f.DBComboBox2->pick("MAIOR"));
        f.DBEdit1->setFocus();
        QTest::keyClicks(f.DBEdit1, QStringLiteral("1"));
        f.B_OK->click();
    });
    l.B_Filtro->click();
    ui::GridColumn* descricao = l.DBGrid1->column(1);
    ASSERT_EQ(descricao->fieldName(), "DESCRICAO");
    l.CliqueTitulo(*l.DBGrid1, *descricao);
    ASSERT_EQ(l.ids(), (std::vector<long long>{2, 4, 3}));
    l.MainTable.setRecNo(2);

    dialogs.answerFile(arquivo("lotes"));
    QTest::keyClick(l.windowHandle(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(errors.empty()) << errors.front();

    ASSERT_TRUE(QFile::exists(arquivo("lotes.xlsx"))) << "the suffix is added";
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests()[0].filter.contains("*.xlsx"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("3 linhas"))
        << dialogs.messages()[0].text.toStdString();

    const Planilha p = lePlanilha(arquivo("lotes.xlsx"));
    EXPECT_EQ(p.nome, "Lotes de solicitação");
    ASSERT_EQ(p.totalLinhas, 4);
    EXPECT_EQ(valores(p.linhas[0]),
              (std::vector<std::string>{"ID_SOLICITACAO_LOTE", "DESCRICAO", "DATA_SOLICITACAO",
                                        "CODIGO_EMPRESA", "DATA_FECHAMENTO"}));
    struct Esperado
    {
        const char* nome;
        int linha, coluna;
        Celula celula;
    };
    const Esperado casos[] = {
        {"integer without a format", 1, 0, {"n", "2", "General"}},
        {"digits in a text column stay text", 1, 1, {"s", "00123", "General"}},
        {"date as a date shown dd/mm/yyyy", 1, 2, {"d", "2024-02-20 00:00:00", "dd/mm/yyyy"}},
        {"the column's decimals and grouping", 2, 3, {"n", "2", "#,##0.00"}},
        {"null is an empty cell", 1, 4, {"", "", ""}},
        {"date with a time keeps it", 3, 4, {"d", "2024-03-05 18:00:00", "dd/mm/yyyy hh:mm:ss"}},
        {"ordered by the clicked column", 2, 1, {"s", "ARAME", "General"}},
        {"last row", 3, 1, {"s", "BROCA 10MM", "General"}},
    };
    for (const Esperado& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_LT(static_cast<std::size_t>(c.coluna), p.linhas[c.linha].size());
        const Celula& lida = p.linhas[c.linha][c.coluna];
        EXPECT_EQ(lida.tipo, c.celula.tipo);
        EXPECT_EQ(lida.valor, c.celula.valor);
        if (!c.celula.tipo.empty()) {
            EXPECT_EQ(lida.formato, c.celula.formato);
        }
    }
    EXPECT_EQ(l.MainTable.recNo(), 2) << "the current record stays";
}

TEST_F(ExportaListaTest, ColumnsFollowTheGridAsShownMovedHiddenAndRetitled)
{
    givenLote(erp, 1, "CIMENTO", 10, 1, 2024);
    TF_ListaLotes& l = abreLista();
    l.DBGrid1->column(0)->setCaption(QStringLiteral("Lote"));
    l.DBGrid1->column(2)->setVisible(false);
    // The user drags DATA_FECHAMENTO to the front.
    l.DBGrid1->horizontalHeader()->setSectionsMovable(true);
    l.DBGrid1->horizontalHeader()->moveSection(4, 0);

    dialogs.answerFile(arquivo());
    l.Exporta1->click();

    const Planilha p = lePlanilha(arquivo());
    ASSERT_EQ(p.totalLinhas, 2);
    EXPECT_EQ(valores(p.linhas[0]),
              (std::vector<std::string>{"DATA_FECHAMENTO", "Lote", "DESCRICAO", "CODIGO_EMPRESA"}));
    EXPECT_EQ(valores(p.linhas[1]), (std::vector<std::string>{"", "1", "CIMENTO", "1"}));
}

TEST_F(ExportaListaTest, CancellingMidwayLeavesNoFileAndTheCurrentRecord)
{
    givenLotes(5000);
    TF_ListaLotes& l = abreLista();
    l.MainTable.setRecNo(3);
    int linhasNoCancelamento = 0;
    cancelaQuandoHouverLinhas(&linhasNoCancelamento);
    dialogs.answerFile(arquivo());
    l.B_Exporta->click();

    EXPECT_GT(linhasNoCancelamento, 0);
    EXPECT_LT(linhasNoCancelamento, 5000) << "cancelled before the end";
    EXPECT_TRUE(arquivosEm(pasta.path()).isEmpty())
        << arquivosEm(pasta.path()).join(",").toStdString();
    EXPECT_TRUE(dialogs.messages().empty()) << "a cancel is not reported";
    EXPECT_EQ(l.MainTable.recNo(), 3);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<TF_ProgressoExportacao*>(w) && w->isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExportaListaTest, AFolderThatCannotBeWrittenIsReportedAndWritesNothing)
{
    givenLote(erp, 1, "CIMENTO", 10, 1, 2024);
    QFile arquivoComum(pasta.filePath("comum"));
    ASSERT_TRUE(arquivoComum.open(QIODevice::WriteOnly));
    arquivoComum.close();
    struct Caso
    {
        const char* nome;
        QString caminho;
        const char* motivo;
    };
    const Caso casos[] = {
        {"missing folder", pasta.filePath("nao/existe/lotes.xlsx"), "a pasta não existe"},
        {"a file where the folder should be", pasta.filePath("comum/lotes.xlsx"),
         "a pasta não existe"},
    };
    TF_ListaLotes& l = abreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.clearMessages();
        dialogs.answerFile(c.caminho);
        l.B_Exporta->click();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const auto& m = dialogs.messages()[0];
        EXPECT_EQ(m.type, ui::MessageType::Error);
        EXPECT_TRUE(m.text.startsWith("Não foi possível gravar na pasta")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.motivo))) << m.text.toStdString();
        EXPECT_FALSE(QFile::exists(c.caminho));
    }
    EXPECT_EQ(arquivosEm(pasta.path()), QStringList{"comum"});
}

TEST_F(ExportaListaTest, AFailingWriteKeepsTheOlderFileAndLeavesNoTemporary)
{
    givenLotes(20000);
    {
        std::ofstream antigo(arquivo().toStdString());
        antigo << "planilha anterior";
    }
    TF_ListaLotes& l = abreLista();
    // The disk refuses anything past 4 KiB, as a full disk would.
    rlimit antes{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 4 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    dialogs.answerFile(arquivo());
    l.B_Exporta->click();
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);

    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto& m = dialogs.messages()[0];
    EXPECT_EQ(m.type, ui::MessageType::Error);
    EXPECT_TRUE(m.text.startsWith("Não foi possível gravar a planilha")) << m.text.toStdString();
    EXPECT_EQ(arquivosEm(pasta.path()), QStringList{"lotes.xlsx"});
    std::ifstream antigo(arquivo().toStdString());
    std::string conteudo;
    std::getline(antigo, conteudo);
    EXPECT_EQ(conteudo, "planilha anterior");
}

TEST_F(ExportaListaTest, AHundredThousandRowsStreamInBoundedMemory)
{
    constexpr int kLinhas = 100000;
    givenLotes(kLinhas);
    TF_ListaLotes& l = abreLista();
    // The dataset's own rows are there before the export starts: what grows after is the
    // export's.
    l.MainTable.fetchAll();
    const TFonteExportacao fonte = FonteDaGrade(*l.DBGrid1);
    TExportaPlanilha exporta(*fonte.dados, fonte.colunas);
    const long antes = residente();
    long pico = antes;
    exporta.aoProgredir = [&](int) {
        pico = std::max(pico, residente());
        return true;
    };
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_EQ(exporta.grava(arquivo()), TFimExportacao::Concluida);
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

    EXPECT_EQ(exporta.linhasGravadas(), kLinhas);
    // Held in memory, 100,000 rows of five cells take tens of megabytes. Under
    // AddressSanitizer freed blocks stay in its quarantine, so the figure says nothing there.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(pico - antes, 8L * 1024 * 1024) << "grew " << (pico - antes) / 1024 << " KiB";
#endif
    EXPECT_LT(segundos, 20.0);
    const Planilha p = lePlanilha(arquivo(), 2);
    EXPECT_EQ(p.totalLinhas, kLinhas + 1);
}

// The real screens on the demo installation.
class ExportaTelasDemoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }
    void SetUp() override
    {
        base.adoptHandle(erp.native(), "SQLITE");
        app.setExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
    }
    void TearDown() override
    {
        for (ui::Form* f : telas) {
            f->hide();
            f->free();
        }
        ui::Application::processMessages();
    }

    testsupport::ErpDatabase erp{ERPDB_CONTENT_DEMO, "DEMO"};
    db::Database base{"Data_Base", "SQLITE"};
    ui::Application app;
    ui::LangDispatcher dispatcher;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
    std::vector<ui::Form*> telas;
    QTemporaryDir pasta;
};

TEST_F(ExportaTelasDemoTest, TheBatchListExportsItsBandedViewAsShown)
{
    auto* lista = ui::createForm<TF_SolicitacaoCompraLote>(nullptr);
    telas.push_back(lista);
    for (ui::CheckBox* c : {lista->chkAguardaAprovacao, lista->chkAprovadas, lista->chkNaoAprovadas,
                            lista->chkEmCompras, lista->chkCompradas, lista->chkIncompletas}) {
        const QSignalBlocker semConsulta(c);
        c->setChecked(true);
    }
    listateste::showActive(*lista);
    ASSERT_TRUE(errors.empty()) << errors.front();
    db::Query& q = lista->MainTable;
    q.fetchAll();
    ASSERT_GT(q.recordCount(), 1) << "the demo lists batches";
    EXPECT_TRUE(lista->B_Print->isHidden());
    EXPECT_FALSE(lista->B_Exporta->isHidden());
    q.setRecNo(2);

    // What the user sees: the visible columns of the view, band by band, in order.
    std::vector<std::string> titulos;
    std::vector<std::string> campos;
    for (ui::GridColumn* c : lista->cxGridBandTV->columns())
        if (c->isVisible() && (!c->band() || c->band()->isVisible())) {
            titulos.push_back(c->caption().toStdString());
            campos.push_back(c->fieldName());
        }
    ASSERT_GT(titulos.size(), 10u);

    const QString caminho = pasta.filePath("lista.xlsx");
    dialogs.answerFile(caminho);
    lista->Exporta1->click();
    ASSERT_TRUE(errors.empty()) << errors.front();

    const Planilha p = lePlanilha(caminho, 100000);
    ASSERT_EQ(p.totalLinhas, q.recordCount() + 1);
    EXPECT_EQ(valores(p.linhas[0]), titulos);
    const auto coluna = [&](const std::string& campo) {
        return static_cast<std::size_t>(std::find(campos.begin(), campos.end(), campo) -
                                        campos.begin());
    };
    const std::size_t chave = coluna("CHAVE_SOLICITACAO"), descricao = coluna("DESCRICAO"),
                      data = coluna("DATA_SOLICITACAO");
    ASSERT_LT(data, campos.size());
    int r = 1;
    for (q.first(); !q.eof(); q.next(), ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::vector<Celula>& linha = p.linhas[static_cast<std::size_t>(r)];
        EXPECT_EQ(linha[chave].tipo, "n");
        EXPECT_EQ(std::stoll(linha[chave].valor), q.fieldByName("CHAVE_SOLICITACAO").asInteger());
        EXPECT_EQ(linha[descricao].valor, q.fieldByName("DESCRICAO").asText());
        EXPECT_EQ(linha[data].tipo, "d");
        EXPECT_EQ(linha[data].formato, "dd/mm/yyyy");
        EXPECT_EQ(linha[data].valor.substr(0, 10),
                  db::formatDateTime(q.fieldByName("DATA_SOLICITACAO").asDateTime(), "yyyy-mm-dd"));
    }
}

TEST_F(ExportaTelasDemoTest, ThePendingRequestsConsultationExportsItsGrid)
{
    db::Query maisPedido;
    maisPedido.setDatabaseName("Data_Base");
    maisPedido.sql().add(
        "SELECT /*prg# 9402*/ s.codigo_material, s.codigo_empresa, max(s.data) data");
    maisPedido.sql().add("  FROM korta_mat.solicitacao_compra s");
    maisPedido.sql().add(" WHERE s.aprovado IN ('S','P') AND s.id_item_compra IS NULL");
    maisPedido.sql().add(" GROUP BY s.codigo_material, s.codigo_empresa");
    maisPedido.sql().add(" ORDER BY count(*) DESC, s.codigo_material");
    maisPedido.open();
    ASSERT_FALSE(maisPedido.eof());
    auto* tela = ui::createForm<TF_SolicitacoesPendentes>(nullptr);
    telas.push_back(tela);
    tela->atualiza_Grid(maisPedido.fieldByName("codigo_material").asFloat(),
                        maisPedido.fieldByName("codigo_empresa").asFloat(), 0,
                        maisPedido.fieldByName("data").asFloat(), 0, 0);
    listateste::showActive(*tela);
    const int pedidos = [&] {
        tela->Q_SolicitacoesPendentes.fetchAll();
        return tela->Q_SolicitacoesPendentes.recordCount();
    }();
    ASSERT_GT(pedidos, 0);

    const QString caminho = pasta.filePath("pendentes.xlsx");
    dialogs.answerFile(caminho);
    QTest::keyClick(tela->windowHandle(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(errors.empty()) << errors.front();

    const Planilha p = lePlanilha(caminho);
    ASSERT_EQ(p.totalLinhas, pedidos + 1);
    EXPECT_EQ(valores(p.linhas[0]),
              (std::vector<std::string>{"Empresa", "Data", "Ano", "Número", "Quantidade"}));
    EXPECT_EQ(p.linhas[1][1].tipo, "d");
    EXPECT_EQ(p.linhas[1][4].tipo, "n");
}

TEST(FormatoPlanilha, NumberFormatsKeepTheColumnsDecimalsAndGrouping)
{
    struct Caso
    {
        const char* exibicao;
        const char* planilha;
    };
    const Caso casos[] = {
        {"###,##0.00", "#,##0.00"},
        {",0", "#,##0"},
        {"0.000", "0.000"},
        {"Total:,0", "#,##0"},
        {"'R$ '#,0.00;-#,0.00", "#,##0.00"},
        {"#.##", "0.00"},
        {"", ""},
        {"'texto'", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatoNumeroPlanilha(c.exibicao), c.planilha) << c.exibicao;
    EXPECT_EQ(FormatoDataPlanilha("dd/mm/yyyy hh:nn"), "dd/mm/yyyy hh:mm");
}

} // namespace
