/*
 * Turns doubles into Oracle-style number text and back, and rounds or truncates them in decimal.
 * On the way out a value passes through Decimal, a string of at most 15 digits with a point
 * position, which is cut to the places wanted and then laid out as text or turned back into a
 * double. Reading goes straight from a cleaned string to a double, without Decimal. Nothing is
 * kept between calls: the separators and the currency come in with the Nls argument.
 */
#include "Numbers.h"

#include "OraError.h"
#include "Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace erpdb::numbers {
namespace {

// A decimal value: digits without leading zeros ("" for zero) and the number of digits before
// the decimal point (point may be <= 0 or beyond the digits).
struct Decimal
{
    bool negative = false;
    std::string digits;
    // Counted from the front of digits, so trailing zeros can be dropped without touching it: 1500
    // is "15" with point 4, and 0.05 is "5" with point -1.
    int point = 0;

    bool isZero() const { return digits.empty(); }

    static Decimal of(double value)
    {
        Decimal d;
        if (value == 0 || !std::isfinite(value))
            return d;
        d.negative = value < 0;
        // to_chars and from_chars, unlike printf and strtod, ignore the process's locale, which
        // a Qt host sets from the desktop (a pt_BR one reads "0.448e2" as 0).
        char buf[40];
        // Precision 14 means one digit before the point and 14 after it, 15 significant digits in
        // all. 1.005, held in binary as slightly less, becomes 1.00500000000000e+00 and so rounds
        // to 1.01 at two places.
        const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                           std::chars_format::scientific, 14);
        // buf: "d.dddddddddddddde+XX"
        std::string mantissa;
        const char* p = buf;
        for (; p != written.ptr && *p != 'e'; ++p)
            if (std::isdigit(static_cast<unsigned char>(*p)))
                mantissa.push_back(*p);
        int exponent = 0;
        if (p != written.ptr) {
            ++p;
            // from_chars reads a leading '-' but refuses a '+', and the exponent is written with
            // either.
            if (*p == '+')
                ++p;
            std::from_chars(p, written.ptr, exponent);
        }
        d.digits = mantissa;
        d.point = exponent + 1;
        d.normalize();
        return d;
    }

    // Restores the unique form after digits were read or cut: each leading zero removed moves the
    // point one to the left. A value left with no digits loses its sign too, so -0.001 cut to two
    // places prints without a minus.
    void normalize()
    {
        std::size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.erase(0, lead);
        point -= static_cast<int>(lead);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (digits.empty()) {
            point = 0;
            negative = false;
        }
    }

    // Keeps `places` digits after the point, rounding half away from zero or cutting.
    void cut(int places, bool rounding)
    {
        // Negative places work by the same sum: 1250 at -2 is "125" with point 4, so two digits
        // stay, the '5' rounds up, and "13" with point 4 is 1300.
        const int keep = point + places; // digits to keep
        if (keep >= static_cast<int>(digits.size()))
            return;
        // The first digit lies beyond even the rounding position, so the result is zero either
        // way: 0.05 at 0 places has keep -1. With keep 0 the first digit still decides, and 0.5
        // rounds to 1.
        if (keep < 0) {
            digits.clear();
            normalize();
            return;
        }
        const bool up = rounding && digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int k = keep - 1;
            // A carry runs left through the nines. 9.99 at one place keeps "99", turns it into
            // "00", and needs a new first digit and a point one further right: "100" with point 2,
            // which is 10.
            while (k >= 0 && digits[k] == '9') {
                digits[k] = '0';
                --k;
            }
            if (k < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[k];
            }
        }
        normalize();
    }

    // Empty below 1, not "0": canonical prints ".5" because of it, and format decides for itself
    // whether a zero is shown.
    std::string integerPart() const
    {
        if (point <= 0)
            return "";
        std::string s = digits.substr(0, std::min<std::size_t>(digits.size(), point));
        if (static_cast<int>(s.size()) < point)
            s.append(point - s.size(), '0');
        return s;
    }

    // Exactly `places` fraction digits.
    std::string fractionPart(int places) const
    {
        std::string s;
        for (int k = 0; k < places; ++k) {
            // A negative index stands for a zero between the point and the first digit: 0.05 has
            // point -1, so two places give '0' and then '5'.
            const int index = point + k;
            s.push_back(index >= 0 && index < static_cast<int>(digits.size()) ? digits[index]
                                                                              : '0');
        }
        return s;
    }

    std::string allFraction() const
    {
        const int places = static_cast<int>(digits.size()) - point;
        return places > 0 ? fractionPart(places) : "";
    }

    double toDouble() const
    {
        if (digits.empty())
            return 0;
        const std::string s = "0." + digits + "e" + std::to_string(point);
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return negative ? -v : v;
    }
};

} // namespace

