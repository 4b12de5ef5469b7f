// The batch list's main statement on a large ERP database: through db::Query against the same
// translated statement run raw on the sqlite3 API, in one run.
//
//   bench_batch_list [--db DIR] [google benchmark flags]
//
// Without --db it builds a `erpdb init --scale 100000` database in a temp directory first.
// Prints the query plan, then as its last lines the median of the raw run and
// "query/raw ratio: X.XX".

#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "BenchDatabase.h"
#include "erpdb.h"

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

erpdb_session* g_session = nullptr;
db::Database* g_base = nullptr;
double g_today = 0;
std::string g_translated;

struct Binding
{
    const char* name;
    db::Variant value;
};

std::vector<Binding> bindings()
{
    return {{"CODIGO_EMPRESA", db::Variant(1)},
            {"DATA_INICIAL", db::Variant::fromDateTime(g_today - 30)},
            {"DATA_FINAL", db::Variant::fromDateTime(g_today)},
            {"UTILIZA_BAIXA", db::Variant(0)},
            {"AGUARDANDO", db::Variant("S")},
            {"APROVADA", db::Variant("S")},
            {"NAO_APROVADA", db::Variant("S")},
            {"EM_COMPRA", db::Variant("S")},
            {"COMPRADA", db::Variant("S")},
            {"INCOMPLETA", db::Variant("S")}};
}

std::size_t runQuery()
{
    db::Query q("MainTable");
    q.setDatabaseName("Data_Base");
    q.setSql(kSqlListaLotes);
    for (const auto& b : bindings())
        q.paramByName(b.name).setValue(b.value);
    q.open();
    std::size_t bytes = 0;
    for (; !q.eof(); q.next())
        for (db::Field* field : q.fields())
            bytes += field->textView().size();
    return bytes;
}

std::size_t runRaw(sqlite3* handle)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, g_translated.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(handle));
        std::exit(1);
    }
    for (const auto& b : bindings()) {
        const int index = sqlite3_bind_parameter_index(stmt, (":" + std::string(b.name)).c_str());
        // The statement spells some names in lower case: bind every spelling.
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            if (name && strcasecmp(name + 1, b.name) == 0) {
                if (b.value.type() == db::Variant::Type::Text)
                    sqlite3_bind_text(stmt, i, b.value.toText().c_str(), -1, SQLITE_TRANSIENT);
                else if (b.value.type() == db::Variant::Type::Integer)
                    sqlite3_bind_int64(stmt, i, b.value.toInteger());
                else
                    sqlite3_bind_double(stmt, i, b.value.toFloat());
            }
        }
        (void)index;
    }
    std::size_t bytes = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(stmt, i);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
        }
    sqlite3_finalize(stmt);
    return bytes;
}

void BM_Query(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery());
}

void BM_Raw(benchmark::State& state)
{
    auto* handle = static_cast<sqlite3*>(erpdb_native(g_session));
    for (auto _ : state)
        benchmark::DoNotOptimize(runRaw(handle));
}

BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void printPlan(sqlite3* handle)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + g_translated;
    if (sqlite3_prepare_v2(handle, explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "explain: %s\n", sqlite3_errmsg(handle));
        return;
    }
    std::cout << "EXPLAIN QUERY PLAN:\n";
    bool scansRequests = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        std::cout << "  " << detail << "\n";
        if (detail.rfind("SCAN ", 0) == 0 && detail.find("USING") == std::string::npos &&
            (detail.find("SOLICITACAO_COMPRA") != std::string::npos ||
             detail.find("solicitacao_compra") != std::string::npos))
            scansRequests = true;
    }
    sqlite3_finalize(stmt);
    std::cout << (scansRequests ? "plan: full scan of the requests table\n"
                                : "plan: no full scan of the requests table\n");
}

} // namespace

int main(int argc, char** argv)
{
    BenchDatabase database("batch-list", "SCALE", ERPDB_CONTENT_SCALE, 100000);
    if (!database.open(argc, argv))
        return 1;
    g_session = database.session;
    auto* handle = static_cast<sqlite3*>(erpdb_native(g_session));
    db::sqlite::registerSqliteDriver();
    db::Database base("Data_Base", "SQLITE");
    base.adoptHandle(handle);
    g_base = &base;
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(handle, "SELECT ora_sysdate()", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        g_today = std::floor(sqlite3_column_double(stmt, 0));
        sqlite3_finalize(stmt);
    }
    g_translated =
        static_cast<db::sqlite::SqliteConnection&>(base.connection()).translate(kSqlListaLotes);
    printPlan(handle);
    std::printf("rows: query %zu bytes, raw %zu bytes\n", runQuery(), runRaw(handle));

    benchmark::Initialize(&database.argc, database.args.data());
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    base.detachHandle();
    database.close();

    const double query = reporter.medians["BM_Query"];
    const double raw = reporter.medians["BM_Raw"];
    std::printf("raw median: %.2f ms\n", raw);
    std::printf("query/raw ratio: %.2f\n", raw > 0 ? query / raw : 0.0);
    return 0;
}
