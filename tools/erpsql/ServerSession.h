#pragma once
// erpsql on a PostgreSQL server, through libpq for now: the statements run as the server's SQL
// (plain statements read the same on both), named binds become positional ones, and SET ROLE
// r IDENTIFIED BY p enables the installation's role. Rows print as they do on the embedded
// database: dates dd/mm/yyyy hh:nn:ss, numbers without trailing zeros, names in upper case.

#include <string>
#include <vector>

namespace erpsql {

struct ServerBind
{
    std::string name;
    char kind = 't'; // 't' text, 'n' number, 'd' date (dd/mm/yyyy[ hh:nn:ss])
    std::string value;
};

// True when the statement is a SET ROLE (which carries a password).
bool isSetRole(const std::string& sql);

// The statement with each :name as $n (one per occurrence) and the names in order.
std::string positionalBinds(const std::string& sql, std::vector<std::string>& names);

// Connects (user replaces the connection string's), enables the role from the settings when
// asked, runs the statements; 0 when all ran, 1 otherwise.
int runOnServer(const std::string& conninfo, const std::string& user, const std::string& settings,
                bool enableRole, const std::vector<ServerBind>& binds, bool csv,
                const std::vector<std::string>& statements);

} // namespace erpsql
