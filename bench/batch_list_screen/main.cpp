// The batch list screen as a user meets it: TF_SolicitacaoCompraLote shown offscreen on a large
// ERP database, timed from B_LocalizaClick until its grid has painted the first page, against
// the same translated statement with the same values run to its last row on the sqlite3 API.
//
//   bench_batch_list_screen [--db DIR] [google benchmark flags]
//
// Without --db it builds an `erpdb init --scale 100000` database in a temp directory first.
// Prints, as its last lines, the raw median and "screen/raw ratio: X.XX".

#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "db/Database.h"
#include "db/sqlite/SqliteDriver.h"
#include "BenchDatabase.h"
#include "erpdb.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"
#include "ui/grid/Grid.h"
#include "ui/i18n/LangDispatcher.h"

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TF_SolicitacaoCompraLote* g_lista = nullptr;
sqlite3* g_handle = nullptr;
std::string g_traduzida;

void localizaEPinta()
{
    ui::guarded([] { g_lista->B_Localiza->click(); });
    // The grid paints what fits its viewport: the first page.
    benchmark::DoNotOptimize(g_lista->cxGridPrincipal->grab());
}

// The statement with the values the screen bound, run to its last row.
std::size_t executaBruto()
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(g_handle, g_traduzida.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(g_handle));
        std::exit(1);
    }
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char* nome = sqlite3_bind_parameter_name(stmt, i);
        const db::Variant v = g_lista->MainTable.paramByName(nome + 1).value();
        switch (v.type()) {
        case db::Variant::Type::Text:
            sqlite3_bind_text(stmt, i, v.toText().c_str(), -1, SQLITE_TRANSIENT);
            break;
        case db::Variant::Type::Integer:
            sqlite3_bind_int64(stmt, i, v.toInteger());
            break;
        default:
            sqlite3_bind_double(stmt, i, v.toFloat());
        }
    }
    std::size_t bytes = 0;
    const int colunas = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < colunas; ++c) {
            sqlite3_column_text(stmt, c);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        }
    sqlite3_finalize(stmt);
    return bytes;
}

void BM_Screen(benchmark::State& state)
{
    for (auto _ : state)
        localizaEPinta();
}

void BM_Raw(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(executaBruto());
}

BENCHMARK(BM_Screen)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchDatabase database("batch-list-screen", "SCALE", ERPDB_CONTENT_SCALE, 100000);
    if (!database.open(argc, argv))
        return 1;
    erpdb_session* sessao = database.session;
    g_handle = static_cast<sqlite3*>(erpdb_native(sessao));

    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    db::sqlite::registerSqliteDriver();
    int rc = 0;
    {
        db::Database base("Data_Base", "SQLITE");
        base.adoptHandle(g_handle);
        ui::Application app;
        ui::LangDispatcher idiomas;
        app.setExceptionHandler([](const std::exception& e) {
            std::fprintf(stderr, "screen error: %s\n", e.what());
            std::exit(1);
        });
        g_lista = app.createForm<TF_SolicitacaoCompraLote>();
        // Every situation, so the screen lists every batch and request of the period.
        for (ui::CheckBox* c :
             {g_lista->chkNaoAprovadas, g_lista->chkCompradas, g_lista->chkIncompletas})
            c->setChecked(true);
        g_lista->show();
        QApplication::processEvents();
        localizaEPinta();
        g_traduzida =
            static_cast<db::sqlite::SqliteConnection&>(base.connection()).translate(kSqlListaLotes);
        const int linhasLidas = g_lista->MainTable.recordCount();
        std::printf("raw run: %zu bytes; the screen read %d rows for its first page\n",
                    executaBruto(), linhasLidas);

        benchmark::Initialize(&database.argc, database.args.data());
        MedianCollector relatorio;
        benchmark::RunSpecifiedBenchmarks(&relatorio);
        benchmark::Shutdown();

        g_lista->hide();
        g_lista->free();
        const double tela = relatorio.medians["BM_Screen"];
        const double bruto = relatorio.medians["BM_Raw"];
        base.detachHandle();
        database.close();
        std::printf("raw median: %.2f ms\n", bruto);
        std::printf("screen/raw ratio: %.2f\n", bruto > 0 ? tela / bruto : 0.0);
        rc = bruto > 0 ? 0 : 1;
    }
    return rc;
}
