#include "Dates.h"

#include "DateModel.h"
#include "OraError.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace erpdb::dates {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFrom1970(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFrom1970(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// 30/12/1899 is day 0; 01/01/1970 is day 25569.
constexpr long long kEpochOffset = 25569;

// Names follow the model's case: "MONTH" upper, "Month" capitalised, "month" lower.
std::string applyCase(std::string_view name, std::string_view model)
{
    const bool firstUpper = !model.empty() && std::isupper(static_cast<unsigned char>(model[0]));
    const bool secondUpper = model.size() > 1 && std::isupper(static_cast<unsigned char>(model[1]));
    if (firstUpper && secondUpper)
        return std::string(name);
    std::string lowered = text::lower(name);
    if (firstUpper) {
        const auto first = text::substr(lowered, 1, 1).value_or("");
        return text::upper(first) + lowered.substr(first.size());
    }
    return lowered;
}

template <std::size_t N> std::size_t longestName(const std::array<const char*, N>& names)
{
    std::size_t longest = 0;
    for (const char* n : names)
        longest = std::max(longest, text::length(n));
    return longest;
}

std::string padName(std::string s, std::size_t width, bool fill)
{
    if (!fill)
        return s;
    const std::size_t len = text::length(s);
    if (len < width)
        s.append(width - len, ' ');
    return s;
}

