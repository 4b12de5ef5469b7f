#pragma once
// The SQLite connection's statement and what the two share; private to the driver.

#include "db/Driver.h"
#include "db/sqlite/dialect/OracleDialect.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

// The one place that turns the engine's state into a DatabaseError. The application's SQL is
// attached (and redacted) by Connection and Statement; `sql` is only for the driver's own.
[[noreturn]] void raise(sqlite3* db, int rc, const char* sql = "");

class SqliteStatement;

// The statements of one connection, so that a write can first read every result still being
// read to its end.
class OpenResults
{
public:
    void add(SqliteStatement* statement) { m_statements.push_back(statement); }
    void remove(SqliteStatement* statement)
    {
        m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement),
                           m_statements.end());
    }
    void finishAll(const SqliteStatement* writer);

private:
    std::vector<SqliteStatement*> m_statements;
};

// One prepared SQLite statement of a translation (a block has several) and its parameters.
struct StatementPiece
{
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::pair<std::string, int>> params; // upper-case name, index
};

// The statement over the prepared pieces, which it finalizes from now on. `sql` is what errors
// show. A SET ROLE gets its role and password bound here, never kept as text.
std::unique_ptr<Statement> makeStatement(sqlite3* db, std::shared_ptr<OpenResults> open,
                                         const std::string& sql, const Translation& translation,
                                         std::vector<StatementPiece> pieces,
                                         std::vector<std::string> names);

} // namespace db::sqlite
