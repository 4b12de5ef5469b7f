// The demo installation has rows in every situation the purchase screens tell apart, and scale
// builds are deterministic.

#include "ErpdbFixture.h"

#include <memory>

using namespace erpdbtest;

namespace {

// Builds one demo installation per test suite and shares it, with one DEMO session, among the
// tests of that suite. The parameterised classes below inherit the static set-up, so each of those
// suites builds its own copy and tears it down again. Tests should therefore not change rows that
// others count.
class ErpdbDemo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_temp = std::make_unique<testsupport::TempDir>();
        s_dir = s_temp->file("demo");
        const std::string& dir = s_dir;
        erpdb_init_options o{};
        o.size = sizeof o;
        o.content = ERPDB_CONTENT_DEMO;
        o.role_password = kRolePassword;
        o.role_password_iterations = kRolePasswordIterations;
        // A fixed day, 15 May 2024 at 10:00, keeps the generated rows independent of the date on
        // which the tests run.
        o.today = day(15, 5, 2024, 10);
        ASSERT_EQ(erpdb_init(dir.c_str(), &o), 0) << erpdb_errmsg(nullptr);
        ASSERT_EQ(erpdb_open(dir.c_str(), "DEMO", &s_session), 0) << erpdb_errmsg(nullptr);
        // The queries use ora_sysdate(), so the session clock has to stand at the moment the data
        // was built for. With the real date, the requests would fall outside the 30-day window.
        erpdb_set_sysdate(s_session, day(15, 5, 2024, 10));
    }
    static void TearDownTestSuite()
    {
        // The session is closed before its directory is removed, and both statics are cleared
        // because the next suite fills them again.
        erpdb_close(s_session);
        s_session = nullptr;
        s_temp.reset();
    }

    // Runs the SQL on the session's native SQLite handle and returns the first column of the first
    // row. Besides counts it also serves for single values, such as a configuration flag. On an
    // error it records a failure and returns -1, which also misses the comparisons with 0 and with
    // a minimum of 1.
    static double count(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        auto* db = static_cast<sqlite3*>(erpdb_native(s_session));
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << "\nin: " << sql;
            return -1;
        }
        double n = -1;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_double(stmt, 0);
        else
            ADD_FAILURE() << sqlite3_errmsg(db) << "\nin: " << sql;
        sqlite3_finalize(stmt);
        return n;
    }

    static inline std::unique_ptr<testsupport::TempDir> s_temp;
    static inline erpdb_session* s_session = nullptr;
    static inline std::string s_dir;
};

// One test case: the name becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique. The condition is pasted into a WHERE clause.
struct Situation
{
    const char* name;
    const char* condition; // on a request s of the view (and its batch l)
};

