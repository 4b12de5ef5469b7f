#pragma once
// Prints a statement's rows as erpsql shows them: aligned columns with a row count, or CSV.

#include "db/Variant.h"

#include <ostream>
#include <string>
#include <vector>

namespace erpsql {

// A value as erpsql shows it: dates dd/mm/yyyy hh:nn:ss (a number too, for a -D column), blobs
// by their size, null as nothing.
std::string shownValue(const db::Variant& value, bool asDate);

void printRows(std::ostream& out, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows, bool csv);

} // namespace erpsql
