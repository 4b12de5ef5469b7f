/*
 * Opens or adopts an ODBC connection and runs the library's transactions on it. A registered
 * factory builds or takes a connection string, or wraps a handle the host already holds; the
 * constructor then records the handle's autocommit mode and whether it can read row blocks.
 * Preparing turns named markers into positional ones and hands both texts to the statement code.
 * Beginning a transaction turns autocommit off, and ending one puts the recorded mode back, always
 * after SQLEndTran, because turning autocommit on commits whatever is still open.
 */
#include "OdbcDriver.h"

#include "OdbcSupport_p.h"

#include "db/DatabaseError.h"
#include "db/Params.h"

#include <utility>

namespace db::odbc {

using namespace detail;

namespace {

// Bound row blocks need a driver that can read one value of a block again in pieces.
bool readsBlocks(SQLHDBC hdbc)
{
    // Stays 0 if the query fails; the caller then reads row by row, which needs none of these
    // extensions.
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfo(hdbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
        return false;
    const SQLUINTEGER needed = SQL_GD_BLOCK | SQL_GD_BOUND | SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER;
    // All four bits must be present: a driver offering only some of them cannot go back to a
    // single bound value in the middle of a block.
    return (extensions & needed) == needed;
}

} // namespace

std::string connectionStringValue(std::string_view value)
{
    // A bare ';' would end the field early and a leading '{' would start a quoted one. An empty
    // value counts as plain, and the size test keeps front() and back() off it.
    const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain)
        return std::string(value);
    // Only '}' is doubled, since it alone can end the quoted form: a;b} becomes {a;b}}}.
    std::string out = "{";
    for (const char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    out += '}';
    return out;
}

OdbcConnection::OdbcConnection(void* env, void* hdbc, bool owned)
    : Connection("ODBC"), m_env(env), m_hdbc(hdbc), m_owned(owned)
{
    // Must run while the handle is connected and before any transaction of the library, as this is
    // the mode endTransaction and doRelease restore.
    m_foundAutocommit = autocommit();
    m_blockReads = readsBlocks(m_hdbc);
}

OdbcConnection::~OdbcConnection()
{
    if (!m_hdbc || !m_owned)
        return;
    // Children go before parents: ODBC refuses to free a connection still connected, or an
    // environment that still has a connection.
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

std::unique_ptr<OdbcConnection> OdbcConnection::connect(const std::string& connectionString)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw DatabaseError("Cannot start the ODBC environment");
    // The version must be declared before a connection handle is allocated from the environment,
    // otherwise that allocation fails.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DatabaseError("Cannot create an ODBC connection");
    }
    Wide text = toWide(connectionString);
    const SQLRETURN rc = SQLDriverConnectW(hdbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT);
    std::fill(text.begin(), text.end(), SQLWCHAR(0));
    if (!SQL_SUCCEEDED(rc)) {
        // The connection string may carry a password: the error shows the driver's words only.
        const Diagnostic d = diagnostic(SQL_HANDLE_DBC, hdbc);
        // The diagnostic was copied out first, because freeing the handle discards its records.
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DatabaseError("Cannot connect through ODBC: " + d.message, d.native);
    }
    // The constructor is private, so make_unique cannot reach it. From here the object frees both
    // handles.
    return std::unique_ptr<OdbcConnection>(new OdbcConnection(env, hdbc, true));
}

std::unique_ptr<OdbcConnection> OdbcConnection::adopt(void* hdbc)
{
    if (!hdbc)
        throw DatabaseError("Cannot adopt a null ODBC handle");
    // With no environment and m_owned false, the destructor leaves the handle connected and
    // allocated.
    return std::unique_ptr<OdbcConnection>(new OdbcConnection(nullptr, hdbc, false));
}

std::unique_ptr<Statement> OdbcConnection::doPrepare(std::string_view sqlView)
{
    const std::string sql(sqlView);
    // ODBC knows only positional markers: each ":name" becomes '?', in order.
    std::string text;
    // One entry per '?', repeats included: "a = :x or b = :x" becomes "a = ? or b = ?" with the
    // names x, x.
    std::vector<std::string> markerNames;
    std::size_t from = 0;
    for (const auto& marker : scanParameterMarkers(sql)) {
        text.append(sql, from, marker.offset - from);
        text += '?';
        markerNames.emplace_back(marker.name);
        from = marker.offset + marker.length;
    }
    // Copies what follows the last marker, or the whole statement when there is none.
    text.append(sql, from, std::string::npos);

    return detail::prepareStatement(m_hdbc, sql, text, std::move(markerNames), m_blockReads);
}

bool OdbcConnection::autocommit() const
{
    // Initialised at full width, so a driver that writes only 32 bits leaves no garbage in the
    // rest.
    SQLULEN mode = SQL_AUTOCOMMIT_ON;
    if (!m_hdbc ||
        !SQL_SUCCEEDED(SQLGetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr)))
        return true;
    return mode == SQL_AUTOCOMMIT_ON;
}

