#include "Pg.h"

#include <cctype>

namespace erpdb::server {
namespace {

std::string field(const PGresult* r, int code)
{
    const char* v = PQresultErrorField(r, code);
    return v ? v : "";
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

[[noreturn]] void fail(const PGresult* r, PGconn* conn)
{
    if (r)
        throw PgError(oracleMessage(r), field(r, PG_DIAG_SQLSTATE));
    throw PgError(trimmed(PQerrorMessage(conn)), "");
}

} // namespace

std::string oracleMessage(const PGresult* r)
{
    const std::string state = field(r, PG_DIAG_SQLSTATE);
    const std::string primary = field(r, PG_DIAG_MESSAGE_PRIMARY);
    const std::string schema = upper(field(r, PG_DIAG_SCHEMA_NAME));
    const std::string table = upper(field(r, PG_DIAG_TABLE_NAME));
    const std::string column = upper(field(r, PG_DIAG_COLUMN_NAME));
    const std::string constraint = schema + "." + upper(field(r, PG_DIAG_CONSTRAINT_NAME));
    std::string oracle;
    if (primary.rfind("ORA-", 0) == 0)
        return primary; // a routine's own Oracle error
    if (state == "23505")
        oracle = "ORA-00001: unique constraint (" + constraint + ") violated";
    else if (state == "23502")
        oracle = "ORA-01400: cannot insert NULL into (\"" + schema + "\".\"" + table + "\".\"" +
                 column + "\")";
    else if (state == "23514")
        oracle = "ORA-02290: check constraint (" + constraint + ") violated";
    else if (state == "23503")
        oracle = primary.rfind("update or delete", 0) == 0
                     ? "ORA-02292: integrity constraint (" + constraint +
                           ") violated - child record found"
                     : "ORA-02291: integrity constraint (" + constraint +
                           ") violated - parent key not found";
    else if (state == "22001")
        oracle = "ORA-12899: value too large for column";
    else if (state == "22003")
        oracle = "ORA-01438: value larger than specified precision allowed for this column";
    else if (state == "42501")
        oracle = "ORA-01031: insufficient privileges";
    else if (state == "22012")
        oracle = "ORA-01476: divisor is equal to zero";
    else if (state == "21000")
        oracle = "ORA-01427: single-row subquery returns more than one row";
    else if (state == "55P03")
        oracle = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    else if (state == "40P01")
        oracle = "ORA-00060: deadlock detected while waiting for resource";
    if (oracle.empty())
        return primary.empty() ? trimmed(PQresultErrorMessage(r)) : primary;
    return oracle + "\n" + primary;
}

Connection::Connection(const std::string& conninfo)
{
    m_conn = PQconnectdb(conninfo.c_str());
    if (!m_conn)
        throw PgError("out of memory connecting to the server", "");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const std::string message = trimmed(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        m_conn = nullptr;
        throw PgError("cannot connect to the server: " + message, "08001");
    }
    // Our own notices (DROP ... IF EXISTS) are no news to the person running the tool.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
}

Connection::~Connection()
{
    if (m_conn)
        PQfinish(m_conn);
}

void Connection::execute(const std::string& sql)
{
    ResultPtr r(PQexec(m_conn, sql.c_str()));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(r.get(), m_conn);
}

Result Connection::query(const std::string& sql,
                         const std::vector<std::optional<std::string>>& params)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    ResultPtr r(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(r.get(), m_conn);
    return Result(r.release());
}

void Connection::copyIn(const std::string& copyStatement, const std::string& rows)
{
    ResultPtr start(PQexec(m_conn, copyStatement.c_str()));
    if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
        fail(start.get(), m_conn);
    if (PQputCopyData(m_conn, rows.data(), static_cast<int>(rows.size())) != 1 ||
        PQputCopyEnd(m_conn, nullptr) != 1)
        fail(nullptr, m_conn);
    ResultPtr end(PQgetResult(m_conn));
    const bool ok = end && PQresultStatus(end.get()) == PGRES_COMMAND_OK;
    if (!ok) {
        const std::string message =
            end ? oracleMessage(end.get()) : trimmed(PQerrorMessage(m_conn));
        const std::string state = end ? field(end.get(), PG_DIAG_SQLSTATE) : "";
        while (PGresult* rest = PQgetResult(m_conn))
            PQclear(rest);
        throw PgError(message, state);
    }
    while (PGresult* rest = PQgetResult(m_conn))
        PQclear(rest);
}

void copyEscape(std::string& out, std::string_view value)
{
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
}

std::string conninfoValue(std::string_view value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "'";
}

std::string quoteIdent(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

std::string quoteLit(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out.push_back('\'');
        out.push_back(c);
    }
    return out + "'";
}

} // namespace erpdb::server
