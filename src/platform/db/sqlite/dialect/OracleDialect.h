#pragma once
// Translates the application's Oracle SQL into SQLite SQL. The rewrites are syntactic; the
// only catalogue they read is the declared type of the columns (ColumnTypeLookup), from which
// the translator tells the Oracle type of expressions: DATE arithmetic, DATE <-> text
// conversions and the result columns' types (Translation::columns).
//
// The translator never guesses: a construct it does not handle raises DialectError naming it,
// rather than producing a statement that would run with another meaning. Comments (marker
// comments, program tags) and quoted identifiers pass through untouched; binds (":name",
// ":1") are kept as written.
//
// Functions the output may call, and who provides them on the connection:
//   - the sqlite driver (registerDialectFunctions): ora_concat (||), ora_number (CAST to
//     NUMBER), ora_varchar (CAST to VARCHAR2), ora_extract (EXTRACT), ora_replace (REPLACE,
//     whose '' replacement Oracle treats as "remove"), ora_divisor (every divisor: ORA-01476 on
//     zero), ora_scalar (the aggregate a scalar subquery runs through: ORA-01427 on a second
//     row), ora_date_diff and ora_date_add (date arithmetic to the second); NVL becomes
//     SQLite's coalesce, DECODE a CASE, MINUS EXCEPT, (+) LEFT JOIN, DATE
//     'YYYY-MM-DD' its day count;
//   - the ERP database's extension: ora_sysdate(), ora_user(), ora_nextval('SCHEMA.SEQ'),
//     ora_currval('SCHEMA.SEQ'), ora_set_role(role, password), ora_date_text(d) and
//     ora_text_date(t) (a DATE written or a text read in the session's date format, where
//     Oracle converts implicitly), Oracle's named built-ins (TRUNC,
//     TO_CHAR, TO_DATE, ADD_MONTHS, ...) and the dotted routines, called by their lower-case
//     quoted name ("korta.pkg_korta.get_empresa"()).
//
// Refused with an error that names them: ROWNUM, CONNECT BY, SELECT ... FOR UPDATE, TIMESTAMP
// and INTERVAL literals, and (ORA-00918) a column that a WITH query or a derived table defines
// twice and the outer query reads.
//
// A select item that is only SYSDATE, USER or seq.NEXTVAL keeps Oracle's column name
// ("SYSDATE"). A SetRole translation carries the fixed statement
// "SELECT ora_set_role(:ROLE, :PASSWORD)"; no error message ever contains its text.
//
// Thread-safety: an OracleDialect is immutable once built; translate() is const. It calls its
// lookups from the calling thread (catalogColumnTypes keeps a cache: one thread at a time).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace db::sqlite {

class DialectError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The Oracle type of a value, as far as the translator needs it.
enum class SqlType : std::uint8_t { Unknown, Number, Text, Date };

struct Translation
{
    enum class Kind {
        Statement, // one SQLite statement in statements[0]
        Block,     // BEGIN ... END;: statements run in order, all-or-nothing, same binds
        SetRole,   // SET ROLE <role> IDENTIFIED BY <password>: never cached, never logged
    };
    Kind kind = Kind::Statement;
    std::vector<std::string> statements;
    // Statement only: the Oracle type of each result column of a query, as far as it is known
    // (a DATE comes back as a day count, which only this tells from a number). Shorter than
    // the result when the select list has a * (the rest are Unknown).
    std::vector<SqlType> columns;
    std::string role;     // SetRole only
    std::string password; // SetRole only
};

class OracleDialect
{
public:
    // Tells whether a dotted name (lower case, e.g. "korta.pkg_korta.get_empresa") is a routine
    // of the connection rather than alias.column.
    using RoutineLookup = std::function<bool(std::string_view dottedLowerName)>;

    // The declared type of a column of a table or view ("korta_mat.solicitacao_lote" or
    // "solicitacao_lote", "data_solicitacao"; lower case, as written); Unknown when there is
    // no such column or table.
    using ColumnTypeLookup =
        std::function<SqlType(std::string_view table, std::string_view column)>;

    explicit OracleDialect(RoutineLookup isRoutine, ColumnTypeLookup columnType = {});

    // Throws DialectError with a message that names the construct it cannot translate.
    Translation translate(std::string_view oracleSql) const;

private:
    RoutineLookup m_isRoutine;
    ColumnTypeLookup m_columnType;
};

// The column types of a connection's schema (tables and views of every attached database),
// read once per table and kept until the lookup is dropped. The handle must outlive it.
OracleDialect::ColumnTypeLookup catalogColumnTypes(sqlite3* db);

// Oracle's type for a declared column type ("VARCHAR2(100)", "NUMBER(15,4)", "DATE").
SqlType typeOfDeclaration(std::string_view declared);

// Bounded LRU of translations keyed by SQL text. SetRole translations are never stored.
class TranslationCache
{
public:
    explicit TranslationCache(std::size_t capacity = 512);
    // nullptr when absent; a hit becomes the most recent entry.
    const Translation* find(std::string_view sql);
    // Stores and returns the entry. A SetRole translation (or any, with capacity 0) is not
    // stored: the returned reference is to a copy that the next insert or clear() replaces.
    const Translation& insert(std::string sql, Translation translation);
    void clear();
    std::size_t size() const;

private:
    std::size_t m_capacity;
    std::list<std::pair<std::string, Translation>> m_order; // most recent first
    std::unordered_map<std::string_view, std::list<std::pair<std::string, Translation>>::iterator>
        m_index;
    Translation m_unstored;
};

// Registers, on a connection, the helper functions that translated statements call.
// Returns SQLITE_OK or the engine's error code.
int registerDialectFunctions(sqlite3* db);

} // namespace db::sqlite
