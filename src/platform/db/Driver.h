#pragma once
// The engine side of the dataset layer: a connection on one native handle and its prepared
// statements. Database, Query and UpdateSql talk to drivers only through these classes.
//
// Public methods are non-virtual: they check their input and shape errors alike for every
// driver (a DatabaseError from the engine carries the statement's SQL, with SET ROLE's password
// redacted); the engine work is in the private do*() virtuals, which throw DatabaseError with the
// engine's message and code and leave the SQL to these methods.
//
// SQL given to a driver is the application's dialect (Oracle): the sqlite driver translates it,
// the ODBC driver passes it through. Parameters are ":name" or ":1"; names compare without
// regard to case and every occurrence of one name takes the same value.

#include "Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class FieldType { Unknown, Integer, Float, Text, DateTime, Blob };
const char* fieldTypeName(FieldType t);

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Unknown; // from the declared type; Unknown for expressions
};

class Statement {
public:
    virtual ~Statement() = default;

    // Parameter names as written (without ':'), first occurrence order, each name once.
    const std::vector<std::string>& parameterNames() const { return m_parameterNames; }

    // Binds a value to every occurrence of the parameter (case-insensitive); an unknown name is
    // ignored, so callers can bind a whole parameter list. Empty text binds as NULL ('' is NULL).
    void bind(std::string_view name, const Variant& value);
    void clearBindings() { doClearBindings(); }

    // Runs the statement (first call) or advances to the next row: true while a row is current.
    // A failure leaves the statement done; reset() runs it again.
    bool step();
    // Back to before the first step; bindings are kept.
    void reset() { doReset(); }

    int columnCount() const { return doColumnCount(); }
    ColumnInfo column(int index) const { return doColumn(index); }
    // Value of a column of the current row.
    Variant value(int index) const { return doValue(index); }
    // Text of a column of the current row, valid until the next step (fast path for fetching).
    std::string_view text(int index) const { return doText(index); }
    // Rows written by the last completed step of an INSERT, UPDATE or DELETE.
    long long rowsAffected() const { return doRowsAffected(); }

    // The SQL as the application wrote it (secrets redacted).
    const std::string& sql() const { return m_sql; }

protected:
    // `sql` as the application wrote it; secrets are redacted here.
    Statement(const std::string& sql, std::vector<std::string> parameterNames);

private:
    virtual void doBind(std::string_view name, const Variant& value) = 0;
    virtual void doClearBindings() = 0;
    virtual bool doStep() = 0;
    virtual void doReset() = 0;
    virtual int doColumnCount() const = 0;
    virtual ColumnInfo doColumn(int index) const = 0;
    virtual Variant doValue(int index) const = 0;
    virtual std::string_view doText(int index) const = 0;
    virtual long long doRowsAffected() const = 0;

    std::string m_sql;
    std::vector<std::string> m_parameterNames;
};

class Connection {
public:
    virtual ~Connection() = default;

    // Prepares one statement (an anonymous BEGIN ... END; block counts as one).
    // Throws DatabaseError with the engine's message and the SQL; on a released connection,
    // "The connection is closed".
    std::unique_ptr<Statement> prepare(std::string_view sql);
    // Prepares, binds nothing and runs to completion.
    void execute(std::string_view sql);

    void beginTransaction();  // throws if a transaction is already open
    void commit();            // throws if none is open
    void rollback();          // no-op when none is open

    // Savepoints inside the open transaction (outside one they throw "No transaction is
    // active"). The name is a plain identifier (letters, digits, '_'), else DatabaseError.
    // Releasing forgets the savepoint and keeps its work; an engine without RELEASE (Oracle)
    // keeps it until the transaction ends.
    void savepoint(std::string_view name);
    void rollbackToSavepoint(std::string_view name);
    void releaseSavepoint(std::string_view name);
    // Asks the engine, so a transaction opened by the host on the same handle counts.
    bool inTransaction() const { return doInTransaction(); }

    void* nativeHandle() const { return doNativeHandle(); }
    // False for an adopted handle: closing this connection leaves it open for its owner.
    bool ownsHandle() const { return doOwnsHandle(); }
    // Gives up an adopted or owned handle without closing it; the connection is unusable after.
    void* release() { return doRelease(); }

    const std::string& driverName() const { return m_driverName; }

protected:
    explicit Connection(std::string driverName) : m_driverName(std::move(driverName)) {}

private:
    virtual std::unique_ptr<Statement> doPrepare(std::string_view sql) = 0;
    virtual void doBegin() = 0;
    virtual void doCommit() = 0;
    virtual void doRollback() = 0;
    // Standard SQL by default; a name reaches these only once checked.
    virtual void doSavepoint(const std::string& name);
    virtual void doRollbackToSavepoint(const std::string& name);
    virtual void doReleaseSavepoint(const std::string& name);
    virtual bool doInTransaction() const = 0;
    virtual void* doNativeHandle() const = 0;
    virtual bool doOwnsHandle() const = 0;
    virtual void* doRelease() = 0;

    std::string m_driverName;
};

// A parameter list of NAME=VALUE lines, as connections take them.
class ParamList {
public:
    ParamList() = default;
    explicit ParamList(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
    // Splits on CR LF or LF.
    static ParamList fromText(std::string_view text);

    const std::vector<std::string>& lines() const { return m_lines; }
    // Value of the first line whose name matches (case-insensitive); empty when absent.
    std::string value(std::string_view name) const;
    bool contains(std::string_view name) const;

private:
    std::vector<std::string> m_lines;
};

// Drivers register a factory under their name ("SQLITE", "ODBC").
struct DriverFactory {
    // Opens a connection the driver owns, from a parameter list.
    std::function<std::unique_ptr<Connection>(const ParamList&)> open;
    // Wraps a native handle the caller keeps owning.
    std::function<std::unique_ptr<Connection>(void* handle)> adopt;
};
void registerDriver(std::string name, DriverFactory factory);
const DriverFactory& driver(std::string_view name); // throws DatabaseError when unknown

} // namespace db
