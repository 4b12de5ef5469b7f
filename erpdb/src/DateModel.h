#pragma once
// Oracle's date format models read into their elements, and the month and day names of each
// date language: what formatting and parsing a date share.

#include "Nls.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb::dates {

struct Names
{
    const char* language;
    std::array<const char*, 12> months;
    std::array<const char*, 12> monthAbbrev;
    std::array<const char*, 7> days; // Sunday first
    std::array<const char*, 7> dayAbbrev;
};

// The names of the session's NLS_DATE_LANGUAGE (English for one not known).
const Names& namesFor(const Nls& nls);
// English names, which a text may also use whatever the session's language.
const Names& englishNames();

// Months in Roman numerals (RM).
inline constexpr const char* kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                         "VII", "VIII", "IX",  "X",  "XI", "XII"};

enum class Element {
    Literal,
    FillMode,
    Exact,
    SYYYY,
    YYYY,
    YYY,
    YY,
    Y,
    RRRR,
    RR,
    Month,
    Mon,
    MM,
    RM,
    DDD,
    DD,
    Day,
    Dy,
    D,
    HH24,
    HH12,
    HH,
    MI,
    SSSSS,
    SS,
    AM,
    PM,
    AMDot,
    PMDot,
    Q,
    J,
    WW,
    IW,
    W
};

struct Token
{
    Element element;
    std::string text; // the model's own spelling (case matters for names) or the literal
};

// The blanks and punctuation a model may hold between its elements.
inline bool isLiteralChar(char c)
{
    return c == ' ' || c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' ||
           c == '_' || c == '\t';
}

// The model's elements in order; throws ORA-`errorCode` for a model Oracle would not accept.
std::vector<Token> tokenize(std::string_view model, int errorCode);

} // namespace erpdb::dates
