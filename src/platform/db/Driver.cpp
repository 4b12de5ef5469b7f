/*
 * Wraps each driver's engine calls in shared checks and error handling, and keeps the registry
 * that finds a driver by name. A public call validates its input or the transaction state, hands
 * over to the driver's virtual method, and, when preparing, binding or stepping fails, adds the
 * redacted SQL to the error. Savepoints and execute() run through prepare(), so their statements
 * get the same treatment. A driver has to be registered before driver() can return it.
 */
#include "Driver.h"

#include "Ascii.h"
#include "DatabaseError.h"
#include "Params.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace db {

namespace {

// A DatabaseError of the engine, now carrying the statement it came from.
[[noreturn]] void rethrowWithSql(const DatabaseError& error, const std::string& redactedSql)
{
    // An error that already names its statement keeps it, so the SQL closest to the failure is the
    // one reported.
    if (!error.sql().empty())
        throw error;
    throw DatabaseError(error.message(), error.nativeCode(), redactedSql);
}

// The name is joined into the SQL text, so only ASCII letters, digits and '_' pass, with no digit
// first: "sp_1" is accepted, while "1sp", "a b" and an empty name throw.
std::string checkedSavepointName(std::string_view name)
{
    const bool valid = !name.empty() && !(name.front() >= '0' && name.front() <= '9') &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_';
                       });
    if (!valid)
        throw DatabaseError("Invalid savepoint name '" + std::string(name) + "'");
    return std::string(name);
}

std::map<std::string, DriverFactory>& drivers()
{
    // Built on first use, so a driver that registers during static initialization already finds
    // the map constructed.
    static std::map<std::string, DriverFactory> registry;
    return registry;
}

} // namespace

const char* fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown:
        return "unknown";
    case FieldType::Integer:
        return "integer";
    case FieldType::Float:
        return "float";
    case FieldType::Text:
        return "text";
    case FieldType::DateTime:
        return "date";
    case FieldType::Blob:
        return "blob";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

Statement::Statement(const std::string& sql, std::vector<std::string> parameterNames)
    : m_sql(redactSecrets(sql)), m_parameterNames(std::move(parameterNames))
{
}

void Statement::bind(std::string_view name, const Variant& value)
{
    // The colon is optional: ":id" and "id" bind the same parameter.
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    for (const auto& known : m_parameterNames) {
        // The driver receives the name as spelled in the statement, not as the caller wrote it.
        // Names are listed once each, so the first match ends the search.
        if (sameName(known, name)) {
            // Oracle treats the empty string as NULL.
            try {
                if (value.type() == Variant::Type::Text && value.toText().empty())
                    doBind(known, Variant());
                else
                    doBind(known, value);
            } catch (const DatabaseError& e) {
                rethrowWithSql(e, m_sql);
            }
            return;
        }
    }
}

bool Statement::step()
{
    try {
        return doStep();
    } catch (const DatabaseError& e) {
        rethrowWithSql(e, m_sql);
    }
}

std::unique_ptr<Statement> Connection::prepare(std::string_view sql)
{
    // This error does not pass through rethrowWithSql(), so the SQL is redacted here before it
    // goes in.
    if (!nativeHandle())
        throw DatabaseError("The connection is closed", 0, redactSecrets(std::string(sql)));
    try {
        return doPrepare(sql);
    } catch (const DatabaseError& e) {
        rethrowWithSql(e, redactSecrets(std::string(sql)));
    }
}

void Connection::execute(std::string_view sql)
{
    auto statement = prepare(sql);
    // Rows are discarded, but stepping goes on until none is left, so a statement that returns
    // rows also runs to its end.
    while (statement->step()) {
    }
}

void Connection::beginTransaction()
{
    if (inTransaction())
        throw DatabaseError("A transaction is already active");
    doBegin();
}

void Connection::commit()
{
    if (!inTransaction())
        throw DatabaseError("No transaction is active");
    doCommit();
}

void Connection::rollback()
{
    // Doing nothing without a transaction lets cleanup code call this after a commit.
    if (inTransaction())
        doRollback();
}

