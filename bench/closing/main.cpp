// Closing a batch of 300 requests (10 with --smoke) end to end (the report query, the PDF, its file in the private
// folder, the closing columns and the report column in one transaction) against the report
// query alone run to its last row, in one run.
//
//   bench_closing [--db DIR] [google benchmark flags]
//
// Without --db it builds a `erpdb init --scale 10000` database in a temp directory first. It
// then gives every stocked material a year of movements and adds the batch. Before measuring it
// prints the engine's plans of the statements the stock functions run inside the report query
// (caught with the engine's statement trace) and fails when one of them scans a movements
// table. Last line: "close/query ratio: X.XX".

#include "purchase/U_ArquivoTemporario.h"
#include "purchase/U_RelatorioFechamento.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "BenchDatabase.h"
#include "erpdb.h"

#include <QApplication>

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kLote = 990001;
int g_solicitacoes = 300; // 10 with --smoke
constexpr int kMovimentosPorMaterial = 1500;

erpdb_session* g_session = nullptr;
RelatorioFechamento* g_relatorio = nullptr;

sqlite3* handle()
{
    return static_cast<sqlite3*>(erpdb_native(g_session));
}

void execRaw(const std::string& sql)
{
    char* erro = nullptr;
    if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", erro ? erro : "?", sql.c_str());
        std::exit(1);
    }
}

// A year of entries and issues for every stocked material in its warehouses, and the batch.
void preparaDados()
{
    execRaw("BEGIN");
    execRaw("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kMovimentosPorMaterial) +
            ")"
            " INSERT INTO korta_mat.MOVIMENTO_ESTOQUE (ID_MOVIMENTO_ESTOQUE, CODIGO_EMPRESA,"
            "   CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA, TIPO_MOVIMENTO, QUANTIDADE,"
            "   VALOR_UNITARIO)"
            " SELECT 50000000 + row_number() OVER (), a.CODIGO_EMPRESA, e.CODIGO_ALMOXARIFADO,"
            "        e.CODIGO_MATERIAL, ora_sysdate() - 400 + n.i * 400.0 / " +
            std::to_string(kMovimentosPorMaterial) +
            ",        CASE WHEN n.i % 3 = 0 THEN 'S' ELSE 'E' END, 1 + n.i % 7,"
            "        CASE WHEN n.i % 3 = 0 THEN NULL ELSE 10 + n.i % 13 END"
            "   FROM korta_mat.ESTOQUE e JOIN korta_mat.ALMOXARIFADO a"
            "     ON a.CODIGO_ALMOXARIFADO = e.CODIGO_ALMOXARIFADO, n");
    execRaw("INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA,"
            " DATA_SOLICITACAO, DESCRICAO, TIPO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO)"
            " VALUES (" +
            std::to_string(kLote) + ", 1, floor(ora_sysdate()), 'LOTE DO BENCHMARK', 1, 2, 101)");
    execRaw("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(g_solicitacoes) +
            "),"
            " m AS (SELECT CODIGO_MATERIAL, row_number() OVER (ORDER BY CODIGO_MATERIAL) - 1 k,"
            "              count(*) OVER () total"
            "         FROM korta_mat.ESTOQUE WHERE CODIGO_ALMOXARIFADO = 2 AND ATIVO = 1)"
            " INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO,"
            "   ID_SOLICITACAO_LOTE, ORIGEM, CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE,"
            "   TIPO, FORMA, CODIGO_FUNCIONARIO, CODIGO_ALMOXARIFADO, OBSERVACAO, APROVADO)"
            " SELECT 2099, 900000 + n.i, " +
            std::to_string(kLote) +
            ", 'L', 1, floor(ora_sysdate()), m.CODIGO_MATERIAL, n.i % 9 + 1, 1, 1, 101, 2,"
            "        'OBSERVACAO DA SOLICITACAO ' || n.i, 'P'"
            "   FROM n JOIN m ON m.k = n.i % m.total");
    execRaw("COMMIT");
}

// The statements the erpdb routines prepare while the report query runs.
std::set<std::string> g_internas;

int rastreia(unsigned, void*, void* p, void*)
{
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (sql && std::strstr(sql, "?1"))
        g_internas.insert(sql);
    return 0;
}

