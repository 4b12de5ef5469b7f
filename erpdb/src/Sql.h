#pragma once
// Thin RAII helpers over the SQLite C API for the ERP database's own statements. Every failure
// throws SqlError with the engine's message, so the routines built on them report the
// database's own words.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace erpdb {

class SqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value copied out of the engine (sqlite3_value is only valid during a call).
class Value
{
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(long long v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(std::string v) : m_v(std::move(v)) {}
    static Value fromSqlite(sqlite3_value* v);

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    void bindTo(sqlite3_stmt* stmt, int index) const;
    void resultTo(sqlite3_context* ctx) const;

private:
    std::variant<std::monostate, long long, double, std::string, std::vector<std::uint8_t>> m_v;
};

class Statement
{
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool cached);
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Statement& bindNull(int index);
    Statement& bind(int index, long long value);
    Statement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value)
    {
        return bind(index, std::string_view(value));
    }
    Statement& bindBlob(int index, const void* data, std::size_t size);
    Statement& bind(int index, sqlite3_value* value);
    Statement& bind(int index, const Value& value);

    // True while a row is available; false when done. Throws on error.
    bool step();
    // Runs to the end, ignoring rows, and resets the statement for another run.
    void run();

    bool isNull(int column) const;
    long long integer(int column) const;
    double number(int column) const;
    std::string text(int column) const;
    sqlite3_value* value(int column) const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    bool m_cached;
};

// Prepared statements kept for the life of a connection; a statement in use (a routine that
// calls itself through SQL) gets a fresh one instead.
class StatementCache
{
public:
    explicit StatementCache(sqlite3* db) : m_db(db) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();

    Statement prepare(std::string_view sql);
    void clear();

private:
    sqlite3* m_db;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

// The connection's last error; a statement the authorizer refused is Oracle's ORA-01031.
std::string engineMessage(sqlite3* db);

// Runs one or more statements without results; throws SqlError with the engine's message.
void execute(sqlite3* db, const std::string& sql);

// Prepares a statement that is finalized when the returned object goes away.
Statement prepareOnce(sqlite3* db, std::string_view sql);

// Double-quoted identifier.
std::string quoteIdentifier(std::string_view name);
// Single-quoted literal.
std::string quoteLiteral(std::string_view text);

} // namespace erpdb
