#pragma once
// The ODBC driver: runs the application's SQL on an ODBC connection, for a server that speaks
// the application's dialect itself (Oracle), so statements are sent as written.
//
// ":name" parameters become positional markers; every occurrence of a name takes the one value.
// A transaction is the connection's autocommit switched off: "in transaction" asks the
// connection, so a transaction the host opened on the same handle counts. Dates are bound and
// read as ODBC timestamps.
//
// Register once per process: db::odbc::registerOdbcDriver(); then Database("Data_Base",
// "ODBC") can adopt an SQLHDBC or open from its parameter list: "ODBC CONNECTION STRING", or
// "DSN" with "USER NAME" and "PASSWORD". The password is never kept or shown in an error.

#include "db/Driver.h"

#include <memory>
#include <string>

namespace db::odbc {

void registerOdbcDriver();

class OdbcConnection : public Connection {
public:
    ~OdbcConnection() override;

    // Connects with an ODBC connection string; throws DatabaseError (without the string).
    static std::unique_ptr<OdbcConnection> connect(const std::string& connectionString);
    // Wraps an SQLHDBC owned by someone else (never disconnected or freed here).
    static std::unique_ptr<OdbcConnection> adopt(void* hdbc);

private:
    OdbcConnection(void* env, void* hdbc, bool owned);

    std::unique_ptr<Statement> doPrepare(std::string_view sql) override;
    void doBegin() override;
    void doCommit() override;
    void doRollback() override;
    bool doInTransaction() const override;
    void* doNativeHandle() const override;
    bool doOwnsHandle() const override;
    void* doRelease() override;
    void endTransaction(bool commit);

    void* m_env;  // SQLHENV we allocated, or nullptr for an adopted handle
    void* m_hdbc; // SQLHDBC
    bool m_owned;
};

} // namespace db::odbc
