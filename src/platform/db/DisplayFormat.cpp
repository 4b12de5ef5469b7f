/*
 * Turns a double into display text by laying its decimal digits over a parsed pattern. The
 * constructor parses the pattern once into at most three sections, so formatting a value never
 * reads the pattern text again. For each value, format() picks a section by sign, rounds the
 * digits as text to that section's decimals, and only then tests for zero, because rounding can
 * turn a small value into one. formatSection() then merges digits and tokens, reading the
 * separators in use at each call.
 */
#include "DisplayFormat.h"

#include "NumberSeparators.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace db {

namespace {

// Splits |value| into integer and fraction digits rounded half away from zero to `decimals`
// places. The integer digits carry no leading zeros ("" for zero); the fraction has exactly
// `decimals` digits.
void roundDigits(double absValue, int decimals, std::string& intDigits, std::string& fracDigits)
{
    // The longest fixed text of a double stays under 330 characters (309 integer digits, or "0."
    // and about 324 decimals), so the conversion fits.
    char buffer[400];
    // With no precision given, to_chars yields the shortest digits that read back as the same
    // double. 2.675 arrives as "2.675" although its binary value lies slightly below, so the text
    // rounds up where arithmetic would round down.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    intDigits = text.substr(0, point);
    fracDigits = point == std::string::npos ? std::string() : text.substr(point + 1);

    bool carry = false;
    // The first dropped digit alone decides the rounding. 9.995 to two decimals: '5' sets the
    // carry, "99" becomes "00", "9" becomes "0", and the leftover carry puts a '1' in front,
    // giving "10" and "00".
    if (static_cast<int>(fracDigits.size()) > decimals) {
        carry = fracDigits[static_cast<std::size_t>(decimals)] >= '5';
        fracDigits.resize(static_cast<std::size_t>(decimals));
    }
    // The fraction is no longer than `decimals` by now, so this unsigned subtraction cannot wrap.
    fracDigits.append(static_cast<std::size_t>(decimals) - fracDigits.size(), '0');
    for (int i = decimals - 1; carry && i >= 0; --i) {
        char& d = fracDigits[static_cast<std::size_t>(i)];
        if (d == '9') {
            d = '0';
        } else {
            ++d;
            carry = false;
        }
    }
    for (int i = static_cast<int>(intDigits.size()) - 1; carry && i >= 0; --i) {
        char& d = intDigits[static_cast<std::size_t>(i)];
        if (d == '9') {
            d = '0';
        } else {
            ++d;
            carry = false;
        }
    }
    if (carry)
        intDigits.insert(intDigits.begin(), '1');
    // Zero becomes an empty string so that '#' shows nothing for it: 0.5 with "#.0" gives ",5"
    // where the decimal separator is a comma.
    const auto firstNonZero = intDigits.find_first_not_of('0');
    intDigits.erase(0, firstNonZero == std::string::npos ? intDigits.size() : firstNonZero);
}

bool allZero(const std::string& intDigits, const std::string& fracDigits)
{
    return intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
}

// Cuts the pattern at each ';' outside quotes. Quotes stay in the pieces because parseSection()
// reads them again, and the pieces are views that live only as long as the pattern.
std::vector<std::string_view> splitSections(std::string_view pattern)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is added even when empty, so "0;" has two sections and the second falls back
    // to the positive one.
    sections.push_back(pattern.substr(start));
    return sections;
}

} // namespace

DisplayFormat::DisplayFormat(std::string_view pattern) : m_pattern(pattern)
{
    if (pattern.empty())
        return;
    for (auto text : splitSections(pattern)) {
        m_sections.push_back(parseSection(text));
        if (m_sections.size() == 3)
            break;
    }
}

