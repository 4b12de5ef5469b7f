#pragma once
// Oracle NUMBER text conversions on doubles. Values are taken to 15 significant digits first,
// so that binary noise (1.15 held as 1.1499999...) never shows or changes a rounding.

#include "Nls.h"

#include <string>
#include <string_view>

namespace erpdb::numbers {

// TO_CHAR(n) without a model: no exponent, no trailing zeros, no zero before the decimal
// character (0.5 -> ".5"), the session's decimal character.
std::string canonical(double value, const Nls& nls);

// TO_CHAR(n, model) for the models 9 0 , . G D $ L S MI PR FM (e.g. '09' gives " 05",
// 'FM09' gives "05", '999G990D00'); a value too wide for the model gives '#' characters.
// Throws ORA-01481 for a model it does not know.
std::string format(double value, std::string_view model, const Nls& nls);

// TO_NUMBER(text[, model]): accepts a sign, digits, the session's decimal character (and '.'
// when no model is given), an exponent; with a model, group characters are ignored. Throws
// ORA-01722 otherwise.
double parse(std::string_view text, const Nls& nls, bool withModel);

// TRUNC(n, places) and ROUND(n, places), decimal-exact on the 15-digit value; places may be
// negative.
double truncate(double value, int places);
double round(double value, int places);

} // namespace erpdb::numbers
