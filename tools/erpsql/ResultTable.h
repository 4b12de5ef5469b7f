#pragma once
// Prints a statement's rows as erpsql shows them: aligned columns with a row count, or CSV.

#include <ostream>
#include <string>
#include <vector>

namespace erpsql {

void printRows(std::ostream& out, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows, bool csv);

} // namespace erpsql
