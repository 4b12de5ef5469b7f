#pragma once
// Splits a script the way sqlplus reads it: a statement ends with ';' at the end of a line or
// with a line holding only '/'; a PL/SQL block (BEGIN/DECLARE) ends only with '/' or at the end
// of the input, since its own statements end with ';'.

#include <string>
#include <string_view>
#include <vector>

namespace erpsql {

std::vector<std::string> splitScript(std::string_view script);

} // namespace erpsql
