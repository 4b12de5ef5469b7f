// Reads 1,000,000 rows x 10 columns (integers, exact numerics, texts with accents, dates) of
// purchase requests from a throwaway PostgreSQL cluster (started and stopped here; see
// tests/support/pg-cluster):
//   BM_Libpq   a raw libpq loop: PQexec, then every value's text and length;
//   BM_Pq      db::Query on the PostgreSQL driver (values decoded and stored as a list keeps
//              them, rows read in single-row mode), then every field's text;
//   BM_Odbc    the same query on the ODBC driver through psqlODBC (cursor mode), for the record.
//
//     bench_pq_fetch [--rows=N] [--no-odbc] [google benchmark flags]
//
// Runs alternate, so a busy neighbour slows all alike. Both sides include the server's work
// and the transfer. The last line is "pq/libpq ratio: X.XX" (medians of the wall time).

#include "MedianCollector.h"
#include "PgCluster.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/odbc/OdbcDriver.h"
#include "db/pq/PqDriver.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kSelect = "SELECT ID, CODIGO_MATERIAL, CODIGO_EMPRESA, QUANTIDADE, PRECO, "
                            "DESCRICAO, UNIDADE, OBSERVACAO, REQUISITANTE, DATA_SOLICITACAO "
                            "FROM SOLICITACAO";

long long g_rows = 1000000;
PGconn* g_native = nullptr;
db::Query* g_pq = nullptr;
db::Query* g_odbc = nullptr;

void exec(const std::string& sql)
{
    PGresult* result = PQexec(g_native, sql.c_str());
    const auto status = PQresultStatus(result);
    std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(error);
}

void buildTable()
{
    exec("create table solicitacao (id bigint primary key, codigo_material integer,"
         " codigo_empresa integer, quantidade numeric(15,3), preco numeric(15,2),"
         " descricao varchar(60), unidade varchar(4), observacao varchar(200),"
         " requisitante varchar(40), data_solicitacao timestamp(0))");
    exec(
        "insert into solicitacao select i, 100000 + (i::bigint * 7919) % 50000, 1 + i % 5,"
        " (i % 100000) / 8.0, (i::bigint * 31 % 10000000) / 100.0,"
        " (array['PARAFUSO SEXTAVADO M8 X 30MM', 'ARRUELA LISA INOX', 'ROLAMENTO 6205-2RS',"
        "  'Aplicação de TINTA EPOXI CINZA', 'MANGUEIRA HIDRAULICA 1/2\"'])[1 + i % 5] || ' ' || i,"
        " (array['UN', 'PC', 'KG', 'CX', 'MT', 'LT'])[1 + i % 6],"
        " case when i % 3 = 0 then null else"
        "  'Solicitação urgente para manutenção da linha de produção ' || i end,"
        " (array['ANA SILVA', 'JOÃO SANTOS', 'MARIA OLIVEIRA', 'JOSÉ SOUZA'])[1 + i % 4],"
        " timestamp '2020-01-01 08:00:00' + (i % 2000) * interval '1 day' + (i % 600) *"
        " interval '1 minute'"
        " from generate_series(1, " +
        std::to_string(g_rows) + ") as i");
    exec("vacuum analyze solicitacao");
}

void BM_Libpq(benchmark::State& state)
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

void readThroughQuery(benchmark::State& state, db::Query& q)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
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
            state.SkipWithError("the query read a wrong number of rows");
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_Pq(benchmark::State& state)
{
    readThroughQuery(state, *g_pq);
}
void BM_Odbc(benchmark::State& state)
{
    readThroughQuery(state, *g_odbc);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    bool odbc = true;
    int repetitions = 5;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            g_rows = std::atoll(argv[i] + 7);
        else if (std::strcmp(argv[i], "--no-odbc") == 0)
            odbc = false;
        else if (std::strncmp(argv[i], "--repetitions=", 14) == 0)
            repetitions = std::atoi(argv[i] + 14);
        else
            args.push_back(argv[i]);
    }
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    for (auto* b : {benchmark::RegisterBenchmark("BM_Libpq", BM_Libpq),
                    benchmark::RegisterBenchmark("BM_Pq", BM_Pq)})
        b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(repetitions)->UseRealTime();
    if (odbc)
        benchmark::RegisterBenchmark("BM_Odbc", BM_Odbc)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->UseRealTime();

    try {
        auto& pg = testsupport::PgCluster::instance();
        const std::string conninfo = "host='" + pg.socketDir() + "' port=" + pg.port() +
                                     " dbname=postgres user=" + pg.user() + " password='" +
                                     pg.password() + "'";
        g_native = PQconnectdb(conninfo.c_str());
        if (PQstatus(g_native) != CONNECTION_OK)
            throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(g_native));
        buildTable();

        db::pq::registerPqDriver();
        db::odbc::registerOdbcDriver();
        db::Database pqBase("BenchPq");
        pqBase.setDriverName("POSTGRESQL");
        pqBase.setParams(db::ParamList({"CONNINFO=" + conninfo}));
        pqBase.open();
        db::Query pqQuery("BenchPq");
        pqQuery.setDatabaseName("BenchPq");
        pqQuery.sql().add(kSelect);
        g_pq = &pqQuery;

        db::Database odbcBase("BenchOdbc");
        db::Query odbcQuery("BenchOdbc");
        if (odbc) {
            using db::odbc::connectionStringValue;
            odbcBase.setDriverName("ODBC");
            odbcBase.setParams(db::ParamList(
                {"ODBC CONNECTION STRING=Driver=" + connectionStringValue(pg.odbcDriver()) +
                 ";Servername=" + connectionStringValue(pg.socketDir()) + ";Port=" + pg.port() +
                 ";Database=postgres;UID=" + connectionStringValue(pg.user()) +
                 ";PWD=" + connectionStringValue(pg.password()) +
                 ";CommLog=0;Debug=0;UseDeclareFetch=1;Fetch=5000;"}));
            odbcBase.open();
            odbcQuery.setDatabaseName("BenchOdbc");
            odbcQuery.sql().add(kSelect);
            g_odbc = &odbcQuery;
        }

        MedianCollector reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        PQfinish(g_native);

        const double native = reporter.medians["BM_Libpq"];
        const double pq = reporter.medians["BM_Pq"];
        const double viaOdbc = reporter.medians["BM_Odbc"];
        if (native <= 0 || pq <= 0)
            return 1;
        std::printf("libpq median: %.1f ms, pq median: %.1f ms, odbc median: %.1f ms\n", native, pq,
                    viaOdbc);
        if (viaOdbc > 0)
            std::printf("odbc/libpq ratio: %.2f\n", viaOdbc / native);
        std::printf("pq/libpq ratio: %.2f\n", pq / native);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pq_fetch: %s\n", e.what());
        return 1;
    }
    return 0;
}
