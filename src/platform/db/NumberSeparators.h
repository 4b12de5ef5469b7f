#pragma once
// The separators every number shown to a person is written with: grids, panels, reports,
// listings and the export's dialog all format through DisplayFormat, which takes them from
// here, so one workstation never shows "3.00" beside "20,00".
//
// They come from the workstation's regional settings (LC_ALL, LC_NUMERIC, LANG), unless the
// installation sets them (SOLCOMPRA_DECIMAL_SEPARATOR and SOLCOMPRA_THOUSANDS_SEPARATOR in the
// environment, as its other settings). A workstation without regional settings (the "C" or
// "POSIX" locale) writes numbers the Brazilian way, the users' own.
//
//     db::setNumberSeparators(db::NumberSeparators::brazilian()); // "1.234,50"
//     db::setNumberSeparators({".", ","});                        // "1,234.50"

#include <string>

namespace db {

struct NumberSeparators
{
    std::string decimal = ",";
    std::string thousands = "."; // may be empty: no grouping

    static NumberSeparators brazilian() { return {",", "."}; }
    // The installation's settings, else the workstation's locale, else Brazilian.
    static NumberSeparators fromWorkstation();

    bool operator==(const NumberSeparators&) const = default;
};

// The separators in use: fromWorkstation() until set.
const NumberSeparators& numberSeparators();
void setNumberSeparators(NumberSeparators separators);

} // namespace db
