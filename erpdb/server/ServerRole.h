#pragma once
// The installation's role on a server session: SET ROLE r IDENTIFIED BY p is
// erpdb.set_role(r, p), the password sent as a parameter (never in a statement's text, so the
// server's log and activity views do not show it).

#include "Pg.h"

#include <string>

namespace erpdb::server {

void setRole(Connection& connection, const std::string& role, const std::string& password);

// Enables KORTA_USER with ERPDB_ROLE_PASSWORD of the settings file (or of the environment
// when settingsFile is empty). Throws when the setting is missing or the password is wrong.
void enableInstallationRole(Connection& connection, const std::string& settingsFile);

} // namespace erpdb::server
