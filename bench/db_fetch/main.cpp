// Reads 1,000,000 rows x 10 columns, every value as text, through db::Query and through a raw
// sqlite3_prepare_v2/step/column_text loop on the same statement and the same connection.
//
//     bench_db_fetch [--rows=N] [--db=FILE] [google benchmark flags]
//
// Two query runs: BM_Query opens one Query object again and again, as a screen reopens its
// query with a new filter; BM_QueryNewObject builds a new Query every time, so the ~200 MB the
// rows occupy come fresh from the system and every 4 KiB page costs a fault. The output ends
// with "new-object query/raw ratio: X.XX" and, as the last line, "query/raw ratio: X.XX"
// (best run of each, CPU time: on a shared machine wall time measures the neighbours as much
// as the code; the file sits in the page cache, so the process never waits for the disk).
//
// --db keeps the generated database in FILE (and reuses it when it exists), for profiling.

#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kSelect = "SELECT ID, CODIGO_MATERIAL, CODIGO_EMPRESA, QUANTIDADE, PRECO, "
                            "DESCRICAO, UNIDADE, OBSERVACAO, REQUISITANTE, SITUACAO "
                            "FROM SOLICITACAO";

sqlite3* g_handle = nullptr;
db::Query* g_screenQuery = nullptr;
long long g_rows = 1000000;

void check(int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(g_handle));
}

// Material descriptions, units, remarks and names of the lengths a purchase request has.
void buildDatabase(const std::string& path)
{
    check(sqlite3_open(path.c_str(), &g_handle), "open");
    check(sqlite3_exec(g_handle,
                       "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                       "CREATE TABLE SOLICITACAO (ID INTEGER PRIMARY KEY, CODIGO_MATERIAL INTEGER,"
                       " CODIGO_EMPRESA INTEGER, QUANTIDADE REAL, PRECO REAL,"
                       " DESCRICAO VARCHAR2(60), UNIDADE VARCHAR2(4), OBSERVACAO VARCHAR2(200),"
                       " REQUISITANTE VARCHAR2(40), SITUACAO INTEGER)",
                       nullptr, nullptr, nullptr),
          "schema");
    static const char* const kWords[] = {
        "PARAFUSO",  "SEXTAVADO", "ZINCADO", "ARRUELA", "LISA",     "PORCA",       "INOX",
        "ROLAMENTO", "RIGIDO",    "ESFERAS", "CORREIA", "DENTADA",  "MANGUEIRA",   "HIDRAULICA",
        "FILTRO",    "OLEO",      "LUVA",    "VAQUETA", "TINTA",    "EPOXI",       "CINZA",
        "M8",        "X",         "30MM",    "1/2\"",   "6205-2RS", "ABRACADEIRA", "ELETRODO",
        "RETIFICA",  "DISCO",     "CORTE",   "7\"",     "CABO",     "FLEXIVEL"};
    static const char* const kRemarkWords[] = {
        "urgente",  "para",         "manutencao", "da",  "linha", "de",
        "producao", "conforme",     "pedido",     "do",  "setor", "entregar",
        "no",       "almoxarifado", "central",    "ate", "sexta", "feira"};
    static const char* const kUnits[] = {"UN", "PC", "KG", "CX", "MT", "LT"};
    static const char* const kFirst[] = {"ANA",     "JOAO",   "MARIA", "JOSE",  "FRANCISCO",
                                         "ANTONIA", "CARLOS", "PAULO", "LUCAS", "FERNANDA"};
    static const char* const kLast[] = {"SILVA",    "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES",
                                        "FERREIRA", "ALVES",  "PEREIRA",  "LIMA",  "GOMES"};

    std::mt19937 random(20240101);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(g_handle, "INSERT INTO SOLICITACAO VALUES (?,?,?,?,?,?,?,?,?,?)", -1,
                             &insert, nullptr),
          "prepare insert");
    check(sqlite3_exec(g_handle, "BEGIN", nullptr, nullptr, nullptr), "begin");
    std::string descricao, observacao, requisitante;
    for (long long id = 1; id <= g_rows; ++id) {
        descricao.clear();
        for (int w = 0, n = 3 + pick(4); w < n; ++w)
            (descricao += w ? " " : "") += kWords[pick(std::size(kWords))];
        observacao.clear();
        for (int w = 0, n = pick(16); w < n; ++w)
            (observacao += w ? " " : "") += kRemarkWords[pick(std::size(kRemarkWords))];
        requisitante = std::string(kFirst[pick(std::size(kFirst))]) + " " +
                       kLast[pick(std::size(kLast))] + " " + kLast[pick(std::size(kLast))];
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, 100000 + pick(50000));
        sqlite3_bind_int64(insert, 3, 1 + pick(5));
        sqlite3_bind_double(insert, 4, pick(100000) / 8.0);
        sqlite3_bind_double(insert, 5, pick(10000000) / 100.0);
        sqlite3_bind_text(insert, 6, descricao.data(), static_cast<int>(descricao.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, kUnits[pick(std::size(kUnits))], -1, SQLITE_STATIC);
        if (observacao.empty())
            sqlite3_bind_null(insert, 8);
        else
            sqlite3_bind_text(insert, 8, observacao.data(), static_cast<int>(observacao.size()),
                              SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, requisitante.data(), static_cast<int>(requisitante.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(insert, 10, pick(6));
        check(sqlite3_step(insert), "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(g_handle, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void BM_Raw(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(g_handle, kSelect, -1, &stmt, nullptr), "prepare");
        const int columns = sqlite3_column_count(stmt);
        long long rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                const int n = sqlite3_column_bytes(stmt, c);
                bytes += static_cast<std::size_t>(n) + (text && n ? text[0] : 0);
            }
            ++rows;
        }
        sqlite3_finalize(stmt);
        if (rows != g_rows)
            state.SkipWithError("raw loop read a wrong number of rows");
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * g_rows);
}

std::size_t readAll(db::Query& q, benchmark::State& state)
{
    std::size_t bytes = 0;
    q.open();
    const std::vector<db::Field*> fields = q.fields();
    long long rows = 0;
    while (!q.eof()) {
        for (const db::Field* field : fields) {
            const std::string_view text = field->textView();
            bytes += text.size() + (text.empty() ? 0 : static_cast<unsigned char>(text[0]));
        }
        ++rows;
        q.next();
    }
    q.close();
    if (rows != g_rows)
        state.SkipWithError("query read a wrong number of rows");
    return bytes;
}

// A screen's query: one object, opened again and again (it lives across the repetitions).
void BM_Query(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes += readAll(*g_screenQuery, state);
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * g_rows);
}

