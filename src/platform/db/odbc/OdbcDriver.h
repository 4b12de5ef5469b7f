#pragma once
// The ODBC driver: runs the application's SQL on an ODBC connection, for a server that speaks
// the application's dialect itself (Oracle), so statements are sent as written.
//
// ":name" parameters become positional markers; every occurrence of a name takes the one value.
// Values travel in the forms server drivers accept: text as UTF-16 (the wide calls, so accents
// never depend on the client's code page), integers as 32-bit integers when they fit and as
// exact decimal text otherwise, whole days as dates and other date-times as timestamps (so a
// date column compares as a date and its index stays usable). Exact numerics are read as text:
// a value keeps its digits and its fraction whatever scale the driver describes (an integer
// that fits 64 bits, a number of up to 15 significant digits as a float, a longer one as its
// decimal text). Long text and blobs are read in pieces.
//
// Transactions: beginTransaction switches the connection's autocommit off; the end of the
// transaction leaves the connection in the mode it had when it was opened or adopted (a host
// working in manual-commit mode keeps it). "In transaction" is true while the library's
// transaction is open, or while the host has switched an adopted autocommit handle to manual
// mode (the host's own transaction counts). Releasing an adopted handle rolls back a
// transaction of the library left open and restores the mode it was adopted in. A statement
// that fails inside a transaction leaves it open: the caller commits or rolls back; a lost
// connection fails with "The connection to the database was lost: ..." and never crashes.
//
// Register once per process: db::odbc::registerOdbcDriver(); then Database("Data_Base",
// "ODBC") can adopt an SQLHDBC or open from its parameter list: "ODBC CONNECTION STRING", or
// "DSN" with "USER NAME" and "PASSWORD". The password is never kept or shown in an error.

#include "db/Driver.h"

#include <memory>
#include <string>
#include <string_view>

namespace db::odbc {

void registerOdbcDriver();

// A value written the ODBC way for a connection string: in braces, with '}' doubled, when it
// holds ';', '{', '}' or leading or trailing blanks; as it is otherwise.
std::string connectionStringValue(std::string_view value);

class OdbcConnection : public Connection
{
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
    void setAutocommit(bool on, const char* context);
    bool autocommit() const;

    void* m_env;  // SQLHENV we allocated, or nullptr for an adopted handle
    void* m_hdbc; // SQLHDBC
    bool m_owned;
    bool m_foundAutocommit = true; // the mode the connection had when opened or adopted
    bool m_inTransaction = false;  // the library's own transaction is open
    bool m_blockReads = false;     // the driver reads bound columns of a row block
};

} // namespace db::odbc