// The situations of the requests, as the batch list counts them (write-off in use).
const Situation kSituations[] = {
    {"awaiting_approval", "s.APROVADO = 'P' AND s.DATA_APROVACAO IS NULL AND s.DATA_BAIXA IS NULL"},
    {"approved",
     "s.APROVADO = 'S' AND coalesce(s.NUMERO_PROCESSO, 0) = 0 AND s.DATA_BAIXA IS NULL"},
    {"rejected", "s.APROVADO = 'N' AND s.DATA_BAIXA IS NULL"},
    {"in_purchasing", "coalesce(s.NUMERO_PROCESSO, 0) <> 0 AND s.ORDEM_COMPRA = 0 AND s.APROVADO "
                      "<> 'N' AND s.DATA_BAIXA IS NULL"},
    {"bought", "s.ORDEM_COMPRA > 0 AND s.DATA_BAIXA IS NULL"},
    {"written_off", "s.DATA_BAIXA IS NOT NULL"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would print the raw bytes of the struct.
void PrintTo(const Situation& s, std::ostream* os)
{
    *os << s.condition;
}

class ErpdbDemoSituations : public ErpdbDemo, public ::testing::WithParamInterface<Situation>
{
};

TEST_P(ErpdbDemoSituations, ExistForBatchRequestsAndForSingleRequestsWithinTheLast30Days)
{
    // Parentheses keep the inserted condition together when further terms are added with AND.
    // trunc drops the 10:00 of the session clock, so the window opens at midnight on 15 April
    // 2024. Each situation must then occur twice, once inside a batch and once as a single
    // request.
    const std::string base =
        "SELECT count(*) FROM korta_mat.V_SOLICITACAO_COMPRA_USUARIO s WHERE (" +
        std::string(GetParam().condition) +
        ") AND s.DATA >= trunc(ora_sysdate()) - 30 AND s.CODIGO_EMPRESA = 1";
    EXPECT_GE(count(base + " AND s.ID_SOLICITACAO_LOTE IS NOT NULL"), 1);
    EXPECT_GE(count(base + " AND s.ID_SOLICITACAO_LOTE IS NULL AND s.ORIGEM IN ('P', 'C')"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErpdbDemoSituations, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErpdbDemo, HasBatchesOpenClosedEmptyAndOfBothTypes)
{
    // A batch counts as empty when no request refers to it.
    EXPECT_GE(count("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE l WHERE NOT EXISTS "
                    "(SELECT 1 FROM korta_mat.SOLICITACAO_COMPRA s WHERE s.ID_SOLICITACAO_LOTE = "
                    "l.ID_SOLICITACAO_LOTE)"),
              1);
    EXPECT_GE(
        count("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE WHERE USUARIO_FECHAMENTO IS NULL"),
        1);
    // Every closed batch carries its closing report as a PDF file.
    EXPECT_GE(
        count(
            "SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE WHERE USUARIO_FECHAMENTO IS NOT NULL"),
        1);
    // The cast matters because SQLite never treats a blob as equal to a text, so an uncast report
    // would differ from '%PDF-' whatever it holds. A missing report is tested separately, since
    // comparing NULL yields NULL and the row would slip through.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE WHERE USUARIO_FECHAMENTO IS NOT NULL "
            "AND (RELATORIO_APROVACAO IS NULL OR substr(CAST(RELATORIO_APROVACAO AS TEXT), 1, 5) "
            "<> '%PDF-')"),
        0);
    EXPECT_GE(count("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE WHERE TIPO = 2 AND "
                    "SEQUENCIAL_ORDEM_SERVICO IS NOT NULL"),
              1);
    // A batch whose requests are in different situations.
    EXPECT_GE(
        count("SELECT count(*) FROM (SELECT ID_SOLICITACAO_LOTE FROM korta_mat.SOLICITACAO_COMPRA "
              "GROUP BY ID_SOLICITACAO_LOTE HAVING count(DISTINCT APROVADO) >= 3)"),
        1);
    // The requests of a batch follow the batch.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA s JOIN korta_mat.SOLICITACAO_LOTE l "
            "USING (ID_SOLICITACAO_LOTE) WHERE s.CODIGO_EMPRESA <> l.CODIGO_EMPRESA OR s.TIPO <> "
            "l.TIPO "
            "OR s.DATA <> l.DATA_SOLICITACAO OR s.CODIGO_ALMOXARIFADO IS NOT l.CODIGO_ALMOXARIFADO "
            "OR s.ORIGEM <> 'L'"),
        0);
}

struct MaterialKind
{
    const char* name;
    const char* condition; // on material m
};

