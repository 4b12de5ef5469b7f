#pragma once
// UTF-8 text helpers with Oracle's character semantics: positions and lengths count characters,
// not bytes; case mapping covers ASCII and the Latin-1 letters Portuguese and Spanish use.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb::text {

// Number of characters (code points) of a UTF-8 text; an invalid byte counts as one character.
std::size_t length(std::string_view s);

// Byte offsets of every character start, plus s.size() at the end.
std::vector<std::size_t> charOffsets(std::string_view s);

// Oracle SUBSTR: start is 1-based; 0 counts as 1; a negative start counts from the end.
// nullopt when the result is empty (Oracle's '' is null) or the count is below 1.
std::optional<std::string> substr(std::string_view s, long long start,
                                  std::optional<long long> count);

// Oracle INSTR: 1-based position of the occurrence-th match searching from start (a negative
// start searches backwards from that position counted from the end); 0 when not found.
long long instr(std::string_view s, std::string_view sub, long long start, long long occurrence);

std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Appends the UTF-8 encoding of a code point.
void appendCodePoint(std::string& out, unsigned cp);

// Oracle LPAD/RPAD: the result is exactly width characters, padding or cutting as needed.
std::optional<std::string> pad(std::string_view s, long long width, std::string_view padding,
                               bool left);

// Oracle LTRIM/RTRIM/TRIM with a set of characters (each a code point).
std::string trimSet(std::string_view s, std::string_view set, bool leading, bool trailing);

// Replaces every occurrence of from (not empty) by to.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// ASCII upper case, for names and format models.
std::string asciiUpper(std::string_view s);

// Case-insensitive (ASCII) search; npos when absent.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

} // namespace erpdb::text
