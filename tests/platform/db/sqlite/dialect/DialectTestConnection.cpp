/*
 * Opens an in-memory SQLite database, registers C callbacks for the functions that translated SQL
 * calls, and runs Oracle text against it. A query goes through translate(), is prepared and
 * stepped, and comes back as text cells; exec() skips translation and takes SQLite text directly.
 * The routine list feeds the translator's name lookup, and the sequence map is shared with the
 * sequence callbacks through a pointer given at registration. Tables and routines must exist
 * before the statement that uses them is translated.
 */
#include "DialectTestConnection.h"

#include "DialectTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dialect_test {

namespace {

void sysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_double(ctx, TestConnection::kSysdate);
}

void user(sqlite3_context* ctx, int, sqlite3_value**)
{
    // SQLITE_STATIC tells SQLite not to copy the text, which is valid because kUser is a string
    // literal that lives as long as the program.
    sqlite3_result_text(ctx, TestConnection::kUser, -1, SQLITE_STATIC);
}

// Sequences live outside any transaction, as Oracle's do: a plain counter per name.
void nextval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* sequences = static_cast<std::map<std::string, long long>*>(sqlite3_user_data(ctx));
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // operator[] creates a missing counter at 0 and the increment comes first, so a new sequence
    // starts at 1.
    sqlite3_result_int64(ctx, ++(*sequences)[name ? name : ""]);
}

void currval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* sequences = static_cast<std::map<std::string, long long>*>(sqlite3_user_data(ctx));
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // Uses find() rather than operator[], so that asking for the current value does not create the
    // sequence. A name that nextval has not touched gives the error.
    const auto it = sequences->find(name ? name : "");
    if (it == sequences->end())
        sqlite3_result_error(ctx, "ORA-08002: sequência ainda não definida nesta sessão", -1);
    else
        sqlite3_result_int64(ctx, it->second);
}

// Stand-in for a routine or Oracle built-in whose result these tests do not look at.
void zero(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, 0);
}

void listStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite returns the same zero-filled block for each row of a group. It holds only a pointer,
    // since a std::string cannot live in raw zeroed memory without being constructed.
    auto** acc = static_cast<std::string**>(sqlite3_aggregate_context(ctx, sizeof(std::string*)));
    if (!acc)
        return;
    if (!*acc)
        *acc = new std::string;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // NULL values are skipped and add no comma, so 'a', NULL, 'b' gives "a,b".
    if (!text)
        return;
    if (!(*acc)->empty())
        (*acc)->push_back(',');
    (*acc)->append(text);
}

void listFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the existing block without allocating one. With no input rows there is none,
    // and the result is NULL.
    auto** acc = static_cast<std::string**>(sqlite3_aggregate_context(ctx, 0));
    if (acc && *acc) {
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the string is
        // deleted on the next line.
        sqlite3_result_text(ctx, (*acc)->c_str(), -1, SQLITE_TRANSIENT);
        delete *acc;
    } else {
        sqlite3_result_null(ctx);
    }
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TestConnection::TestConnection()
{
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory database");
    // With double-quoted strings off, an unknown "name" is an error instead of quietly becoming a
    // text literal, so a wrongly quoted identifier cannot pass.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (db::sqlite::registerDialectFunctions(m_db) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    sqlite3_create_function_v2(m_db, "ora_sysdate", 0, SQLITE_UTF8, nullptr, sysdate, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_user", 0, SQLITE_UTF8, nullptr, user, nullptr, nullptr,
                               nullptr);
    // The callbacks keep the address of this object's map, so the object must stay in place while
    // the connection is open.
    sqlite3_create_function_v2(m_db, "ora_nextval", 1, SQLITE_UTF8, &m_sequences, nextval, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_currval", 1, SQLITE_UTF8, &m_sequences, currval, nullptr,
                               nullptr, nullptr);
    // dual must hold exactly one row, or each SELECT ... FROM dual would return a different number
    // of rows.
    exec("CREATE TABLE dual (dummy TEXT); INSERT INTO dual VALUES ('X');");
}

