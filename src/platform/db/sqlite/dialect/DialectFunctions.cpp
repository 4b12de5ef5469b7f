// The SQL functions that translated statements call (see OracleDialect.h), with Oracle's
// semantics: '' is NULL, numbers print as Oracle prints them, NUMBER(p,s) rounds and refuses
// what does not fit, dates are REAL day counts with 30/12/1899 as day 0.

#include "db/sqlite/dialect/DialectFunctions_p.h"
#include "db/sqlite/dialect/OracleDialect.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace db::sqlite {

namespace {

constexpr const char* kInvalidNumber = "ORA-01722: número inválido";
constexpr const char* kPrecisionExceeded =
    "ORA-01438: valor maior que a precisão especificada para esta coluna";

void appendValueText(std::string& out, sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v));
        out.append(buf, r.ptr);
        return;
    }
    case SQLITE_FLOAT:
        out += oracleNumberText(sqlite3_value_double(v));
        return;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        out.append(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        return;
    }
    }
}

void resultTextOrNull(sqlite3_context* ctx, const std::string& text)
{
    // Oracle has no empty string: an empty result is NULL.
    if (text.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// a || b || ...: NULL acts as ''.
// a || b: a VARCHAR2 in SQL, so no longer than 4000 bytes, as the server refuses it too.
void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    constexpr std::size_t kMaxBytes = 4000;
    std::string out;
    for (int i = 0; i < argc; ++i) {
        appendValueText(out, argv[i]);
        if (out.size() > kMaxBytes) {
            sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
            return;
        }
    }
    resultTextOrNull(ctx, out);
}

// REPLACE(s, search[, replacement]): a NULL or '' search leaves s alone, a NULL replacement
// removes what matches (SQLite's replace() would give NULL).
void oraReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 2 || argc > 3) {
        sqlite3_result_error(ctx, "REPLACE takes two or three arguments", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string subject, search, replacement;
    appendValueText(subject, argv[0]);
    appendValueText(search, argv[1]);
    if (argc == 3)
        appendValueText(replacement, argv[2]);
    if (search.empty()) {
        resultTextOrNull(ctx, subject);
        return;
    }
    std::string out;
    out.reserve(subject.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = subject.find(search, pos);
        if (hit == std::string::npos)
            break;
        out.append(subject, pos, hit - pos);
        out += replacement;
        pos = hit + search.size();
    }
    out.append(subject, pos, std::string::npos);
    resultTextOrNull(ctx, out);
}

// An exact decimal: value = digits * 10^-scale, digits without leading zeros.
struct Decimal
{
    bool negative = false;
    std::string digits;
    int scale = 0;
};

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Parses [+-]digits[.digits][e[+-]digits], the forms Oracle's TO_NUMBER accepts by default.
bool parseDecimal(std::string_view s, Decimal& d)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        d.negative = s[i++] == '-';
    bool anyDigit = false;
    int fraction = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!(d.digits.empty() && c == '0'))
                d.digits.push_back(c);
            if (point)
                ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    int exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negExp = s[i++] == '-';
        if (i >= s.size())
            return false;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - '0');
        }
        if (negExp)
            exponent = -exponent;
    }
    if (i != s.size())
        return false;
    d.scale = fraction - exponent;
    // Leading zeros of the fraction were skipped above but still count in the scale.
    if (d.digits.empty()) {
        d.negative = false;
        d.scale = 0;
    }
    return true;
}