std::string canonical(double value, const Nls& nls)
{
    const Decimal d = Decimal::of(value);
    if (d.isZero())
        return "0";
    std::string out = d.negative ? "-" : "";
    out += d.integerPart();
    const std::string fraction = d.allFraction();
    if (!fraction.empty()) {
        out.push_back(nls.decimal);
        out += fraction;
    }
    return out;
}

double truncate(double value, int places)
{
    Decimal d = Decimal::of(value);
    d.cut(places, false);
    return d.toDouble();
}

double round(double value, int places)
{
    Decimal d = Decimal::of(value);
    d.cut(places, true);
    return d.toDouble();
}

std::string format(double value, std::string_view modelText, const Nls& nls)
{
    // Prefixes are taken in one fixed order, FM, then S, then $ or L; in another order the
    // leftover letter reaches the body loop and raises ORA-01481.
    std::string model = text::asciiUpper(modelText);
    bool fill = true;
    if (model.rfind("FM", 0) == 0) {
        fill = false;
        model.erase(0, 2);
    }
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI, Brackets } sign = Sign::Default;
    std::string currency;
    if (!model.empty() && model.front() == 'S') {
        sign = Sign::LeadingS;
        model.erase(0, 1);
    }
    if (!model.empty() && (model.front() == '$' || model.front() == 'L')) {
        currency = model.front() == '$' ? "$" : nls.currency;
        model.erase(0, 1);
    }
    if (model.size() >= 2 && model.compare(model.size() - 2, 2, "MI") == 0) {
        sign = Sign::TrailingMI;
        model.resize(model.size() - 2);
    } else if (model.size() >= 2 && model.compare(model.size() - 2, 2, "PR") == 0) {
        sign = Sign::Brackets;
        model.resize(model.size() - 2);
    } else if (!model.empty() && model.back() == 'S' && sign == Sign::Default) {
        sign = Sign::TrailingS;
        model.pop_back();
    }
    // The body: digits 9 and 0, group characters before the decimal character, then digits.
    int intDigits = 0;
    int fracDigits = 0;
    bool seenDecimal = false;
    int firstZero = -1; // index among integer digit positions from which zeros are forced
    for (char c : model) {
        if (c == '9' || c == '0') {
            if (seenDecimal) {
                ++fracDigits;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = intDigits;
                ++intDigits;
            }
        } else if (c == '.' || c == 'D') {
            if (seenDecimal)
                throw OraError(1481, "invalid number format model");
            seenDecimal = true;
        } else if (c == ',' || c == 'G') {
            if (seenDecimal)
                throw OraError(1481, "invalid number format model");
        } else {
            throw OraError(1481, "invalid number format model");
        }
    }

    Decimal d = Decimal::of(value);
    // Rounding comes before the split, so a carry reaches the integer digits: 9.99 under 9D9
    // becomes 10.0 and no longer fits.
    d.cut(fracDigits, true);
    const bool negative = d.negative;
    const std::string integer = d.integerPart();
    const std::string fraction = d.fractionPart(fracDigits);

    // Model length without FM, plus one for the sign column: 1234 under 999 gives four '#'.
    const std::size_t width = modelText.size() - (fill ? 0 : 2) + 1;
    if (static_cast<int>(integer.size()) > intDigits)
        return std::string(width, '#');

    // Integer section, left to right over the model.
    const int firstDigit = intDigits - static_cast<int>(integer.size());
    // With only nines and no fraction a zero would vanish into blanks, so the last position shows
    // one '0'. Under 9D9 that position stays blank and the fraction carries the zero.
    const bool zeroShown = integer.empty() && fracDigits == 0 && firstZero < 0;
    std::string body;
    int position = 0;
    bool started = false;
    seenDecimal = false;
    std::size_t fracIndex = 0;
    std::string fracOut;
    for (char c : model) {
        if (seenDecimal) {
            if (c == '9' || c == '0')
                fracOut.push_back(fraction[fracIndex++]);
            continue;
        }
        // Integer digits are right-aligned: 1234.5 under 999G990D00 has six integer positions and
        // four digits, so positions 0 and 1 are blank and '1' falls on position 2.
        if (c == '9' || c == '0') {
            const bool forced = firstZero >= 0 && position >= firstZero;
            const bool lastPosition = position == intDigits - 1;
            if (position >= firstDigit) {
                body.push_back(integer[position - firstDigit]);
                started = true;
            } else if (forced) {
                body.push_back('0');
                started = true;
            } else if (zeroShown && lastPosition) {
                body.push_back('0');
                started = true;
            } else {
                body.push_back(' ');
            }
            ++position;
        } else if (c == ',' || c == 'G') {
            // Before the first digit a separator becomes a blank, which keeps the columns aligned.
            // A comma in the model is literal, while G takes the session's character.
            body.push_back(started ? (c == 'G' ? nls.group : ',') : ' ');
        } else if (c == '.' || c == 'D') {
            seenDecimal = true;
        }
    }
    if (!fill) {
        // FM drops the trailing zeros that stand in '9' positions of the fraction.
        std::size_t keep = fracOut.size();
        std::string fracModel;
        bool afterDecimal = false;
        for (char c : model) {
            if (afterDecimal && (c == '9' || c == '0'))
                fracModel.push_back(c);
            if (c == '.' || c == 'D')
                afterDecimal = true;
        }
        // 2 under FM990D09 has the fraction "00": the last zero stands on a '9' and goes, the
        // other on a '0' and stays, giving "2.0".
        while (keep > 0 && fracOut[keep - 1] == '0' && fracModel[keep - 1] == '9')
            --keep;
        fracOut.resize(keep);
    }
    if (model.find_first_of(".D") != std::string::npos) {
        const char decimalChar = model.find('D') != std::string::npos ? nls.decimal : '.';
        // Added even when FM has left no fraction digits, so 2 under FM990D99 is "2.".
        body.push_back(decimalChar);
        body += fracOut;
    }

    // Currency and sign stand right before the first character shown.
    std::size_t first = body.find_first_not_of(' ');
    if (first == std::string::npos)
        first = body.size();
    std::string lead = currency;
    // The sign goes in front of the currency, so -5 under $999 ends in "-$5". Where a positive
    // value shows no sign, a blank holds the column.
    switch (sign) {
    case Sign::Default:
        lead.insert(0, negative ? "-" : " ");
        break;
    case Sign::LeadingS:
        lead.insert(0, negative ? "-" : "+");
        break;
    case Sign::Brackets:
        lead.insert(0, negative ? "<" : " ");
        break;
    default:
        break;
    }
    std::string out = body.substr(0, first) + lead + body.substr(first);
    switch (sign) {
    case Sign::TrailingS:
        out.push_back(negative ? '-' : '+');
        break;
    case Sign::TrailingMI:
        out.push_back(negative ? '-' : ' ');
        break;
    case Sign::Brackets:
        out.push_back(negative ? '>' : ' ');
        break;
    default:
        break;
    }
    if (!fill) {
        const std::size_t a = out.find_first_not_of(' ');
        const std::size_t b = out.find_last_not_of(' ');
        out = a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
    }
    return out;
}

