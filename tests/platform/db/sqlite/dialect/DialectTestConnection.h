#pragma once
// A SQLite connection for the translator's tests: in memory, double-quoted strings off (as
// the driver sets it), the dialect's helper functions registered, and small stand-ins for
// what the ERP database's extension provides (ora_sysdate, ora_user, sequences, routines).

#include "db/sqlite/dialect/OracleDialect.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dialect_test {

// One result cell: nullopt for NULL, otherwise the value as SQLite prints it.
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

class TestConnection
{
public:
    // The server clock the stand-in ora_sysdate() returns: 29/02/2024 13:45:30 as a day count.
    static constexpr double kSysdate = 45351.0 + (13 * 3600 + 45 * 60 + 30) / 86400.0;
    static constexpr const char* kUser = "KORTA_TESTE";

    TestConnection();
    ~TestConnection();
    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs SQLite text; fails the test with the engine's message on error.
    void exec(const std::string& sql);

    // Translates Oracle text (one statement) and runs it, returning its rows; throws
    // std::runtime_error with the engine's message (and the SQLite text) on failure.
    std::vector<Row> query(const std::string& oracleSql);
    std::vector<std::string> columnNames(const std::string& oracleSql);

    // Translates Oracle text with this connection's routines.
    db::sqlite::Translation translate(const std::string& oracleSql) const;

    // Registers a routine under a dotted name (as the ERP database registers its packages).
    void addRoutine(const std::string& dottedName,
                    void (*fn)(sqlite3_context*, int, sqlite3_value**), void* userData = nullptr);

    // Attaches the six schema databases and creates the application's tables (schema.sql),
    // with stand-ins for the ERP database's functions that the statements call.
    void loadApplicationSchema(const std::vector<std::string>& routines);

private:
    sqlite3* m_db = nullptr;
    std::vector<std::string> m_routines;
    std::map<std::string, long long> m_sequences;
};

} // namespace dialect_test