// Reads a value as a decimal: NULL and '' give false with *isNull set; anything that is not
// a number raises ORA-01722.
bool toDecimal(sqlite3_value* v, Decimal& d, bool* isNull, bool* invalid)
{
    *isNull = false;
    *invalid = false;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        *isNull = true;
        return false;
    case SQLITE_INTEGER: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v));
        parseDecimal(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), d);
        return true;
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(v);
        if (!std::isfinite(x)) {
            *invalid = true;
            return false;
        }
        // The shortest text that reads back as x is the decimal the value was written as.
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, x);
        parseDecimal(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), d);
        return true;
    }
    case SQLITE_TEXT: {
        std::string_view s(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                           static_cast<std::size_t>(sqlite3_value_bytes(v)));
        while (!s.empty() && isBlankChar(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && isBlankChar(s.back()))
            s.remove_suffix(1);
        if (s.empty()) {
            *isNull = true;
            return false;
        }
        if (!parseDecimal(s, d)) {
            *invalid = true;
            return false;
        }
        return true;
    }
    default:
        *invalid = true;
        return false;
    }
}

// Rounds half away from zero to `scale` decimal places.
void roundTo(Decimal& d, int scale)
{
    if (d.scale <= scale)
        return;
    const int drop = d.scale - scale;
    if (drop > static_cast<int>(d.digits.size())) {
        d.digits.clear();
    } else {
        const bool up = d.digits[d.digits.size() - static_cast<std::size_t>(drop)] >= '5';
        d.digits.resize(d.digits.size() - static_cast<std::size_t>(drop));
        if (up) {
            int i = static_cast<int>(d.digits.size()) - 1;
            for (; i >= 0; --i) {
                if (d.digits[static_cast<std::size_t>(i)] == '9') {
                    d.digits[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++d.digits[static_cast<std::size_t>(i)];
                    break;
                }
            }
            if (i < 0)
                d.digits.insert(d.digits.begin(), '1');
        }
    }
    d.scale = scale;
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    if (d.digits.empty())
        d.negative = false;
}

void resultDecimal(sqlite3_context* ctx, const Decimal& d)
{
    if (d.digits.empty()) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    std::string text;
    if (d.negative)
        text.push_back('-');
    text += d.digits;
    if (d.scale <= 0) {
        text.append(static_cast<std::size_t>(-d.scale), '0');
        std::int64_t i = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), i);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) {
            sqlite3_result_int64(ctx, i);
            return;
        }
    } else {
        text += 'e';
        text += std::to_string(-d.scale);
    }
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    sqlite3_result_double(ctx, x);
}

// ora_number(x) reads x as a number (ORA-01722 when it is none); ora_number(x, p, s) also
// rounds to s places and raises ORA-01438 when the integer part needs more than p - s digits.
void oraNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 && argc != 3) {
        sqlite3_result_error(ctx, "ora_number takes one or three arguments", -1);
        return;
    }
    Decimal d;
    bool isNull = false;
    bool invalid = false;
    if (!toDecimal(argv[0], d, &isNull, &invalid)) {
        if (isNull)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    if (argc == 3) {
        const int precision = sqlite3_value_int(argv[1]);
        const int scale = sqlite3_value_int(argv[2]);
        roundTo(d, scale);
        const int integerDigits = static_cast<int>(d.digits.size()) - d.scale;
        if (!d.digits.empty() && integerDigits > precision - scale) {
            sqlite3_result_error(ctx, kPrecisionExceeded, -1);
            return;
        }
    }
    resultDecimal(ctx, d);
}

std::size_t utf8Prefix(std::string_view s, std::size_t chars)
{
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        i = std::min(s.size(), i + len);
        --chars;
    }
    return i;
}

// CAST(x AS VARCHAR2(n)): the text of x cut to n characters; a number that does not fit is
// an error, as in Oracle.
void oraVarchar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto length = static_cast<std::size_t>(std::max(0, sqlite3_value_int(argv[1])));
    std::string text;
    appendValueText(text, argv[0]);
    const std::size_t cut = utf8Prefix(text, length);
    if (cut < text.size()) {
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            sqlite3_result_error(ctx, "ORA-25137: valor de dados fora da faixa", -1);
            return;
        }
        text.resize(cut);
    }
    resultTextOrNull(ctx, text);
}