// The block history is read by its newest entry, the one with the highest id: B means blocked and
// D unblocked again. The case without history demands that no entry exists, so it cannot be met by
// a material from the first two. Function names containing dots are written in double quotes so
// that SQLite reads them as one identifier.
const MaterialKind kMaterialKinds[] = {
    {"blocked_by_history", "(SELECT h.TIPO FROM korta_mat.HISTORICO_BLOQUEIO_MATERIAL h WHERE "
                           "h.CODIGO_MATERIAL = m.CODIGO_MATERIAL "
                           "ORDER BY h.ID_HISTORICO_BLOQUEIO_MATERIAL DESC LIMIT 1) = 'B'"},
    {"unblocked_after_a_block", "(SELECT h.TIPO FROM korta_mat.HISTORICO_BLOQUEIO_MATERIAL h WHERE "
                                "h.CODIGO_MATERIAL = m.CODIGO_MATERIAL "
                                "ORDER BY h.ID_HISTORICO_BLOQUEIO_MATERIAL DESC LIMIT 1) = 'D'"},
    {"blocked_by_situation_without_history",
     "m.SITUACAO = 'B' AND NOT EXISTS (SELECT 1 FROM korta_mat.HISTORICO_BLOQUEIO_MATERIAL h WHERE "
     "h.CODIGO_MATERIAL = m.CODIGO_MATERIAL)"},
    {"direct_application", "m.APLICACAO_DIRETA = 1 AND m.TIPO_MATERIAL = 'M'"},
    {"service", "m.TIPO_MATERIAL = 'S'"},
    {"not_released_for_purchase", "m.DATA_VISTO IS NULL"},
    {"identification_forbids_buying",
     "EXISTS (SELECT 1 FROM korta_mat.IDENTIFICACAO i WHERE i.CODIGO_IDENTIFICACAO = "
     "m.CODIGO_IDENTIFICACAO AND i.COMPRA = 0)"},
    {"identification_asks_confirmation",
     "EXISTS (SELECT 1 FROM korta_mat.IDENTIFICACAO i WHERE i.CODIGO_IDENTIFICACAO = "
     "m.CODIGO_IDENTIFICACAO AND i.CONFIRMA = 1)"},
    {"without_default_unit", "NOT EXISTS (SELECT 1 FROM korta_mat.CONVERSAO_UNIDADE c WHERE "
                             "c.CODIGO_MATERIAL = m.CODIGO_MATERIAL AND c.UNIDADE_DEFAULT = 1)"},
    {"in_an_inactive_group",
     "EXISTS (SELECT 1 FROM korta_mat.GRUPO g WHERE g.CODIGO_FAMILIA = m.CODIGO_FAMILIA AND "
     "g.CODIGO_GRUPO = m.CODIGO_GRUPO AND g.ATIVO = 0)"},
    {"not_requestable_by_demo",
     "NOT EXISTS (SELECT 1 FROM korta_mat.GRUPO_USUARIO u WHERE u.USUARIO = 'DEMO' AND "
     "u.SOLICITA_COMPRA = 1 "
     "AND u.CODIGO_FAMILIA = m.CODIGO_FAMILIA AND u.CODIGO_GRUPO = m.CODIGO_GRUPO)"},
    {"plain_stock_material_with_stock",
     "coalesce(m.APLICACAO_DIRETA, 0) = 0 AND m.SITUACAO = 'D' AND m.DATA_VISTO IS NOT NULL AND "
     "\"korta_mat.estoque_atual_almoxarifado\"(m.CODIGO_MATERIAL, m.CODIGO_ALMOXARIFADO, "
     "ora_sysdate()) > 0"},
};

void PrintTo(const MaterialKind& k, std::ostream* os)
{
    *os << k.condition;
}

class ErpdbDemoMaterials : public ErpdbDemo, public ::testing::WithParamInterface<MaterialKind>
{
};

