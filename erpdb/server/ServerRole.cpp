/*
 * Enables a role on a server session through erpdb.set_role with bound parameters; the
 * installation's variant looks up the password first and throws before sending a statement when
 * none is set.
 */
#include "ServerRole.h"

#include "Settings.h"

namespace erpdb::server {

void setRole(Connection& connection, const std::string& role, const std::string& password)
{
    connection.query("SELECT erpdb.set_role($1, $2)", {role, password});
}

void enableInstallationRole(Connection& connection, const std::string& settingsFile)
{
    const auto password = installationRolePassword(settingsFile);
    if (!password)
        throw std::runtime_error("the installation's role password (ERPDB_ROLE_PASSWORD) is not "
                                 "set");
    setRole(connection, "KORTA_USER", *password);
}

} // namespace erpdb::server
