#pragma once
// A thin layer over libpq for erpdb's own work on a PostgreSQL server: building the ERP
// database there, and the small client the tools use until a driver exists. Every failure
// throws PgError with the server's words, led by Oracle's code where the ERP's messages
// depend on one (see oracleMessage).

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb::server {

class PgError : public std::runtime_error
{
public:
    PgError(const std::string& message, std::string sqlState)
        : std::runtime_error(message), m_sqlState(std::move(sqlState))
    {
    }
    const std::string& sqlState() const { return m_sqlState; }

private:
    std::string m_sqlState;
};

// The text a failed statement's result stands for (the PostgreSQL driver's mapping, shared), in Oracle's words where the ERP's
// messages read a code: ORA-00001, ORA-01400, ORA-02290, ORA-02291, ORA-02292, ORA-12899,
// ORA-01438, ORA-01031, ORA-01476; an error a routine raised with an ORA- text keeps it. The
// server's own text follows on the next line.
std::string oracleMessage(const PGresult* result);

struct ResultDeleter
{
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

class Result
{
public:
    explicit Result(PGresult* r) : m_r(r) {}
    int rows() const { return PQntuples(m_r.get()); }
    int columns() const { return PQnfields(m_r.get()); }
    bool isNull(int row, int column) const { return PQgetisnull(m_r.get(), row, column) != 0; }
    std::string text(int row, int column) const { return PQgetvalue(m_r.get(), row, column); }
    std::string name(int column) const { return PQfname(m_r.get(), column); }
    PGresult* get() const { return m_r.get(); }

private:
    ResultPtr m_r;
};

class Connection
{
public:
    // Connects with a libpq connection string; a failure names no password.
    explicit Connection(const std::string& conninfo);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One or more statements without parameters.
    void execute(const std::string& sql);
    // One statement, parameters as text (nullopt: NULL).
    Result query(const std::string& sql,
                 const std::vector<std::optional<std::string>>& params = {});

    // COPY table (columns) FROM STDIN in text format, a row a line (see copyEscape).
    void copyIn(const std::string& copyStatement, const std::string& rows);

    PGconn* native() const { return m_conn; }

private:
    PGconn* m_conn = nullptr;
};

// A value in COPY's text format: backslash, tab, newline and carriage return escaped.
void copyEscape(std::string& out, std::string_view value);

// A libpq connection-string value, quoted.
std::string conninfoValue(std::string_view value);

// Double-quoted identifier and single-quoted literal, for DDL built from trusted names.
std::string quoteIdent(std::string_view name);
std::string quoteLit(std::string_view text);

} // namespace erpdb::server
