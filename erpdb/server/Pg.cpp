/*
 * Runs statements over one libpq connection and turns failures into PgError, with the SQLSTATE
 * where the server gave one. Connection holds the PGconn from constructor to destructor, and
 * results sit in a ResultPtr, so a throw still frees them. execute and query run, check the
 * status, then call fail or keep the rows. copyIn goes through start, data, end and draining, in
 * that order, before the connection can take another command. The quoting functions at the end
 * prepare text for connection strings, COPY rows and DDL.
 */
#include "Pg.h"

#include "db/pq/PqDriver.h"

#include <cctype>

namespace erpdb::server {
namespace {

std::string field(const PGresult* r, int code)
{
    const char* v = PQresultErrorField(r, code);
    return v ? v : "";
}

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// A null result means libpq has no server answer to report, as after a lost connection, so the
// text comes from the connection and the SQLSTATE stays empty. The caller still owns r; its
// ResultPtr frees it as the exception unwinds.
[[noreturn]] void fail(const PGresult* r, PGconn* conn)
{
    if (r)
        throw PgError(oracleMessage(r), field(r, PG_DIAG_SQLSTATE));
    throw PgError(trimmed(PQerrorMessage(conn)), "");
}

} // namespace

std::string oracleMessage(const PGresult* r)
{
    // One mapping for the tools and the application's driver.
    return db::pq::oracleMessage(r);
}

Connection::Connection(const std::string& conninfo)
{
    m_conn = PQconnectdb(conninfo.c_str());
    if (!m_conn)
        throw PgError("out of memory connecting to the server", "");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The message is copied first because PQfinish frees the memory it lies in. The destructor
        // does not run when a constructor throws, so the connection is closed here.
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
    // These pointers refer to the strings in params, which outlive the call. A null pointer is how
    // libpq is told NULL; an empty string stays an empty text.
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
        // libpq accepts no new command until PQgetResult has returned null, so the remaining
        // results are drained on failure as well as on success. The error text is taken before
        // that.
        while (PGresult* rest = PQgetResult(m_conn))
            PQclear(rest);
        throw PgError(message, state);
    }
    while (PGresult* rest = PQgetResult(m_conn))
        PQclear(rest);
}

// Appends to out without clearing it; the caller adds the tabs between columns and the newline
// after a row. Since a backslash is doubled, a value that reads \N arrives as those two characters
// and not as COPY's null mark.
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

// Quote and backslash each get a backslash: it's becomes 'it\'s'. An empty value gives '', which
// keeps the keyword's value from being missing.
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
