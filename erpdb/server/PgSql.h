#pragma once
// The server's own SQL (erpdb/server/pg/*.sql), compiled into the library.

#include <string_view>

namespace erpdb::server {

// The text of a file by its name ("routines.sql"), or nullptr.
const char* pgSql(std::string_view name);

} // namespace erpdb::server
