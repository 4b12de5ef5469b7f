// The ERP's routines and the Oracle built-ins they lean on, from one table of cases run on both
// engines over the same demo: the embedded database's C routines and the server's PL/pgSQL
// ones (orafce's built-ins) give the same answer, or the same Oracle error. A call is written
// once, as the application names it (owner.package.routine); DT'yyyy-mm-dd hh:mi' is a date
// argument. A case the server answers otherwise says so, with the reason.

#include "Dates.h"
#include "Pg.h"
#include "ServerDemo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace servertest {
namespace {

// Each table row is one call that runs on two engines and has its answers compared. render writes
// the call in the engine's own syntax, embeddedAnswer or serverAnswer evaluates it as a one-value
// SELECT, and both return an Answer, so a value, a null and an error can be compared in the same
// way. The test then holds the embedded answer to the expected text, if there is one, and the
// server's answer either to its own listed text or to the embedded answer. Sessions are opened
// once per user and shared by that user's later cases.
struct Case
{
    // Upper case, as the embedded session takes it; the server login gets the same name through
    // lowerText, so DEMO logs in there as demo.
    const char* user;
    const char* call;
    // What both engines must answer: a number, a text, "NULL", or "ERROR ORA-xxxxx"; nullptr
    // when only their agreement is checked (values that follow from the demo's data).
    const char* expected = nullptr;
    // When the server answers otherwise (and why): its answer.
    const char* serverAnswer = nullptr;
    // Shown in the failure message when the server's listed answer no longer holds, so a row that
    // sets serverAnswer should set this too.
    const char* why = nullptr;
};

// A row with two fields checks agreement alone, one with three fixes the answer for both engines,
// and one with five fixes a separate answer for each. Expected numbers are compared by value and
// everything else by exact text, so '007' from lpad must keep its zeros.
const Case kCases[] = {
    // Stock, issues and costs (KORTA_MAT).
    {"DEMO", "korta_mat.estoque_atual_almoxarifado(1001, 0, DT'2025-06-15 12:00')"},
    {"DEMO", "korta_mat.estoque_atual_almoxarifado(1002, 2, DT'2025-06-15 12:00')"},
    {"DEMO", "korta_mat.estoque_atual_almoxarifado(3002, 1, DT'2025-03-01 00:00')"},
    {"DEMO", "korta_mat.estoque_atual_almoxarifado(1001, NULL, DT'2025-06-15 12:00')", "NULL"},
    {"DEMO", "korta_mat.estoque_atual_almoxarifado(99999, 0, DT'2025-06-15 12:00')", "0"},
    {"DEMO", "korta_mat.saidas(2001, DT'2025-01-01 00:00', DT'2025-06-15 00:00', 1)"},
    {"DEMO", "korta_mat.saidas(2001, DT'2025-01-01 00:00', DT'2025-06-15 00:00', 0)"},
    {"DEMO", "korta_mat.saidas(2001, DT'2025-01-01 00:00', DT'2025-06-15 00:00', 3)"},
    {"DEMO", "korta_mat.saidas(1002, DT'2025-03-01 00:00', DT'2025-03-31 23:59', 1)"},
    {"DEMO", "korta_mat.saidas(1002, NULL, DT'2025-03-31 23:59', 1)", "NULL"},
    {"DEMO", "korta_mat.custo_medio(1001, DT'2025-06-15 00:00', 1)"},
    {"DEMO", "korta_mat.custo_medio(2001, DT'2025-04-01 00:00', 0)"},
    {"DEMO", "korta_mat.custo_medio(3002, DT'2025-06-15 00:00', 1)"},
    {"DEMO", "korta_mat.custo_medio(99999, DT'2025-06-15 00:00', 1)", "0"},
    {"DEMO",
     "korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre(2001, DT'2025-06-15 10:00', 1)"},
    {"DEMO",
     "korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre(1002, DT'2025-05-10 00:00', 0)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(1005, 2, 1, DT'2025-06-15 "
             "00:00', 2025, 3)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(1005, 0, 0, DT'2025-06-15 "
             "00:00', NULL, NULL)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(2001, 1, 1, DT'2025-06-15 "
             "00:00', 2025, 6)"},
    {"DEMO",
     "korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(1002, 0, 0, NULL, NULL, NULL)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.valor_ultima_compra(1001, DT'2025-06-15 00:00', 1)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.valor_ultima_compra(1001, DT'2025-04-20 00:00', 1)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.valor_ultima_compra(1005, DT'2025-06-15 00:00', 0)"},
    {"DEMO", "korta_mat.pkg_solicitacao_compra.valor_ultima_compra(1001, DT'2024-01-01 00:00', 1)",
     "NULL"},
    {"DEMO", "korta_mat.pkg_ordem_compra.quantidade_pendente(1001, 1)"},
    {"DEMO", "korta_mat.pkg_ordem_compra.quantidade_pendente(4001, 1)"},
    {"DEMO", "korta_mat.pkg_ordem_compra.quantidade_pendente(1008, 0)"},
    {"DEMO", "korta_mat.pkg_ordem_compra.quantidade_pendente(1005, 1)", "0"},
    // Accounts and service orders.
    {"DEMO", "korta_fis.pkg_conta_contabil.possui_filhos(1001)", "1"},
    {"DEMO", "korta_fis.pkg_conta_contabil.possui_filhos(1005)", "0"},
    {"DEMO", "korta_fis.pkg_conta_contabil.possui_filhos(NULL)", "NULL"},
    {"DEMO", "korta_man.descricao_ordem_servico(7001)"},
    {"DEMO", "korta_man.descricao_ordem_servico(9)", "NULL"},
    // The session's user: companies, current company and permissions (KORTA).
    {"DEMO", "korta.permissao_empresa(1)", "1"},
    {"DEMO", "korta.permissao_empresa(4)", "0"},
    {"COMPRAS", "korta.permissao_empresa(4)", "1"},
    {"VISITANTE", "korta.permissao_empresa(1)", "0"},
    {"DEMO", "korta.permissao_empresa(NULL)", "0"},
    {"DEMO", "korta.pkg_korta.get_empresa()", "1"},
    {"SEMCUSTO", "korta.pkg_korta.get_empresa()", "3"},
    {"VISITANTE", "korta.pkg_korta.get_no_insert()", "1"},
    {"DEMO", "korta.pkg_korta.get_no_update()", "0"},
    {"ALMOX", "korta.pkg_korta.get_no_delete()", "1"},
    {"GERENTE", "korta.pkg_korta.get_no_delete()", "NULL"},
    // Error messages (KORTA.PKG_ERRO).
    {"DEMO",
     "korta.pkg_erro.mensagem_erro('ORA-02291: integrity constraint "
     "(KORTA_MAT.FK_SOLICITACAO_COMPRA_MATERIAL) violated - parent key not found')",
     "O registro faz referência a um cadastro que não existe "
     "(KORTA_MAT.FK_SOLICITACAO_COMPRA_MATERIAL)."},
    {"DEMO",
     "korta.pkg_erro.mensagem_erro('ORA-12899: value too large for column "
     "\"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\" (actual: 150, maximum: 100)')",
     "O texto informado para o campo KORTA_MAT.SOLICITACAO_LOTE.DESCRICAO tem 150 caracteres; o "
     "máximo permitido é 100."},
    {"DEMO",
     "korta.pkg_erro.mensagem_erro('ORA-02292: integrity constraint "
     "(KORTA_MAT.FK_SOLICITACAO_COMPRA_LOTE) violated - child record found')",
     "Não é possível excluir o lote: ele ainda possui solicitações de compra. Exclua as "
     "solicitações do lote primeiro."},
    {"DEMO",
     "korta.pkg_erro.mensagem_erro('ORA-01400: cannot insert NULL into "
     "(\"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\")')",
     "Campo obrigatório não informado (\"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\")."},
    {"DEMO",
     "korta.pkg_erro.mensagem_erro('ORA-20100: CTB_ONLINE: conta sem centro de custo' || chr(10) "
     "|| 'ORA-06512: at line 1')",
     "CTB_ONLINE: conta sem centro de custo"},
    {"DEMO", "korta.pkg_erro.mensagem_erro('  falha desconhecida  ')", "falha desconhecida"},
    {"DEMO", "korta.pkg_erro.mensagem_erro('ora-01031: insufficient privileges')",
     "ora-01031: insufficient privileges"},
    {"DEMO", "korta.pkg_erro.mensagem_erro(NULL)", "NULL"},
    // The accounting's refusal (KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL).
    {"DEMO", "korta_fis.pkg_inconsistencia_contabil.falha_contabilizacao('CONTA 11302 BLOQUEADA')",
     "ERROR ORA-20100: CTB_ONLINE: CONTA 11302 BLOQUEADA"},
    // Oracle built-ins the routines and statements use (orafce on the server).
    {"DEMO", "to_char(add_months(to_date('31/01/2025', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')",
     "28/02/2025"},
    {"DEMO", "to_char(last_day(to_date('10/02/2024', 'DD/MM/YYYY')), 'DD/MM/YYYY')", "29/02/2024"},
    {"DEMO",
     "months_between(to_date('15/03/2025', 'DD/MM/YYYY'), to_date('15/01/2025', 'DD/MM/YYYY'))",
     "2"},
    {"DEMO", "nvl('a', 'b')", "a", "ERROR function nvl(unknown, unknown) is not unique",
     "orafce's nvl is overloaded and wants typed arguments: the statement translator keeps "
     "COALESCE"},
    {"DEMO", "nvl(CAST('a' AS varchar(10)), CAST('b' AS varchar(10)))", "a"},
    {"DEMO", "decode(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
    {"DEMO", "lpad('7', 3, '0')", "007"},
    {"DEMO", "rpad('ab', 4, '*')", "ab**"},
    {"DEMO", "instr('banana', 'an', 1, 2)", "4"},
    {"DEMO", "to_char(add_months(to_date('30/04/2025', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')",
     "31/05/2025"},
    {"DEMO",
     "months_between(to_date('31/03/2025', 'DD/MM/YYYY'), to_date('28/02/2025', 'DD/MM/YYYY'))",
     "1"},
    {"DEMO", "to_char(trunc(to_date('17/05/2025', 'DD/MM/YYYY'), 'MM'), 'DD/MM/YYYY')",
     "01/05/2025"},
    {"DEMO",
     "to_char(to_date('05/03/2025 14:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
     "05/03/2025 14:07:09"},
    {"DEMO", "round(2.5)", "3"},
    {"DEMO", "round(-2.5)", "-3"},
    {"DEMO", "trunc(15.79, 1)", "15.7"},
    {"DEMO", "greatest(1, 3, 2)", "3"},
    {"DEMO", "to_char(1234.5, 'FM999G990D00')"},
    {"DEMO", "substr('abcdef', -3, 2)", "de"},
    {"DEMO", "replace('a-b-c', '-', '')", "abc"},
    {"DEMO", "nvl(CAST('' AS varchar(10)), CAST('vazio' AS varchar(10)))", "vazio", "",
     "'' is not NULL on PostgreSQL, in orafce's nvl too: the statement translator's (the next "
     "issue's) to mend, for binds and stored values"},
    {"DEMO", "length('')", "NULL", "0", "'' is not NULL on PostgreSQL (as above)"},
};

std::string lowerText(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for accented bytes.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The dot counts as part of a word so that owner.package.routine is read in one piece. A number
// such as 15.79 is then one word too, and render tells the two apart by the parenthesis that
// follows a routine.
bool routineChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// The call for one engine: DT'...' as a day count or a timestamp; a dotted routine name as the
// embedded database registers it ("owner.pkg.f") or as the server names it (owner.pkg_f).
std::string render(const std::string& call, bool server)
{
    std::string out;
    // The loop header has no increment: each branch moves i past what it has consumed. A new
    // branch must do the same or the loop will not end. Quotes in the table's calls must be
    // closed, since the searches below rely on finding the closing one.
    for (std::size_t i = 0; i < call.size();) {
        // This test must come before the one for words, because D and T are routine characters and
        // the prefix would otherwise be copied out as a name.
        if (call.compare(i, 3, "DT'") == 0) {
            const std::size_t end = call.find('\'', i + 3);
            const std::string value = call.substr(i + 3, end - i - 3);
            if (server) {
                // The table gives times to the minute, so the seconds are added here: 2025-06-15
                // 12:00 becomes timestamp '2025-06-15 12:00:00'.
                out += "timestamp '" + value + ":00'";
            } else {
                int y, m, d, hh, mi;
                std::sscanf(value.c_str(), "%d-%d-%d %d:%d", &y, &m, &d, &hh, &mi);
                char number[64];
                // The time of day becomes a fraction of the day: 12:00 is 720 / 1440.0 = 0.5, and
                // 23:59 is 1439 / 1440.0, about 0.9993. The divisor is a double because an integer
                // division would drop the fraction. Ten decimals keep the minute exact enough for
                // comparisons.
                std::snprintf(number, sizeof number, "%.10f",
                              static_cast<double>(erpdb::dates::daysFromCivil(y, m, d)) +
                                  (hh * 60 + mi) / 1440.0);
                out += number;
            }
            i = end + 1;
        } else if (call[i] == '\'') {
            // Quoted text is copied whole, with its quotes, so that dotted names inside a message
            // are not rewritten as routines. An empty literal comes out as its two quotes.
            const std::size_t end = call.find('\'', i + 1);
            out.append(call, i, end + 1 - i);
            i = end + 1;
        } else if (routineChar(call[i])) {
            std::size_t j = i;
            while (j < call.size() && routineChar(call[j]))
                ++j;
            std::string word = call.substr(i, j - i);
            const auto dot = word.find('.');
            // Both signs are required. 15.79 has a dot but no parenthesis after it, and nvl has
            // the parenthesis but no dot, so numbers and built-ins pass through unchanged.
            if (dot != std::string::npos && j < call.size() && call[j] == '(') {
                if (server) {
                    // The first dot stays, as it separates the schema from the function; the later
                    // ones become underscores. korta_mat.pkg_ordem_compra.quantidade_pendente
                    // turns into korta_mat.pkg_ordem_compra_quantidade_pendente, while
                    // korta_mat.saidas has no second dot and stays as it is.
                    for (std::size_t k = dot + 1; k < word.size(); ++k)
                        if (word[k] == '.')
                            word[k] = '_';
                } else {
                    // The double quotes make SQLite read the whole dotted name as one identifier,
                    // which is the name the function is registered under.
                    word = "\"" + word + "\"";
                }
            }
            out += word;
            i = j;
        } else {
            out.push_back(call[i++]);
        }
    }
    return out;
}

// The result of one call on either engine. At most one of the three flags is set; with none set
// the answer is plain text. The text field also carries the message when error is set.
struct Answer
{
    bool error = false;
    bool isNull = false;
    bool isNumber = false;
    double number = 0;
    std::string text;

    // Gives the form in which the table writes expected answers, so it serves for comparison as
    // well as for failure messages. Changing a format here changes which cases pass.
    std::string shown() const
    {
        if (error)
            return "ERROR " + text;
        if (isNull)
            return "NULL";
        if (isNumber) {
            char out[64];
            // Ten significant digits without trailing zeros: 3.0 prints as 3 and 15.7 as 15.7.
            std::snprintf(out, sizeof out, "%.10g", number);
            return out;
        }
        return text;
    }
};

// Keeps the message and drops any context lines after it, which differ between engines. Without a
// newline, find returns npos and substr keeps the whole text.
std::string firstLine(const std::string& s)
{
    return s.substr(0, s.find('\n'));
}

// Runs the expression on the session's own SQLite handle. A failure is returned as an answer and
// does not fail the test here, because some cases expect an error.
Answer embeddedAnswer(erpdb_session* session, const std::string& expression)
{
    auto* db = static_cast<sqlite3*>(erpdb_native(session));
    Answer a;
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT " + expression;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    // Covers both a statement that cannot be prepared and a routine that raises while it runs. The
    // message is copied at once, since SQLite replaces it on later calls.
    if (rc != SQLITE_ROW) {
        a.error = true;
        a.text = firstLine(sqlite3_errmsg(db));
    } else if (sqlite3_column_type(st, 0) == SQLITE_NULL) {
        a.isNull = true;
    } else if (sqlite3_column_type(st, 0) == SQLITE_INTEGER ||
               sqlite3_column_type(st, 0) == SQLITE_FLOAT) {
        a.isNumber = true;
        a.number = sqlite3_column_double(st, 0);
    } else {
        // The text belongs to the statement, so it is copied into the answer before the finalize
        // below.
        a.text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    // Reached on every path; after a failed prepare the statement is null, which sqlite3_finalize
    // accepts.
    sqlite3_finalize(st);
    return a;
}

// The server's counterpart of embeddedAnswer. The column's type decides whether the value is a
// number, not its look, so a text result made of digits remains text. A routine returning a
// numeric type outside the list would be compared as text.
Answer serverAnswer(erpdb::server::Connection& pg, const std::string& expression)
{
    Answer a;
    try {
        erpdb::server::Result r = pg.query("SELECT " + expression);
        if (r.isNull(0, 0)) {
            a.isNull = true;
        } else if (PQftype(r.get(), 0) == 1700 || PQftype(r.get(), 0) == 701 ||
                   PQftype(r.get(), 0) == 23 || PQftype(r.get(), 0) == 20) {
            a.isNumber = true;
            a.number = std::strtod(r.text(0, 0).c_str(), nullptr);
        } else {
            a.text = r.text(0, 0);
        }
    } catch (const erpdb::server::PgError& e) {
        // Only PgError becomes an answer; another exception would end the test.
        a.error = true;
        a.text = firstLine(e.what());
    }
    return a;
}

bool same(const Answer& a, const Answer& b)
{
    // Unless both are plain numbers, the printed forms are compared. Two errors therefore agree
    // only if their first lines are equal, and a number can still match a text that prints the
    // same.
    if (a.error || b.error || a.isNull || b.isNull || !a.isNumber || !b.isNumber)
        return a.shown() == b.shown();
    // The tolerance is relative for large values and absolute below 1: at 15000 it allows
    // 0.000015, at 0.2 it allows 0.000000001. It absorbs the difference between the double
    // arithmetic and the server's decimal text.
    return std::fabs(a.number - b.number) <= 1e-9 * std::max(1.0, std::fabs(a.number));
}

bool matches(const Answer& a, const char* expected)
{
    if (a.isNumber && !a.isNull && !a.error) {
        char* end = nullptr;
        const double v = std::strtod(expected, &end);
        // The expected text counts as a number only if strtod consumed all of it and at least one
        // character. An empty string fails the last test and is compared as text.
        if (end && *end == '\0' && end != expected)
            return std::fabs(a.number - v) <= 1e-9 * std::max(1.0, std::fabs(v));
    }
    return a.shown() == expected;
}

TEST(RoutineCases, BothEnginesAnswerEveryCaseAlike)
{
    const auto& demo = ServerDemo::instance();
    std::map<std::string, std::unique_ptr<EmbeddedSession>> embedded;
    std::map<std::string, std::unique_ptr<erpdb::server::Connection>> server;
    // nonTrivial counts agreeing answers other than an error, a null or zero. Without it, an empty
    // demo could pass with both engines answering 0 or NULL throughout.
    int agreeing = 0, nonTrivial = 0;
    for (const auto& c : kCases) {
        const std::string user = c.user;
        // The two maps are always filled together, so looking in one is enough.
        if (!embedded.count(user)) {
            embedded[user] = std::make_unique<EmbeddedSession>(user);
            server[user] = std::make_unique<erpdb::server::Connection>(demo.login(lowerText(user)));
        }
        const Answer e = embeddedAnswer(embedded[user]->get(), render(c.call, false));
        const Answer s = serverAnswer(*server[user], render(c.call, true));
        SCOPED_TRACE(std::string(c.user) + ": " + c.call);
        // Only the embedded answer is checked against expected; the server is held to it through
        // the comparison with the embedded answer further down.
        if (c.expected) {
            EXPECT_TRUE(matches(e, c.expected))
                << "embedded: " << e.shown() << "\nexpected: " << c.expected;
        }
        if (c.serverAnswer) {
            EXPECT_TRUE(matches(s, c.serverAnswer))
                << "server: " << s.shown() << "\nexpected on the server (" << c.why
                << "): " << c.serverAnswer;
            // A case with its own server answer skips the comparison and both counters. For
            // length('') the embedded answer must be NULL and the server's 0, so comparing them
            // would fail.
            continue;
        }
        EXPECT_TRUE(same(e, s)) << "embedded: " << e.shown() << "\nserver:   " << s.shown();
        ++agreeing;
        if (!e.error && !e.isNull && !(e.isNumber && e.number == 0))
            ++nonTrivial;
    }
    // The cases without an expected value read the demo's data: most must find something.
    EXPECT_GE(nonTrivial, 40) << "of " << agreeing;
}

} // namespace
} // namespace servertest
