/*
 * Gives each database test its own private installation and the means to fill and query it. An
 * empty template is built once per process, and SetUp copies its files into the test's directory,
 * opens a session as TESTE and takes the role. Statements go through erpdb_exec, while queries
 * read from the session's native SQLite handle; a null session argument stands for the fixture's
 * main one. The given functions insert rows by joining SQL text, so strings passed to them must
 * not contain a single quote. TearDown closes whatever sessions are still open.
 */
#include "ErpdbFixture.h"

#include "Dates.h"
#include "RawSqlite.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

namespace erpdbtest {
namespace fs = std::filesystem;

namespace {

// Builds the template on the first call and returns the same directory afterwards, so the cost of
// erpdb_init is paid once. If building throws, call_once leaves the flag unset and the next call
// tries again. The static holder keeps the directory until the process ends.
const std::string& templateDir()
{
    static std::unique_ptr<testsupport::TempDir> holder;
    static std::once_flag once;
    static std::string dir;
    std::call_once(once, [] {
        holder = std::make_unique<testsupport::TempDir>();
        dir = holder->file("template");
        // The user list has no length, so its end is marked by the null pointer.
        const char* users[] = {"TESTE", "OUTRO", nullptr};
        erpdb_init_options options{};
        options.size = sizeof options;
        options.content = ERPDB_CONTENT_EMPTY;
        options.role_password = kRolePassword;
        options.role_password_iterations = kRolePasswordIterations;
        options.users = users;
        if (erpdb_init(dir.c_str(), &options) != 0)
            throw std::runtime_error(std::string("template database: ") + erpdb_errmsg(nullptr));
    });
    return dir;
}

} // namespace

// Reads or changes a database file directly, without a session of the library. A file that cannot
// be opened is recorded as a test failure and gives an empty result.
std::vector<std::string> onFile(const std::string& dir, const std::string& sql,
                                const std::string& file)
{
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    // Without the create flag a wrong file name is an error instead of a new, empty database.
    if (sqlite3_open_v2((fs::path(dir) / file).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << " in " << dir;
    } else {
        // A session of the test may hold a lock on the file, so wait up to five seconds instead of
        // failing at once.
        sqlite3_busy_timeout(db, 5000);
        out = testsupport::rows(db, sql);
    }
    // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return out;
}

// Dates are day numbers with the time as a fraction: 10:00 is 600 of 1440 minutes, about 0.4167.
// Arguments come in the order day, month, year, the reverse of daysFromCivil.
double day(int d, int m, int y, int hour, int minute)
{
    return static_cast<double>(erpdb::dates::daysFromCivil(y, m, d)) +
           (hour * 60 + minute) / 1440.0;
}

// 17 significant digits bring a double back unchanged when SQLite parses it. std::to_string would
// stop at six decimals and shift a time of day slightly, which breaks comparisons for equality.
std::string sqlNumber(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void ErpdbTest::SetUp()
{
    m_dir = m_temp.file("erp");
    fs::create_directories(m_dir);
    // The copy takes the files directly inside the template, so the directory has to exist first.
    // Changes made by a test stay in its own copy.
    for (const auto& entry : fs::directory_iterator(templateDir()))
        fs::copy_file(entry.path(), fs::path(m_dir) / entry.path().filename());
    ASSERT_EQ(erpdb_open(m_dir.c_str(), "TESTE", &m_session), 0) << erpdb_errmsg(nullptr);
    ASSERT_EQ(erpdb_set_role(m_session, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(m_session);
}

void ErpdbTest::TearDown()
{
    // Sessions that a test opened and did not close itself are closed here, before the main one.
    for (auto* s : m_extra)
        erpdb_close(s);
    m_extra.clear();
    erpdb_close(m_session);
    m_session = nullptr;
}

sqlite3* ErpdbTest::db(erpdb_session* s) const
{
    return static_cast<sqlite3*>(erpdb_native(s ? s : m_session));
}

// Opens a further session on the same installation, for tests with several users or connections.
// It uses EXPECT because ASSERT cannot be used in a function that returns a value, so the result
// may be null after a failure.
erpdb_session* ErpdbTest::openSession(const char* user)
{
    erpdb_session* s = nullptr;
    EXPECT_EQ(erpdb_open(m_dir.c_str(), user, &s), 0) << erpdb_errmsg(nullptr);
    if (s) {
        // Registered before the role is set, so that TearDown closes it even if that step fails.
        m_extra.push_back(s);
        EXPECT_EQ(erpdb_set_role(s, "KORTA_USER", kRolePassword), 0) << erpdb_errmsg(s);
    }
    return s;
}

void ErpdbTest::closeSession(erpdb_session* s)
{
    // Removing it from the list keeps TearDown from closing it a second time. Pass only sessions
    // from openSession; the main one would still be closed again by TearDown.
    std::erase(m_extra, s);
    erpdb_close(s);
}

// The ASSERT leaves only this function, so the calling test carries on after a failed statement.
void ErpdbTest::exec(const std::string& sql, erpdb_session* s)
{
    erpdb_session* target = s ? s : m_session;
    ASSERT_EQ(erpdb_exec(target, sql.c_str()), 0) << erpdb_errmsg(target) << "\nin: " << sql;
}

// For statements that must fail: returns the message of the session that ran them. An unexpected
// success is recorded as a failure and gives an empty text.
std::string ErpdbTest::errorOf(const std::string& sql, erpdb_session* s)
{
    erpdb_session* target = s ? s : m_session;
    const int rc = erpdb_exec(target, sql.c_str());
    EXPECT_NE(rc, 0) << "expected a failure of: " << sql;
    return rc ? erpdb_errmsg(target) : "";
}

// Reads the first column of the first row as type, text and number at once; further rows are not
// looked at. A query without rows is no error and returns the cell as constructed.
Cell ErpdbTest::cell(const std::string& sql, erpdb_session* s)
{
    Cell out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db(s), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db(s)) << "\nin: " << sql;
        return out;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // The type is read first because sqlite3_column_text may convert the value, after which
        // the reported type is undefined. Taking the length from sqlite3_column_bytes keeps text
        // with embedded zero bytes whole.
        out.type = sqlite3_column_type(stmt, 0);
        if (const auto* t = sqlite3_column_text(stmt, 0))
            out.text.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, 0));
        out.number = sqlite3_column_double(stmt, 0);
    } else if (rc != SQLITE_DONE) {
        ADD_FAILURE() << sqlite3_errmsg(db(s)) << "\nin: " << sql;
    }
    sqlite3_finalize(stmt);
    return out;
}

std::optional<std::string> ErpdbTest::text(const std::string& sql, erpdb_session* s)
{
    const Cell c = cell(sql, s);
    if (c.isNull())
        return std::nullopt;
    return c.text;
}

std::optional<double> ErpdbTest::number(const std::string& sql, erpdb_session* s)
{
    const Cell c = cell(sql, s);
    if (c.isNull())
        return std::nullopt;
    // SQLite would turn a text such as 12abc into 12 without complaint, so the stored type is
    // checked as well.
    EXPECT_TRUE(c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT)
        << "not a number: " << c.text << "\nin: " << sql;
    return c.number;
}

// Returns the values as text, with SQL NULL shown as <null> so that it differs from an empty text.
// Rows read before an error are still returned, next to the recorded failure.
std::vector<std::vector<std::string>> ErpdbTest::rows(const std::string& sql, erpdb_session* s)
{
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db(s), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db(s)) << "\nin: " << sql;
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* t = sqlite3_column_text(stmt, c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>");
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << sqlite3_errmsg(db(s)) << "\nin: " << sql;
    sqlite3_finalize(stmt);
    return out;
}

void ErpdbTest::givenCompany(int code, const std::string& name)
{
    exec("INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (" +
         std::to_string(code) + ", '" + name + "')");
}

void ErpdbTest::givenBranch(int company, int branch)
{
    // No column list is given, so the values rely on the table having just these two columns in
    // this order.
    exec("INSERT INTO korta_fis.FILIAL VALUES (" + std::to_string(company) + ", " +
         std::to_string(branch) + ")");
}

void ErpdbTest::givenCostObject(int code, int active)
{
    exec("INSERT INTO korta_ger.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (" +
         std::to_string(code) + ", 'OBJETO " + std::to_string(code) + "', " +
         std::to_string(active) + ")");
}

// An empty username and a cost object of 0 are stored as NULL, which gives an employee without a
// login or without a cost object.
void ErpdbTest::givenEmployee(int code, const std::string& username, int costObject)
{
    exec("INSERT INTO korta_rh.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
         "CODIGO_OBJETO_CUSTO) "
         "VALUES (" +
         std::to_string(code) + ", 'FUNCIONARIO " + std::to_string(code) + "', " +
         (username.empty() ? "NULL" : "'" + username + "'") + ", " +
         (costObject ? std::to_string(costObject) : "NULL") + ")");
}

void ErpdbTest::givenWarehouse(int code, int company, int costObject, int active)
{
    exec("INSERT INTO korta_mat.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, "
         "CODIGO_OBJETO_CUSTO, ATIVO) VALUES (" +
         std::to_string(code) + ", 'ALMOX " + std::to_string(code) + "', " +
         std::to_string(company) + ", " + (costObject ? std::to_string(costObject) : "NULL") +
         ", " + std::to_string(active) + ")");
}

void ErpdbTest::givenGroup(int family, int group, int active)
{
    // A family may hold several groups, so it is created only when it does not exist yet. The
    // group itself is a plain insert.
    exec("INSERT OR IGNORE INTO korta_mat.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (" +
         std::to_string(family) + ", 'FAMILIA " + std::to_string(family) + "')");
    exec("INSERT INTO korta_mat.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES (" +
         std::to_string(family) + ", " + std::to_string(group) + ", 'GRUPO " +
         std::to_string(family) + "." + std::to_string(group) + "', " + std::to_string(active) +
         ")");
}

void ErpdbTest::givenMaterial(int code, int family, int group, int warehouse,
                              const std::string& unit)
{
    exec("INSERT OR IGNORE INTO korta_mat.UNIDADE_MEDIDA VALUES ('" + unit + "', 'UNIDADE " + unit +
         "')");
    // An existing group is left as it is. A test can therefore create an inactive group with
    // givenGroup first and then put a material into it.
    if (!number("SELECT 1 FROM korta_mat.GRUPO WHERE CODIGO_FAMILIA = " + std::to_string(family) +
                " AND CODIGO_GRUPO = " + std::to_string(group)))
        givenGroup(family, group);
    exec("INSERT INTO korta_mat.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, "
         "CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO) VALUES (" +
         std::to_string(code) + ", 'MATERIAL " + std::to_string(code) + "', " +
         std::to_string(family) + ", " + std::to_string(group) + ", '" + unit + "', " +
         (warehouse ? std::to_string(warehouse) : "NULL") + ")");
}

// Only links material and warehouse; quantities enter through givenMovement.
void ErpdbTest::givenStock(int material, int warehouse)
{
    exec("INSERT INTO korta_mat.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (" +
         std::to_string(material) + ", " + std::to_string(warehouse) + ")");
}

// Ids come from a counter in the fixture, so callers need not choose them. An absent unit price is
// stored as NULL, which is different from a price of 0.
void ErpdbTest::givenMovement(int material, int warehouse, int company, double when, char kind,
                              double quantity, std::optional<double> unitPrice)
{
    exec("INSERT INTO korta_mat.MOVIMENTO_ESTOQUE (ID_MOVIMENTO_ESTOQUE, CODIGO_EMPRESA, "
         "CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA, TIPO_MOVIMENTO, QUANTIDADE, VALOR_UNITARIO) "
         "VALUES (" +
         std::to_string(++m_movement) + ", " + std::to_string(company) + ", " +
         std::to_string(warehouse) + ", " + std::to_string(material) + ", " + sqlNumber(when) +
         ", '" + std::string(1, kind) + "', " + sqlNumber(quantity) + ", " +
         (unitPrice ? sqlNumber(*unitPrice) : "NULL") + ")");
}

void ErpdbTest::givenBatch(int id, int company, double date, const std::string& description)
{
    exec("INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, "
         "DATA_SOLICITACAO, DESCRICAO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(company) + ", " + sqlNumber(date) + ", '" +
         description + "')");
}

// The year comes from the date, so a request of 15 May 2024 gets 2024. The batch also decides the
// origin: 0 stores NULL and P, a single request, and any other number stores that batch and L. An
// empty approval and a warehouse of 0 become NULL.
void ErpdbTest::givenRequest(int number, int company, int material, double date, double quantity,
                             const std::string& approved, int batch, int warehouse)
{
    exec("INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
         "ID_SOLICITACAO_LOTE, ORIGEM, CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE, "
         "APROVADO, CODIGO_ALMOXARIFADO) VALUES (" +
         std::to_string(erpdb::dates::decompose(date).year) + ", " + std::to_string(number) + ", " +
         (batch ? std::to_string(batch) : "NULL") + ", '" + (batch ? "L" : "P") + "', " +
         std::to_string(company) + ", " + sqlNumber(date) + ", " + std::to_string(material) + ", " +
         sqlNumber(quantity) + ", " + (approved.empty() ? "NULL" : "'" + approved + "'") + ", " +
         (warehouse ? std::to_string(warehouse) : "NULL") + ")");
}

// The year belongs to the order's key and is passed separately, not derived from the issue date.
void ErpdbTest::givenOrder(int year, int number, int company, double issued, char situation)
{
    exec("INSERT INTO korta_mat.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
         "CODIGO_EMPRESA, "
         "DATA_EMISSAO, SITUACAO) VALUES (" +
         std::to_string(year) + ", " + std::to_string(number) + ", " + std::to_string(company) +
         ", " + sqlNumber(issued) + ", '" + std::string(1, situation) + "')");
}

// Year and number name the order the item belongs to, so use the values given to givenOrder.
void ErpdbTest::givenOrderItem(int id, int year, int number, int material, double quantity,
                               double received, double price)
{
    exec("INSERT INTO korta_mat.ITEM_ORDEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, "
         "NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO) "
         "VALUES (" +
         std::to_string(id) + ", " + std::to_string(year) + ", " + std::to_string(number) + ", " +
         std::to_string(material) + ", " + sqlNumber(quantity) + ", " + sqlNumber(received) + ", " +
         sqlNumber(price) + ")");
}

void ErpdbTest::givenServiceOrder(int id, int company, const std::string& description)
{
    // The opening date is the same fixed day number for all service orders, so tests should not
    // depend on it.
    exec("INSERT INTO korta_man.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, CODIGO_EMPRESA, "
         "DATA_ABERTURA, DESCRICAO_ORDEM_SERVICO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(company) + ", 45000, '" + description + "')");
}

// The parent is the id of another account, not its code, and 0 stores NULL for an account at the
// top. The description is built from the code.
void ErpdbTest::givenAccount(int id, int company, int code, int parent, int costCentre)
{
    exec("INSERT INTO korta_fis.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
         "DESCRICAO, CODIGO_CONTA_CONTABIL_PAI, POSSUI_CENTRO_CUSTO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(company) + ", " + std::to_string(code) +
         ", 'CONTA " + std::to_string(code) + "', " + (parent ? std::to_string(parent) : "NULL") +
         ", " + std::to_string(costCentre) + ")");
}

} // namespace erpdbtest
