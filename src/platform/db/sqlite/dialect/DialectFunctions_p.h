#pragma once
// Helpers around the dialect's translations that need the engine; private to the sqlite
// driver and its tests.

#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

// Runs the statements of a Block translation in order under one savepoint, so the block is
// all or nothing, as an anonymous PL/SQL block is in Oracle: on the first failure the earlier
// statements of the block are undone (the caller's own transaction is left as it was) and the
// engine's error code is returned with its message in *error. `bindParameters` is called once
// per prepared statement to bind its parameters (by name: every statement sees the same
// binds) and returns SQLITE_OK or an error code. Rows a statement returns are stepped over.
int runBlock(sqlite3* db, const std::vector<std::string>& statements,
             const std::function<int(sqlite3_stmt*)>& bindParameters, std::string* error);

// Oracle's text of a number: 33, 1.5, .5, -.25 (no trailing zeros, no leading 0 before the
// point), as || and implicit conversions print it.
std::string oracleNumberText(double value);

} // namespace db::sqlite
