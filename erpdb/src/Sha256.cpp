/*
 * Computes SHA-256 digests incrementally and builds keyed hashes, password derivation and a few
 * byte helpers on them. Input passes through update into a 64-byte buffer, and each full buffer is
 * compressed into the eight state words; finish pads through the same path and writes the state
 * out. The HMAC functor keeps two hash objects that have already absorbed the key and copies them
 * per message, which is what keeps the many rounds of the password derivation affordable. An
 * object gives one digest: finish leaves the padding in its state, so hashing again needs a new
 * object or a copy taken earlier.
 */
#include "Sha256.h"

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace erpdb::crypto {
namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit word; the calls here
// use 2 to 25.
std::uint32_t rotr(std::uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

} // namespace

Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

void Sha256::block(const std::uint8_t* p)
{
    std::uint32_t w[64];
    // Words are assembled big-endian by shifts, so the result doesn't depend on the machine's byte
    // order: bytes 61 62 63 80 become 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
               (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const std::uint32_t ch = (e & f) ^ (~e & g);
        // The sums are meant to wrap modulo 2^32, which unsigned arithmetic guarantees.
        const std::uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
        const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + maj;
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten, and e needs d before d becomes c.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the working variables to the previous state, rather than replacing it, chains this
    // block to all those before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

void Sha256::update(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_length += size;
    while (size > 0) {
        // Fills the buffer only up to 64 bytes. With 60 bytes waiting and 10 arriving, 4 complete
        // a block and the next pass stores the other 6. Between calls m_buffered is therefore
        // always below 64.
        const std::size_t take = std::min(size, 64 - m_buffered);
        std::memcpy(m_buffer.data() + m_buffered, p, take);
        m_buffered += take;
        p += take;
        size -= take;
        if (m_buffered == 64) {
            block(m_buffer.data());
            m_buffered = 0;
        }
    }
}

Digest Sha256::finish()
{
    // Taken before padding, because the update calls below also add to m_length and the trailer
    // must hold the message's own length in bits.
    const std::uint64_t bits = m_length * 8;
    const std::uint8_t pad = 0x80;
    update(&pad, 1);
    const std::uint8_t zero = 0;
    // Leaves exactly 8 bytes for the length. A 3-byte message has 4 bytes after the 0x80 and gets
    // 52 zeros; a 60-byte one has 61, so the zeros first complete that block and then fill 56
    // bytes of another.
    while (m_buffered != 56)
        update(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes bring the buffer to 64, so update compresses the last block and m_state is
    // final before it is read.
    update(length, 8);
    Digest out;
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(m_state[i] >> 24);
        out[4 * i + 1] = static_cast<std::uint8_t>(m_state[i] >> 16);
        out[4 * i + 2] = static_cast<std::uint8_t>(m_state[i] >> 8);
        out[4 * i + 3] = static_cast<std::uint8_t>(m_state[i]);
    }
    return out;
}

Digest sha256(std::string_view data)
{
    Sha256 h;
    h.update(data.data(), data.size());
    return h.finish();
}

namespace {

// HMAC with the key absorbed once: the inner and outer hashes after their padded key block,
// copied for every message. A key longer than a block is hashed once, as HMAC prescribes.
class KeyedHmac
{
public:
    explicit KeyedHmac(std::string_view key)
    {
        // Starts zeroed, so a key shorter than 64 bytes, or the 32-byte digest of a long one, is
        // padded with zeros on the right.
        std::array<std::uint8_t, 64> block{};
        if (key.size() > block.size()) {
            const Digest k = sha256(key);
            std::memcpy(block.data(), k.data(), k.size());
        } else {
            std::memcpy(block.data(), key.data(), key.size());
        }
        std::array<std::uint8_t, 64> pad;
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x36;
        m_inner.update(pad.data(), pad.size());
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x5c;
        m_outer.update(pad.data(), pad.size());
    }

    // Works on copies, so the keyed states stay as the constructor left them and one object can
    // serve any number of messages.
    Digest operator()(const void* message, std::size_t size) const
    {
        Sha256 inner = m_inner;
        inner.update(message, size);
        const Digest innerDigest = inner.finish();
        Sha256 outer = m_outer;
        outer.update(innerDigest.data(), innerDigest.size());
        return outer.finish();
    }

private:
    Sha256 m_inner;
    Sha256 m_outer;
};

} // namespace

Digest hmacSha256(std::string_view key, std::string_view message)
{
    return KeyedHmac(key)(message.data(), message.size());
}

std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password,
                                       const std::vector<std::uint8_t>& salt, unsigned iterations,
                                       std::size_t length)
{
    const KeyedHmac prf(password);
    std::vector<std::uint8_t> out;
    // Block numbers start at 1 and go big-endian after the salt. A length of 40 takes two blocks:
    // 32 bytes from the first and 8 from the second; a length of 0 gives an empty result.
    for (std::uint32_t blockIndex = 1; out.size() < length; ++blockIndex) {
        std::vector<std::uint8_t> message(salt);
        message.push_back(static_cast<std::uint8_t>(blockIndex >> 24));
        message.push_back(static_cast<std::uint8_t>(blockIndex >> 16));
        message.push_back(static_cast<std::uint8_t>(blockIndex >> 8));
        message.push_back(static_cast<std::uint8_t>(blockIndex));
        Digest u = prf(message.data(), message.size());
        Digest t = u;
        // Starts at 1 because the call on the salted message was the first iteration. Each u is
        // the HMAC of the one before, and t gathers the XOR of them all.
        for (unsigned i = 1; i < iterations; ++i) {
            u = prf(u.data(), u.size());
            for (std::size_t k = 0; k < t.size(); ++k)
                t[k] ^= u[k];
        }
        for (std::size_t k = 0; k < t.size() && out.size() < length; ++k)
            out.push_back(t[k]);
    }
    return out;
}

bool equalConstantTime(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR and looked at once at the end; leaving the loop at the
    // first mismatch would let the time taken reveal its position. Only a difference in length
    // returns early.
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

std::vector<std::uint8_t> randomBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::ifstream in("/dev/urandom", std::ios::binary);
    if (in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count)))
        return bytes;
    // Reached when the device can't be opened or gives fewer bytes than asked; every byte is then
    // drawn anew, including those already read.
    std::random_device device;
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(device());
    return bytes;
}

std::string toHex(const std::uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so 0x0a gives "0a" and the text is always twice as long as the data.
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

} // namespace erpdb::crypto
