#pragma once
// What the ODBC connection and its statements share: text in the wide calls, the driver's
// diagnostics turned into a DatabaseError, and the statement itself behind a factory.

#include "db/Driver.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db::odbc::detail {

using Wide = std::basic_string<SQLWCHAR>;

Wide toWide(std::string_view text);
std::string fromWide(const SQLWCHAR* text, std::size_t units);
// Appends `units` UTF-16 code units as UTF-8 (a lone surrogate as U+FFFD).
void appendUtf8(std::string& out, const SQLWCHAR* text, std::size_t units);

struct Diagnostic
{
    std::string state;
    std::string message;
    int native = 0;
};

// The first diagnostic record of the handle; empty when there is none.
Diagnostic diagnostic(SQLSMALLINT type, SQLHANDLE handle);

// The one place that turns the driver's diagnostics into a DatabaseError. `hdbc`, when given,
// is asked whether the session is still there.
[[noreturn]] void raise(SQLSMALLINT type, SQLHANDLE handle, const std::string& context,
                        const std::string& sql, SQLHDBC hdbc = SQL_NULL_HDBC);
// Throws a DatabaseError from the handle's diagnostics when `rc` is a failure (SQL_NO_DATA is
// not one). `hdbc`, when given, is asked whether the session is still there.
void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* context,
           const std::string& sql = {}, SQLHDBC hdbc = SQL_NULL_HDBC);

// Prepares `text` (the caller's `sql` with each ":name" turned into '?', `markerNames` in
// order) and describes its result columns.
std::unique_ptr<Statement> prepareStatement(SQLHDBC hdbc, const std::string& sql,
                                            const std::string& text,
                                            std::vector<std::string> markerNames, bool blockReads);

} // namespace db::odbc::detail
