/*
 * Follows an accounting refusal through the error handler: the inconsistencies pending in the
 * session are recorded in a table, listed on a modal screen and then deleted from the table. The
 * first tests enter through Translate or ui::guarded and check that the clearing happens with
 * rows, without rows and when the showing fails. The later ones create the screen directly to
 * check its heading, grid and printed report, and those that need rows must record them
 * beforehand. Forms are released in two steps, so message processing has to run before a form is
 * really gone.
 */
#include "ErpDatabase.h"
#include "ReportTestSupport.h"
#include "TempDir.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "report/render/Interaction.h"
#include "ui/core/Application.h"
#include "ui/grid/Grid.h"
#include "ui/core/Guarded.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"
#include "ui/controls/ToolBar.h"

#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

using reporttest::squeeze;

namespace {

// Adds to the plain ERP fixture a fixed clock, the error handler and an optional trace of the SQL
// the session runs.
class InconsistenciaTest : public testsupport::ErpTest
{
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        // Pins the session's date, which the heading and the printed period are compared with. The
        // fraction is the time of day: 0.40 of 24 hours is 9.6 hours, or 09:36.
        erpdb_set_sysdate(erp.session(), 45659.40); // 02/01/2025 09:36
        CriaF_Erro();
        InstalaTratadorExcecoes();
    }
    void TearDown() override
    {
        // Switches the trace off while the statements vector it writes to still exists; freeing
        // the form or closing the session may still run SQL.
        sqlite3_trace_v2(erp.native(), 0, nullptr, nullptr);
        LiberaF_Erro();
        // Lets pending releases of forms finish while the application object is still alive.
        ui::Application::processMessages();
    }

    // An inconsistency the online accounting gathers in the session (recorded only when the
    // error handler asks the package to).
    void givenPendingInconsistency(int empresa, double data, int chave, const std::string& especie,
                                   const std::string& documento, const std::string& descricao)
    {
        // The texts go into the SQL as they are, so they must not contain a single quote. The date
        // is a day number, 45659 being 02/01/2025, and std::to_string writes it with six decimals.
        exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.registra_inconsistencia\"(" +
             std::to_string(empresa) + ", " + std::to_string(data) + ", " + std::to_string(chave) +
             ", '" + especie + "', '" + documento + "', '" + descricao + "')");
    }
    // The error the online accounting raises when it refuses an operation.
    static db::DatabaseError accountingRefusal()
    {
        // The function raises while the select is evaluated, so opening the query is what fails.
        // If it does not, the failure is recorded and the caller goes on with an empty error.
        try {
            db::Query q;
            q.setDatabaseName("Data_Base");
            q.setSql("select korta_fis.pkg_inconsistencia_contabil.falha_contabilizacao("
                     "'lançamento do lote 12 recusado') from dual");
            q.open();
        } catch (const db::DatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "the accounting did not refuse";
        return db::DatabaseError("");
    }
    int recordedInconsistencies()
    {
        // Counts the rows of the table, not the ones still pending in the session.
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql("select count(*) n from korta_fis.inconsistencia_contabilizacao");
        q.open();
        return static_cast<int>(q.fieldByName("n").asInteger());
    }
    void givenCurrentCompany(int code, const std::string& name)
    {
        // The company and its link to the user TESTE are stored before the package is told to
        // switch to that company.
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (" +
             std::to_string(code) + ", '" + name + "')");
        exec("INSERT INTO korta.usuario_empresa (username, codigo_empresa) VALUES ('TESTE', " +
             std::to_string(code) + ")");
        exec("SELECT \"korta.pkg_korta.set_empresa\"(" + std::to_string(code) + ")");
    }
    // Records every statement the session runs from now on.
    void traceStatements()
    {
        // SQLite takes a plain function pointer, so the lambda cannot capture and receives the
        // vector through the context argument. The vector must stay in place until TearDown
        // removes the trace.
        sqlite3_trace_v2(
            erp.native(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                auto* out = static_cast<std::vector<std::string>*>(context);
                // sqlite3_sql gives the text as it was prepared, with parameters unexpanded, and
                // may return null.
                if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
                    out->push_back(sql);
                return 0;
            },
            &statements);
    }
    bool ran(const std::string& piece) const
    {
        // Lowers the recorded statement but not the piece, so the piece must be given in lower
        // case or it can never match.
        for (const std::string& s : statements) {
            std::string lower = s;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            if (lower.find(piece) != std::string::npos)
                return true;
        }
        return false;
    }

    ui::Application app;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> statements;
    testsupport::TempDir dir;
};