bool mostraPlanos()
{
    sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, rastreia, nullptr);
    g_relatorio->abreConsulta(kLote);
    g_relatorio->Q_Relatorio().last();
    sqlite3_trace_v2(handle(), 0, nullptr, nullptr);

    bool varre = false;
    for (const auto& sql : g_internas) {
        std::cout << sql << "\n";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) !=
            SQLITE_OK) {
            std::fprintf(stderr, "explain: %s\n", sqlite3_errmsg(handle()));
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string detalhe = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
            std::cout << "    " << detalhe << "\n";
            for (char& c : detalhe)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const bool scan = detalhe.rfind("SCAN ", 0) == 0;
            for (const char* tabela :
                 {"MOVIMENTO_ESTOQUE", "ITEM_ORDEM_COMPRA", "ORDEM_COMPRA", "SOLICITACAO_COMPRA"})
                if (scan && detalhe.find(tabela) != std::string::npos) {
                    std::cout << "    ^ scans the movements table " << tabela << "\n";
                    varre = true;
                }
        }
        sqlite3_finalize(st);
    }
    std::cout << "routine statements: " << g_internas.size()
              << (varre ? ", one scans a movements table\n" : ", none scans a movements table\n");
    return !varre && !g_internas.empty();
}

std::size_t consulta()
{
    g_relatorio->abreConsulta(kLote);
    std::size_t linhas = 0;
    auto& q = g_relatorio->Q_Relatorio();
    for (q.first(); !q.eof(); q.next())
        ++linhas;
    return linhas;
}

std::size_t fecha()
{
    const db::Blob pdf =
        LeArquivoTemporario(GravaArquivoTemporario("Relatorio.pdf", g_relatorio->geraPdf(kLote)));
    db::Database& base = db::Database::byName("Data_Base");
    db::TransactionGuard transacao(base);
    db::Query lote;
    lote.setDatabaseName("Data_Base");
    lote.setSql("UPDATE KORTA_MAT.SOLICITACAO_LOTE SET USUARIO_FECHAMENTO = USER,"
                " DATA_FECHAMENTO = SYSDATE WHERE ID_SOLICITACAO_LOTE = :ID");
    lote.paramByName("ID").setAsInteger(kLote);
    lote.execSql();
    db::Query relatorio;
    relatorio.setDatabaseName("Data_Base");
    relatorio.setSql("UPDATE KORTA_MAT.SOLICITACAO_LOTE SET RELATORIO_APROVACAO ="
                     " :RELATORIO_APROVACAO WHERE ID_SOLICITACAO_LOTE = :ID");
    relatorio.paramByName("ID").setAsInteger(kLote);
    relatorio.paramByName("RELATORIO_APROVACAO").setAsBlob(pdf);
    relatorio.execSql();
    transacao.commit();
    return pdf.size();
}

void BM_Fechamento(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fecha());
}

void BM_Consulta(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(consulta());
}

BENCHMARK(BM_Fechamento)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Consulta)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    BenchDatabase database("closing", "DEMO", ERPDB_CONTENT_SCALE, 10000);
    if (!database.open(argc, argv))
        return 1;
    if (database.smoke)
        g_solicitacoes = 10;
    g_session = database.session;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    db::sqlite::registerSqliteDriver();
    db::Database base("Data_Base", "SQLITE");
    base.adoptHandle(handle());
    preparaDados();

    RelatorioFechamento relatorio;
    g_relatorio = &relatorio;
    const bool indexado = mostraPlanos();
    std::printf("report rows: %zu, PDF: %zu bytes\n", consulta(), fecha());

    benchmark::Initialize(&database.argc, database.args.data());
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    relatorio.Q_Relatorio().close();
    base.detachHandle();
    database.close();

    const double fechamento = reporter.medians["BM_Fechamento"];
    const double consultaMs = reporter.medians["BM_Consulta"];
    std::printf("query median: %.2f ms\n", consultaMs);
    if (!indexado) {
        std::printf("a stock routine scans a movements table\n");
        return 1;
    }
    std::printf("close/query ratio: %.2f\n", consultaMs > 0 ? fechamento / consultaMs : 0.0);
    return 0;
}
