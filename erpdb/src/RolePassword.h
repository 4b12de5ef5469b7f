#pragma once
// Stored form of a role password: a random salt and PBKDF2-HMAC-SHA-256 of the password. The
// password itself is never stored, logged or put into an error message.

#include <cstdint>
#include <string_view>
#include <vector>

namespace erpdb {

struct RolePasswordHash
{
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> hash;
    unsigned iterations = 0;
};

constexpr unsigned kRolePasswordIterations = 20000;

RolePasswordHash hashRolePassword(std::string_view password,
                                  unsigned iterations = kRolePasswordIterations);
bool verifyRolePassword(std::string_view password, const RolePasswordHash& stored);

} // namespace erpdb
