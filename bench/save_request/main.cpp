// Saving one request of a batch through the screens' code (the user request detail's Grava:
// the transaction, the post with every check of the batch detail, the insert, the commit)
// against the very statements that save ran, caught from the engine's statement trace with
// their values, run directly through the sqlite3 C API with the ERP extension, in one run.
//
//   bench_save_request [--db DIR] [google benchmark flags]
//
// Without --db it builds the demo database in a temp directory (write-off, the unified chart
// of accounts, stock accounts per group of accounts and approval rules all in use, so every
// check runs). The batch already holds its first request, so the approval rules are compared
// with it on every save. Last line: "save/raw ratio: X.XX".

#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "BenchDatabase.h"
#include "erpdb.h"
#include "ui/core/Application.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <QApplication>

#include "MedianCollector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLote = 990001;

erpdb_session* g_session = nullptr;
TF_SolicitacaoCompraLoteDetalhe* g_detalhe = nullptr;
TF_Detalhe_Solicitacao_Compra_Usuario* g_usuario = nullptr;
ui::ScriptedDialogs* g_dialogos = nullptr;
int g_numero = 900000;
int g_numeroBruto = 950000;
int g_numeroCapturado = 0;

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

// One request as the user enters it: material, quantity, forecast; the rest is the batch's.
void grava()
{
    db::Query& q = g_detalhe->Q_SolicitacaoCompra;
    q.append();
    const int numero = ++g_numero;
    q.fieldByName("ANO_SOLICITACAO").setAsInteger(2099);
    q.fieldByName("NUMERO_SOLICITACAO").setAsInteger(numero);
    q.fieldByName("TIPO").setAsInteger(1);
    q.fieldByName("CODIGO_MATERIAL").setAsInteger(1001);
    q.fieldByName("CODIGO_FAMILIA").setAsInteger(1);
    q.fieldByName("CODIGO_GRUPO").setAsInteger(1);
    q.fieldByName("QUANTIDADE").setAsFloat(4);
    q.fieldByName("PREVISAO_ENTREGA").setAsDateTime(db::encodeDate(2099, 12, 31));
    // The batch holds the material already: the save asks whether to buy it twice; Yes.
    if (g_dialogos->pendingAnswers() == 0)
        g_dialogos->answer(ui::mrYes);
    try {
        g_usuario->Grava();
        if (q.state() != db::DataState::Browse)
            throw std::runtime_error("the row was not written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the save failed: %s\n", e.what());
        for (const auto& m : g_dialogos->messages())
            std::fprintf(stderr, "  %s\n", m.text.toStdString().c_str());
        std::exit(1);
    }
}

// The statements a save runs, with their values, as the engine saw them begin; the ERP
// extension's own statements (run inside those) and trigger comments are left out.
std::vector<std::string> g_capturados;

int captura(unsigned, void*, void* p, void* x)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* sql = sqlite3_sql(stmt);
    const char* inicio = static_cast<const char*>(x);
    if (!sql || (inicio && std::strncmp(inicio, "--", 2) == 0) || std::strstr(sql, "?1"))
        return 0;
    if (char* expandido = sqlite3_expanded_sql(stmt)) {
        g_capturados.emplace_back(expandido);
        sqlite3_free(expandido);
    }
    return 0;
}

// The captured statements run again, the insert with a number of its own.
void gravaDireto()
{
    const std::string capturado = std::to_string(g_numeroCapturado);
    const std::string novo = std::to_string(++g_numeroBruto);
    for (std::string sql : g_capturados) {
        if (sql.rfind("insert", 0) == 0 || sql.rfind("INSERT", 0) == 0)
            for (auto at = sql.find(capturado); at != std::string::npos;
                 at = sql.find(capturado, at + novo.size()))
                sql.replace(at, capturado.size(), novo);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(handle()), sql.c_str());
            std::exit(1);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(handle()), sql.c_str());
            std::exit(1);
        }
    }
}

void BM_Tela(benchmark::State& state)
{
    for (auto _ : state)
        grava();
}

void BM_Direto(benchmark::State& state)
{
    for (auto _ : state)
        gravaDireto();
}

BENCHMARK(BM_Tela)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Direto)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    BenchDatabase database("save-request", "DEMO", ERPDB_CONTENT_DEMO);
    if (!database.open(argc, argv))
        return 1;
    g_session = database.session;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    db::sqlite::registerSqliteDriver();
    int resultado = 0;
    {
        db::Database base("Data_Base", "SQLITE");
        base.adoptHandle(handle());
        execRaw("INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA,"
                " DATA_SOLICITACAO, DESCRICAO, TIPO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO)"
                " VALUES (" +
                std::to_string(kLote) +
                ", 1, floor(ora_sysdate()), 'LOTE DO BENCHMARK', 1, 1, 101)");

        ui::Application app;
        ui::LangDispatcher dispatcher;
        ui::ScriptedDialogs dialogos;
        g_dialogos = &dialogos;
        db::Query lote;
        lote.setDatabaseName("Data_Base");
        lote.setSql("SELECT * FROM korta_mat.solicitacao_lote WHERE id_solicitacao_lote = " +
                    std::to_string(kLote));
        lote.open();
        g_detalhe = ui::createForm<TF_SolicitacaoCompraLoteDetalhe>(nullptr);
        g_detalhe->MainTable = &lote;
        g_usuario = ui::createForm<TF_Detalhe_Solicitacao_Compra_Usuario>(g_detalhe);
        F_Detalhe_Solicitacao_Compra_Usuario = g_usuario;
        g_usuario->vOrigem = "L";
        g_usuario->MainTable = &g_detalhe->Q_SolicitacaoCompra;
        g_detalhe->Q_SolicitacaoCompra.paramByName("ID_SOLICITACAO_LOTE").setAsInteger(kLote);
        g_detalhe->Q_SolicitacaoCompra.open();
        // Shown on its first new row, as the batch detail opens it.
        db::Query& q = g_detalhe->Q_SolicitacaoCompra;
        q.append();
        g_usuario->show();
        q.cancel();

        grava(); // the batch's first request: the reference of the approval rules
        sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, captura, nullptr);
        grava();
        sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
        g_numeroCapturado = g_numero;
        std::printf("statements of one save: %zu\n", g_capturados.size());
        for (const auto& sql : g_capturados)
            std::printf("  %.100s\n", sql.substr(0, sql.find('\n')).c_str());

        benchmark::Initialize(&database.argc, database.args.data());
        MedianCollector reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();

        const double tela = reporter.medians["BM_Tela"];
        const double direto = reporter.medians["BM_Direto"];
        std::printf("raw median: %.3f ms\n", direto);
        std::printf("save/raw ratio: %.2f\n", direto > 0 ? tela / direto : 0.0);

        g_usuario->hide();
        g_usuario->free();
        F_Detalhe_Solicitacao_Compra_Usuario = nullptr;
        g_detalhe->free();
        lote.close();
        base.detachHandle();
    }
    database.close();
    return resultado;
}