double parse(std::string_view input, const Nls& nls, bool withModel)
{
    std::string s;
    for (char c : input) {
        // The group character is dropped before the decimal one is translated, so with ',' as
        // decimal and '.' as group "1.234,56" becomes "1234.56". Without a model both end up as
        // points, and the check on end below refuses the text.
        if (withModel && (c == nls.group || c == '$'))
            continue;
        s.push_back(c == nls.decimal ? '.' : c);
    }
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    if (a == std::string::npos)
        throw OraError(1722, "invalid number");
    s = s.substr(a, b - a + 1);
    // The decimal character of the session, or '.', and nothing strtod would take beyond that
    // (hex, inf, nan).
    for (char c : s) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            throw OraError(1722, "invalid number");
    }
    // from_chars takes no leading '+'; one sign at most.
    bool negative = false;
    std::size_t start = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        start = 1;
    }
    // from_chars would take a '-' itself, so without this test "+-5" would pass.
    if (start == s.size() || s[start] == '+' || s[start] == '-')
        throw OraError(1722, "invalid number");
    double v = 0;
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // Text left over after the number is an error, as in "1.2.3", "5-" or "1e".
    if (end != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        throw OraError(1722, "invalid number");
    if (ec == std::errc::result_out_of_range) {
        // Beyond what a double holds: too small is zero, too large is no number.
        const std::size_t e = s.find_first_of("eE");
        if (e == std::string::npos || e + 1 >= s.size() || s[e + 1] != '-')
            throw OraError(1722, "invalid number");
        v = 0;
    }
    if (!std::isfinite(v))
        throw OraError(1722, "invalid number");
    return negative ? -v : v;
}

} // namespace erpdb::numbers
