// Translating the batch list query (a UNION ALL of two blocks with (+) joins, window
// functions, DECODE, || and a correlated subquery) cold, from the translation cache, and
// SQLite's own sqlite3_prepare_v2 of the translation over the application's tables. Prints the
// ratios of the mean times as its last two lines.

#include "db/sqlite/dialect/OracleDialect.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Data
{
    std::string sql;
    std::vector<std::string> routines;
    std::unordered_set<std::string_view> routineSet;
};

// The batch list's own statement; the routine names from statements.sql ("-- routines: a, b").
Data loadData()
{
    Data data;
    std::istringstream in(readFile(DIALECT_DATA_DIR "/statements.sql"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("-- routines:", 0) == 0) {
            std::istringstream list(line.substr(12));
            std::string name;
            while (std::getline(list, name, ',')) {
                const auto b = name.find_first_not_of(' ');
                const auto e = name.find_last_not_of(' ');
                if (b != std::string::npos)
                    data.routines.push_back(name.substr(b, e - b + 1));
            }
            continue;
        }
    }
    data.sql = kSqlListaLotes;
    for (const auto& r : data.routines)
        data.routineSet.insert(r);
    return data;
}

const Data& data()
{
    static const Data d = loadData();
    return d;
}

db::sqlite::OracleDialect::RoutineLookup lookup()
{
    return [](std::string_view name) { return data().routineSet.count(name) > 0; };
}

void nothing(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

void listStep(sqlite3_context*, int, sqlite3_value**) {}

void exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// An in-memory database with the application's tables and every function the statement
// calls (stand-ins where the ERP database would provide them).
sqlite3* openSchema()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    for (const char* schema :
         {"korta", "korta_fis", "korta_mat", "korta_rh", "korta_man", "korta_ger"})
        exec(db, std::string("ATTACH DATABASE ':memory:' AS ") + schema);
    exec(db, readFile(DIALECT_DATA_DIR "/schema.sql"));
    db::sqlite::registerDialectFunctions(db);
    for (const auto& name : data().routines)
        sqlite3_create_function_v2(db, name.c_str(), -1, SQLITE_UTF8, nullptr, nothing, nullptr,
                                   nullptr, nullptr);
    for (const char* name : {"ora_sysdate", "ora_user", "ora_nextval", "trunc", "to_char",
                             "add_months", "last_day", "chr"})
        sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8, nullptr, nothing, nullptr, nullptr,
                                   nullptr);
    sqlite3_create_function_v2(
        db, "wm_concat", 1, SQLITE_UTF8, nullptr, nullptr, listStep,
        [](sqlite3_context* ctx) { sqlite3_result_null(ctx); }, nullptr);
    return db;
}

void BM_TranslateCold(benchmark::State& state)
{
    const std::string& sql = data().sql;
    for (auto _ : state) {
        db::sqlite::TranslationCache cache(512);
        db::sqlite::OracleDialect dialect(lookup());
        if (!cache.find(sql))
            benchmark::DoNotOptimize(&cache.insert(sql, dialect.translate(sql)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sql.size()));
}
BENCHMARK(BM_TranslateCold)->Name("translate");

void BM_TranslateCached(benchmark::State& state)
{
    const std::string& sql = data().sql;
    db::sqlite::TranslationCache cache(512);
    // A cache as a session fills it: hundreds of texts, so a lookup hashes the whole text
    // (a hash table of a few entries would only compare keys).
    const auto translated = db::sqlite::OracleDialect(lookup()).translate(sql);
    for (int i = 0; i < 300; ++i)
        cache.insert("SELECT * FROM (" + sql + ") WHERE numero_solicitacao = " + std::to_string(i),
                     translated);
    cache.insert(sql, translated);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.find(sql));
}
BENCHMARK(BM_TranslateCached)->Name("cached");

void BM_Prepare(benchmark::State& state)
{
    const std::string translated =
        db::sqlite::OracleDialect(lookup()).translate(data().sql).statements.at(0);
    sqlite3* db = openSchema();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, translated.c_str(), static_cast<int>(translated.size()), &stmt,
                               nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_Prepare)->Name("prepare");

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("statement: batch list main query, %zu bytes\n", data().sql.size());
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double prepare = MedianCollector::of(reporter.meanCpu, "prepare");
    if (prepare <= 0) {
        std::printf("prepare did not run\n");
        return 1;
    }
    std::printf("mean CPU time per call: translate %.1f us, cached %.2f us, prepare %.1f us\n",
                MedianCollector::of(reporter.meanCpu, "translate") * 1e6,
                MedianCollector::of(reporter.meanCpu, "cached") * 1e6, prepare * 1e6);
    std::printf("translate/prepare ratio: %.2f\n",
                MedianCollector::of(reporter.meanCpu, "translate") / prepare);
    std::printf("cached/prepare ratio: %.3f\n",
                MedianCollector::of(reporter.meanCpu, "cached") / prepare);
    return 0;
}
