/*
 * Derives a salted hash from a role password and checks a later password by repeating the
 * derivation with the stored salt, count and length, so hashes made with other settings still
 * verify.
 */
#include "RolePassword.h"

#include "Sha256.h"

#include <stdexcept>
#include <string>

namespace erpdb {

RolePasswordHash hashRolePassword(std::string_view password, unsigned iterations)
{
    if (password.size() > kMaxRolePasswordBytes)
        throw std::invalid_argument("the role password is longer than " +
                                    std::to_string(kMaxRolePasswordBytes) + " bytes");
    if (iterations == 0)
        throw std::invalid_argument("a role password hash needs at least one iteration");
    RolePasswordHash out;
    out.salt = crypto::randomBytes(16);
    out.iterations = iterations;
    out.hash = crypto::pbkdf2Sha256(password, out.salt, iterations, 32);
    return out;
}

bool verifyRolePassword(std::string_view password, const RolePasswordHash& stored)
{
    // An empty stored hash is turned away here, as a zero-length derivation could not tell
    // passwords apart.
    if (stored.iterations == 0 || stored.hash.empty() || password.size() > kMaxRolePasswordBytes)
        return false;
    const auto computed =
        crypto::pbkdf2Sha256(password, stored.salt, stored.iterations, stored.hash.size());
    return crypto::equalConstantTime(computed, stored.hash);
}

} // namespace erpdb
