#pragma once
// The SQLite driver: runs the application's Oracle SQL on a SQLite connection.
//
// Every statement goes through the Oracle dialect translator (cached per connection); a
// BEGIN ... END; block runs its statements in order under a savepoint, all or nothing;
// SET ROLE is run with its password bound, never cached, logged or echoed in an error.
// Connections have double-quoted string literals off (a misspelt "Name" fails instead of
// becoming a string), a busy timeout (a second session waits for a lock, then fails with a
// clear error), and the dialect's helper functions registered.
//
// Register once per process: db::sqlite::registerSqliteDriver(); then Database("Data_Base",
// "SQLITE") can adopt a sqlite3* or open from its parameter list.
//
// Opening from a parameter list: when a session opener is installed (the ERP database's, by
// the host or a test), it gets the list and returns a prepared handle; otherwise the value of
// "DATABASE NAME" (or "SERVER NAME") is opened as a plain SQLite file.

#include "db/Driver.h"

#include <functional>
#include <memory>
#include <string>

struct sqlite3;

namespace db::sqlite {

struct Translation;

void registerSqliteDriver();

struct SessionOpener {
    std::function<sqlite3*(const ParamList&)> open; // throws DatabaseError on failure
    std::function<void(sqlite3*)> close;
};
// Installs (or, with an empty opener, removes) the process-wide session opener.
void setSessionOpener(SessionOpener opener);

class SqliteConnection : public Connection {
public:
    ~SqliteConnection() override;

    // Opens a SQLite file this connection owns; throws DatabaseError.
    static std::unique_ptr<SqliteConnection> openFile(const std::string& path);
    // Wraps a handle owned by someone else (never closed here).
    static std::unique_ptr<SqliteConnection> adopt(sqlite3* handle);
    // Takes ownership of a handle that `closer` closes (a session opener's).
    static std::unique_ptr<SqliteConnection> own(sqlite3* handle,
                                                 std::function<void(sqlite3*)> closer);

    sqlite3* handle() const { return m_db; }
    // Milliseconds a statement waits for another session's lock before failing.
    void setBusyTimeout(int milliseconds);
    // Re-reads the routine registry (SQL functions with dotted names) and drops cached
    // translations; call after registering routines on the handle.
    void refreshRoutines();
    // The SQLite text a statement runs as (several lines for a block); throws like prepare.
    std::string translate(std::string_view oracleSql);
    // Whether the statement is a SET ROLE, which carries a password; throws like prepare.
    bool setsRole(std::string_view oracleSql);

private:
    SqliteConnection(sqlite3* handle, bool owned, std::function<void(sqlite3*)> closer);
    // The cached translation, or a fresh one in `uncached` (SET ROLE is never cached).
    const Translation& lookUp(std::string_view oracleSql, Translation& uncached);

    std::unique_ptr<Statement> doPrepare(std::string_view sql) override;
    void doBegin() override;
    void doCommit() override;
    void doRollback() override;
    void doReleaseSavepoint(const std::string& name) override;
    bool doInTransaction() const override;
    void* doNativeHandle() const override;
    bool doOwnsHandle() const override;
    void* doRelease() override;

    struct Private;
    sqlite3* m_db;
    bool m_owned;
    std::function<void(sqlite3*)> m_closer;
    std::unique_ptr<Private> d;
};

} // namespace db::sqlite