TEST_P(ErpdbDemoMaterials, IncludeEveryKindTheChecksTellApart)
{
    // The condition is the entire WHERE clause here, so unlike the request query above it needs no
    // parentheses.
    EXPECT_GE(count(std::string("SELECT count(*) FROM korta_mat.MATERIAL m WHERE ") +
                    GetParam().condition),
              1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErpdbDemoMaterials, ::testing::ValuesIn(kMaterialKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErpdbDemo, UsersAreEmployeesWithCostObjectsPermissionsAndTheRole)
{
    for (const char* user : {"DEMO", "COMPRAS", "ALMOX", "GERENTE", "VISITANTE"}) {
        const std::string u = std::string("'") + user + "'";
        // User and role grants are read straight from the database file through onFile, not
        // through the session. Comparing with a one-element vector also fails when the query
        // returns no row.
        EXPECT_EQ(onFile(s_dir, "SELECT count(*) FROM ALL_USERS WHERE USERNAME = " + u),
                  std::vector<std::string>{"1"})
            << user;
        // The login is compared in upper case, so the stored spelling may vary, but exactly one
        // employee with a cost object must match each user.
        EXPECT_EQ(count("SELECT count(*) FROM korta_rh.FUNCIONARIO WHERE upper(USERNAME) = " + u +
                        " AND CODIGO_OBJETO_CUSTO IS NOT NULL"),
                  1)
            << user;
        EXPECT_EQ(onFile(s_dir, "SELECT count(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = " + u +
                                        " AND GRANTED_ROLE = 'KORTA_USER'"),
                  std::vector<std::string>{"1"})
            << user;
    }
    // The result is the company of the session's user DEMO, not a row count.
    EXPECT_EQ(count("SELECT \"korta.pkg_korta.get_empresa\"()"), 1);
    EXPECT_EQ(
        count("SELECT count(*) FROM korta.PERMISSAO_USUARIO WHERE NO_INSERT = 1 AND NO_DELETE = 1"),
        1);
    EXPECT_GE(count("SELECT count(*) FROM korta_ger.OBJETO_CUSTO_FUNCIONARIO WHERE "
                    "CODIGO_FUNCIONARIO = 101"),
              2);
}

TEST_F(ErpdbDemo, CompaniesHaveLogosAndBranches)
{
    // hex turns the leading bytes into upper-case text that can be compared with a literal. It
    // gives an empty text for NULL, so a company without a logo is counted as a mismatch too.
    EXPECT_EQ(count("SELECT count(*) FROM korta_fis.EMPRESA WHERE hex(substr(LOGOTIPO, 1, 8)) <> "
                    "'89504E470D0A1A0A'"),
              0);
    EXPECT_GE(count("SELECT count(*) FROM korta_fis.FILIAL"), 1);
}

TEST_F(ErpdbDemo, AccountsWithAndWithoutCostCentresAndApprovalRules)
{
    // The account must be a leaf as well: it has no cost centre and the function reports no child
    // accounts.
    EXPECT_GE(
        count("SELECT count(*) FROM korta_fis.CONTA_CONTABIL WHERE POSSUI_CENTRO_CUSTO = 0 "
              "AND \"korta_fis.pkg_conta_contabil.possui_filhos\"(CODIGO_CONTA_CONTABIL) = 0"),
        1);
    // An account with exactly one cost object and one with several.
    EXPECT_GE(count("SELECT count(*) FROM (SELECT CODIGO_CONTA_CONTABIL FROM "
                    "korta_fis.CONTA_CONTABIL_OBJETO_CUSTO "
                    "GROUP BY 1 HAVING count(*) = 1)"),
              1);
    EXPECT_GE(count("SELECT count(*) FROM (SELECT CODIGO_CONTA_CONTABIL FROM "
                    "korta_fis.CONTA_CONTABIL_OBJETO_CUSTO "
                    "GROUP BY 1 HAVING count(*) > 1)"),
              1);
    EXPECT_GE(count("SELECT count(*) FROM korta_ger.ALCADA_WF_CUSTO WHERE ALCADA_VALOR = 1"), 1);
    EXPECT_GE(count("SELECT count(*) FROM korta_ger.ALCADA_WF_GRUPO_VALOR"), 1);
    EXPECT_GE(count("SELECT count(*) FROM korta_mat.GRUPO_OBJETO_EMPENHO"), 1);
    // Reads the flag itself. A missing configuration row would be recorded as a failure by count.
    EXPECT_EQ(count("SELECT UTILIZA_BAIXA_SOLICIT_COMPRA FROM korta.CONFIG_KORTA"), 1);
}

TEST_F(ErpdbDemo, StockIsNeverNegativeAndReferencesHold)
{
    // The balance is computed by the SQL function for each stock row as of the session clock.
    EXPECT_EQ(count("SELECT count(*) FROM korta_mat.ESTOQUE e WHERE "
                    "\"korta_mat.estoque_atual_almoxarifado\"(e.CODIGO_MATERIAL, "
                    "e.CODIGO_ALMOXARIFADO, ora_sysdate()) < 0"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM pragma_foreign_key_check"), 0);
    // One month before the session clock is 15 April 2024 at 10:00; movements from then on count.
    EXPECT_GE(count("SELECT count(*) FROM korta_mat.MOVIMENTO_ESTOQUE WHERE DATA >= "
                    "add_months(ora_sysdate(), -1)"),
              10);
}

TEST_F(ErpdbDemo, SequencesContinueAfterTheDemoKeys)
{
    // Asking for the next value advances the sequence, so this test does alter the shared
    // database. The value must lie above the largest key in use, or the next insert would collide
    // with a demo row.
    EXPECT_GT(count("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_LOTE')"),
              count("SELECT max(ID_SOLICITACAO_LOTE) FROM korta_mat.SOLICITACAO_LOTE"));
    EXPECT_GT(count("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_COMPRA')"),
              count("SELECT max(NUMERO_SOLICITACAO) FROM korta_mat.SOLICITACAO_COMPRA"));
}

// Condenses the requests into one text of the form count:sum:sum:letters, so that two builds can
// be compared without listing rows. Multiplying number by quantity ties the two together: requests
// 1 and 2 with quantities 5 and 3 and materials 10 and 20 give 5 + 10 + 6 + 20 = 41, while swapped
// quantities give 43. The inner ORDER BY fixes the order of the approval letters.
std::string digestOf(const std::string& dir)
{
    erpdb_session* s = nullptr;
    if (erpdb_open(dir.c_str(), "KORTA", &s) != 0)
        return std::string("open failed: ") + erpdb_errmsg(nullptr);
    auto* db = static_cast<sqlite3*>(erpdb_native(s));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) || ':' || sum(NUMERO_SOLICITACAO * QUANTIDADE + "
                       "CODIGO_MATERIAL) || ':' || "
                       "sum(DATA) || ':' || group_concat(APROVADO, '') FROM "
                       "(SELECT * FROM korta_mat.SOLICITACAO_COMPRA ORDER BY NUMERO_SOLICITACAO)",
                       -1, &stmt, nullptr);
    // The text belongs to the statement, so it is copied into a string before the statement is
    // finalized.
    std::string out = sqlite3_step(stmt) == SQLITE_ROW
                          ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                          : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    erpdb_close(s);
    return out;
}

} // namespace

TEST(ErpdbScale, BuildsTheRequestedSizeDeterministically)
{
    testsupport::TempDir temp;
    erpdb_init_options o{};
    o.size = sizeof o;
    o.content = ERPDB_CONTENT_SCALE;
    o.scale_requests = 500;
    o.role_password = kRolePassword;
    o.role_password_iterations = kRolePasswordIterations;
    // Both builds get the same options, including this fixed day, so a differing digest points to
    // something in the build that is not reproducible.
    o.today = day(1, 7, 2024);
    ASSERT_EQ(erpdb_init(temp.file("a").c_str(), &o), 0) << erpdb_errmsg(nullptr);
    ASSERT_EQ(erpdb_init(temp.file("b").c_str(), &o), 0) << erpdb_errmsg(nullptr);
    EXPECT_EQ(digestOf(temp.file("a")), digestOf(temp.file("b")));

    erpdb_session* s = nullptr;
    ASSERT_EQ(erpdb_open(temp.file("a").c_str(), "DEMO", &s), 0) << erpdb_errmsg(nullptr);
    auto* db = static_cast<sqlite3*>(erpdb_native(s));
    // Returns -1 when there is no row. That includes SQL that does not compile: prepare then
    // leaves a null statement, step reports misuse and finalize ignores it.
    auto scalar = [db](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        const long long v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return v;
    };
    // The generated requests are recognised by numbers above 100000, and exactly the 500 asked for
    // in scale_requests must be there.
    EXPECT_EQ(
        scalar(
            "SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA WHERE NUMERO_SOLICITACAO > 100000"),
        500);
    // Generated batches have ids above 1000; 50 of them for 500 requests is one batch per ten
    // requests.
    EXPECT_EQ(
        scalar("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE > 1000"),
        50);
    // Size alone is not enough: the generated rows must also show several approval states,
    // purchase items and write-offs.
    EXPECT_GE(scalar("SELECT count(DISTINCT APROVADO) FROM korta_mat.SOLICITACAO_COMPRA WHERE "
                     "NUMERO_SOLICITACAO > 100000"),
              3);
    EXPECT_GE(scalar("SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA WHERE NUMERO_SOLICITACAO > "
                     "100000 AND ID_ITEM_COMPRA IS NOT NULL"),
              1);
    EXPECT_GE(scalar("SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA WHERE NUMERO_SOLICITACAO > "
                     "100000 AND DATA_BAIXA IS NOT NULL"),
              1);
    EXPECT_EQ(scalar("SELECT count(*) FROM pragma_foreign_key_check"), 0);
    erpdb_close(s);
}