// Oracle's dates run from 1 January 4712 BC to 31 December 9999: day counts (30/12/1899 is 0)
// from -2414981 up to, not including, 2958466.
constexpr double kFirstDay = -2414981;
constexpr double kDayAfterLast = 2958466;
const char* const kYearOutOfRange =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

bool isDateInRange(double dayCount)
{
    return dayCount >= kFirstDay && dayCount < kDayAfterLast; // false for NaN too
}

// Days since 0000-03-01 style civil conversion (proleptic Gregorian), from day counts with
// 30/12/1899 as day 0.
void civilFromDays(std::int64_t z, int& year, unsigned& month, unsigned& day)
{
    z += 719468 - 25569; // 1899-12-30 is 25569 days before 1970-01-01
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (month <= 2));
}

// EXTRACT(part FROM date) on a day count.
void oraExtract(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* partText = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view part = partText ? partText : "";
    double days = 0;
    switch (sqlite3_value_type(argv[1])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        days = sqlite3_value_double(argv[1]);
        break;
    default: {
        Decimal d;
        bool isNull = false;
        bool invalid = false;
        if (!toDecimal(argv[1], d, &isNull, &invalid)) {
            if (isNull)
                sqlite3_result_null(ctx);
            else
                sqlite3_result_error(ctx, "EXTRACT: the value is not a date", -1);
            return;
        }
        days = sqlite3_value_double(argv[1]);
        break;
    }
    }
    if (!isDateInRange(days)) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    // Milliseconds, rounded, so 0.99999 of a day and binary fractions read as the clock does.
    const auto ms = static_cast<std::int64_t>(std::llround(days * 86400000.0));
    std::int64_t dayNumber = ms / 86400000;
    std::int64_t msOfDay = ms % 86400000;
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --dayNumber;
    }
    int year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(dayNumber, year, month, day);
    if (part == "YEAR")
        sqlite3_result_int(ctx, year);
    else if (part == "MONTH")
        sqlite3_result_int(ctx, static_cast<int>(month));
    else if (part == "DAY")
        sqlite3_result_int(ctx, static_cast<int>(day));
    else if (part == "HOUR")
        sqlite3_result_int64(ctx, msOfDay / 3600000);
    else if (part == "MINUTE")
        sqlite3_result_int64(ctx, msOfDay / 60000 % 60);
    else if (part == "SECOND") {
        const std::int64_t msOfMinute = msOfDay % 60000;
        if (msOfMinute % 1000 == 0)
            sqlite3_result_int64(ctx, msOfMinute / 1000);
        else
            sqlite3_result_double(ctx, static_cast<double>(msOfMinute) / 1000.0);
    } else
        sqlite3_result_error(ctx, "EXTRACT: unknown field", -1);
}

// Dates are day counts with the time of day as fraction; Oracle keeps whole seconds.
std::int64_t secondsOf(double dayCount)
{
    return static_cast<std::int64_t>(std::llround(dayCount * 86400.0));
}

double dayCountOf(std::int64_t seconds)
{
    // Whole days plus the seconds of the day, as a date is built everywhere else, so equal
    // moments are equal doubles.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return static_cast<double>(days) + static_cast<double>(rest) / 86400.0;
}

bool numberArgument(sqlite3_context* ctx, sqlite3_value* v, double& out)
{
    Decimal d;
    bool isNull = false;
    bool invalid = false;
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER ||
        sqlite3_value_numeric_type(v) == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (!toDecimal(v, d, &isNull, &invalid)) {
        if (isNull)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_error(ctx, kInvalidNumber, -1);
        return false;
    }
    std::string text = (d.negative ? "-" : "") + (d.digits.empty() ? "0" : d.digits) + "e" +
                       std::to_string(-d.scale);
    std::from_chars(text.data(), text.data() + text.size(), out);
    return true;
}