// A new query object every time: every row is stored in memory fresh from the system.
void BM_QueryNewObject(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        db::Query q("Bench");
        q.setDatabaseName("Bench");
        q.sql().add(kSelect);
        bytes += readAll(q, state);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * g_rows);
}

// Rows are read as navigation needs them: the first row of the million shows at once.
void BM_QueryFirstRow(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        g_screenQuery->open();
        for (const db::Field* field : g_screenQuery->fields())
            bytes += field->textView().size();
        g_screenQuery->close();
    }
    benchmark::DoNotOptimize(bytes);
}

} // namespace

BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_QueryNewObject)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_QueryFirstRow)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    std::vector<char*> args;
    std::string keptFile;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            g_rows = std::atoll(argv[i] + 7);
        else if (std::strncmp(argv[i], "--db=", 5) == 0)
            keptFile = argv[i] + 5;
        else
            args.push_back(argv[i]);
    }
    // Runs of the three benchmarks alternate, so a busy neighbour slows all of them alike.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    const auto dir = std::filesystem::temp_directory_path() /
                     ("sol-bench-db-fetch-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    int rc = 0;
    try {
        if (!keptFile.empty() && std::filesystem::exists(keptFile))
            check(sqlite3_open(keptFile.c_str(), &g_handle), "open");
        else
            buildDatabase(keptFile.empty() ? (dir / "fetch.db").string() : keptFile);
        db::sqlite::registerSqliteDriver();
        db::Database database("Bench");
        database.adoptHandle(g_handle, "SQLITE");
        db::Query screenQuery("Bench");
        screenQuery.setDatabaseName("Bench");
        screenQuery.sql().add(kSelect);
        g_screenQuery = &screenQuery;

        MedianCollector reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto raw = reporter.bestCpu.find("BM_Raw");
        const auto query = reporter.bestCpu.find("BM_Query");
        const auto fresh = reporter.bestCpu.find("BM_QueryNewObject");
        if (raw == reporter.bestCpu.end() || raw->second <= 0)
            rc = 1;
        if (rc == 0 && fresh != reporter.bestCpu.end())
            std::printf("new-object query/raw ratio: %.2f\n", fresh->second / raw->second);
        if (rc == 0 && query != reporter.bestCpu.end())
            std::printf("query/raw ratio: %.2f\n", query->second / raw->second);
        else
            rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_db_fetch: %s\n", e.what());
        rc = 1;
    }
    sqlite3_close(g_handle);
    std::filesystem::remove_all(dir);
    return rc;
}
