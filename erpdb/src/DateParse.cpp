// Reading a text as a date by an Oracle format model (TO_DATE), with Oracle's errors for what
// does not fit the model.

#include "DateModel.h"
#include "Dates.h"
#include "OraError.h"
#include "Text.h"

#include <cctype>
#include <string>

namespace erpdb::dates {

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
            for (const Names* n : {&m_names, &englishNames()}) {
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
            for (const Names* n : {&m_names, &englishNames()})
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
        if (day < 1 || day > 31)
            throw OraError(1847, "day of month must be between 1 and last day of month");
        if (day > daysInMonth(static_cast<int>(year), static_cast<int>(month)))
            throw OraError(1839, "date not valid for month specified");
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