void Connection::savepoint(std::string_view name)
{
    // The name is checked before the transaction state, so a bad name is reported as such even
    // when no transaction is open.
    const std::string checked = checkedSavepointName(name);
    if (!inTransaction())
        throw DatabaseError("No transaction is active");
    doSavepoint(checked);
}

void Connection::rollbackToSavepoint(std::string_view name)
{
    const std::string checked = checkedSavepointName(name);
    if (!inTransaction())
        throw DatabaseError("No transaction is active");
    doRollbackToSavepoint(checked);
}

void Connection::releaseSavepoint(std::string_view name)
{
    const std::string checked = checkedSavepointName(name);
    if (!inTransaction())
        throw DatabaseError("No transaction is active");
    doReleaseSavepoint(checked);
}

void Connection::doSavepoint(const std::string& name)
{
    execute("SAVEPOINT " + name);
}

void Connection::doRollbackToSavepoint(const std::string& name)
{
    execute("ROLLBACK TO SAVEPOINT " + name);
}

void Connection::doReleaseSavepoint(const std::string& /*name*/)
{
    // Oracle has no RELEASE: a savepoint lives until the transaction ends.
}

// Blank lines inside the text are kept, but a final line break adds no empty line:
// "A=1\r\n\r\nB=2\n" gives "A=1", "" and "B=2".
ParamList ParamList::fromText(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return ParamList(std::move(lines));
}

// The first '=' separates name and value, so "X=a=b" yields "a=b". Lines without '=' are skipped.
// An empty result can also mean a line such as "X="; contains() tells the two apart.
std::string ParamList::value(std::string_view name) const
{
    for (const auto& line : m_lines) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && sameName(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return {};
}

bool ParamList::contains(std::string_view name) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
        const auto eq = line.find('=');
        return eq != std::string::npos && sameName(std::string_view(line).substr(0, eq), name);
    });
}

void registerDriver(std::string name, DriverFactory factory)
{
    // Registering a name again replaces its factory, and names differing only in case share one
    // entry.
    drivers()[toUpperAscii(name)] = std::move(factory);
}

const DriverFactory& driver(std::string_view name)
{
    auto it = drivers().find(toUpperAscii(name));
    if (it == drivers().end())
        throw DatabaseError("Database driver '" + std::string(name) + "' is not available");
    // Map entries do not move, so the reference stays valid while other drivers are registered.
    return it->second;
}

namespace {

// The next word of `sql` from `pos`, upper-cased, skipping blanks and comments; empty at the end.
// `pos` ends after the word.
std::string nextWord(const std::string& sql, std::size_t& pos)
{
    const std::size_t n = sql.size();
    while (pos < n) {
        const char c = sql[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
        } else if (c == '-' && pos + 1 < n && sql[pos + 1] == '-') {
            const auto end = sql.find('\n', pos);
            pos = end == std::string::npos ? n : end + 1;
        } else if (c == '/' && pos + 1 < n && sql[pos + 1] == '*') {
            const auto end = sql.find("*/", pos + 2);
            pos = end == std::string::npos ? n : end + 2;
        } else {
            break;
        }
    }
    const std::size_t start = pos;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    while (pos < n && (std::isalnum(static_cast<unsigned char>(sql[pos])) || sql[pos] == '_'))
        ++pos;
    // Without this step a symbol would give an empty word, which redactSecrets() takes as the end
    // of the text, and a password further on would stay visible.
    if (pos == start && pos < n)
        ++pos; // a symbol is a word of its own
    return toUpperAscii(sql.substr(start, pos - start));
}

} // namespace

std::string redactSecrets(const std::string& sql)
{
    // Whatever comes after IDENTIFIED BY (SET ROLE, and any statement that sets a password) is
    // a password, however the words are spaced or commented.
    std::size_t pos = 0;
    std::string previous;
    for (std::string word = nextWord(sql, pos); !word.empty(); word = nextWord(sql, pos)) {
        if (word == "BY" && previous == "IDENTIFIED")
            return sql.substr(0, pos) + " ***";
        previous = std::move(word);
    }
    return sql;
}

} // namespace db
