#include "ServerSession.h"

#include "Pg.h"
#include "ResultTable.h"
#include "ServerRole.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>
#include <regex>

namespace erpsql {
namespace {

using erpdb::server::Connection;
using erpdb::server::PgError;

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const std::regex kSetRole(
    R"(^\s*SET\s+ROLE\s+("?)([A-Za-z0-9_$#]+)\1(\s+IDENTIFIED\s+BY\s+("?)([^"\s;]*)\4)?\s*;?\s*$)",
    std::regex::icase);

// dd/mm/yyyy[ hh:nn:ss] as the server's timestamp text.
std::string serverDate(const std::string& value)
{
    int d = 0, m = 0, y = 0, hh = 0, mi = 0, ss = 0;
    const int n = std::sscanf(value.c_str(), "%d/%d/%d %d:%d:%d", &d, &m, &y, &hh, &mi, &ss);
    if (n != 3 && n != 5 && n != 6)
        throw std::invalid_argument("bad date '" + value + "': expected dd/mm/yyyy[ hh:nn:ss]");
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
    return out;
}

class Shower
{
public:
    explicit Shower(Connection& c) : m_connection(c) {}

    std::string shown(const erpdb::server::Result& r, int row, int column)
    {
        if (r.isNull(row, column))
            return {};
        std::string value = r.text(row, column);
        switch (kind(PQftype(r.get(), column))) {
        case 'N':
            if (value.find('.') != std::string::npos) {
                while (value.back() == '0')
                    value.pop_back();
                if (value.back() == '.')
                    value.pop_back();
            }
            return value;
        case 'D':
            if (value.size() >= 19)
                return value.substr(8, 2) + "/" + value.substr(5, 2) + "/" + value.substr(0, 4) +
                       " " + value.substr(11, 8);
            if (value.size() == 10)
                return value.substr(8, 2) + "/" + value.substr(5, 2) + "/" + value.substr(0, 4) +
                       " 00:00:00";
            return value;
        case 'B': {
            std::size_t length = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(value.c_str()), &length);
            PQfreemem(bytes);
            return "<blob " + std::to_string(length) + " bytes>";
        }
        default:
            return value;
        }
    }

private:
    // 'N' numeric, 'D' date or timestamp (orafce's oracle.date is a domain over timestamp),
    // 'B' bytea, 0 otherwise.
    char kind(Oid type)
    {
        const auto known = m_kinds.find(type);
        if (known != m_kinds.end())
            return known->second;
        Oid base = type;
        erpdb::server::Result r = m_connection.query(
            "SELECT CASE WHEN typtype = 'd' THEN typbasetype ELSE oid END FROM pg_type WHERE oid = "
            "$1::oid",
            {std::to_string(type)});
        if (r.rows() == 1)
            base = static_cast<Oid>(std::stoul(r.text(0, 0)));
        char k = 0;
        if (base == 1700)
            k = 'N';
        else if (base == 1114 || base == 1184 || base == 1082)
            k = 'D';
        else if (base == 17)
            k = 'B';
        m_kinds[type] = k;
        return k;
    }

    Connection& m_connection;
    std::map<Oid, char> m_kinds;
};

void runOne(Connection& connection, Shower& shower, const std::vector<ServerBind>& binds, bool csv,
            const std::string& sql)
{
    std::smatch role;
    if (std::regex_match(sql, role, kSetRole)) {
        erpdb::server::setRole(connection, upper(role[2].str()), role[5].str());
        std::cout << "Role set.\n";
        return;
    }
    std::vector<std::string> names;
    std::string text = positionalBinds(sql, names);
    while (!text.empty() &&
           (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';'))
        text.pop_back();
    std::vector<std::optional<std::string>> values;
    for (const auto& name : names) {
        const ServerBind* found = nullptr;
        for (const auto& b : binds)
            if (upper(b.name) == upper(name))
                found = &b;
        if (!found)
            throw std::invalid_argument("no value for :" + name + " (give it with -p)");
        if (found->value.empty())
            values.emplace_back(std::nullopt); // '' is null, as in Oracle
        else if (found->kind == 'd')
            values.emplace_back(serverDate(found->value));
        else
            values.emplace_back(found->value);
    }
    erpdb::server::Result r = connection.query(text, values);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        std::cout << PQcmdTuples(r.get()) << " row(s) affected\n";
        return;
    }
    std::vector<std::string> header;
    for (int c = 0; c < r.columns(); ++c)
        header.push_back(upper(r.name(c)));
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < r.rows(); ++row) {
        std::vector<std::string> values;
        for (int c = 0; c < r.columns(); ++c)
            values.push_back(shower.shown(r, row, c));
        rows.push_back(std::move(values));
    }
    printRows(std::cout, header, rows, csv);
}

} // namespace

bool isSetRole(const std::string& sql)
{
    static const std::regex start(R"(^\s*SET\s+ROLE\b)", std::regex::icase);
    return std::regex_search(sql, start);
}

std::string positionalBinds(const std::string& sql, std::vector<std::string>& names)
{
    std::string out;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = sql.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
            out.append(sql, i, stop - i);
            i = stop;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string::npos ? sql.size() : end;
            out.append(sql, i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out += "::"; // a cast
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() &&
                   (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            std::size_t j = i + 1;
            while (j < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
                ++j;
            names.push_back(sql.substr(i + 1, j - i - 1));
            out += "$" + std::to_string(names.size());
            i = j;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

int runOnServer(const std::string& conninfo, const std::string& user, const std::string& settings,
                bool enableRole, const std::vector<ServerBind>& binds, bool csv,
                const std::vector<std::string>& statements)
{
    std::string lowerUser = user;
    for (char& c : lowerUser)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int status = 0;
    try {
        Connection connection(conninfo + " user=" + erpdb::server::conninfoValue(lowerUser) +
                              " application_name=erpsql");
        if (enableRole)
            erpdb::server::enableInstallationRole(connection, settings);
        Shower shower(connection);
        for (const auto& sql : statements) {
            try {
                runOne(connection, shower, binds, csv, sql);
            } catch (const PgError& e) {
                std::cerr << "ERROR: " << e.what() << "\n";
                status = 1;
            } catch (const std::invalid_argument& e) {
                std::cerr << "ERROR: " << e.what() << "\n";
                status = 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "erpsql: " << e.what() << "\n";
        return 1;
    }
    return status;
}

} // namespace erpsql
