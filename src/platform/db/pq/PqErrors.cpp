#include "PqDriver.h"

#include "db/Ascii.h"

#include <libpq-fe.h>

#include <string>

namespace db::pq {

namespace {

std::string field(const PGresult* r, int code)
{
    const char* value = r ? PQresultErrorField(r, code) : nullptr;
    return value ? value : "";
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::string oracleMessage(const PGresult* r, int* oracleCode)
{
    const std::string state = field(r, PG_DIAG_SQLSTATE);
    const std::string primary = field(r, PG_DIAG_MESSAGE_PRIMARY);
    const std::string schema = toUpperAscii(field(r, PG_DIAG_SCHEMA_NAME));
    const std::string table = toUpperAscii(field(r, PG_DIAG_TABLE_NAME));
    const std::string column = toUpperAscii(field(r, PG_DIAG_COLUMN_NAME));
    const std::string constraint = schema + "." + toUpperAscii(field(r, PG_DIAG_CONSTRAINT_NAME));
    int code = 0;
    std::string oracle;
    if (primary.rfind("ORA-", 0) == 0) {
        // A routine's own Oracle error.
        if (oracleCode)
            *oracleCode = std::atoi(primary.c_str() + 4);
        return primary;
    }
    if (state == "23505") {
        code = 1;
        oracle = "ORA-00001: unique constraint (" + constraint + ") violated";
    } else if (state == "23502") {
        code = 1400;
        oracle = "ORA-01400: cannot insert NULL into (\"" + schema + "\".\"" + table + "\".\"" +
                 column + "\")";
    } else if (state == "23514") {
        code = 2290;
        oracle = "ORA-02290: check constraint (" + constraint + ") violated";
    } else if (state == "23503") {
        const bool child = primary.rfind("update or delete", 0) == 0;
        code = child ? 2292 : 2291;
        oracle = child ? "ORA-02292: integrity constraint (" + constraint +
                             ") violated - child record found"
                       : "ORA-02291: integrity constraint (" + constraint +
                             ") violated - parent key not found";
    } else if (state == "22001") {
        code = 12899;
        oracle = "ORA-12899: value too large for column";
    } else if (state == "22003") {
        code = 1438;
        oracle = "ORA-01438: value larger than specified precision allowed for this column";
    } else if (state == "42501") {
        code = 1031;
        oracle = "ORA-01031: insufficient privileges";
    } else if (state == "22012") {
        code = 1476;
        oracle = "ORA-01476: divisor is equal to zero";
    } else if (state == "21000") {
        code = 1427;
        oracle = "ORA-01427: single-row subquery returns more than one row";
    } else if (state == "55P03") {
        code = 54;
        oracle = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    } else if (state == "40P01") {
        code = 60;
        oracle = "ORA-00060: deadlock detected while waiting for resource";
    } else if (state == "57014") {
        code = 1013;
        oracle = "ORA-01013: user requested cancel of current operation";
    }
    if (oracleCode)
        *oracleCode = code;
    if (oracle.empty())
        return primary.empty() ? trimmed(r ? PQresultErrorMessage(r) : "") : primary;
    return oracle + "\n" + primary;
}

} // namespace db::pq
