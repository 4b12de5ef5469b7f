#pragma once
// Stored form of a role password: a random salt and PBKDF2-HMAC-SHA-256 of the password. The
// password itself is never stored, logged or put into an error message.

#include <cstddef>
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

// New hashes: OWASP's count for PBKDF2-HMAC-SHA256. Each hash keeps its own count, so an
// older or a test database with fewer still verifies.
constexpr unsigned kRolePasswordIterations = 600000;
// Longer passwords are refused before any hashing, so a guess costs the same whatever its size.
constexpr std::size_t kMaxRolePasswordBytes = 1024;

// Throws std::invalid_argument for a password over kMaxRolePasswordBytes or no iterations.
RolePasswordHash hashRolePassword(std::string_view password,
                                  unsigned iterations = kRolePasswordIterations);
// False, without hashing, for a password over kMaxRolePasswordBytes.
bool verifyRolePassword(std::string_view password, const RolePasswordHash& stored);

} // namespace erpdb
