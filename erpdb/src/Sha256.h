#pragma once
// SHA-256 (FIPS 180-4), HMAC-SHA-256 (RFC 2104) and PBKDF2-HMAC-SHA-256 (RFC 8018), for the
// stored hashes of role passwords.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb::crypto {

using Digest = std::array<std::uint8_t, 32>;

class Sha256
{
public:
    Sha256();
    void update(const void* data, std::size_t size);
    Digest finish();

private:
    void block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;
};

Digest sha256(std::string_view data);
Digest hmacSha256(std::string_view key, std::string_view message);
std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password,
                                       const std::vector<std::uint8_t>& salt, unsigned iterations,
                                       std::size_t length);

// Compares in time independent of where the inputs differ.
bool equalConstantTime(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// Bytes from the operating system's random source.
std::vector<std::uint8_t> randomBytes(std::size_t count);

std::string toHex(const std::uint8_t* data, std::size_t size);

} // namespace erpdb::crypto
