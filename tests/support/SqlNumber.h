#pragma once
// A number as SQL text, whatever the process's locale: the suite runs the screens in a
// Brazilian process too, where printf and std::to_string write a decimal comma.

#include <charconv>
#include <string>

namespace testsupport {

inline std::string sqlNumber(double value)
{
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, written.ptr);
}

} // namespace testsupport
