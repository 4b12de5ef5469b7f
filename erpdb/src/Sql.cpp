/*
 * Wraps SQLite's statements and values so that handles are released by destructors and engine
 * errors become exceptions. A statement comes either from the cache, which keeps ownership of the
 * handle, or from a one-off prepare, whose handle the Statement finalizes itself; the m_cached
 * flag tells the two apart. Callers bind, step and read columns, while Value carries data out of
 * the engine and back in as a bound parameter or a function's result. Statements taken from a
 * cache must be gone before the cache is cleared or destroyed, because their destructors still
 * touch the handle.
 */
#include "Sql.h"

#include "OraError.h"

namespace erpdb {

std::string engineMessage(sqlite3* db)
{
    // The low byte of an extended code is its primary code, so every variety of SQLITE_AUTH
    // matches: 279 & 0xff is 23.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_AUTH)
        return OraError(1031, "insufficient privileges").what();
    return sqlite3_errmsg(db);
}

Value Value::fromSqlite(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        std::string s(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                      static_cast<std::size_t>(sqlite3_value_bytes(v)));
        // An empty string becomes null, as in Oracle, so code working with Value never receives an
        // empty text from the engine.
        return s.empty() ? Value() : Value(std::move(s));
    }
    case SQLITE_BLOB: {
        Value out;
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
        out.m_v = std::vector<std::uint8_t>(p, p + sqlite3_value_bytes(v));
        return out;
    }
    default:
        return Value();
    }
}

// The alternatives are tried in turn, and the last branch stands for the empty variant, which is
// null. SQLITE_TRANSIENT makes SQLite take its own copy, so this Value may go away before the
// statement runs.
void Value::bindTo(sqlite3_stmt* stmt, int index) const
{
    if (const auto* i = std::get_if<long long>(&m_v))
        sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&m_v))
        sqlite3_bind_double(stmt, index, *d);
    else if (const auto* s = std::get_if<std::string>(&m_v))
        sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&m_v))
        sqlite3_bind_blob(stmt, index, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

void Value::resultTo(sqlite3_context* ctx) const
{
    if (const auto* i = std::get_if<long long>(&m_v))
        sqlite3_result_int64(ctx, *i);
    else if (const auto* d = std::get_if<double>(&m_v))
        sqlite3_result_double(ctx, *d);
    else if (const auto* s = std::get_if<std::string>(&m_v))
        sqlite3_result_text(ctx, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&m_v))
        sqlite3_result_blob(ctx, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, bool cached)
    : m_db(db), m_stmt(stmt), m_cached(cached)
{
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_cached(other.m_cached)
{
    // The emptied handle makes the other object's destructor return at once; otherwise both would
    // reset or finalize the same statement.
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (m_cached) {
        // A cached handle goes back ready for its next user. The reset ends a run left halfway,
        // and the bindings are cleared separately because a reset keeps them.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

namespace {
void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        throw SqlError(engineMessage(db));
}
} // namespace

Statement& Statement::bindNull(int index)
{
    check(m_db, sqlite3_bind_null(m_stmt, index));
    return *this;
}

Statement& Statement::bind(int index, long long value)
{
    check(m_db, sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(m_db, sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view value)
{
    check(m_db, sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindBlob(int index, const void* data, std::size_t size)
{
    check(m_db, sqlite3_bind_blob(m_stmt, index, data, static_cast<int>(size), SQLITE_TRANSIENT));
    return *this;
}

// Passes an engine value on with its type unchanged, without going through Value, so an empty text
// stays an empty text here.
Statement& Statement::bind(int index, sqlite3_value* value)
{
    check(m_db, sqlite3_bind_value(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, const Value& value)
{
    value.bindTo(m_stmt, index);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is copied before the reset, as later calls on the connection can replace its
    // last error. The reset leaves the statement usable after the exception.
    const std::string message = engineMessage(m_db);
    sqlite3_reset(m_stmt);
    throw SqlError(message);
}

void Statement::run()
{
    while (step()) {
    }
    // Ready to be bound and run again.
    sqlite3_reset(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

long long Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::number(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its size, because the fetch may convert the column and
    // sqlite3_column_bytes then counts the converted form. A null column gives an empty string;
    // isNull tells the two apart.
    const auto* p = sqlite3_column_text(m_stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
             : std::string();
}

sqlite3_value* Statement::value(int column) const
{
    return sqlite3_column_value(m_stmt, column);
}

StatementCache::~StatementCache()
{
    clear();
}

void StatementCache::clear()
{
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
}

// The exact SQL text is the key, so a difference in spacing makes another entry. A kept handle is
// reused unless it is in the middle of a run, as when a function called by a query prepares the
// same text again; resetting it then would break the outer run.
Statement StatementCache::prepare(std::string_view sql)
{
    const std::string key(sql);
    auto it = m_statements.find(key);
    if (it != m_statements.end() && !sqlite3_stmt_busy(it->second))
        return Statement(m_db, it->second, true);
    sqlite3_stmt* stmt = nullptr;
    // False when the text has an entry that is busy. The new handle then stays out of the map and
    // is finalized by its Statement, while the entry keeps the first one.
    const bool keep = it == m_statements.end();
    // The persistent flag tells SQLite that the statement will be held for long, so it avoids
    // spending its small lookaside memory on it.
    const int rc = sqlite3_prepare_v3(m_db, key.c_str(), static_cast<int>(key.size()),
                                      keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw SqlError(engineMessage(m_db));
    }
    if (keep) {
        m_statements.emplace(key, stmt);
        return Statement(m_db, stmt, true);
    }
    return Statement(m_db, stmt, false);
}

void execute(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // A refusal by the authorizer is checked first so that it reads the same here as from a
        // prepared statement. The text is copied into the string before sqlite3_free releases it.
        std::string message = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_AUTH
                                  ? engineMessage(db)
                              : error ? error
                                      : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw SqlError(message);
    }
}

Statement prepareOnce(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw SqlError(engineMessage(db));
    }
    return Statement(db, stmt, false);
}

// Doubling the quotes inside keeps the name a single token: a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// The same doubling for apostrophes: it's becomes 'it''s'. An empty text gives two apostrophes,
// which SQLite reads as an empty string and not as null.
std::string quoteLiteral(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

} // namespace erpdb