TEST_F(InconsistenciaTest, TheAccountingRoadListsTheRecordedInconsistenciesThenClearsThem)
{
    // Registered out of order on purpose: the first has the later day, and the two of day 45659
    // are in reverse order of kind. Sorted by date and then kind they read BOLETO, RECIBO, NF.
    givenPendingInconsistency(1, 45660, 30, "NF", "000123", "Conta sem centro de custo");
    givenPendingInconsistency(1, 45659, 20, "RECIBO", "R-9", "Histórico não informado");
    givenPendingInconsistency(1, 45659, 10, "BOLETO", "B-1", "Conta contábil inativa");
    // Marks the error form's texts, so that any use of the message dialog would show as a change.
    F_Erro->sMensagemTecnica = "anterior";
    F_Erro->Memo1->setText("mensagem anterior");
    std::vector<std::string> shown;
    QString caption, footer;
    // Everything is collected while the screen is open, because closing it leads to the table
    // being emptied and the form released.
    dialogs.onModal([&](ui::Form& f) {
        auto& tela = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        caption = tela.caption();
        db::Query& q = tela.Q_Inconsistencia;
        for (q.first(); !q.eof(); q.next())
            shown.push_back(q.fieldByName("ESPECIE").asText());
        footer = tela.cxGrid1DBTableView1->footerText(*tela.cxGrid1DBTableView1CODIGO_EMPRESA);
        tela.B_Sair->click();
    });
    F_Erro->Translate(nullptr, accountingRefusal());
    EXPECT_EQ(dialogs.modalForms(), 1);
    EXPECT_EQ(caption, "Inconsistências Contábeis");
    EXPECT_EQ(shown, (std::vector<std::string>{"BOLETO", "RECIBO", "NF"})); // by date, then kind
    EXPECT_EQ(footer, "Total:3");
    EXPECT_EQ(recordedInconsistencies(), 0);
    EXPECT_EQ(F_Erro->sMensagemTecnica, "anterior"); // no message road
    EXPECT_EQ(F_Erro->Memo1->text(), "mensagem anterior");
    // The closed screen is still waiting to be released; its global pointer becomes null once
    // messages are processed.
    ui::Application::processMessages();
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_TRUE(app.forms().size() == 1u) << "the screen was released"; // F_Erro only
}

