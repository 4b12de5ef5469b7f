#pragma once
// Errors raised by the ERP database's routines, worded as Oracle words them ("ORA-01843: not
// a valid month"), so that the error-message function and callers can recognise them.

#include <cstdio>
#include <stdexcept>
#include <string>

namespace erpdb {

class OraError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    OraError(int code, const std::string& text) : std::runtime_error(format(code, text)) {}

private:
    static std::string format(int code, const std::string& text)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
        return prefix + text;
    }
};

} // namespace erpdb
