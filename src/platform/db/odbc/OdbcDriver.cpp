#include "OdbcDriver.h"

#include "db/DatabaseError.h"
#include "db/Params.h"

#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <cstring>

namespace db::odbc {

namespace {

// The one place that turns the driver's diagnostics into a DatabaseError.
[[noreturn]] void raise(SQLSMALLINT type, SQLHANDLE handle, const std::string& context,
                        const std::string& sql)
{
    SQLCHAR state[6] = {0};
    SQLCHAR text[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::string message;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text,
                                              sizeof text, &length)))
        message = reinterpret_cast<const char*>(text);
    if (message.empty())
        message = context;
    throw DatabaseError(message, static_cast<int>(native), redactSecrets(sql));
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* context,
           const std::string& sql = {})
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        raise(type, handle, context, sql);
}

FieldType typeFromSql(SQLSMALLINT type, SQLSMALLINT scale)
{
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT: return FieldType::Integer;
    case SQL_NUMERIC:
    case SQL_DECIMAL: return scale == 0 ? FieldType::Integer : FieldType::Float;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return FieldType::Float;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return FieldType::Blob;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return FieldType::Text;
    default: return FieldType::Unknown;
    }
}

SQL_TIMESTAMP_STRUCT toTimestamp(double days)
{
    int y, mo, d, h, mi, s, ms;
    decodeDate(days, y, mo, d);
    decodeTime(days, h, mi, s, ms);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(y);
    ts.month = static_cast<SQLUSMALLINT>(mo);
    ts.day = static_cast<SQLUSMALLINT>(d);
    ts.hour = static_cast<SQLUSMALLINT>(h);
    ts.minute = static_cast<SQLUSMALLINT>(mi);
    ts.second = static_cast<SQLUSMALLINT>(s);
    ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
    return ts;
}

class OdbcStatement : public Statement {
public:
    OdbcStatement(SQLHSTMT stmt, std::string sql, std::vector<std::string> names,
                  std::vector<std::string> markerNames)
        : Statement(std::move(sql), std::move(names)), m_stmt(stmt),
          m_markerNames(std::move(markerNames)), m_values(m_markerNames.size())
    {
        SQLSMALLINT count = 0;
        SQLNumResultCols(m_stmt, &count);
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            SQLCHAR name[256] = {0};
            SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(m_stmt, i, name, sizeof name, &nameLength, &type, &size, &scale,
                           &nullable);
            m_columns.push_back({reinterpret_cast<const char*>(name), typeFromSql(type, scale)});
        }
        m_row.resize(m_columns.size());
    }

    ~OdbcStatement() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