// ora_date_diff(a, b): a - b of two dates in days, counted in whole seconds.
void oraDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double a = 0, b = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numberArgument(ctx, argv[0], a) || !numberArgument(ctx, argv[1], b))
        return;
    if (!isDateInRange(a) || !isDateInRange(b)) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    const std::int64_t seconds = secondsOf(a) - secondsOf(b);
    if (seconds % 86400 == 0)
        sqlite3_result_int64(ctx, seconds / 86400);
    else
        sqlite3_result_double(ctx, static_cast<double>(seconds) / 86400.0);
}

// ora_date_add(d, n): the date n days (a fraction is a time of day) after d, to the second.
void oraDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double d = 0, n = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numberArgument(ctx, argv[0], d) || !numberArgument(ctx, argv[1], n))
        return;
    // Checked before any conversion to whole seconds, which would overflow past 1e14 days.
    if (!isDateInRange(d) || !(std::fabs(n) < kDayAfterLast - kFirstDay)) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    const double sum =
        dayCountOf(secondsOf(d) + static_cast<std::int64_t>(std::llround(n * 86400.0)));
    if (!isDateInRange(sum)) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    sqlite3_result_double(ctx, sum);
}

// x / ora_divisor(d): Oracle refuses to divide by zero where SQLite gives NULL.
void oraDivisor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) ||
        (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0)) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    sqlite3_result_value(ctx, v);
}

// ora_scalar(v): the value of a scalar subquery's only row (NULL without rows); a second row is
// Oracle's ORA-01427.
struct ScalarState
{
    sqlite3_int64 rows;
    sqlite3_value* first;
};

void oraScalarStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* state = static_cast<ScalarState*>(sqlite3_aggregate_context(ctx, sizeof(ScalarState)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (++state->rows > 1) {
        sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
        return;
    }
    state->first = sqlite3_value_dup(argv[0]);
}

void oraScalarFinal(sqlite3_context* ctx)
{
    auto* state = static_cast<ScalarState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->first) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, state->first);
    sqlite3_value_free(state->first);
    state->first = nullptr;
}

int execOrError(sqlite3* db, const char* sql, std::string* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc;
}

} // namespace

std::string oracleNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? "0" : (std::isnan(value) ? "Nan" : (value > 0 ? "~" : "-~"));
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, r.ptr);
    if (text.size() > 40) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        text.assign(buf, r.ptr);
        for (auto& c : text)
            if (c == 'e')
                c = 'E';
        return text;
    }
    // Oracle writes .5 and -.5.
    if (text.compare(0, 2, "0.") == 0)
        text.erase(0, 1);
    else if (text.compare(0, 3, "-0.") == 0)
        text.erase(1, 1);
    return text;
}

int registerDialectFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function
    {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"ora_concat", -1, oraConcat},     {"ora_number", -1, oraNumber},
        {"ora_varchar", 2, oraVarchar},    {"ora_extract", 2, oraExtract},
        {"ora_replace", -1, oraReplace},   {"ora_divisor", 1, oraDivisor},
        {"ora_date_diff", 2, oraDateDiff}, {"ora_date_add", 2, oraDateAdd},
    };
    for (const auto& f : functions) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_create_function_v2(db, "ora_scalar", 1, flags, nullptr, nullptr, oraScalarStep,
                                      oraScalarFinal, nullptr);
}

int runBlock(sqlite3* db, const std::vector<std::string>& statements,
             const std::function<int(sqlite3_stmt*)>& bindParameters, std::string* error)
{
    int rc = execOrError(db, "SAVEPOINT ora_block", error);
    if (rc != SQLITE_OK)
        return rc;
    for (const auto& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (rc == SQLITE_OK && stmt && bindParameters)
            rc = bindParameters(stmt);
        if (rc == SQLITE_OK && stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK && error)
            *error = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            execOrError(db, "ROLLBACK TO ora_block", nullptr);
            execOrError(db, "RELEASE ora_block", nullptr);
            return rc;
        }
    }
    return execOrError(db, "RELEASE ora_block", error);
}

} // namespace db::sqlite
