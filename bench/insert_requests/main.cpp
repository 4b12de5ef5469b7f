// What the declared-type checks of the ERP tables cost: 10,000 purchase requests inserted with the
// application's insert statement, on a database with the type triggers and on a copy without
// them, in one run. Each round inserts in one transaction and rolls it back.
//
//   bench_insert_requests [google benchmark flags]
//
// Prints as its last line "insert checked/unchecked ratio: X.XX".
// --smoke (the suite's run): 200 requests.

#include "BenchSmoke.h"
#include "db/Database.h"
#include "db/sqlite/SqliteDriver.h"
#include "BenchRole.h"
#include "erpdb.h"

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int g_requests = 10000; // 200 with --smoke

// The Oracle-style text is not run as it stands: main translates it once and prepares the same
// translated text on both databases. Parameters that nothing binds, such as :NUMERO_PROCESSO and
// :AUTORIZANTE, go in as NULL, because SQLite treats an unbound parameter as NULL.
const char* const kInsertSql =
    "insert into KORTA_MAT.SOLICITACAO_COMPRA /*PRG# 2076*/\n"
    "  (ANO_SOLICITACAO, NUMERO_SOLICITACAO, CODIGO_OBJETO_CUSTO, CODIGO_MATERIAL, ANO_PROCESSO,\n"
    "   NUMERO_PROCESSO, DATA, QUANTIDADE, PREVISAO_ENTREGA, APROVADO, AUTORIZANTE, MARCA,\n"
    "   CODIGO_USUARIO, TIPO, FORMA, CODIGO_OBJETO_CUSTO_ORCAMENTO, CODIGO_EMPENHO, OBSERVACAO,\n"
    "   CODIGO_FUNCIONARIO, USO_INTERNO, CODIGO_UNIDADE_MEDIDA, CODIGO_EMPRESA, DATA_APROVACAO,\n"
    "   PRIORIDADE, CODIGO_ALMOXARIFADO, ID_SOLICITACAO_LOTE, SEQUENCIAL_ORDEM_SERVICO, ORIGEM)\n"
    "values\n"
    "  (:ANO_SOLICITACAO, :NUMERO_SOLICITACAO, :CODIGO_OBJETO_CUSTO, :CODIGO_MATERIAL,\n"
    "   :ANO_PROCESSO, :NUMERO_PROCESSO, :DATA, :QUANTIDADE, :PREVISAO_ENTREGA, :APROVADO,\n"
    "   :AUTORIZANTE, :MARCA, :CODIGO_USUARIO, :TIPO, :FORMA, :CODIGO_OBJETO_CUSTO_ORCAMENTO,\n"
    "   :CODIGO_EMPENHO, :OBSERVACAO, :CODIGO_FUNCIONARIO, :USO_INTERNO, :CODIGO_UNIDADE_MEDIDA,\n"
    "   :CODIGO_EMPRESA, :DATA_APROVACAO, :PRIORIDADE, :CODIGO_ALMOXARIFADO, "
    ":ID_SOLICITACAO_LOTE,\n"
    "   :SEQUENCIAL_ORDEM_SERVICO, :ORIGEM)";

// One of the two databases under comparison. The db handle comes from the session and goes away
// with it, so it is not closed separately; the statement has to be finalized before the session is
// closed.
struct Target
{
    erpdb_session* session = nullptr;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
};

Target g_checked, g_unchecked;

// Ends the process with status 1, so code after a call may assume success. Pass db when SQLite
// itself failed: it must be the handle the error happened on, since the message is read from it.
void fail(const std::string& what, sqlite3* db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", what.c_str(), db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        fail(std::string(sql) + ": " + (message ? message : ""));
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so value must stay
// alive for as long as the statement may run. The callers here pass string literals. The name
// includes its leading colon.
void bindText(sqlite3_stmt* stmt, const char* name, const char* value)
{
    sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, name), value, -1, SQLITE_STATIC);
}

// Whole numbers arrive as floating point too: a date such as 45650 is bound as 45650.0.
void bindNumber(sqlite3_stmt* stmt, const char* name, double value)
{
    sqlite3_bind_double(stmt, sqlite3_bind_parameter_index(stmt, name), value);
}

