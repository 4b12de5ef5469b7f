// 100,000 rows of 8 columns exported from a table view's open query: TExportaPlanilha writing
// an .xlsx file (typed cells, number and date formats, constant-memory mode) against the same
// rows written as CSV text (display texts, one line per row), the cheapest export a list could
// offer. Both read the same fetched rows. Prints "xlsx/csv ratio: X.XX" (best CPU times) as its
// last line, and the peak growth of resident memory during the xlsx runs.
// --smoke (the suite's run): 2,000 rows.

#include "export/U_ExportaPlanilha.h"

#include <QApplication>

#include "BenchSmoke.h"
#include "MaterialList.h"
#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

int g_rows = 100000; // 2000 with --smoke

struct Column
{
    const char* field;
    const char* caption;
};
const Column kColumns[] = {{"CODIGO", "Código"},       {"NOME", "Nome"},
                           {"UNIDADE", "Un."},         {"QUANTIDADE", "Quantidade"},
                           {"PRECO", "Preço"},         {"DATA", "Data"},
                           {"ALMOXARIFADO", "Almox."}, {"SITUACAO", "Situação"}};

ui::TableView* g_view = nullptr;
std::string g_dir;
long g_peakGrowth = 0;

long resident()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, residentPages = 0;
    statm >> pages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

void BM_Xlsx(benchmark::State& state)
{
    const QString path = QString::fromStdString(g_dir + "/lista.xlsx");
    for (auto _ : state) {
        const TFonteExportacao fonte = FonteDaGrade(*g_view);
        TExportaPlanilha exporta(*fonte.dados, fonte.colunas);
        const long before = resident();
        exporta.aoProgredir = [before](int) {
            g_peakGrowth = std::max(g_peakGrowth, resident() - before);
            return true;
        };
        if (exporta.grava(path) != TFimExportacao::Concluida || exporta.linhasGravadas() != g_rows)
            state.SkipWithError("export did not complete");
    }
}
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_Csv(benchmark::State& state)
{
    const std::string path = g_dir + "/lista.csv";
    for (auto _ : state) {
        const TFonteExportacao fonte = FonteDaGrade(*g_view);
        db::Query& q = *fonte.dados;
        std::ofstream out(path);
        for (std::size_t c = 0; c < fonte.colunas.size(); ++c)
            out << (c ? ";" : "") << fonte.colunas[c].titulo.toStdString();
        out << '\n';
        std::vector<db::Field*> fields;
        for (const TColunaPlanilha& c : fonte.colunas)
            fields.push_back(&q.fieldByName(c.campo));
        for (int r = 0; r < q.visibleRowCount(); ++r) {
            for (std::size_t c = 0; c < fields.size(); ++c)
                out << (c ? ";" : "") << fields[c]->displayTextOf(q.valueAt(r, fields[c]->index()));
            out << '\n';
        }
    }
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (takeSmokeFlag(argc, argv))
        g_rows = 2000;
    QApplication app(argc, argv);
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    g_dir = dir.string();

    MaterialList list(g_rows);
    list.query.fieldByName("PRECO").setDisplayFormat("###,##0.00");
    list.query.fieldByName("QUANTIDADE").setDisplayFormat("###,##0.000");
    for (const Column& c : kColumns)
        list.view->createColumn(std::string("col") + c.field, c.field,
                                QString::fromUtf8(c.caption));
    g_view = list.view;

    benchmark::Initialize(&argc, argv);
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::filesystem::remove_all(dir);

    // CPU time: the ratio must not depend on what else the machine runs meanwhile.
    const double xlsx = MedianCollector::of(reporter.bestCpu, "BM_Xlsx");
    const double csv = MedianCollector::of(reporter.bestCpu, "BM_Csv");
    std::printf("xlsx peak memory growth: %ld KiB\n", g_peakGrowth / 1024);
    std::printf("xlsx best CPU: %.1f ms, csv best CPU: %.1f ms\n", xlsx, csv);
    std::printf("xlsx/csv ratio: %.2f\n", csv > 0 ? xlsx / csv : 0.0);
    return 0;
}
