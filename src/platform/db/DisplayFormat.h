#pragma once
// Number display formats in the classic picture style, with Brazilian output.
//
//     DisplayFormat("###,##0.00").format(1234.5)      == "1.234,50"
//     DisplayFormat("#,0.00;-#,0.00").format(-2)      == "-2,00"
//     DisplayFormat("Total:,0").format(1234)          == "Total:1.234"
//
// Pattern characters: '0' a digit always shown, '#' a digit shown when significant, '.' the
// position of the decimal point (first one only), ',' anywhere turns on thousands grouping.
// Any other character, and text in '...' or "...", is copied as it stands. Up to three
// sections separated by ';': positive;negative;zero. Without a negative section a negative
// value uses the positive one with '-' at the very start; a negative section gets the absolute
// value and writes its own sign. The zero section applies when the value rounds to zero.
// An empty section falls back to the positive one.
//
// The output groups thousands and marks decimals with the separators in use
// (NumberSeparators.h: the workstation's, "1.234,50" on a Brazilian one), whatever the
// pattern says; patterns keep the classic "," and "." roles.
// Rounding is half away from zero on the value's shortest decimal form, so 0.125 with
// "0.00" shows "0,13" and 2.675 shows "2,68", as a user reading the number expects.
// A value that rounds to zero never shows a minus sign.

#include <string>
#include <string_view>
#include <vector>

namespace db {

class DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(std::string_view pattern);

    const std::string& pattern() const { return m_pattern; }
    bool isEmpty() const { return m_pattern.empty(); }

    // Formats with the pattern; an empty pattern gives defaultText(value).
    std::string format(double value) const;

    // A number without a pattern: up to 15 significant digits, the decimal separator in use,
    // no grouping ("1234,5", "-0,25", "12").
    static std::string defaultText(double value);

private:
    struct Token
    {
        enum Kind { Digit, OptionalDigit, DecimalPoint, Literal } kind;
        std::string text; // Literal only
    };
    struct Section
    {
        std::vector<Token> tokens;
        bool grouping = false;
        int integerPlaceholders = 0;
        int minIntegerDigits = 0;
        int maxDecimals = 0;
        int minDecimals = 0;
        bool hasPlaceholders = false;
    };
    static Section parseSection(std::string_view text);
    static std::string formatSection(const Section& section, const std::string& intDigits,
                                     const std::string& fracDigits);

    std::string m_pattern;
    std::vector<Section> m_sections;
};

} // namespace db
