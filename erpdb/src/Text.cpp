/*
 * Case mapping, slicing, searching, padding and trimming of UTF-8 text, counted in code points.
 * The character-based functions rest on decode, which walks a string one character at a time, so
 * they agree on where characters begin, invalid bytes included. From it, codePoints gives values
 * to compare and charOffsets gives byte positions to cut at. replaceAll, asciiUpper and findNoCase
 * work on raw bytes instead, and findNoCase takes and returns byte offsets.
 */
#include "Text.h"

#include <algorithm>
#include <cctype>

namespace erpdb::text {
namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes the code point at s[i] and advances i past it. A byte that does not start a valid
// sequence decodes as itself, one byte long.
unsigned decode(std::string_view s, std::size_t& i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    unsigned cp = 0;
    // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII
    // characters.
    if (c >= 0xC2 && c < 0xE0) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c < 0xF0) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c < 0xF5) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return c;
    }
    // i + extra is the index of the last byte needed, so a sequence cut off by the end of the text
    // counts as a single byte.
    if (i + extra >= s.size()) {
        ++i;
        return c;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(next)) {
            ++i;
            return c;
        }
        // Each continuation byte adds six bits: for C3 A9, cp goes from 3 to (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Pairs of Latin Extended-A: in 0x100-0x137 and 0x14A-0x177 the upper case letter is even,
// in 0x139-0x148 and 0x179-0x17E it is odd.
bool upperIsEven(unsigned cp)
{
    return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
}

bool upperIsOdd(unsigned cp)
{
    return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
}

unsigned mapCase(unsigned cp, bool toUpper)
{
    if (toUpper) {
        if (cp >= 'a' && cp <= 'z')
            return cp - 32;
        // 0xF7 is the division sign, which sits among the lower case letters but has no upper
        // case; 0xD7, the multiplication sign, is its counterpart below.
        if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
            return cp - 32;
        // The upper case of this letter lies outside Latin-1, so the fixed distance of 32 does not
        // apply.
        if (cp == 0xFF)
            return 0x178;
        // The lower case letter directly follows its upper case one: 0x101 gives 0x100 in the even
        // ranges, and 0x13A gives 0x139 in the odd ones.
        if ((upperIsEven(cp) && cp % 2 == 1) || (upperIsOdd(cp) && cp % 2 == 0))
            return cp - 1;
        return cp;
    }
    if (cp >= 'A' && cp <= 'Z')
        return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
        return cp + 32;
    if (cp == 0x178)
        return 0xFF;
    if ((upperIsEven(cp) && cp % 2 == 0) || (upperIsOdd(cp) && cp % 2 == 1))
        return cp + 1;
    return cp;
}

std::string mapText(std::string_view s, bool toUpper)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        const unsigned cp = decode(s, i);
        if (cp < 0x80) {
            // The one-byte test below cannot come first, since ASCII characters are one byte long
            // too and still need mapping.
            out.push_back(static_cast<char>(mapCase(cp, toUpper)));
        } else if (i - start == 1) {
            out.push_back(s[start]); // an invalid byte stays as it was
        } else {
            appendCodePoint(out, mapCase(cp, toUpper));
        }
    }
    return out;
}

// The index in the result is the 0-based character position, which lets instr compare by
// character.
std::vector<unsigned> codePoints(std::string_view s)
{
    std::vector<unsigned> cps;
    std::size_t i = 0;
    while (i < s.size())
        cps.push_back(decode(s, i));
    return cps;
}

} // namespace

// The thresholds are the largest values that fit 7, 11 and 16 payload bits. For 0xE9 the two-byte
// branch writes 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
void appendCodePoint(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Character k spans offsets[k] to offsets[k + 1], the last one included thanks to the closing
// entry. An empty text gives just {0}, so callers take size() - 1 as the character count without a
// special case.
std::vector<std::size_t> charOffsets(std::string_view s)
{
    std::vector<std::size_t> offsets;
    offsets.reserve(s.size() + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        offsets.push_back(i);
        decode(s, i);
    }
    offsets.push_back(s.size());
    return offsets;
}

std::size_t length(std::string_view s)
{
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        decode(s, i);
        ++n;
    }
    return n;
}

std::optional<std::string> substr(std::string_view s, long long start,
                                  std::optional<long long> count)
{
    if (count && *count < 1)
        return std::nullopt;
    const auto offsets = charOffsets(s);
    const long long n = static_cast<long long>(offsets.size()) - 1;
    long long first; // 0-based
    if (start > 0)
        first = start - 1;
    else if (start == 0)
        first = 0;
    else
        first = n + start;
    // With five characters, a start of -2 gives first = 3, while -9 gives -4 and so null: a start
    // before the text is not moved up to its beginning.
    if (first < 0 || first >= n)
        return std::nullopt;
    long long last = count ? std::min(n, first + *count) : n;
    if (last <= first)
        return std::nullopt;
    // Character positions become byte positions here. In "canção", start 4 and count 2 give
    // characters 3 to 5, which are bytes 3 to 7: "çã".
    return std::string(s.substr(offsets[first], offsets[last] - offsets[first]));
}