std::string number(long long value, int width, bool fill)
{
    std::string s = std::to_string(value < 0 ? -value : value);
    if (fill && static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    if (value < 0)
        s.insert(0, "-");
    return s;
}

int isoWeek(double dayCount)
{
    // ISO week: the week with the year's first Thursday is week 1; weeks start on Monday.
    const long long days = static_cast<long long>(std::floor(dayCount));
    const int dow = dayOfWeek(static_cast<double>(days)); // 1 Sunday
    const int isoDow = dow == 1 ? 7 : dow - 1;            // 1 Monday .. 7 Sunday
    const long long thursday = days - isoDow + 4;
    const DateTime t = decompose(static_cast<double>(thursday));
    const long long jan1 = daysFromCivil(t.year, 1, 1);
    return static_cast<int>((thursday - jan1) / 7 + 1);
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

long long daysFromCivil(int year, int month, int day)
{
    return daysFrom1970(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
           kEpochOffset;
}

// Oracle's dates run from 1 January 4712 BC to 31 December 9999.
static void checkYearRange(double dayCount)
{
    static const double first = static_cast<double>(daysFromCivil(-4712, 1, 1));
    static const double afterLast = static_cast<double>(daysFromCivil(10000, 1, 1));
    if (!(dayCount >= first && dayCount < afterLast))
        throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
}

DateTime decompose(double dayCount)
{
    checkYearRange(dayCount);
    const long long seconds =
        std::min(std::llround(dayCount * 86400.0),
                 static_cast<long long>(daysFromCivil(10000, 1, 1)) * 86400 - 1);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime dt;
    civilFrom1970(days - kEpochOffset, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest / 60 % 60);
    dt.second = static_cast<int>(rest % 60);
    return dt;
}

double compose(const DateTime& dt)
{
    const long long days = daysFromCivil(dt.year, dt.month, dt.day);
    const long long seconds = dt.hour * 3600LL + dt.minute * 60LL + dt.second;
    return static_cast<double>(days) + static_cast<double>(seconds) / 86400.0;
}

int dayOfWeek(double dayCount)
{
    const DateTime dt = decompose(dayCount);
    // Day 0 (30/12/1899) was a Saturday.
    long long dow = (daysFromCivil(dt.year, dt.month, dt.day) + 6) % 7;
    if (dow < 0)
        dow += 7;
    return static_cast<int>(dow) + 1;
}

double addMonths(double dayCount, long long months)
{
    DateTime dt = decompose(dayCount);
    const bool lastOfMonth = dt.day == daysInMonth(dt.year, dt.month);
    // More months than the calendar holds cannot land in it (and would overflow below).
    if (months > 12 * 15000LL || months < -12 * 15000LL)
        checkYearRange(months > 0 ? HUGE_VAL : -HUGE_VAL);
    long long total = static_cast<long long>(dt.year) * 12 + (dt.month - 1) + months;
    long long year = total >= 0 ? total / 12 : (total - 11) / 12;
    dt.year = static_cast<int>(year);
    dt.month = static_cast<int>(total - year * 12) + 1;
    const int last = daysInMonth(dt.year, dt.month);
    if (lastOfMonth || dt.day > last)
        dt.day = last;
    const double result = compose(dt);
    checkYearRange(result);
    return result;
}

double lastDay(double dayCount)
{
    DateTime dt = decompose(dayCount);
    dt.day = daysInMonth(dt.year, dt.month);
    return compose(dt);
}

double monthsBetween(double a, double b)
{
    const DateTime x = decompose(a);
    const DateTime y = decompose(b);
    const double months = (x.year - y.year) * 12.0 + (x.month - y.month);
    const bool bothLast =
        x.day == daysInMonth(x.year, x.month) && y.day == daysInMonth(y.year, y.month);
    if (x.day == y.day || bothLast)
        return months;
    // Oracle counts the remainder in 31-day months, time of day included.
    const double xs = x.day + (x.hour * 3600 + x.minute * 60 + x.second) / 86400.0;
    const double ys = y.day + (y.hour * 3600 + y.minute * 60 + y.second) / 86400.0;
    return months + (xs - ys) / 31.0;
}

double truncate(double dayCount, std::string_view format)
{
    const std::string f = text::asciiUpper(format);
    DateTime dt = decompose(dayCount);
    auto dayOnly = [&] {
        dt.hour = dt.minute = dt.second = 0;
        return compose(dt);
    };
    if (f == "DD" || f == "DDD" || f == "J")
        return dayOnly();
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        dt.day = 1;
        return dayOnly();
    }
    if (f == "YYYY" || f == "SYYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" ||
        f == "SYEAR" || f == "RR" || f == "RRRR") {
        dt.day = 1;
        dt.month = 1;
        return dayOnly();
    }
    if (f == "Q") {
        dt.day = 1;
        dt.month = (dt.month - 1) / 3 * 3 + 1;
        return dayOnly();
    }
    if (f == "HH" || f == "HH12" || f == "HH24") {
        dt.minute = dt.second = 0;
        return compose(dt);
    }
    if (f == "MI") {
        dt.second = 0;
        return compose(dt);
    }
    if (f == "D" || f == "DY" || f == "DAY" || f == "IW") {
        const double day = dayOnly();
        const int dow = dayOfWeek(day); // 1 Sunday
        const int back = f == "IW" ? (dow + 5) % 7 : dow - 1;
        return day - back;
    }
    throw OraError(1898, "too many precision specifiers");
}

std::string format(double dayCount, std::string_view model, const Nls& nls)
{
    const auto tokens = tokenize(model, 1821);
    const DateTime dt = decompose(dayCount);
    const Names& names = namesFor(nls);
    std::string out;
    bool fill = true; // FM switches padding off (and on again)
    for (const auto& t : tokens) {
        switch (t.element) {
        case Element::Literal:
            out += t.text;
            break;
        case Element::FillMode:
            fill = !fill;
            break;
        case Element::Exact:
            break;
        case Element::SYYYY:
        case Element::YYYY:
        case Element::RRRR:
            out += number(dt.year, 4, fill);
            break;
        case Element::YYY:
            out += number(dt.year % 1000, 3, fill);
            break;
        case Element::YY:
        case Element::RR:
            out += number(dt.year % 100, 2, fill);
            break;
        case Element::Y:
            out += number(dt.year % 10, 1, fill);
            break;
        case Element::MM:
            out += number(dt.month, 2, fill);
            break;
        case Element::RM:
            out += padName(applyCase(kRoman[dt.month - 1], t.text), 4, fill);
            break;
        case Element::Month:
            out += padName(applyCase(names.months[dt.month - 1], t.text), longestName(names.months),
                           fill);
            break;
        case Element::Mon:
            out += applyCase(names.monthAbbrev[dt.month - 1], t.text);
            break;
        case Element::DD:
            out += number(dt.day, 2, fill);
            break;
        case Element::DDD: {
            const long long doy =
                daysFromCivil(dt.year, dt.month, dt.day) - daysFromCivil(dt.year, 1, 1) + 1;
            out += number(doy, 3, fill);
            break;
        }
        case Element::Day:
            out += padName(applyCase(names.days[dayOfWeek(dayCount) - 1], t.text),
                           longestName(names.days), fill);
            break;
        case Element::Dy:
            out += applyCase(names.dayAbbrev[dayOfWeek(dayCount) - 1], t.text);
            break;
        case Element::D:
            out += std::to_string(dayOfWeek(dayCount));
            break;
        case Element::HH:
        case Element::HH12:
            out += number(dt.hour % 12 == 0 ? 12 : dt.hour % 12, 2, fill);
            break;
        case Element::HH24:
            out += number(dt.hour, 2, fill);
            break;
        case Element::MI:
            out += number(dt.minute, 2, fill);
            break;
        case Element::SS:
            out += number(dt.second, 2, fill);
            break;
        case Element::SSSSS:
            out += number(dt.hour * 3600 + dt.minute * 60 + dt.second, 5, fill);
            break;
        case Element::AM:
        case Element::PM:
            out += applyCase(dt.hour < 12 ? "AM" : "PM", t.text);
            break;
        case Element::AMDot:
        case Element::PMDot:
            out += applyCase(dt.hour < 12 ? "A.M." : "P.M.", t.text);
            break;
        case Element::Q:
            out += std::to_string((dt.month - 1) / 3 + 1);
            break;
        case Element::J:
            // Julian day 2415019 is 30/12/1899.
            out += std::to_string(daysFromCivil(dt.year, dt.month, dt.day) + 2415019);
            break;
        case Element::WW: {
            const long long doy =
                daysFromCivil(dt.year, dt.month, dt.day) - daysFromCivil(dt.year, 1, 1);
            out += number(doy / 7 + 1, 2, fill);
            break;
        }
        case Element::IW:
            out += number(isoWeek(dayCount), 2, fill);
            break;
        case Element::W:
            out += std::to_string((dt.day - 1) / 7 + 1);
            break;
        }
    }
    return out;
}
} // namespace erpdb::dates