// One request as the request detail writes it: numbers and dates typed, the header the batch
// copies in as texts.
std::size_t insertRequests(const Target& t)
{
    // One transaction around the round keeps a commit per row out of the measured time.
    exec(t.db, "BEGIN");
    for (int i = 1; i <= g_requests; ++i) {
        sqlite3_stmt* s = t.insert;
        // Just three parameters change per row. The rest keep the values bound in prepare, because
        // sqlite3_reset does not clear bindings.
        sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":NUMERO_SOLICITACAO"), i);
        // The values cycle: quantities run from 1.5 to 7.5 and dates from 45650 to 45679. Request
        // 30, for example, gets 1.5 + 2 = 3.5 and date 45650.
        bindNumber(s, ":QUANTIDADE", 1.5 + (i % 7));
        bindNumber(s, ":DATA", 45650 + (i % 30));
        if (sqlite3_step(s) != SQLITE_DONE)
            fail("insert", t.db);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // must come before the next pass.
        sqlite3_reset(s);
    }
    // Undoing the round leaves the table as it was, so the next round can insert the same numbers
    // from 1 again and starts from the same table size. The rollback is part of the measured time
    // on both sides.
    exec(t.db, "ROLLBACK");
    return g_requests;
}

// Opens a target and binds what stays constant over the rows. Both targets get the same text and
// values, so the triggers are what differs between them. Call it once the target's schema is
// final.
void prepare(Target& t, const std::string& dir, const std::string& translated)
{
    if (erpdb_open(dir.c_str(), "BENCH", &t.session) != 0)
        fail(std::string("erpdb open: ") + erpdb_errmsg(nullptr));
    enableBenchRole(t.session, "BENCHMARKONLY");
    t.db = static_cast<sqlite3*>(erpdb_native(t.session));
    if (sqlite3_prepare_v2(t.db, translated.c_str(), -1, &t.insert, nullptr) != SQLITE_OK)
        fail("prepare", t.db);
    sqlite3_stmt* s = t.insert;
    // The codes bound from here on match the rows main inserts: material 100, warehouse 10, unit
    // UN, company 1 and batch 1. Change them together.
    sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":ANO_SOLICITACAO"), 2024);
    sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":CODIGO_MATERIAL"), 100);
    bindNumber(s, ":PREVISAO_ENTREGA", 45700.0);
    bindText(s, ":APROVADO", "P");
    bindText(s, ":MARCA", "MARCA QUALQUER");
    bindText(s, ":OBSERVACAO", "Solicitação de compra para a manutenção preventiva da linha 2");
    bindText(s, ":TIPO", "1");
    bindText(s, ":PRIORIDADE", "0");
    bindText(s, ":CODIGO_ALMOXARIFADO", "10");
    bindText(s, ":USO_INTERNO", "uso interno");
    bindText(s, ":CODIGO_UNIDADE_MEDIDA", "UN");
    sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":CODIGO_EMPRESA"), 1);
    sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":ID_SOLICITACAO_LOTE"), 1);
    bindText(s, ":ORIGEM", "L");
}

void BM_InsertChecked(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(insertRequests(g_checked));
}

void BM_InsertUnchecked(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(insertRequests(g_unchecked));
}

