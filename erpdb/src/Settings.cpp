/*
 * Reads the role password from the settings file when one is named, and from the process's
 * environment otherwise, with no falling back from one to the other.
 */
#include "Settings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace erpdb {

namespace {

std::string trimRight(std::string s)
{
    // getline leaves the carriage return of a CRLF file in place.
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

} // namespace

std::optional<std::string> installationRolePassword(const std::string& settingsFile)
{
    std::string password;
    if (settingsFile.empty()) {
        if (const char* env = std::getenv("ERPDB_ROLE_PASSWORD"))
            password = env;
    } else {
        std::ifstream in(settingsFile);
        if (!in)
            throw std::runtime_error("cannot read the settings file " + settingsFile);
        const std::string key = "ERPDB_ROLE_PASSWORD=";
        // The last matching line wins, and an empty one cancels those before it.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0)
                password = trimRight(line.substr(key.size()));
    }
    if (password.empty())
        return std::nullopt;
    return password;
}

} // namespace erpdb
