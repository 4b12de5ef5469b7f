#pragma once
// The installation's settings: a file of NAME=VALUE lines kept by the installation's
// administrators, or the process's environment.

#include <optional>
#include <string>

namespace erpdb {

// ERPDB_ROLE_PASSWORD of the settings file, or of the environment when settingsFile is empty;
// nothing when it is not set. Throws std::runtime_error when the file cannot be read.
std::optional<std::string> installationRolePassword(const std::string& settingsFile);

} // namespace erpdb