TEST_F(InconsistenciaTest, WithNothingRecordedTheUserSeesNothingAndTheTableIsStillCleared)
{
    // An empty table looks the same whether or not it was cleared, so the trace is what proves
    // that the recording and the deletion ran.
    traceStatements();
    F_Erro->Translate(nullptr, accountingRefusal());
    EXPECT_EQ(dialogs.modalForms(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(ran("grava_inconsistencia"));
    EXPECT_TRUE(ran("zera_inconsistencia"));
    EXPECT_TRUE(ran("delete from korta_fis.inconsistencia_contabilizacao"));
}

TEST_F(InconsistenciaTest, AFailureWhileShowingStillClearsAndThenSurfaces)
{
    givenPendingInconsistency(1, 45660, 30, "NF", "000123", "Conta sem centro de custo");
    // Throws from inside the modal showing, after the rows were recorded, to interrupt the handler
    // halfway.
    dialogs.onModal([](ui::Form&) { throw std::runtime_error("falha ao mostrar"); });
    // Goes through guarded rather than Translate, since the fallback to a plain box belongs to the
    // application and not to the error form.
    ui::guarded([] {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql("select korta_fis.pkg_inconsistencia_contabil.falha_contabilizacao('x') "
                 "from dual");
        q.open();
    });
    EXPECT_EQ(recordedInconsistencies(), 0);
    // The handler failed, so the application shows the original error in a plain box.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The marker belongs to the accounting refusal; the text thrown by the showing, "falha ao
    // mostrar", does not contain it.
    EXPECT_TRUE(dialogs.messages()[0].text.contains("CTB_ONLINE"));
    ui::Application::processMessages();
    EXPECT_EQ(app.forms().size(), 1u);
}

TEST_F(InconsistenciaTest, TheHeadingNamesTheCompanyAndTheServersDateTwice)
{
    // The accented letters check that the upper-casing goes beyond ASCII: ú and Á must come out as
    // Ú and Á.
    givenCurrentCompany(12, "Metalúrgica Ávila Ltda");
    // Creating the form is enough to fill the heading and open the query; it is never shown.
    auto* tela = app.createForm<TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(tela->sEmpresaContabil, "METALÚRGICA ÁVILA LTDA");
    EXPECT_EQ(tela->sPeriodoContabil, "02/01/2025 a 02/01/2025");
    EXPECT_TRUE(tela->Q_Inconsistencia.isActive());
    tela->free();
}

TEST_F(InconsistenciaTest, TheScreensGridAndToolbar)
{
    // Puts a space at positions 0, 10, 20 up to 290, leaving words of nine letters that can wrap.
    // The text is plain ASCII, so cutting it by bytes below equals cutting it by characters.
    std::string longText(300, 'x');
    for (std::size_t i = 0; i < longText.size(); i += 10)
        longText[i] = ' ';
    givenPendingInconsistency(3, 45660, 30, "NF", "000123", longText);
    // No error handler runs here, so the pending row is moved to the table by hand. This must come
    // before the form is created, because the query opens with it.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia\"()");
    auto* tela = app.createForm<TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(tela->size(), QSize(885, 560));
    EXPECT_TRUE(tela->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(tela->B_Imprime->caption(), "&Imprime");
    EXPECT_EQ(tela->B_Imprime->toolTip(), "Imprimir o relatório");
    // Left to right the bar holds B_Sair, ToolButton1 and B_Imprime.
    EXPECT_GT(tela->B_Imprime->x(), tela->ToolButton1->x());
    EXPECT_GT(tela->ToolButton1->x(), tela->B_Sair->x());
    struct Expected
    {
        ui::GridColumn* column;
        const char* caption;
        int width;
    };
    for (const Expected& e : {Expected{tela->cxGrid1DBTableView1CODIGO_EMPRESA, "Empresa", 76},
                              Expected{tela->cxGrid1DBTableView1DATA, "Data", 74},
                              Expected{tela->cxGrid1DBTableView1CHAVE, "Chave", 69},
                              Expected{tela->cxGrid1DBTableView1ESPECIE, "Espécie", 126},
                              Expected{tela->cxGrid1DBTableView1DOCUMENTO, "Documento", 146}}) {
        EXPECT_EQ(e.column->caption(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.column->width(), e.width);
        EXPECT_EQ(e.column->headerAlignment(), Qt::AlignCenter);
    }
    EXPECT_EQ(tela->cxGrid1DBTableView1DESCRICAO->fieldName(), "DESCRICAO");
    // The five fixed columns add up to 76 + 74 + 69 + 126 + 146 = 491, which leaves about 394 of
    // the form's 885 pixels before borders.
    EXPECT_GT(tela->cxGrid1DBTableView1DESCRICAO->width(), 300); // the rest of the width
    const db::Variant shown = tela->cxGrid1DBTableView1->model()->value(0, "DESCRICAO");
    // The grid shows the first 250 characters of the 300; the printed report is expected to carry
    // the whole description.
    EXPECT_EQ(shown.toText(), longText.substr(0, 250));
    tela->free();
}

TEST_F(InconsistenciaTest, PrintingGoesToThePrinterAfterThePrintDialog)
{
    // The length is counted in UTF-8 bytes: the text starts at 57 and each pass adds 49, so five
    // passes reach 302 and end the loop. The closing marker therefore lies beyond the 250
    // characters the grid shows, and finding it on paper proves that nothing was cut.
    std::string longText = "Conta contábil 1.1.02.003 sem centro de custo informado;";
    while (longText.size() <= 300)
        longText += " o lançamento deve ser refeito após o cadastro;";
    longText += " FIM-DA-DESCRICAO";
    // No current company is set in this test, and the heading is expected to read <Todas>.
    givenPendingInconsistency(0, 45660, 77, "NF", "000123", "Conta inativa");
    givenPendingInconsistency(0, 45659, 5, "RECIBO", "R-9", longText);
    givenPendingInconsistency(0, 45659, 4, "BOLETO", "B-1", "Histórico vazio");
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia\"()");
    auto* tela = app.createForm<TF_ProcessarContabilizacaoInconsistencia>();

    const std::string pdf = dir.file("inconsistencias.pdf");
    int dialogsShown = 0;
    report::Interaction hooks;
    // Stands in for the print dialog: it counts the call, redirects the output to a PDF file and
    // returns true to go on printing.
    hooks.choosePrinter = [&](QPrinter& printer, int) {
        ++dialogsShown;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    {
        // The hooks apply within this block, so the click must happen inside it.
        report::ScopedInteraction scripted(hooks);
        tela->B_Imprime->click();
    }
    EXPECT_EQ(dialogsShown, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto info = reporttest::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    // Narrower than high: the report prints in portrait.
    EXPECT_LT(info.widthPt, info.heightPt);
    const std::string page = reporttest::pdfPageText(pdf, 1);
    // The searches use the squeezed text, so that line breaks and column gaps in the PDF do not
    // split an expected phrase.
    const std::string text = squeeze(page);
    for (const char* expected :
         {"Relação Inconsistências Contabilização", "Empresa: <Todas>",
          "Período: 02/01/2025 a 02/01/2025", "Empresa Data Chave Espécie Documento Descrição",
          "Korta - Sistemas Corporativos - RB", "Emissão:", "Pag.: 1", "FIM-DA-DESCRICAO"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << page;
    // Rows by date, then kind; the long description runs over several lines.
    const auto boleto = text.find("BOLETO"), recibo = text.find("RECIBO"), nf = text.find(" NF ");
    // A missing text gives npos, the largest value, so these two comparisons also prove that
    // BOLETO and RECIBO were found. NF stands last and needs its own check.
    EXPECT_LT(boleto, recibo);
    EXPECT_LT(recibo, nf);
    EXPECT_NE(nf, std::string::npos);
    EXPECT_GE(std::count(page.begin(), page.end(), '\n'), 12);
    EXPECT_NE(squeeze(page).find(squeeze(longText)), std::string::npos)
        << "the whole description, over several lines:\n"
        << page;

    // Now the user cancels. The first PDF is removed beforehand, so a file found afterwards could
    // only come from this second click.
    hooks.choosePrinter = [&](QPrinter&, int) { return false; };
    std::filesystem::remove(pdf);
    {
        report::ScopedInteraction cancelled(hooks);
        tela->B_Imprime->click();
    }
    EXPECT_FALSE(std::filesystem::exists(pdf));
    tela->free();
}

} // namespace
