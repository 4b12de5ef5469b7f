#pragma once
// The SQL files of erpdb/schema, compiled into the library.

#include <string_view>

namespace erpdb {

// The text of a schema file by its name ("korta_mat.sql"), or nullptr.
const char* embeddedSql(std::string_view name);

} // namespace erpdb