void OdbcConnection::setAutocommit(bool on, const char* context)
{
    // ODBC takes integer attributes in the pointer argument itself, hence the casts below.
    const auto mode = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    check(SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(mode)), 0),
          SQL_HANDLE_DBC, m_hdbc, context);
}

void OdbcConnection::doBegin()
{
    // In manual-commit mode every statement is already inside a transaction.
    if (autocommit())
        setAutocommit(false, "Cannot start a transaction");
    // Reached only if the switch succeeded, since setAutocommit throws on failure.
    m_inTransaction = true;
}

void OdbcConnection::endTransaction(bool commit)
{
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    if (!SQL_SUCCEEDED(rc) && commit)
        raise(SQL_HANDLE_DBC, m_hdbc, "Cannot commit", {},
              m_hdbc); // still open: the caller rolls back
    // A failed rollback (a lost connection) leaves nothing that could still be committed.
    m_inTransaction = false;
    if (!SQL_SUCCEEDED(rc))
        raise(SQL_HANDLE_DBC, m_hdbc, "Cannot roll back", {}, m_hdbc);
    // A connection found in autocommit is switched back on here; one found in manual mode already
    // matches and is left alone.
    if (autocommit() != m_foundAutocommit)
        setAutocommit(m_foundAutocommit, "Cannot end the transaction");
}

void OdbcConnection::doCommit()
{
    endTransaction(true);
}
void OdbcConnection::doRollback()
{
    endTransaction(false);
}

bool OdbcConnection::doInTransaction() const
{
    if (!m_hdbc)
        return false;
    // The host switching an autocommit handle to manual mode opens its own transaction.
    return m_inTransaction || (m_foundAutocommit && !autocommit());
}

void* OdbcConnection::doNativeHandle() const
{
    return m_hdbc;
}
bool OdbcConnection::doOwnsHandle() const
{
    return m_owned;
}

void* OdbcConnection::doRelease()
{
    void* hdbc = m_hdbc;
    if (hdbc && !m_owned && m_inTransaction) {
        // The owner gets the session as it lent it: the library's unfinished work is undone.
        SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_ROLLBACK);
        // Comes after the rollback: switching autocommit on first would commit the unfinished work
        // instead.
        if (autocommit() != m_foundAutocommit) {
            const auto mode = m_foundAutocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
            SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(mode)), 0);
        }
    }
    m_inTransaction = false;
    // With the handle gone the destructor does nothing, and a second release returns null.
    m_hdbc = nullptr;
    if (m_owned && m_env) {
        // The caller now owns the connection; the environment must outlive it, so it stays.
        m_env = nullptr;
    }
    m_owned = false;
    return hdbc;
}

void registerOdbcDriver()
{
    DriverFactory factory;
    factory.open = [](const ParamList& params) -> std::unique_ptr<Connection> {
        // A full connection string wins: DSN, USER NAME and PASSWORD are then not read at all.
        std::string connection = params.value("ODBC CONNECTION STRING");
        if (connection.empty()) {
            const std::string dsn = params.value("DSN");
            if (dsn.empty())
                throw DatabaseError(
                    "No ODBC data source: set ODBC CONNECTION STRING or DSN in the parameters");
            // Each value is quoted separately, so a password p;1 travels as PWD={p;1}; and cannot
            // spill into another field.
            connection = "DSN=" + connectionStringValue(dsn) +
                         ";UID=" + connectionStringValue(params.value("USER NAME")) +
                         ";PWD=" + connectionStringValue(params.value("PASSWORD")) + ";";
        }
        auto opened = OdbcConnection::connect(connection);
        std::fill(connection.begin(), connection.end(), '\0');
        return opened;
    };
    factory.adopt = [](void* handle) -> std::unique_ptr<Connection> {
        return OdbcConnection::adopt(handle);
    };
    registerDriver("ODBC", std::move(factory));
}

} // namespace db::odbc
