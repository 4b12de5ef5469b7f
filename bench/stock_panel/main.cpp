// The stock panel statement of the user request detail for one material, on two ERP databases
// with the same materials, one holding ten times the stock movements of the other (the extra
// movements belong to the other materials). The panel's cost must follow the material's own
// movements, not the size of the movements table.
//
//   bench_stock_panel [--scale N] [--movements M] [--smoke] [google benchmark flags]
//
// Builds two `erpdb init --scale N` databases (default 1000 requests) in temp directories,
// adds M (default 20000) movements of the other materials to the first and 10*M to the
// second, prints the plans of the statements the stock functions run, then as its last line
// "10x/1x ratio: X.XX".

#include "purchase/U_PainelEstoqueSql.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "BenchRole.h"
#include "erpdb.h"

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Base
{
    std::string nome;
    std::filesystem::path dir;
    erpdb_session* sessao = nullptr;
    std::unique_ptr<db::Database> database;
};

Base g_bases[2];
long long g_material = 0;
double g_hoje = 0;

sqlite3* nativo(const Base& b)
{
    return static_cast<sqlite3*>(erpdb_native(b.sessao));
}

void executa(const Base& b, const std::string& sql)
{
    char* erro = nullptr;
    if (sqlite3_exec(nativo(b), sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n%s\n", b.nome.c_str(), erro ? erro : "?", sql.c_str());
        std::exit(1);
    }
}

double numero(const Base& b, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(nativo(b), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", b.nome.c_str(), sqlite3_errmsg(nativo(b)));
        std::exit(1);
    }
    const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
    sqlite3_finalize(st);
    return v;
}

std::string senhaAleatoria()
{
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::string s;
    for (int i = 0; i < 24; ++i)
        s += letras[rd() % 36];
    return s;
}

void constroi(Base& b, long escala)
{
    b.dir = std::filesystem::temp_directory_path() /
            ("bench-stock-panel-" + b.nome + "-" + std::to_string(::getpid()));
    const std::string senha = senhaAleatoria();
    erpdb_init_options options{};
    options.size = sizeof options;
    options.content = ERPDB_CONTENT_SCALE;
    options.scale_requests = escala;
    options.role_password = senha.c_str();
    if (erpdb_init(b.dir.c_str(), &options) != 0) {
        std::fprintf(stderr, "erpdb init: %s\n", erpdb_errmsg(nullptr));
        std::exit(1);
    }
    if (erpdb_open(b.dir.c_str(), "SCALE", &b.sessao) != 0 &&
        erpdb_open(b.dir.c_str(), "DEMO", &b.sessao) != 0) {
        std::fprintf(stderr, "erpdb open: %s\n", erpdb_errmsg(nullptr));
        std::exit(1);
    }
    enableBenchRole(b.sessao, senha.c_str());
    db::sqlite::registerSqliteDriver();
    b.database = std::make_unique<db::Database>(b.nome, "SQLITE");
    b.database->adoptHandle(nativo(b));
}

// Fresh planner statistics for the grown movements table. A session may not run ANALYZE (the
// role gates the database), so it runs on the schema's own file, as whoever keeps the files
// would; the session reads the new statistics with its next statement.
void analisa(const Base& b)
{
    sqlite3* arquivo = nullptr;
    const std::string caminho = (b.dir / "korta_mat.db").string();
    char* erro = nullptr;
    if (sqlite3_open_v2(caminho.c_str(), &arquivo, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(arquivo, "ANALYZE", nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "%s: ANALYZE of %s: %s\n", b.nome.c_str(), caminho.c_str(),
                     erro ? erro : sqlite3_errmsg(arquivo));
        std::exit(1);
    }
    sqlite3_close(arquivo);
}

// Movements of every other stock material, spread over the last two years.
void acrescentaMovimentos(const Base& b, long movimentos)
{
    executa(b, "BEGIN");
    executa(b, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(movimentos) +
                   "), m AS (SELECT e.CODIGO_MATERIAL, e.CODIGO_ALMOXARIFADO, a.CODIGO_EMPRESA,"
                   " row_number() OVER (ORDER BY e.CODIGO_MATERIAL, e.CODIGO_ALMOXARIFADO) - 1 k,"
                   " count(*) OVER () total"
                   " FROM korta_mat.ESTOQUE e JOIN korta_mat.ALMOXARIFADO a"
                   " ON a.CODIGO_ALMOXARIFADO = e.CODIGO_ALMOXARIFADO"
                   " WHERE e.CODIGO_MATERIAL <> " +
                   std::to_string(g_material) +
                   ")"
                   " INSERT INTO korta_mat.MOVIMENTO_ESTOQUE (ID_MOVIMENTO_ESTOQUE, CODIGO_EMPRESA,"
                   " CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA, TIPO_MOVIMENTO, QUANTIDADE,"
                   " VALOR_UNITARIO)"
                   " SELECT (SELECT coalesce(max(ID_MOVIMENTO_ESTOQUE), 0) FROM"
                   " korta_mat.MOVIMENTO_ESTOQUE) + n.i, m.CODIGO_EMPRESA, m.CODIGO_ALMOXARIFADO,"
                   " m.CODIGO_MATERIAL, " +
                   std::to_string(g_hoje) +
                   " - (n.i % 730),"
                   " CASE WHEN n.i % 3 = 0 THEN 'S' ELSE 'E' END, 1 + n.i % 7, 10"
                   " FROM n JOIN m ON m.k = n.i % m.total");
    executa(b, "COMMIT");
    analisa(b);
}

std::size_t painel(const Base& b)
{
    db::Query q("Q_PainelEstoque");
    q.setDatabaseName(b.nome);
    q.setSql(kSqlPainelEstoque);
    q.paramByName("codigo_material").setAsInteger(g_material);
    q.paramByName("codigo_almoxarifado").setAsInteger(0);
    q.paramByName("data_solicitacao").setAsDateTime(g_hoje);
    q.paramByName("codigo_empresa").setAsInteger(1);
    q.paramByName("ano_solicitacao").setAsInteger(2024);
    q.paramByName("numero_solicitacao").setAsInteger(0);
    q.open();
    std::size_t bytes = 0;
    for (db::Field* f : q.fields())
        bytes += f->asText().size();
    return bytes;
}

void BM_Painel1x(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(painel(g_bases[0]));
}

void BM_Painel10x(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(painel(g_bases[1]));
}

BENCHMARK(BM_Painel1x)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Painel10x)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// How the stock functions reach the movements of one material.
void mostraPlanos(const Base& b)
{
    const std::string material = std::to_string(g_material);
    const char* const consultas[] = {
        "SELECT sum(QUANTIDADE) FROM korta_mat.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = ?1"
        " AND (?2 = 0 OR CODIGO_ALMOXARIFADO = ?2) AND DATA <= ?3",
        "SELECT sum(QUANTIDADE) FROM korta_mat.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = ?1"
        " AND (?4 = 0 OR CODIGO_EMPRESA = ?4) AND TIPO_MOVIMENTO = 'S' AND DATA BETWEEN ?2 AND ?3"};
    for (const char* sql : consultas) {
        sqlite3_stmt* st = nullptr;
        const std::string explica = std::string("EXPLAIN QUERY PLAN ") + sql;
        if (sqlite3_prepare_v2(nativo(b), explica.c_str(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("  plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
}

} // namespace

int main(int argc, char** argv)
{
    long escala = 1000;
    long movimentos = 20000;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            escala = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--movements") == 0 && i + 1 < argc)
            movimentos = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--smoke") == 0) // the suite's run: the smallest sizes
            movimentos = 500;
        else
            args.push_back(argv[i]);
    }
    g_bases[0].nome = "Base1x";
    g_bases[1].nome = "Base10x";
    const auto inicio = std::chrono::steady_clock::now();
    for (Base& b : g_bases)
        constroi(b, escala);
    // The material measured: the first stock material of company 1, with its demo movements.
    g_hoje = std::floor(numero(g_bases[0], "SELECT ora_sysdate()"));
    g_material = static_cast<long long>(
        numero(g_bases[0], "SELECT min(e.CODIGO_MATERIAL) FROM korta_mat.ESTOQUE e JOIN"
                           " korta_mat.MATERIAL m ON m.CODIGO_MATERIAL = e.CODIGO_MATERIAL"
                           " JOIN korta_mat.ALMOXARIFADO a ON a.CODIGO_ALMOXARIFADO ="
                           " m.CODIGO_ALMOXARIFADO WHERE a.CODIGO_EMPRESA = 1 AND e.ATIVO = 1"));
    acrescentaMovimentos(g_bases[0], movimentos);
    acrescentaMovimentos(g_bases[1], movimentos * 10);
    std::printf("built in %.1f s; material %lld\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(),
                g_material);
    for (const Base& b : g_bases)
        std::printf("%s: %.0f movements, %.0f of the material\n", b.nome.c_str(),
                    numero(b, "SELECT count(*) FROM korta_mat.MOVIMENTO_ESTOQUE"),
                    numero(b, "SELECT count(*) FROM korta_mat.MOVIMENTO_ESTOQUE WHERE"
                              " CODIGO_MATERIAL = " +
                                  std::to_string(g_material)));
    mostraPlanos(g_bases[1]);
    std::printf("panel: %zu / %zu bytes\n", painel(g_bases[0]), painel(g_bases[1]));

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (Base& b : g_bases) {
        b.database->detachHandle();
        b.database.reset();
        erpdb_close(b.sessao);
        std::filesystem::remove_all(b.dir);
    }
    const double um = reporter.medians["BM_Painel1x"];
    const double dez = reporter.medians["BM_Painel10x"];
    std::printf("1x median: %.1f us, 10x median: %.1f us\n", um, dez);
    std::printf("10x/1x ratio: %.2f\n", um > 0 ? dez / um : 0.0);
    return 0;
}
