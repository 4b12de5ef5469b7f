#include "RolePassword.h"

#include "Sha256.h"

namespace erpdb {

RolePasswordHash hashRolePassword(std::string_view password, unsigned iterations)
{
    RolePasswordHash out;
    out.salt = crypto::randomBytes(16);
    out.iterations = iterations;
    out.hash = crypto::pbkdf2Sha256(password, out.salt, iterations, 32);
    return out;
}

bool verifyRolePassword(std::string_view password, const RolePasswordHash& stored)
{
    if (stored.iterations == 0 || stored.hash.empty())
        return false;
    const auto computed =
        crypto::pbkdf2Sha256(password, stored.salt, stored.iterations, stored.hash.size());
    return crypto::equalConstantTime(computed, stored.hash);
}

} // namespace erpdb