private:
    struct Bound {
        Variant value;
        std::string text;
        Blob blob;
        SQLBIGINT integer = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT timestamp{};
        SQLLEN indicator = 0;
    };

    void doBind(std::string_view name, const Variant& value) override
    {
        for (std::size_t i = 0; i < m_markerNames.size(); ++i)
            if (sameName(m_markerNames[i], name))
                m_values[i].value = value;
    }

    void doClearBindings() override
    {
        for (auto& v : m_values)
            v.value = Variant();
    }

    void bindAll()
    {
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            Bound& b = m_values[i];
            const auto n = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc = SQL_SUCCESS;
            switch (b.value.type()) {
            case Variant::Type::Null:
                b.indicator = SQL_NULL_DATA;
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                      nullptr, 0, &b.indicator);
                break;
            case Variant::Type::Integer:
                b.integer = b.value.toInteger();
                b.indicator = 0;
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                      &b.integer, 0, &b.indicator);
                break;
            case Variant::Type::Float:
                b.real = b.value.toFloat();
                b.indicator = 0;
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                      &b.real, 0, &b.indicator);
                break;
            case Variant::Type::DateTime:
                b.timestamp = toTimestamp(b.value.toDateTime());
                b.indicator = sizeof b.timestamp;
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                      SQL_TYPE_TIMESTAMP, 23, 3, &b.timestamp, 0, &b.indicator);
                break;
            case Variant::Type::Text:
                b.text = b.value.toText();
                b.indicator = static_cast<SQLLEN>(b.text.size());
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      std::max<SQLULEN>(b.text.size(), 1), 0, b.text.data(),
                                      b.indicator, &b.indicator);
                break;
            case Variant::Type::Blob:
                b.blob = b.value.toBlob();
                b.indicator = static_cast<SQLLEN>(b.blob.size());
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                      std::max<SQLULEN>(b.blob.size(), 1), 0, b.blob.data(),
                                      b.indicator, &b.indicator);
                break;
            }
            check(rc, SQL_HANDLE_STMT, m_stmt, "Cannot bind a parameter", sql());
        }
    }

    bool doStep() override
    {
        if (!m_executed) {
            bindAll();
            check(SQLExecute(m_stmt), SQL_HANDLE_STMT, m_stmt, "Cannot run the statement", sql());
            m_executed = true;
            SQLLEN count = 0;
            SQLRowCount(m_stmt, &count);
            m_changes = m_columns.empty() ? std::max<SQLLEN>(count, 0) : 0;
        }
        if (m_columns.empty() || m_done)
            return false;
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA) {
            m_done = true;
            SQLCloseCursor(m_stmt);
            return false;
        }
        check(rc, SQL_HANDLE_STMT, m_stmt, "Cannot fetch a row", sql());
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            m_row[i] = fetchColumn(static_cast<SQLUSMALLINT>(i + 1), m_columns[i].type);
        return true;
    }

    Variant fetchColumn(SQLUSMALLINT column, FieldType type)
    {
        SQLLEN indicator = 0;
        switch (type) {
        case FieldType::Integer: {
            SQLBIGINT v = 0;
            check(SQLGetData(m_stmt, column, SQL_C_SBIGINT, &v, 0, &indicator), SQL_HANDLE_STMT,
                  m_stmt, "Cannot read a column", sql());
            return indicator == SQL_NULL_DATA ? Variant() : Variant(static_cast<long long>(v));
        }
        case FieldType::Float: {
            double v = 0;
            check(SQLGetData(m_stmt, column, SQL_C_DOUBLE, &v, 0, &indicator), SQL_HANDLE_STMT,
                  m_stmt, "Cannot read a column", sql());
            return indicator == SQL_NULL_DATA ? Variant() : Variant(v);
        }
        case FieldType::DateTime: {
            SQL_TIMESTAMP_STRUCT ts{};
            check(SQLGetData(m_stmt, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator),
                  SQL_HANDLE_STMT, m_stmt, "Cannot read a column", sql());
            if (indicator == SQL_NULL_DATA)
                return {};
            return Variant::fromDateTime(
                encodeDate(ts.year, ts.month, ts.day) +
                encodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000)));
        }
        case FieldType::Blob: return Variant(readLong(column, SQL_C_BINARY));
        default: {
            Blob bytes = readLong(column, SQL_C_CHAR);
            if (m_lastWasNull)
                return {};
            return Variant(std::string(bytes.begin(), bytes.end()));
        }
        }
    }

    // Reads a value of any length in pieces.
    Blob readLong(SQLUSMALLINT column, SQLSMALLINT cType)
    {
        Blob out;
        m_lastWasNull = false;
        char buffer[4096];
        const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(m_stmt, column, cType, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, m_stmt, "Cannot read a column", sql());
            if (indicator == SQL_NULL_DATA) {
                m_lastWasNull = true;
                return {};
            }
            std::size_t got = sizeof buffer - terminator;
            if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) < got)
                got = static_cast<std::size_t>(indicator);
            out.insert(out.end(), buffer, buffer + got);
            if (rc == SQL_SUCCESS)
                break;
        }
        return out;
    }

    void doReset() override
    {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_executed = false;
        m_done = false;
    }

    int doColumnCount() const override { return static_cast<int>(m_columns.size()); }
    ColumnInfo doColumn(int index) const override
    {
        return m_columns.at(static_cast<std::size_t>(index));
    }
    Variant doValue(int index) const override { return m_row.at(static_cast<std::size_t>(index)); }
    std::string_view doText(int index) const override
    {
        m_text = m_row.at(static_cast<std::size_t>(index)).toText();
        return m_text;
    }
    long long doRowsAffected() const override { return m_changes; }

    SQLHSTMT m_stmt;
    std::vector<std::string> m_markerNames; // name of each '?' in order
    std::vector<Bound> m_values;
    std::vector<ColumnInfo> m_columns;
    std::vector<Variant> m_row;
    mutable std::string m_text;
    bool m_executed = false;
    bool m_done = false;
    bool m_lastWasNull = false;
    long long m_changes = 0;
};

} // namespace

