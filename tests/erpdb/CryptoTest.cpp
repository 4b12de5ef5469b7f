// The hash functions behind the stored role passwords, against published test vectors.

#include "RolePassword.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace erpdb;

namespace {
// The expected values in these tests are lower-case hex text, so digests are converted before
// comparing; a failure then prints two readable strings instead of raw bytes.
std::string hex(const crypto::Digest& d)
{
    return crypto::toHex(d.data(), d.size());
}
} // namespace

TEST(ErpdbCrypto, Sha256OfKnownTexts)
{
    // Three bytes plus the padding byte and the 8-byte length fit in a single 64-byte block.
    EXPECT_EQ(hex(crypto::sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This text is 56 bytes long. With the padding byte and the 8-byte length it needs 65, one
    // more than a block holds, so the padding spills into a second block.
    EXPECT_EQ(hex(crypto::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hex(crypto::sha256("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ErpdbCrypto, HmacSha256WithShortAndLongKeys)
{
    // A key shorter than the 64-byte block is padded with zeros, while the 100-byte key below is
    // longer than a block and is first hashed down to 32 bytes. The two cases cover both branches
    // of the key setup.
    EXPECT_EQ(hex(crypto::hmacSha256("key", "The quick brown fox jumps over the lazy dog")),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    EXPECT_EQ(hex(crypto::hmacSha256(std::string(100, 'k'), "msg")),
              "bd56a1782c2830e8abc6ed866a57a1230661e650b84c62f7ee3accc5fa5af491");
}

TEST(ErpdbCrypto, Pbkdf2Sha256VectorsOfRfc7914)
{
    const std::string salt = "salt";
    // 64 bytes are two SHA-256 outputs, so the block counter has to advance from 1 to 2. With a
    // single iteration nothing is chained, which leaves salt and counter handling as the thing
    // under test.
    const auto one = crypto::pbkdf2Sha256("passwd", {salt.begin(), salt.end()}, 1, 64);
    EXPECT_EQ(crypto::toHex(one.data(), one.size()),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    const std::string nacl = "NaCl";
    // The same output length with 80000 iterations exercises the chained XOR loop as well.
    const auto many = crypto::pbkdf2Sha256("Password", {nacl.begin(), nacl.end()}, 80000, 64);
    EXPECT_EQ(crypto::toHex(many.data(), many.size()),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(ErpdbCrypto, RolePasswordHashesAreSaltedAndVerifyOnlyTheirPassword)
{
    // Both calls get the same password and count, so a differing salt is what makes the hashes
    // differ. The low count of 1000 keeps the test quick.
    const auto a = hashRolePassword("SEGREDO", 1000);
    const auto b = hashRolePassword("SEGREDO", 1000);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(verifyRolePassword("SEGREDO", a));
    EXPECT_TRUE(verifyRolePassword("SEGREDO", b));
    // Passwords are compared exactly: neither letter case nor a trailing space is normalised.
    EXPECT_FALSE(verifyRolePassword("segredo", a));
    EXPECT_FALSE(verifyRolePassword("SEGREDO ", a));
    EXPECT_FALSE(verifyRolePassword("", a));
}

TEST(ErpdbCrypto, Pbkdf2HashesAKeyLongerThanABlockOnceAndStillAgreesWithHmac)
{
    const std::string key(1 << 20, 'k');
    const std::string salt = "sal";
    // The explicit length of 4 is needed because the literal starts with a zero byte and would
    // otherwise give an empty string. The four bytes are the big-endian number of the first output
    // block.
    std::string first = salt + std::string("\0\0\0\1", 4);
    const crypto::Digest u1 = crypto::hmacSha256(key, first);
    // With two iterations the first block is U1 xor U2, where U1 is the HMAC of salt and block
    // number and U2 the HMAC of U1. Building it from hmacSha256 gives an expected value that does
    // not depend on the PBKDF2 loop.
    const crypto::Digest u2 = crypto::hmacSha256(
        key, std::string_view(reinterpret_cast<const char*>(u1.data()), u1.size()));
    crypto::Digest expected;
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = u1[i] ^ u2[i];
    const auto two = crypto::pbkdf2Sha256(key, {salt.begin(), salt.end()}, 2, 32);
    EXPECT_EQ(crypto::toHex(two.data(), two.size()), hex(expected));

    // Re-hashing the megabyte in each iteration would take minutes.
    const auto start = std::chrono::steady_clock::now();
    // Hashing the 1 MiB key again in 20000 iterations would mean about 20 GiB of input, so the
    // five-second limit leaves wide room for slow machines.
    crypto::pbkdf2Sha256(key, {salt.begin(), salt.end()}, 20000, 32);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ErpdbCrypto, NewHashesFollowCurrentGuidanceAndAnOverlongPasswordIsRefusedUnhashed)
{
    EXPECT_GE(kRolePasswordIterations, 600000u);
    const auto stored = hashRolePassword("SEGREDO", 1000);
    EXPECT_EQ(stored.iterations, 1000u);
    const std::string limit(kMaxRolePasswordBytes, 'A');
    const std::string over(kMaxRolePasswordBytes + 1, 'A');
    EXPECT_TRUE(verifyRolePassword(limit, hashRolePassword(limit, 10)));
    // A count that would take hours: the over-long password must be refused before hashing.
    RolePasswordHash overStored = stored;
    overStored.iterations = 1u << 30;
    const auto start = std::chrono::steady_clock::now();
    // The stored hash belongs to another password, so the false result alone would not show an
    // early refusal. The time limit does, since 1073741824 iterations cannot finish in 100 ms.
    EXPECT_FALSE(verifyRolePassword(over, overStored));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Creating a hash reports the excess length by exception, whereas verifying simply answers
    // false.
    EXPECT_THROW(hashRolePassword(over, 10), std::invalid_argument);
}
