#pragma once
// The PostgreSQL driver: runs the application's Oracle SQL on a libpq connection to the ERP
// database on a server (PostgreSQL with orafce; see erpdb/server).
//
// Statements are made PostgreSQL's by PostgresDialect (named binds to $n, one per occurrence;
// SYSDATE, USER, NEXTVAL, MINUS, DELETE without FROM, owner.package.routine), prepared on the
// server once per connection and text and reused by every later prepare of the same SQL.
//
// Values: integers and exact numerics travel as their decimal text (no digit lost), dates and
// timestamps as ISO text, blobs as binary bytea; an empty text binds as NULL ('' is NULL).
// Results come in single-row mode, so a million-row list never sits whole in libpq's memory;
// a value is read from libpq's buffer without a heap allocation (a blob and a number too long
// for a double aside). Starting another statement while a result is being read first reads
// the rest of that result into memory, so both stay usable.
//
// Transactions: a statement that fails inside a transaction undoes only its own work (a
// savepoint around it), as on Oracle; the caller still commits or rolls back. "In
// transaction" asks the server, so a transaction the host opened on an adopted handle counts.
//
// Errors carry Oracle's code where the application reads one (see oracleMessage) as the
// native code, with the server's own text and the statement; a connection string never
// appears in a message.
//
// Register once per process: db::pq::registerPqDriver(); then Database("Data_Base",
// "POSTGRESQL") adopts a PGconn* or opens from its parameter list: "CONNINFO" (a libpq
// connection string), or "SERVER NAME", "DATABASE NAME", "USER NAME" and "PASSWORD".

#include "db/Driver.h"

#include <memory>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace db::pq {

void registerPqDriver();

// The text of a failed result in Oracle's words where the application depends on the code
// (ORA-00001, 01400, 02290, 02291, 02292, 12899, 01438, 01031, 01476, 01427, 00054, 00060),
// the server's own text on the next line; an error a routine raised as "ORA-nnnnn: ..." keeps
// its text. `oracleCode`, when given, receives the code's number (0 when none applies).
std::string oracleMessage(const pg_result* result, int* oracleCode = nullptr);

class PqConnection : public Connection
{
public:
    ~PqConnection() override;

    // Connects with a libpq connection string; throws DatabaseError (without the string).
    static std::unique_ptr<PqConnection> connect(const std::string& conninfo);
    // Wraps a PGconn* owned by someone else (never closed here).
    static std::unique_ptr<PqConnection> adopt(pg_conn* conn);

    pg_conn* handle() const { return m_conn; }
    // Asks the server to stop the statement running on this connection; callable from any
    // thread. The statement then fails with "ORA-01013: user requested cancel of current
    // operation".
    void cancel();
    // The PostgreSQL text an Oracle statement runs as; throws DatabaseError like prepare.
    std::string translate(std::string_view oracleSql);

    struct Private;

private:
    PqConnection(pg_conn* conn, bool owned);

    std::unique_ptr<Statement> doPrepare(std::string_view sql) override;
    void doBegin() override;
    void doCommit() override;
    void doRollback() override;
    void doSavepoint(const std::string& name) override;
    void doRollbackToSavepoint(const std::string& name) override;
    void doReleaseSavepoint(const std::string& name) override;
    bool doInTransaction() const override;
    void* doNativeHandle() const override;
    bool doOwnsHandle() const override;
    void* doRelease() override;

    pg_conn* m_conn;
    bool m_owned;
    std::shared_ptr<Private> d;
};

} // namespace db::pq
