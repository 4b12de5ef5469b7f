/*
 * Converts a value between integer, float, text, date and blob, and holds the parsing and
 * formatting behind that. A date is a double that counts days from 1899-12-30, with the time of
 * day as the fraction, so dates and numbers convert without a calendar step and only text needs
 * one. The conversions switch on type(): null gives zero or an empty value, and what cannot be
 * converted ends in conversionFailure(), which throws ConversionError.
 */
#include "Variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {

namespace {

// The noreturn mark lets the switch cases below end in this call without a return or break after
// it.
[[noreturn]] void conversionFailure(const std::string& shown, const char* target)
{
    throw ConversionError("'" + shown + "' is not a valid " + target + " value");
}

bool parseInteger(std::string_view text, std::int64_t& out)
{
    text = trimmed(text);
    // from_chars does not accept a leading '+', so it is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number has to fill the whole text: "12a" fails, and so does a value too large for 64
    // bits.
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool parseFloat(std::string_view text, double& out)
{
    std::string s(trimmed(text));
    if (s.empty())
        return false;
    // A lone ',' is a decimal comma (the workstation's format); never a thousands separator.
    if (s.find('.') == std::string::npos) {
        // "1,5" reads as 1.5 and "1,234" as 1.234. "1,234.5" and "1,2,3" keep their commas, so
        // from_chars stops early and the end test below refuses them.
        auto comma = s.find(',');
        if (comma != std::string::npos && s.find(',', comma + 1) == std::string::npos)
            s[comma] = '.';
    }
    if (s.front() == '+')
        s.erase(0, 1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", which isfinite() turns away.
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// to_chars and from_chars ignore the process's locale, which a Qt host sets from the desktop
// (a pt_BR one writes "1,5" through printf).
std::string formatFloat(double v)
{
    // Whole values below 1e15 are written without point or exponent, 1500.0 as "1500"; the limit
    // also keeps the cast within long long.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[32];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    if (ec != std::errc())
        throw ConversionError("a float value could not be written as text");
    return std::string(buf, end);
}

// Days from 0001-01-01 (proleptic Gregorian) for the civil date; Howard Hinnant's algorithm.
long long daysFromCivil(int y, int m, int d)
{
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before. For 1970-01-01 this gives year 1969, era 4, year of era 369 and
    // day 306, and the result is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * months since March + 2) / 5 is the number of days before the month: 0 for March, 31
    // for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468; // days since 1970-01-01
}

// The inverse of daysFromCivil(). The day 0 becomes era 4, year of era 369 and day 306, which is
// month 10 counted from March: January, so the year goes up by one to 1970.
void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// This is -25569, so encodeDate() gives 0 for 1899-12-30 and 25569 for 1970-01-01.
const long long kEpochOffset = daysFromCivil(1899, 12, 30); // 1899-12-30 relative to 1970

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must be 1 to 12; encodeDate() tests it before calling.
int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

} // namespace

// Removes only spaces and tabs, so a line break at either end stays and makes the parsers fail.
// The result points into the caller's text and is valid only as long as that is.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A day that does not exist, such as 31/02, throws instead of rolling into the next month.
// 1900-01-01 gives 2.
double encodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month)) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day, month, year);
        conversionFailure(buf, "date");
    }
    return static_cast<double>(daysFromCivil(year, month, day) - kEpochOffset);
}

// Gives a fraction of a day, 0.25 for 06:00 and 0.75 for 18:00. 24:00 and a leap second are
// refused, so the result stays below 1 and adding it never changes the day.
double encodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
        conversionFailure(buf, "time");
    }
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

void decodeDate(double days, int& year, int& month, int& day)
{
    // floor() rather than a plain cast, for dates before the epoch: -0.25 is 18:00 on 1899-12-29,
    // day -1 plus 0.75, and a cast would give day 0.
    civilFromDays(static_cast<long long>(std::floor(days)) + kEpochOffset, year, month, day);
}