// No iteration count is fixed, so the library repeats whole rounds until its minimum time is
// reached. The seven repetitions give the median that main reads.
BENCHMARK(BM_InsertChecked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_InsertUnchecked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (takeSmokeFlag(argc, argv))
        g_requests = 200;
    namespace fs = std::filesystem;
    // The process id keeps the folders of simultaneous runs apart.
    const fs::path temp =
        fs::temp_directory_path() / ("bench-insert-requests-" + std::to_string(::getpid()));
    const std::string checked = (temp / "checked").string();
    const std::string unchecked = (temp / "unchecked").string();
    const char* users[] = {"BENCH", nullptr};
    erpdb_init_options options{};
    options.size = sizeof options;
    // The database starts without content, so the rows the requests refer to are inserted below.
    options.content = ERPDB_CONTENT_EMPTY;
    options.role_password = "BENCHMARKONLY";
    options.users = users;
    if (erpdb_init(checked.c_str(), &options) != 0)
        fail(std::string("erpdb init: ") + erpdb_errmsg(nullptr));
    {
        erpdb_session* s = nullptr;
        if (erpdb_open(checked.c_str(), "BENCH", &s) != 0)
            fail(std::string("erpdb open: ") + erpdb_errmsg(nullptr));
        enableBenchRole(s, "BENCHMARKONLY");
        // Rows are ordered so that a code exists before another row uses it: the family, then its
        // group, then the material in both.
        const char* rows =
            "INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA');"
            "INSERT INTO korta_mat.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) "
            "VALUES (10, 'CENTRAL', 1);"
            "INSERT INTO korta_mat.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'F');"
            "INSERT INTO korta_mat.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'G');"
            "INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('UN', 'UNIDADE');"
            "INSERT INTO korta_mat.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, "
            "CODIGO_UNIDADE_MEDIDA) VALUES (100, 'PARAFUSO', 1, 1, 'UN');"
            "INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, "
            "DATA_SOLICITACAO, DESCRICAO) VALUES (1, 1, 45650, 'LOTE');";
        if (erpdb_exec(s, rows) != 0)
            fail(std::string("rows: ") + erpdb_errmsg(s));
        // The session is closed before its files are copied, so the copy is not taken under an
        // open connection.
        erpdb_close(s);
    }
    fs::create_directories(unchecked);
    // Copying after the rows are in gives both databases the same data and schema. The loop does
    // not descend into subfolders.
    for (const auto& entry : fs::directory_iterator(checked))
        fs::copy_file(entry.path(), fs::path(unchecked) / entry.path().filename());

    db::sqlite::registerSqliteDriver();
    std::string translated;
    {
        erpdb_session* s = nullptr;
        if (erpdb_open(checked.c_str(), "BENCH", &s) != 0)
            fail(std::string("erpdb open: ") + erpdb_errmsg(nullptr));
        db::Database base("Data_Base", "SQLITE");
        base.adoptHandle(erpdb_native(s));
        translated =
            static_cast<db::sqlite::SqliteConnection&>(base.connection()).translate(kInsertSql);
        // The Database object lives until the end of this block, past erpdb_close, so it has to
        // let go of the borrowed handle first.
        base.detachHandle();
        erpdb_close(s);
    }
    {
        // The copy without the type triggers is the baseline. No session may change the
        // schema, so the triggers are dropped in the file itself.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((fs::path(unchecked) / "korta_mat.db").c_str(), &db,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open korta_mat.db", db);
        sqlite3_stmt* list = nullptr;
        // Each result row is a ready DROP statement. The escapes make the underscores literal;
        // unescaped, an underscore in LIKE matches any one character. A trigger named A_TIPO_B is
        // selected and ATIPOB is not.
        sqlite3_prepare_v2(
            db,
            "SELECT 'DROP TRIGGER \"' || name || '\"' FROM "
            "sqlite_schema WHERE type = 'trigger' AND (name LIKE "
            "'%\\_TIPO\\_%' ESCAPE '\\' OR name LIKE '%\\_CONVERTE\\_%' ESCAPE '\\')",
            -1, &list, nullptr);
        // The statements are collected and the query finalized before the first drop, so the
        // schema is not being read while it changes.
        std::vector<std::string> drops;
        while (sqlite3_step(list) == SQLITE_ROW)
            drops.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        for (const auto& d : drops)
            exec(db, d.c_str());
        std::printf("baseline: %zu type triggers dropped from KORTA_MAT\n", drops.size());
        sqlite3_close(db);
    }
    // SQLite compiles a table's triggers into the insert statement, so both are prepared after the
    // drops.
    prepare(g_checked, checked, translated);
    prepare(g_unchecked, unchecked, translated);
    std::printf("statement: %s\n", translated.c_str());

    int count = argc;
    benchmark::Initialize(&count, argv);
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (Target* t : {&g_checked, &g_unchecked}) {
        sqlite3_finalize(t->insert);
        erpdb_close(t->session);
    }
    fs::remove_all(temp);

    // With medians of 60 ms checked and 50 ms unchecked the ratio is 1.20. An unchecked median of
    // zero prints 0.00 instead of dividing.
    const double checkedMs = reporter.medians["BM_InsertChecked"];
    const double uncheckedMs = reporter.medians["BM_InsertUnchecked"];
    std::printf("unchecked median: %.2f ms for %d requests\n", uncheckedMs, g_requests);
    std::printf("insert checked/unchecked ratio: %.2f\n",
                uncheckedMs > 0 ? checkedMs / uncheckedMs : 0.0);
    return 0;
}