long long instr(std::string_view s, std::string_view sub, long long start, long long occurrence)
{
    // Position 0 names no character, and an empty search text would otherwise match at any
    // position.
    if (sub.empty() || start == 0 || occurrence < 1)
        return 0;
    const auto hay = codePoints(s);
    const auto needle = codePoints(sub);
    const long long n = static_cast<long long>(hay.size());
    const long long m = static_cast<long long>(needle.size());
    // The bounds test keeps std::equal inside hay; the backward search needs it because it may
    // begin too close to the end for a match to fit.
    auto matchesAt = [&](long long pos) {
        if (pos < 0 || pos + m > n)
            return false;
        return std::equal(needle.begin(), needle.end(), hay.begin() + pos);
    };
    long long found = 0;
    if (start > 0) {
        // Moving on by one character counts overlapping matches: in "aaa" the second "aa" is found
        // at 2.
        for (long long pos = start - 1; pos + m <= n; ++pos)
            if (matchesAt(pos) && ++found == occurrence)
                return pos + 1;
    } else {
        // A start of -1 is the last character. Searching "abcabc" for "bc" from there tries index
        // 5, where it does not fit, then matches at 4 and returns 5.
        for (long long pos = n + start; pos >= 0; --pos)
            if (matchesAt(pos) && ++found == occurrence)
                return pos + 1;
    }
    return 0;
}

std::string upper(std::string_view s)
{
    return mapText(s, true);
}

std::string lower(std::string_view s)
{
    return mapText(s, false);
}

std::optional<std::string> pad(std::string_view s, long long width, std::string_view padding,
                               bool left)
{
    // Refusing an empty padding also keeps the remainder by padChars below from dividing by zero.
    if (width < 1 || padding.empty())
        return std::nullopt;
    const auto offsets = charOffsets(s);
    const long long n = static_cast<long long>(offsets.size()) - 1;
    // A longer text loses its right end, whichever side is to be padded.
    if (n >= width)
        return std::string(s.substr(0, offsets[width]));
    const auto padOffsets = charOffsets(padding);
    const long long padChars = static_cast<long long>(padOffsets.size()) - 1;
    std::string fill;
    // The padding restarts from its first character and may end partway: "ab" to width 7 with
    // "xyz" needs "xyzxy", the same fill on either side.
    for (long long k = 0; k < width - n; ++k) {
        const long long c = k % padChars;
        fill.append(padding.substr(padOffsets[c], padOffsets[c + 1] - padOffsets[c]));
    }
    return left ? fill + std::string(s) : std::string(s) + fill;
}

std::string trimSet(std::string_view s, std::string_view set, bool leading, bool trailing)
{
    const auto chars = codePoints(set);
    auto inSet = [&](unsigned cp) {
        return std::find(chars.begin(), chars.end(), cp) != chars.end();
    };
    const auto offsets = charOffsets(s);
    std::size_t first = 0;
    std::size_t last = offsets.size() - 1; // exclusive, in characters
    // decode advances the index it is given, so it gets a copy and the offsets stay intact.
    auto cpAt = [&](std::size_t k) {
        std::size_t i = offsets[k];
        return decode(s, i);
    };
    if (leading)
        while (first < last && inSet(cpAt(first)))
            ++first;
    if (trailing)
        while (last > first && inSet(cpAt(last - 1)))
            --last;
    // If all characters were trimmed, first equals last and the result is an empty string, where
    // substr would give nullopt.
    return std::string(s.substr(offsets[first], offsets[last] - offsets[first]));
}

// Searching by bytes suits valid UTF-8, where a match cannot begin in the middle of a character.
// The search resumes after the matched text and never looks at what was inserted, so replacing "a"
// by "aa" ends. An empty from would leave pos where it is, hence the precondition.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    // The cast matters because std::toupper is undefined for negative values, which bytes above
    // 0x7F can be in a plain char.
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (needle.empty())
        return from <= haystack.size() ? from : std::string_view::npos;
    // Adding the needle's size, rather than subtracting it from the haystack's, avoids unsigned
    // wraparound when the needle is the longer one.
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < needle.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(haystack[i + k])) !=
                std::tolower(static_cast<unsigned char>(needle[k]))) {
                same = false;
                break;
            }
        }
        if (same)
            return i;
    }
    return std::string_view::npos;
}

} // namespace erpdb::text