void decodeTime(double days, int& hour, int& minute, int& second, int& msec)
{
    double frac = days - std::floor(days);
    auto ms = static_cast<long long>(std::llround(frac * 86400000.0));
    // Rounding can reach a full 24 hours. decodeDate() has already settled the day, so the time is
    // held at 23:59:59.999 instead of showing hour 24.
    if (ms >= 86400000)
        ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

// Reads day/month/year, or year-month-day when the first part has four digits, with an optional
// time. "05/03/24 14:30" fills the parts 5, 3, 24, 14 and 30 and means 5 March 2024, 14:30.
double parseDateTime(std::string_view original)
{
    std::string_view text = trimmed(original);
    int part[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    bool iso = false;
    while (i < text.size() && count < 6) {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // At most four digits a part, so the from_chars call below cannot overflow an int.
        if (i == start || i - start > 4)
            conversionFailure(std::string(original), "date");
        std::from_chars(text.data() + start, text.data() + i, part[count]);
        if (count == 0 && i - start == 4)
            iso = true;
        ++count;
        if (i == text.size())
            break;
        const char sep = text[i];
        const bool expected = count < 3 ? sep == (iso ? '-' : '/')
                              : count == 3 ? sep == ' ' || sep == 'T'
                                           : sep == ':';
        if (!expected)
            conversionFailure(std::string(original), "date");
        ++i;
        if (count == 3)
            while (i < text.size() && text[i] == ' ')
                ++i;
    }
    // A time needs at least hours and minutes, so four parts are refused; text left over after the
    // sixth part is refused too.
    if (count < 3 || count == 4 || i < text.size())
        conversionFailure(std::string(original), "date");
    int year = iso ? part[0] : part[2];
    const int month = part[1];
    const int day = iso ? part[2] : part[0];
    // Two-digit years: 49 becomes 2049 and 50 becomes 1950.
    if (!iso && year < 100)
        year += year < 50 ? 2000 : 1900;
    try {
        return encodeDate(year, month, day) + encodeTime(part[3], part[4], part[5]);
    } catch (const ConversionError&) {
        // Thrown again with the text as given; encodeDate() would report "2024-02-31" as
        // "31/02/2024".
        conversionFailure(std::string(original), "date");
    }
}

// Replaces yyyy, yy, dd, mm, hh, nn and ss and copies other characters; minutes are nn because mm
// is the month. With "dd/mm/yyyy hh:nn", 2.5 gives "01/01/1900 12:00".
std::string formatDateTime(double days, std::string_view format)
{
    int y, mo, d, h, mi, s, ms;
    decodeDate(days, y, mo, d);
    decodeTime(days, h, mi, s, ms);
    std::string out;
    char buf[8];
    for (std::size_t i = 0; i < format.size();) {
        auto token = [&](std::string_view t) { return format.substr(i, t.size()) == t; };
        // Tested before "yy", which would otherwise match the same place and write the short year
        // twice.
        if (token("yyyy")) {
            std::snprintf(buf, sizeof buf, "%04d", y);
            out += buf;
            i += 4;
        } else if (token("yy")) {
            std::snprintf(buf, sizeof buf, "%02d", y % 100);
            out += buf;
            i += 2;
        } else if (token("dd") || token("mm") || token("hh") || token("nn") || token("ss")) {
            const char c = format[i];
            const int v = c == 'd' ? d : c == 'm' ? mo : c == 'h' ? h : c == 'n' ? mi : s;
            std::snprintf(buf, sizeof buf, "%02d", v);
            out += buf;
            i += 2;
        } else {
            out += format[i++];
        }
    }
    return out;
}

Variant Variant::fromDateTime(double days)
{
    Variant v;
    v.m_value = DateTimeValue{days};
    return v;
}

Variant Variant::fromDate(int year, int month, int day, int hour, int minute, int second)
{
    return fromDateTime(encodeDate(year, month, day) + encodeTime(hour, minute, second));
}

Variant::Type Variant::type() const
{
    // The case numbers are positions in m_value's list of alternatives, so reordering that list
    // means changing them here.
    switch (m_value.index()) {
    case 1: return Type::Integer;
    case 2: return Type::Float;
    case 3: return Type::Text;
    case 4: return Type::DateTime;
    case 5: return Type::Blob;
    default: return Type::Null;
    }
}

const char* Variant::typeName(Type t)
{
    switch (t) {
    case Type::Null: return "null";
    case Type::Integer: return "integer";
    case Type::Float: return "floating point";
    case Type::Text: return "text";
    case Type::DateTime: return "date";
    case Type::Blob: return "blob";
    }
    return "?";
}

std::int64_t Variant::toInteger() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Integer: return std::get<std::int64_t>(m_value);
    case Type::Float:
    case Type::DateTime: {
        const double v = type() == Type::Float ? std::get<double>(m_value)
                                               : std::get<DateTimeValue>(m_value).days;
        // The limit lies just under 2^63, so the cast cannot overflow. A date converts only when
        // it has no time of day.
        if (v != std::floor(v) || std::fabs(v) > 9.2e18)
            conversionFailure(formatFloat(v), "integer");
        return static_cast<std::int64_t>(v);
    }
    case Type::Text: {
        std::int64_t out;
        const auto& s = std::get<std::string>(m_value);
        // Tried as an integer first to keep all 64 bits: 9007199254740993 would lose its last
        // digit in a double. The float attempt then admits whole values such as "12,0" or "1e3".
        if (parseInteger(s, out))
            return out;
        double d;
        if (parseFloat(s, d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
            return static_cast<std::int64_t>(d);
        conversionFailure(s, "integer");
    }
    case Type::Blob: conversionFailure("(blob)", "integer");
    }
    return 0;
}

double Variant::toFloat() const
{
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(m_value));
    case Type::Float: return std::get<double>(m_value);
    case Type::DateTime: return std::get<DateTimeValue>(m_value).days;
    case Type::Text: {
        double out;
        const auto& s = std::get<std::string>(m_value);
        if (parseFloat(s, out))
            return out;
        conversionFailure(s, "floating point");
    }
    case Type::Blob: conversionFailure("(blob)", "floating point");
    }
    return 0.0;
}

