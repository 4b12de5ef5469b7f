// A 1,000-row, 8-column listing written as a PDF file: TF_Listagem5 built from a table view
// over a query and rendered through the report engine, against the same rows printed by
// QTextDocument (an HTML table, QTextDocument::print to a QPdfWriter). Both read the rows from
// the same open query and write A4 landscape pages. Prints "listing/qtextdocument ratio: X.XX"
// (median times) as its last line. With BENCH_KEEP set, the two PDF files stay in the temp
// folder for a look.
// --smoke (the suite's run): 50 rows.

#include "reports/U_Listagem5.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "BenchSmoke.h"
#include "MaterialList.h"
#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One list drives both documents, so they show the same columns in the same order. The width goes
// to the table view alone; the HTML table leaves column widths to QTextDocument.
struct Column
{
    const char* field;
    const char* caption;
    int width;
};
const Column kColumns[] = {{"CODIGO", "Código", 60},       {"NOME", "Nome", 220},
                           {"UNIDADE", "Un.", 40},         {"QUANTIDADE", "Quantidade", 90},
                           {"PRECO", "Preço", 90},         {"DATA", "Data", 80},
                           {"ALMOXARIFADO", "Almox.", 70}, {"SITUACAO", "Situação", 90}};

// Both pointers are borrowed from the MaterialList in main and are valid while it lives, which
// covers the benchmark runs.
db::Query* g_query = nullptr;
ui::TableView* g_view = nullptr;
std::string g_dir;

// The report is built anew in each iteration, so the time covers its construction and setup from
// the view as well as the rendering.
void BM_Listing(benchmark::State& state)
{
    const std::string path = g_dir + "/listagem.pdf";
    for (auto _ : state) {
        TF_Listagem5 listagem;
        listagem.CriaRelatorio(g_view);
        listagem.QRLabel1->setText("Materiais");
        listagem.printToPdf(path);
    }
}
// Three documents per repetition and five repetitions: each repetition yields the mean of three,
// and the median is taken over five such means.
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// Escaping keeps characters such as an ampersand or a less-than sign in a value from being parsed
// as HTML.
QString escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

// Building the HTML is timed along with layout and writing, as the counterpart of the report's own
// setup from the view.
void BM_QTextDocument(benchmark::State& state)
{
    const QString path = QString::fromStdString(g_dir + "/qtextdocument.pdf");
    for (auto _ : state) {
        QString html = QStringLiteral("<h3 align=right>Materiais</h3><table width=100% "
                                      "cellspacing=0 cellpadding=1><tr bgcolor=#c0c0c0>");
        for (const Column& c : kColumns)
            html += QStringLiteral("<th align=right>") + QString::fromUtf8(c.caption) + "</th>";
        html += "</tr>";
        // The previous iteration left the query at its end, so without first() the later documents
        // would have no rows.
        for (g_query->first(); !g_query->eof(); g_query->next()) {
            html += "<tr>";
            // displayText applies the field's display format, so PRECO appears here with the two
            // decimals set in main.
            for (const Column& c : kColumns)
                html += QStringLiteral("<td align=right>") +
                        escaped(g_query->fieldByName(c.field).displayText()) + "</td>";
            html += "</tr>";
        }
        html += "</table>";
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
        document.setHtml(html);
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        // The document has no page size of its own, so print lays it out for the writer's page.
        // The resolution and layout must therefore be set before this call.
        document.print(&writer);
    }
}
BENCHMARK(BM_QTextDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so the default must be set before
    // that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = takeSmokeFlag(argc, argv);
    QApplication app(argc, argv);
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench-listing-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    g_dir = dir.string();

    // Created after the application object, which Qt widgets require, and therefore destroyed
    // before it.
    MaterialList list(smoke ? 50 : 1000);
    list.query.fieldByName("PRECO").setDisplayFormat("###,##0.00");
    for (const Column& c : kColumns)
        list.view->createColumn(std::string("col") + c.field, c.field, QString::fromUtf8(c.caption),
                                c.width);
    g_query = &list.query;
    g_view = list.view;

    benchmark::Initialize(&argc, argv);
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // An empty BENCH_KEEP counts as not set, and the folder is removed.
    if (qEnvironmentVariableIsEmpty("BENCH_KEEP"))
        std::filesystem::remove_all(dir);
    else
        std::printf("files kept in %s\n", g_dir.c_str());

    // A listing median of 300 ms against 150 ms for the document gives 2.00. If the document
    // median is zero, 0.00 is printed.
    const double listing = reporter.medians["BM_Listing"];
    const double document = reporter.medians["BM_QTextDocument"];
    std::printf("listing median: %.1f ms, qtextdocument median: %.1f ms\n", listing, document);
    std::printf("listing/qtextdocument ratio: %.2f\n", document > 0 ? listing / document : 0.0);
    return 0;
}