TestConnection::~TestConnection()
{
    sqlite3_close(m_db);
}

void TestConnection::exec(const std::string& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before it is freed, because the assertion below still prints it.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    // A failed ASSERT returns from exec() only; the calling test is marked as failed but carries
    // on.
    ASSERT_EQ(rc, SQLITE_OK) << text << "\nin: " << sql;
}

db::sqlite::Translation TestConnection::translate(const std::string& oracleSql) const
{
    // A dialect is built for each call, so it sees the routines and tables added since the last
    // one. The lookup holds its own copy of the list.
    const auto routines = m_routines;
    // Column types from the tables this connection has, as the driver reads them.
    db::sqlite::OracleDialect dialect(
        [routines](std::string_view name) {
            return std::find(routines.begin(), routines.end(), name) != routines.end();
        },
        db::sqlite::catalogColumnTypes(m_db));
    return dialect.translate(oracleSql);
}

std::vector<Row> TestConnection::query(const std::string& oracleSql)
{
    const auto t = translate(oracleSql);
    // Blocks translate to several statements and go through runBlock instead.
    if (t.statements.size() != 1)
        throw std::runtime_error("not a single statement: " + oracleSql);
    const std::string& sql = t.statements.front();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + "\nin: " + sql);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // The type is read before the text, because sqlite3_column_text may convert the value
            // and leave its type undefined.
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        }
        rows.push_back(std::move(row));
    }
    // Copied before finalize, since later calls on the connection can replace the message. rc
    // still tells a normal end from a failed step.
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(message + "\nin: " + sql);
    return rows;
}

std::vector<std::string> TestConnection::columnNames(const std::string& oracleSql)
{
    const auto t = translate(oracleSql);
    sqlite3_stmt* stmt = nullptr;
    // The statement is prepared but never stepped, so no rows are read and a NEXTVAL in it does
    // not advance.
    if (sqlite3_prepare_v2(m_db, t.statements.at(0).c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    std::vector<std::string> names;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        names.emplace_back(sqlite3_column_name(stmt, i));
    sqlite3_finalize(stmt);
    return names;
}

void TestConnection::addRoutine(const std::string& dottedName,
                                void (*fn)(sqlite3_context*, int, sqlite3_value**), void* userData)
{
    // The argument count of -1 accepts any number. If registration fails, the ASSERT returns
    // before the name is added, so the translator does not learn a routine that SQLite lacks.
    ASSERT_EQ(sqlite3_create_function_v2(m_db, dottedName.c_str(), -1, SQLITE_UTF8, userData, fn,
                                         nullptr, nullptr, nullptr),
              SQLITE_OK);
    m_routines.push_back(dottedName);
}

void TestConnection::loadApplicationSchema(const std::vector<std::string>& routines)
{
    exec("DROP TABLE dual;");
    // Each ATTACH of ':memory:' opens a separate database, which lets names qualified by schema
    // resolve.
    for (const char* schema :
         {"korta", "korta_fis", "korta_mat", "korta_rh", "korta_man", "korta_ger"})
        exec(std::string("ATTACH DATABASE ':memory:' AS ") + schema + ";");
    exec(readFile(dataFile("schema.sql")));
    for (const auto& name : routines)
        addRoutine(name, zero);
    for (const char* builtin : {"trunc", "to_char", "to_date", "add_months", "last_day", "rpad",
                                "chr", "ora_date_text", "ora_text_date"})
        sqlite3_create_function_v2(m_db, builtin, -1, SQLITE_UTF8, nullptr, zero, nullptr, nullptr,
                                   nullptr);
    // An aggregate passes its step and final callbacks in place of the plain function.
    sqlite3_create_function_v2(m_db, "wm_concat", 1, SQLITE_UTF8, nullptr, nullptr, listStep,
                               listFinal, nullptr);
}

} // namespace dialect_test
