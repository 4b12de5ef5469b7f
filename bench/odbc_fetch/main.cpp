// Reads 100,000 rows x 10 columns of purchase requests through the ODBC driver (db::Statement on
// psqlODBC, each value as a query stores it: text columns as text, numbers as values) and
// through libpq's PQexec/PQgetvalue (every value's text), from the same
// throwaway PostgreSQL cluster (started and stopped here; see tests/support/pg-cluster).
//
//     bench_odbc_fetch [--rows=N] [google benchmark flags]
//
// Both sides include the server's work and the transfer. The driver's connection reads through
// psqlODBC's cursor mode (UseDeclareFetch), as an installation configures it for long lists; a
// second run with psqlODBC's defaults is reported too. The last line of the output is
// "odbc/native ratio: X.XX" (medians of the wall time, cursor mode).

#include "MedianCollector.h"
#include "PgCluster.h"
#include "db/odbc/OdbcDriver.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kSelect = "select id, codigo_material, codigo_empresa, quantidade, preco, "
                            "descricao, unidade, observacao, requisitante, situacao "
                            "from solicitacao";

long long g_rows = 100000;
PGconn* g_native = nullptr;
db::odbc::OdbcConnection* g_odbc = nullptr;        // psqlODBC reading through a cursor
db::odbc::OdbcConnection* g_odbcDefault = nullptr; // psqlODBC's defaults: the whole result first

void exec(const std::string& sql)
{
    PGresult* result = PQexec(g_native, sql.c_str());
    const auto status = PQresultStatus(result);
    std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(error);
}

// Descriptions, units, remarks and names of the lengths a purchase request has.
void buildTable()
{
    exec("create table solicitacao (id bigint primary key, codigo_material integer,"
         " codigo_empresa integer, quantidade numeric(15,3), preco numeric(15,2),"
         " descricao varchar(60), unidade varchar(4), observacao varchar(200),"
         " requisitante varchar(40), situacao integer)");
    exec(
        "insert into solicitacao select i, 100000 + (i * 7919) % 50000, 1 + i % 5,"
        " (i % 100000) / 8.0, (i * 31 % 10000000) / 100.0,"
        " (array['PARAFUSO SEXTAVADO M8 X 30MM', 'ARRUELA LISA INOX', 'ROLAMENTO 6205-2RS',"
        "  'Aplicação de TINTA EPOXI CINZA', 'MANGUEIRA HIDRAULICA 1/2\"'])[1 + i % 5] || ' ' || i,"
        " (array['UN', 'PC', 'KG', 'CX', 'MT', 'LT'])[1 + i % 6],"
        " case when i % 3 = 0 then null else"
        "  'Solicitação urgente para manutenção da linha de produção ' || i end,"
        " (array['ANA SILVA', 'JOÃO SANTOS', 'MARIA OLIVEIRA', 'JOSÉ SOUZA'])[1 + i % 4],"
        " i % 6"
        " from generate_series(1, " +
        std::to_string(g_rows) + ") as i");
    exec("vacuum analyze solicitacao");
}

void BM_Native(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        PGresult* result = PQexec(g_native, kSelect);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(result));
            PQclear(result);
            break;
        }
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const char* text = PQgetvalue(result, r, c);
                const int n = PQgetlength(result, r, c);
                bytes +=
                    static_cast<std::size_t>(n) + (n ? static_cast<unsigned char>(text[0]) : 0);
            }
        PQclear(result);
        if (rows != g_rows)
            state.SkipWithError("libpq read a wrong number of rows");
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * g_rows);
}

void readThroughDriver(benchmark::State& state, db::odbc::OdbcConnection& connection)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto statement = connection.prepare(kSelect);
        const int columns = statement->columnCount();
        std::vector<bool> isText;
        for (int c = 0; c < columns; ++c)
            isText.push_back(statement->column(c).type == db::FieldType::Text);
        long long rows = 0;
        // As a query stores a row: text columns as text, the others as values.
        while (statement->step()) {
            for (int c = 0; c < columns; ++c) {
                if (isText[static_cast<std::size_t>(c)]) {
                    const std::string_view text = statement->text(c);
                    bytes += text.size() + (text.empty() ? 0 : static_cast<unsigned char>(text[0]));
                } else {
                    const db::Variant value = statement->value(c);
                    bytes += value.isNull() ? 0 : static_cast<std::size_t>(value.toFloat()) & 0xFF;
                }
            }
            ++rows;
        }
        if (rows != g_rows)
            state.SkipWithError("the driver read a wrong number of rows");
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_Odbc(benchmark::State& state)
{
    readThroughDriver(state, *g_odbc);
}
void BM_OdbcWholeResult(benchmark::State& state)
{
    readThroughDriver(state, *g_odbcDefault);
}

} // namespace

BENCHMARK(BM_Native)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime();
BENCHMARK(BM_Odbc)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime();
BENCHMARK(BM_OdbcWholeResult)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->UseRealTime();

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            g_rows = std::atoll(argv[i] + 7);
        else
            args.push_back(argv[i]);
    }
    // Runs of the two benchmarks alternate, so a busy neighbour slows both alike.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    try {
        auto& pg = testsupport::PgCluster::instance();
        const std::string conninfo = "host='" + pg.socketDir() + "' port=" + pg.port() +
                                     " dbname=postgres user=" + pg.user() + " password='" +
                                     pg.password() + "'";
        g_native = PQconnectdb(conninfo.c_str());
        if (PQstatus(g_native) != CONNECTION_OK)
            throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(g_native));
        buildTable();

        using db::odbc::connectionStringValue;
        const std::string connection =
            "Driver=" + connectionStringValue(pg.odbcDriver()) +
            ";Servername=" + connectionStringValue(pg.socketDir()) + ";Port=" + pg.port() +
            ";Database=postgres;UID=" + connectionStringValue(pg.user()) +
            ";PWD=" + connectionStringValue(pg.password()) + ";CommLog=0;Debug=0;";
        // How an installation sets psqlODBC up for long lists: rows come through a cursor in
        // blocks, instead of the driver copying the whole result before the first row.
        auto odbc = db::odbc::OdbcConnection::connect(connection + "UseDeclareFetch=1;Fetch=5000;");
        auto odbcDefault = db::odbc::OdbcConnection::connect(connection);
        g_odbc = odbc.get();
        g_odbcDefault = odbcDefault.get();

        MedianCollector reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        odbc.reset();
        odbcDefault.reset();
        PQfinish(g_native);

        const double native = reporter.medians["BM_Native"];
        const double viaOdbc = reporter.medians["BM_Odbc"];
        const double wholeResult = reporter.medians["BM_OdbcWholeResult"];
        if (native <= 0 || viaOdbc <= 0)
            return 1;
        std::printf("odbc median: %.1f ms, odbc with psqlODBC's defaults: %.1f ms, native median: "
                    "%.1f ms\n",
                    viaOdbc, wholeResult, native);
        if (wholeResult > 0)
            std::printf("psqlODBC defaults odbc/native ratio: %.2f\n", wholeResult / native);
        std::printf("odbc/native ratio: %.2f\n", viaOdbc / native);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_odbc_fetch: %s\n", e.what());
        return 1;
    }
    return 0;
}