OdbcConnection::OdbcConnection(void* env, void* hdbc, bool owned)
    : Connection("ODBC"), m_env(env), m_hdbc(hdbc), m_owned(owned)
{
}

OdbcConnection::~OdbcConnection()
{
    if (!m_hdbc || !m_owned)
        return;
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
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DatabaseError("Cannot create an ODBC connection");
    }
    std::string text = connectionString;
    const SQLRETURN rc =
        SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr,
                         0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The connection string may carry a password: the error shows the driver's words only.
        SQLCHAR state[6] = {0}, message[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, 1, state, &native, message, sizeof message, &length);
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DatabaseError(std::string("Cannot connect through ODBC: ") +
                                reinterpret_cast<const char*>(message),
                            static_cast<int>(native));
    }
    return std::unique_ptr<OdbcConnection>(new OdbcConnection(env, hdbc, true));
}

std::unique_ptr<OdbcConnection> OdbcConnection::adopt(void* hdbc)
{
    if (!hdbc)
        throw DatabaseError("Cannot adopt a null ODBC handle");
    return std::unique_ptr<OdbcConnection>(new OdbcConnection(nullptr, hdbc, false));
}

std::unique_ptr<Statement> OdbcConnection::doPrepare(std::string_view sqlView)
{
    const std::string sql(sqlView);
    // ODBC knows only positional markers: each ":name" becomes '?', in order.
    std::string text;
    std::vector<std::string> markerNames;
    std::size_t from = 0;
    for (const auto& marker : scanParameterMarkers(sql)) {
        text.append(sql, from, marker.offset - from);
        text += '?';
        markerNames.emplace_back(marker.name);
        from = marker.offset + marker.length;
    }
    text.append(sql, from, std::string::npos);

    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &stmt), SQL_HANDLE_DBC, m_hdbc,
          "Cannot create a statement", sql);
    const SQLRETURN rc = SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        try {
            raise(SQL_HANDLE_STMT, stmt, "Cannot prepare the statement", sql);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw;
        }
    }
    return std::make_unique<OdbcStatement>(stmt, redactSecrets(sql), parseParameterNames(sql),
                                           std::move(markerNames));
}

void OdbcConnection::doBegin()
{
    check(SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, m_hdbc, "Cannot start a transaction");
}

void OdbcConnection::endTransaction(bool commit)
{
    check(SQLEndTran(SQL_HANDLE_DBC, m_hdbc, commit ? SQL_COMMIT : SQL_ROLLBACK), SQL_HANDLE_DBC,
          m_hdbc, commit ? "Cannot commit" : "Cannot roll back");
    check(SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
          SQL_HANDLE_DBC, m_hdbc, "Cannot end the transaction");
}

void OdbcConnection::doCommit() { endTransaction(true); }
void OdbcConnection::doRollback() { endTransaction(false); }

bool OdbcConnection::doInTransaction() const
{
    SQLULEN mode = SQL_AUTOCOMMIT_ON;
    if (!m_hdbc ||
        !SQL_SUCCEEDED(SQLGetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr)))
        return false;
    return mode == SQL_AUTOCOMMIT_OFF;
}

void* OdbcConnection::doNativeHandle() const { return m_hdbc; }
bool OdbcConnection::doOwnsHandle() const { return m_owned; }

void* OdbcConnection::doRelease()
{
    void* hdbc = m_hdbc;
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
        std::string connection = params.value("ODBC CONNECTION STRING");
        if (connection.empty()) {
            const std::string dsn = params.value("DSN");
            if (dsn.empty())
                throw DatabaseError(
                    "No ODBC data source: set ODBC CONNECTION STRING or DSN in the parameters");
            connection = "DSN=" + dsn + ";UID=" + params.value("USER NAME") +
                         ";PWD=" + params.value("PASSWORD") + ";";
        }
        return OdbcConnection::connect(connection);
    };
    factory.adopt = [](void* handle) -> std::unique_ptr<Connection> {
        return OdbcConnection::adopt(handle);
    };
    registerDriver("ODBC", std::move(factory));
}

} // namespace db::odbc
