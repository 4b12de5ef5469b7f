/*
 * Converts SQLite values to C++ ones and back for the SQL functions, and registers those functions
 * on a session's connection. defineFunction stores the session's address as user data; on a call,
 * adapt wraps the raw arguments in Args, which reads that address back for the language settings
 * and the clock. Conversion errors are thrown as exceptions, and adapt turns them into the SQL
 * error.
 */
#include "Udf.h"

#include "Dates.h"
#include "Numbers.h"
#include "OraError.h"

#include <cmath>
#include <limits>

namespace erpdb {

bool Args::isNull(int i) const
{
    const int t = type(i);
    if (t == SQLITE_NULL)
        return true;
    // The length is asked for text alone, since sqlite3_value_bytes would first convert a number
    // to text.
    return t == SQLITE_TEXT && sqlite3_value_bytes(m_argv[i]) == 0;
}

std::optional<double> Args::number(int i) const
{
    if (isNull(i))
        return std::nullopt;
    switch (type(i)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(m_argv[i]));
    case SQLITE_FLOAT:
        return sqlite3_value_double(m_argv[i]);
    case SQLITE_TEXT:
        return numbers::parse(reinterpret_cast<const char*>(sqlite3_value_text(m_argv[i])),
                              session().nls, false);
    default:
        throw OraError(932, "inconsistent datatypes: expected NUMBER got BLOB");
    }
}

std::optional<long long> Args::integer(int i) const
{
    // Read directly to keep all 64 bits: through a double, 9007199254740993 would become
    // 9007199254740992.
    if (type(i) == SQLITE_INTEGER)
        return sqlite3_value_int64(m_argv[i]);
    const auto n = number(i);
    if (!n)
        return std::nullopt;
    // Beyond a 64-bit integer the conversion would be undefined.
    if (!(std::fabs(*n) < 9.2e18))
        throw OraError(1426, "numeric overflow");
    // NaN fails the negated comparison above as well, so the cast sees finite values within range.
    return static_cast<long long>(std::trunc(*n));
}

std::optional<std::string> Args::text(int i) const
{
    if (isNull(i))
        return std::nullopt;
    switch (type(i)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(m_argv[i]));
    case SQLITE_FLOAT:
        return numbers::canonical(sqlite3_value_double(m_argv[i]), session().nls);
    default:
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(m_argv[i])),
                           static_cast<std::size_t>(sqlite3_value_bytes(m_argv[i])));
    }
}

std::optional<double> Args::date(int i) const
{
    if (isNull(i))
        return std::nullopt;
    switch (type(i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(m_argv[i]);
    case SQLITE_TEXT: {
        // Dereferencing is fine here because isNull has already ruled out null and empty text.
        const std::string s = *text(i);
        return dates::parse(s, session().nls.dateFormat, session().nls, session().clock());
    }
    default:
        throw OraError(932, "inconsistent datatypes: expected DATE got BLOB");
    }
}

void Args::resultNumber(double v)
{
    // Below 9.0e15, just under 2^53, whole doubles are exact, so 5.0 goes back as the integer 5
    // and 2.5 as a float.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(m_ctx, static_cast<long long>(v));
    else
        sqlite3_result_double(m_ctx, v);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before returning, as s may be a temporary.
void Args::resultText(const std::string& s)
{
    if (s.empty())
        sqlite3_result_null(m_ctx);
    else
        sqlite3_result_text(m_ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void defineFunction(Session& session, const char* name, int argc, FunctionKind kind,
                    void (*fn)(sqlite3_context*, int, sqlite3_value**))
{
    int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    // SQLite may reuse the result of a deterministic function within a statement, so one that
    // reads tables or the clock must not carry this flag.
    if (kind == Pure)
        flags |= SQLITE_DETERMINISTIC;
    // SQLite keeps the bare pointer, so the session must stay at this address for as long as the
    // function can be called.
    const int rc = sqlite3_create_function_v2(session.db(), name, argc, flags, &session, fn,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register function ") + name + ": " +
                                 sqlite3_errmsg(session.db()));
}

} // namespace erpdb