std::string Variant::toText() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::Integer: return std::to_string(std::get<std::int64_t>(m_value));
    case Type::Float: return formatFloat(std::get<double>(m_value));
    case Type::Text: return std::get<std::string>(m_value);
    case Type::DateTime: {
        const double days = std::get<DateTimeValue>(m_value).days;
        // A date at exactly midnight is written without a time. parseDateTime() reads both forms
        // back, but milliseconds are lost.
        return formatDateTime(days, days == std::floor(days) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss");
    }
    case Type::Blob: {
        const auto& b = std::get<db::Blob>(m_value);
        return std::string(b.begin(), b.end());
    }
    }
    return {};
}

double Variant::toDateTime() const
{
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(m_value));
    case Type::Float: return std::get<double>(m_value);
    case Type::DateTime: return std::get<DateTimeValue>(m_value).days;
    // Numbers are taken as day counts but text has to be a written date, so the integer 45000
    // converts and the text "45000" throws.
    case Type::Text: return parseDateTime(std::get<std::string>(m_value));
    case Type::Blob: conversionFailure("(blob)", "date");
    }
    return 0.0;
}

const db::Blob& Variant::toBlob() const
{
    if (type() == Type::Blob)
        return std::get<db::Blob>(m_value);
    // The method returns a reference, so null needs an empty blob that outlives the call.
    static const db::Blob empty;
    if (type() == Type::Null)
        return empty;
    conversionFailure(toText(), "blob");
}

db::Blob Variant::blobCopy() const
{
    // toBlob() refuses text because there is no stored blob to refer to; a copy can be built from
    // the text's bytes.
    if (type() == Type::Text) {
        const auto& s = std::get<std::string>(m_value);
        return db::Blob(s.begin(), s.end());
    }
    return toBlob();
}

bool Variant::operator==(const Variant& other) const
{
    if (isNumber() && other.isNumber()) {
        // Two integers are compared exactly, since as doubles 2^53 and 2^53 + 1 would be equal.
        // Integer 1 and float 1.0 are equal through the line below.
        if (type() == Type::Integer && other.type() == Type::Integer)
            return std::get<std::int64_t>(m_value) == std::get<std::int64_t>(other.m_value);
        return toFloat() == other.toFloat();
    }
    return m_value == other.m_value;
}

} // namespace db
