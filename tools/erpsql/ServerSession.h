#pragma once
// erpsql on a PostgreSQL server: the statements run through the PostgreSQL driver, which makes
// the application's Oracle SQL the server's (named binds, SYSDATE, USER, sequences, the ERP's
// routines, ...), and SET ROLE r IDENTIFIED BY p enables the installation's role. Rows print as
// they do on the embedded database: dates dd/mm/yyyy hh:nn:ss, numbers as values, names in
// upper case.

#include "db/Variant.h"

#include <string>
#include <utility>
#include <vector>

namespace erpsql {

// True when the statement is a SET ROLE (which carries a password).
bool isSetRole(const std::string& sql);

// Connects (user replaces the connection string's), enables the role from the settings when
// asked, runs the statements (or, with translate, prints their PostgreSQL text); 0 when all
// ran, 1 otherwise.
int runOnServer(const std::string& conninfo, const std::string& user, const std::string& settings,
                bool enableRole, const std::vector<std::pair<std::string, db::Variant>>& binds,
                const std::vector<std::string>& dateColumns, bool csv, bool translate,
                const std::vector<std::string>& statements);

} // namespace erpsql