// Turns one section into tokens and digit counts. "#,##0.00" gives four integer placeholders, one
// forced integer digit and two decimals, both forced; the comma sets only the grouping flag and
// leaves no token.
DisplayFormat::Section DisplayFormat::parseSection(std::string_view text)
{
    Section section;
    bool afterPoint = false;
    int lastForcedDecimal = 0;
    // Even an empty quoted text adds a token, so a zero section written as '' counts as present
    // and shows nothing, while one without characters falls back.
    auto addLiteral = [&](std::string_view s) {
        if (!section.tokens.empty() && section.tokens.back().kind == Token::Literal)
            section.tokens.back().text += s;
        else
            section.tokens.push_back({Token::Literal, std::string(s)});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const auto close = text.find(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const auto end = close == std::string_view::npos ? text.size() : close;
            addLiteral(text.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '0' || c == '#') {
            section.hasPlaceholders = true;
            section.tokens.push_back({c == '0' ? Token::Digit : Token::OptionalDigit, {}});
            if (afterPoint) {
                ++section.maxDecimals;
                // The last '0' sets the minimum, so a '#' before it is shown as well: "0.0#0#" has
                // at least three and at most four decimals.
                if (c == '0')
                    lastForcedDecimal = section.maxDecimals;
            } else {
                ++section.integerPlaceholders;
                if (c == '0')
                    ++section.minIntegerDigits;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            section.tokens.push_back({Token::DecimalPoint, {}});
        } else if (c == ',') {
            section.grouping = true;
        } else {
            addLiteral(text.substr(i, 1));
        }
    }
    section.minDecimals = lastForcedDecimal;
    return section;
}

// The fraction must already be rounded to this same section's maxDecimals; digits beyond its
// placeholders would be dropped without rounding.
std::string DisplayFormat::formatSection(const Section& section, const std::string& intDigitsIn,
                                         const std::string& fracDigitsIn)
{
    std::string frac = fracDigitsIn;
    // Trailing zeros go only down to the forced decimals: "50" becomes "5" under "0.0#" and
    // nothing under "0.##".
    while (static_cast<int>(frac.size()) > section.minDecimals && !frac.empty() &&
           frac.back() == '0')
        frac.pop_back();
    std::string digits = intDigitsIn;
    if (static_cast<int>(digits.size()) < section.minIntegerDigits)
        digits.insert(0, static_cast<std::size_t>(section.minIntegerDigits) - digits.size(), '0');

    // Tokens of the integer part: up to the decimal point.
    std::size_t pointIndex = section.tokens.size();
    for (std::size_t i = 0; i < section.tokens.size(); ++i)
        if (section.tokens[i].kind == Token::DecimalPoint) {
            pointIndex = i;
            break;
        }
    std::size_t firstPlaceholder = pointIndex;
    for (std::size_t i = 0; i < pointIndex; ++i)
        if (section.tokens[i].kind != Token::Literal) {
            firstPlaceholder = i;
            break;
        }

    // The integer part is built right to left: each placeholder takes the next digit from
    // the right, the leftmost one takes all remaining digits; separators every three digits.
    const NumberSeparators& separators = numberSeparators();
    std::string reversed;
    int emitted = 0;
    int next = static_cast<int>(digits.size()) - 1;
    auto emitDigit = [&](char d) {
        // The separator is written only once a further digit follows, so 123 gets none in front.
        // It is appended backwards because the whole string is reversed later.
        if (section.grouping && emitted > 0 && emitted % 3 == 0)
            reversed.append(separators.thousands.rbegin(), separators.thousands.rend());
        reversed += d;
        ++emitted;
    };
    // 1234567 with "#,##0": the three right placeholders take 7, 6 and 5, the leftmost takes 4, 3,
    // 2 and 1, and the reversed text reads "1.234.567" with a dot as separator.
    for (std::size_t t = pointIndex; t-- > firstPlaceholder;) {
        const Token& token = section.tokens[t];
        if (token.kind == Token::Literal) {
            reversed.append(token.text.rbegin(), token.text.rend());
        } else if (t == firstPlaceholder) {
            while (next >= 0)
                emitDigit(digits[static_cast<std::size_t>(next--)]);
        } else if (next >= 0) {
            emitDigit(digits[static_cast<std::size_t>(next--)]);
        }
    }
    if (firstPlaceholder == pointIndex) // no integer placeholder: digits still show
        while (next >= 0)
            emitDigit(digits[static_cast<std::size_t>(next--)]);

    std::string out;
    for (std::size_t t = 0; t < firstPlaceholder && t < pointIndex; ++t)
        out += section.tokens[t].text;
    out.append(reversed.rbegin(), reversed.rend());

    std::size_t fracIndex = 0;
    for (std::size_t t = pointIndex; t < section.tokens.size(); ++t) {
        const Token& token = section.tokens[t];
        switch (token.kind) {
        case Token::DecimalPoint:
            // Without fraction digits the separator goes too, so 2 with "0.##" shows "2".
            if (!frac.empty())
                out += separators.decimal;
            break;
        case Token::Digit:
        case Token::OptionalDigit:
            if (fracIndex < frac.size())
                out += frac[fracIndex++];
            break;
        case Token::Literal:
            out += token.text;
            break;
        }
    }
    return out;
}

std::string DisplayFormat::format(double value) const
{
    if (m_sections.empty())
        return defaultText(value);
    // These have no digits to lay out; roundDigits() would treat the letters of "nan" or "inf" as
    // digits.
    if (std::isnan(value) || std::isinf(value))
        return defaultText(value);

    const Section& positive = m_sections[0];
    const bool negative = value < 0;
    const Section* chosen = &positive;
    bool useOwnSign = false;
    if (negative && m_sections.size() > 1 && !m_sections[1].tokens.empty()) {
        chosen = &m_sections[1];
        useOwnSign = true;
    }

    std::string intDigits, fracDigits;
    roundDigits(std::fabs(value), chosen->maxDecimals, intDigits, fracDigits);
    if (allZero(intDigits, fracDigits)) {
        if (m_sections.size() > 2 && !m_sections[2].tokens.empty()) {
            const Section& zero = m_sections[2];
            roundDigits(0.0, zero.maxDecimals, intDigits, fracDigits);
            return formatSection(zero, intDigits, fracDigits);
        }
        // Rounded again because the negative section may have other decimals. With "0.00;-0.0",
        // -0.04 leaves one fraction digit, but the positive section needs two to show "0,00".
        roundDigits(0.0, positive.maxDecimals, intDigits, fracDigits);
        return formatSection(positive, intDigits, fracDigits);
    }
    std::string text = formatSection(*chosen, intDigits, fracDigits);
    // The sign goes before leading literals too: -2 with "R$ 0.00" gives "-R$ 2,00".
    if (negative && !useOwnSign)
        text.insert(text.begin(), '-');
    return text;
}

std::string DisplayFormat::defaultText(double value)
{
    // Negative zero also compares equal to 0, so it never shows as "-0".
    if (value == 0)
        return "0";
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // to_chars ignores the process's locale; the separator is the one in use.
    char buffer[64];
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3. From 1e15 up the text takes
    // exponent form, such as "1e+15".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, numberSeparators().decimal);
    return text;
}

} // namespace db
