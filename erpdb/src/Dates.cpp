#include "Dates.h"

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

struct Names
{
    const char* language;
    std::array<const char*, 12> months;
    std::array<const char*, 12> monthAbbrev;
    std::array<const char*, 7> days; // Sunday first
    std::array<const char*, 7> dayAbbrev;
};

const Names kEnglish{
    "AMERICAN",
    {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
     "OCTOBER", "NOVEMBER", "DECEMBER"},
    {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
    {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
    {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}};

const Names kPortuguese{
    "BRAZILIAN PORTUGUESE",
    {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO",
     "OUTUBRO", "NOVEMBRO", "DEZEMBRO"},
    {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
    {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA",
     "SÁBADO"},
    {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"}};

const Names kSpanish{
    "SPANISH",
    {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE",
     "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"},
    {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"},
    {"DOMINGO", "LUNES", "MARTES", "MIÉRCOLES", "JUEVES", "VIERNES", "SÁBADO"},
    {"DOM", "LUN", "MAR", "MIÉ", "JUE", "VIE", "SÁB"}};

const Names& namesFor(const Nls& nls)
{
    const std::string lang = text::asciiUpper(nls.dateLanguage);
    if (lang.find("PORTUGUESE") != std::string::npos)
        return kPortuguese;
    if (lang.find("SPANISH") != std::string::npos)
        return kSpanish;
    return kEnglish;
}

enum class Element {
    Literal,
    FillMode,
    Exact,
    SYYYY,
    YYYY,
    YYY,
    YY,
    Y,
    RRRR,
    RR,
    Month,
    Mon,
    MM,
    RM,
    DDD,
    DD,
    Day,
    Dy,
    D,
    HH24,
    HH12,
    HH,
    MI,
    SSSSS,
    SS,
    AM,
    PM,
    AMDot,
    PMDot,
    Q,
    J,
    WW,
    IW,
    W
};

struct Token
{
    Element element;
    std::string text; // the model's own spelling (case matters for names) or the literal
};

struct ElementName
{
    const char* name;
    Element element;
};

// Longest names first, so that a prefix never hides a longer element.
const ElementName kElements[] = {
    {"SYYYY", Element::SYYYY}, {"SSSSS", Element::SSSSS}, {"MONTH", Element::Month},
    {"YYYY", Element::YYYY},   {"RRRR", Element::RRRR},   {"HH24", Element::HH24},
    {"HH12", Element::HH12},   {"A.M.", Element::AMDot},  {"P.M.", Element::PMDot},
    {"YYY", Element::YYY},     {"MON", Element::Mon},     {"DDD", Element::DDD},
    {"DAY", Element::Day},     {"YY", Element::YY},       {"RR", Element::RR},
    {"MM", Element::MM},       {"RM", Element::RM},       {"DD", Element::DD},
    {"DY", Element::Dy},       {"HH", Element::HH},       {"MI", Element::MI},
    {"SS", Element::SS},       {"AM", Element::AM},       {"PM", Element::PM},
    {"FM", Element::FillMode}, {"FX", Element::Exact},    {"IW", Element::IW},
    {"WW", Element::WW},       {"Y", Element::Y},         {"D", Element::D},
    {"Q", Element::Q},         {"J", Element::J},         {"W", Element::W},
};

bool isLiteralChar(char c)
{
    return c == ' ' || c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' ||
           c == '_' || c == '\t';
}

std::vector<Token> tokenize(std::string_view model, int errorCode)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < model.size()) {
        const char c = model[i];
        if (c == '"') {
            const std::size_t end = model.find('"', i + 1);
            if (end == std::string_view::npos)
                throw OraError(errorCode, "date format not recognized");
            tokens.push_back({Element::Literal, std::string(model.substr(i + 1, end - i - 1))});
            i = end + 1;
            continue;
        }
        if (isLiteralChar(c)) {
            tokens.push_back({Element::Literal, std::string(1, c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& e : kElements) {
            const std::string_view name(e.name);
            if (i + name.size() <= model.size() &&
                text::asciiUpper(model.substr(i, name.size())) == name) {
                tokens.push_back({e.element, std::string(model.substr(i, name.size()))});
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            throw OraError(errorCode, "date format not recognized");
    }
    return tokens;
}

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

const char* const kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                              "VII", "VIII", "IX",  "X",  "XI", "XII"};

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

namespace {

class Parser
{
public:
    Parser(std::string_view input, const Nls& nls, double now)
        : m_in(input), m_names(namesFor(nls)), m_now(decompose(now))
    {
    }

    double run(const std::vector<Token>& tokens)
    {
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const Token& t = tokens[k];
            if (t.element == Element::Literal) {
                literal(t.text);
                continue;
            }
            if (t.element == Element::FillMode || t.element == Element::Exact)
                continue;
            skipSpaces();
            if (atEnd())
                break; // trailing elements may be left out
            element(t);
        }
        skipSpaces();
        if (!atEnd())
            throw OraError(1830, "date format picture ends before converting entire input string");
        return finish();
    }

private:
    bool atEnd() const { return m_pos >= m_in.size(); }

    void skipSpaces()
    {
        while (!atEnd() && m_in[m_pos] == ' ')
            ++m_pos;
    }

    // Oracle accepts any punctuation where the model has punctuation.
    void literal(std::string_view lit)
    {
        for (char c : lit) {
            if (atEnd())
                return;
            if (m_in[m_pos] == c) {
                ++m_pos;
            } else if (isLiteralChar(c) && isLiteralChar(m_in[m_pos])) {
                ++m_pos;
            } else if (c == ' ') {
                continue;
            } else if (isLiteralChar(c) && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
                continue; // "31122024" against "DD/MM/YYYY"
            } else {
                throw OraError(1861, "literal does not match format string");
            }
        }
    }

    long long digits(int maxDigits, bool allowSign = false)
    {
        bool negative = false;
        if (allowSign && !atEnd() && (m_in[m_pos] == '-' || m_in[m_pos] == '+')) {
            negative = m_in[m_pos] == '-';
            ++m_pos;
        }
        const std::size_t start = m_pos;
        long long value = 0;
        while (!atEnd() && static_cast<int>(m_pos - start) < maxDigits &&
               std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            value = value * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        if (m_pos == start)
            throw OraError(1858, "a non-numeric character was found where a numeric was expected");
        m_lastDigits = static_cast<int>(m_pos - start);
        return negative ? -value : value;
    }

    void element(const Token& t)
    {
        switch (t.element) {
        case Element::SYYYY:
        case Element::YYYY:
            m_year = digits(4, t.element == Element::SYYYY);
            break;
        case Element::RRRR: {
            const long long y = digits(4);
            m_year = m_lastDigits <= 2 ? rrYear(y) : y;
            break;
        }
        case Element::YYY:
            m_year = m_now.year / 1000 * 1000 + digits(3);
            break;
        case Element::YY:
            m_year = m_now.year / 100 * 100 + digits(2);
            break;
        case Element::Y:
            m_year = m_now.year / 10 * 10 + digits(1);
            break;
        case Element::RR: {
            const long long y = digits(4);
            m_year = m_lastDigits <= 2 ? rrYear(y) : y;
            break;
        }
        case Element::MM:
            m_month = digits(2);
            break;
        case Element::RM: {
            const std::string rest = text::asciiUpper(m_in.substr(m_pos));
            int best = -1;
            std::size_t bestLen = 0;
            for (int k = 0; k < 12; ++k) {
                const std::string_view n(kRoman[k]);
                if (n.size() > bestLen && rest.compare(0, n.size(), n) == 0) {
                    best = k;
                    bestLen = n.size();
                }
            }
            if (best < 0)
                throw OraError(1843, "not a valid month");
            m_pos += bestLen;
            m_month = best + 1;
            break;
        }
        case Element::Month:
        case Element::Mon: {
            // Either spelling is accepted for either element.
            const std::string rest = text::upper(m_in.substr(m_pos));
            int best = -1;
            std::size_t bestLen = 0;
            for (const Names* n : {&m_names, &kEnglish}) {
                for (int k = 0; k < 12; ++k) {
                    for (const char* candidate : {n->months[k], n->monthAbbrev[k]}) {
                        const std::string_view c(candidate);
                        if (c.size() > bestLen && rest.compare(0, c.size(), c) == 0) {
                            best = k;
                            bestLen = c.size();
                        }
                    }
                }
            }
            if (best < 0)
                throw OraError(1843, "not a valid month");
            m_pos += bestLen;
            m_month = best + 1;
            break;
        }
        case Element::DD:
            m_day = digits(2);
            break;
        case Element::DDD:
            m_dayOfYear = digits(3);
            break;
        case Element::Day:
        case Element::Dy: {
            const std::string rest = text::upper(m_in.substr(m_pos));
            std::size_t bestLen = 0;
            for (const Names* n : {&m_names, &kEnglish})
                for (int k = 0; k < 7; ++k)
                    for (const char* candidate : {n->days[k], n->dayAbbrev[k]}) {
                        const std::string_view c(candidate);
                        if (c.size() > bestLen && rest.compare(0, c.size(), c) == 0)
                            bestLen = c.size();
                    }
            if (bestLen == 0)
                throw OraError(1846, "not a valid day of the week");
            m_pos += bestLen;
            break;
        }
        case Element::D:
            digits(1);
            break;
        case Element::HH:
        case Element::HH12:
            m_hour = digits(2);
            m_twelveHour = true;
            if (m_hour < 1 || m_hour > 12)
                throw OraError(1849, "hour must be between 1 and 12");
            break;
        case Element::HH24:
            m_hour = digits(2);
            break;
        case Element::MI:
            m_minute = digits(2);
            break;
        case Element::SS:
            m_second = digits(2);
            break;
        case Element::SSSSS: {
            const long long s = digits(5);
            if (s > 86399)
                throw OraError(1853, "seconds in day must be between 0 and 86399");
            m_hour = s / 3600;
            m_minute = s / 60 % 60;
            m_second = s % 60;
            break;
        }
        case Element::AM:
        case Element::PM:
        case Element::AMDot:
        case Element::PMDot: {
            const std::string rest = text::asciiUpper(m_in.substr(m_pos));
            for (const char* candidate : {"A.M.", "P.M.", "AM", "PM"}) {
                const std::string_view c(candidate);
                if (rest.compare(0, c.size(), c) == 0) {
                    m_pm = c[0] == 'P';
                    m_pos += c.size();
                    return;
                }
            }
            throw OraError(1855, "AM/A.M. or PM/P.M. required");
        }
        case Element::J:
            m_julian = digits(7);
            break;
        case Element::Q:
        case Element::WW:
        case Element::IW:
        case Element::W:
            throw OraError(1820, "format code cannot appear in date input format");
        case Element::Literal:
        case Element::FillMode:
        case Element::Exact:
            break;
        }
    }

    long long rrYear(long long twoDigits) const
    {
        const int current = m_now.year % 100;
        const int century = m_now.year / 100 * 100;
        if (twoDigits < 50)
            return current < 50 ? century + twoDigits : century + 100 + twoDigits;
        return current < 50 ? century - 100 + twoDigits : century + twoDigits;
    }

    double finish()
    {
        if (m_julian >= 0) {
            DateTime dt = decompose(static_cast<double>(m_julian - 2415019));
            dt.hour = static_cast<int>(m_hour);
            dt.minute = static_cast<int>(m_minute);
            dt.second = static_cast<int>(m_second);
            return compose(dt);
        }
        const long long year = m_year == kUnset ? m_now.year : m_year;
        if (year == 0 || year < -4712 || year > 9999)
            throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        long long month = m_month == kUnset ? m_now.month : m_month;
        long long day = m_day == kUnset ? 1 : m_day;
        if (m_dayOfYear != kUnset) {
            const int length = isLeapYear(static_cast<int>(year)) ? 366 : 365;
            if (m_dayOfYear < 1 || m_dayOfYear > length)
                throw OraError(1848, "day of year must be between 1 and 365 (366 for leap year)");
            const DateTime d = decompose(
                static_cast<double>(daysFromCivil(static_cast<int>(year), 1, 1) + m_dayOfYear - 1));
            month = d.month;
            day = d.day;
        }
        if (month < 1 || month > 12)
            throw OraError(1843, "not a valid month");
        if (day < 1 || day > daysInMonth(static_cast<int>(year), static_cast<int>(month)))
            throw OraError(1847, "day of month must be between 1 and last day of month");
        long long hour = m_hour;
        if (m_twelveHour) {
            hour = hour % 12 + (m_pm ? 12 : 0);
        } else if (m_pm && hour < 12) {
            hour += 12;
        }
        if (hour < 0 || hour > 23)
            throw OraError(1850, "hour must be between 0 and 23");
        if (m_minute < 0 || m_minute > 59)
            throw OraError(1851, "minutes must be between 0 and 59");
        if (m_second < 0 || m_second > 59)
            throw OraError(1852, "seconds must be between 0 and 59");
        DateTime dt;
        dt.year = static_cast<int>(year);
        dt.month = static_cast<int>(month);
        dt.day = static_cast<int>(day);
        dt.hour = static_cast<int>(hour);
        dt.minute = static_cast<int>(m_minute);
        dt.second = static_cast<int>(m_second);
        return compose(dt);
    }

    static constexpr long long kUnset = -999999;
    std::string_view m_in;
    std::size_t m_pos = 0;
    const Names& m_names;
    DateTime m_now;
    long long m_year = kUnset;
    long long m_month = kUnset;
    long long m_day = kUnset;
    long long m_dayOfYear = kUnset;
    long long m_hour = 0;
    long long m_minute = 0;
    long long m_second = 0;
    long long m_julian = -1;
    bool m_twelveHour = false;
    bool m_pm = false;
    int m_lastDigits = 0;
};

} // namespace

double parse(std::string_view input, std::string_view model, const Nls& nls, double now)
{
    const auto tokens = tokenize(model, 1821);
    Parser parser(input, nls, now);
    return parser.run(tokens);
}

} // namespace erpdb::dates
