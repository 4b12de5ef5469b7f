// Oracle's built-in functions as the ERP's statements use them, on SQLite values: '' is null,
// texts count characters, dates are day counts. Names that SQLite also has (substr, replace,
// trim, upper, lower, instr, round, length) are replaced on the session's connection, because
// SQLite's versions differ from Oracle's at the edges (SUBSTR(s, 0, n), REPLACE with a null,
// accented upper case, half-way rounding of decimals).

#include "Dates.h"
#include "Numbers.h"
#include "OraError.h"
#include "Text.h"
#include "Udf.h"

#include <cmath>
#include <string>

namespace erpdb {
namespace {

// Bytes of a VARCHAR2 in SQL (Oracle's standard MAX_STRING_SIZE).
constexpr long long kMaxVarchar2 = 4000;

void oraSysdate(Args& a)
{
    a.resultDate(a.session().statementClock());
}

void oraUser(Args& a)
{
    a.resultText(a.session().user());
}

// Shared by USERENV and SYS_CONTEXT. The parameter is matched in any case, values come back as
// text, and a name not listed raises ORA-02003.
std::string userenvValue(Args& a, const std::string& parameter)
{
    const std::string p = text::asciiUpper(parameter);
    Session& s = a.session();
    if (p == "SESSIONID" || p == "SID")
        return std::to_string(s.sessionId());
    if (p == "SESSION_USER" || p == "CURRENT_USER" || p == "CURRENT_SCHEMA")
        return s.user();
    if (p == "LANGUAGE")
        return s.nls.dateLanguage + "_BRAZIL.AL32UTF8";
    if (p == "LANG")
        return s.nls.dateLanguage.find("PORTUGUESE") != std::string::npos ? "PTB" : "US";
    if (p == "DB_NAME" || p == "INSTANCE_NAME")
        return "ERPDB";
    if (p == "TERMINAL" || p == "HOST")
        return "localhost";
    throw OraError(2003, "invalid USERENV parameter");
}

void userenv(Args& a)
{
    const auto p = a.text(0);
    if (!p)
        throw OraError(2003, "invalid USERENV parameter");
    const std::string v = userenvValue(a, *p);
    // The lookup above has already refused unknown names. SESSIONID goes out as an integer, while
    // SID, the same number, stays a text.
    if (text::asciiUpper(*p) == "SESSIONID")
        a.resultInteger(a.session().sessionId());
    else
        a.resultText(v);
}

void sysContext(Args& a)
{
    const auto ns = a.text(0);
    const auto p = a.text(1);
    // Another namespace, or a null argument, gives null; an unknown parameter within USERENV
    // raises an error instead.
    if (!ns || !p || text::asciiUpper(*ns) != "USERENV") {
        a.resultNull();
        return;
    }
    a.resultText(userenvValue(a, *p));
}

void oraNextval(Args& a)
{
    const auto name = a.text(0);
    if (!name)
        throw OraError(2289, "sequence does not exist");
    a.resultInteger(a.session().nextval(*name));
}

void oraCurrval(Args& a)
{
    const auto name = a.text(0);
    if (!name)
        throw OraError(2289, "sequence does not exist");
    a.resultInteger(a.session().currval(*name));
}

// The chosen argument is handed on as it came, so it keeps its type. SQLite evaluates all the
// arguments before the call, so a sequence call in the argument not chosen still advances the
// sequence.
void nvl(Args& a)
{
    a.resultValue(a.raw(a.isNull(0) ? 1 : 0));
}

void nvl2(Args& a)
{
    a.resultValue(a.raw(a.isNull(0) ? 2 : 1));
}

// Oracle compares a search value with the type of the first one: numbers numerically, texts
// as texts; null matches null.
bool decodeMatches(Args& a, int expr, int search)
{
    const bool exprNull = a.isNull(expr);
    const bool searchNull = a.isNull(search);
    if (exprNull || searchNull)
        return exprNull && searchNull;
    // One numeric side is enough for a numeric comparison, so DECODE('010', 10, ...) matches. Both
    // values are known not to be null here, which the dereferences below rely on.
    if (a.isNumeric(expr) || a.isNumeric(search)) {
        try {
            return *a.number(expr) == *a.number(search);
        } catch (const OraError&) {
            // A text that cannot be read as a number is simply no match, so the next pair is tried
            // and the statement goes on.
            return false;
        }
    }
    return *a.text(expr) == *a.text(search);
}

void decode(Args& a)
{
    if (a.count() < 3)
        throw OraError(938, "not enough arguments for function");
    // Search and result pairs start at positions 1, 3, 5 and so on; the first match wins. With
    // four arguments the loop stops at i = 3, which is the default. With five it stops at i = 5,
    // past the end, so there is no default and the result is null.
    int i = 1;
    for (; i + 1 < a.count(); i += 2) {
        if (decodeMatches(a, 0, i)) {
            a.resultValue(a.raw(i + 1));
            return;
        }
    }
    if (i < a.count())
        a.resultValue(a.raw(i));
    else
        a.resultNull();
}

// A second argument of TRUNC/ROUND that is a number (or a text holding an integer) asks for
// decimal places; any other text is a date format model.
bool isPlacesArgument(Args& a, int i)
{
    if (a.isNumeric(i))
        return true;
    const auto t = a.text(i);
    if (!t)
        return true;
    // An optional sign followed by digits alone means places: '-2' does, while 'MM', '2.5' and a
    // lone sign are taken as date models.
    std::size_t k = 0;
    if (k < t->size() && ((*t)[k] == '-' || (*t)[k] == '+'))
        ++k;
    if (k == t->size())
        return false;
    for (; k < t->size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>((*t)[k])))
            return false;
    return true;
}

void trunc1(Args& a)
{
    const auto n = a.number(0);
    if (!n)
        return a.resultNull();
    // The cut is towards zero, so -2.7 gives -2. A date is a day count, so the same cut drops its
    // time of day: 45322.75 becomes 45322.
    a.resultNumber(std::trunc(*n));
}

void trunc2(Args& a)
{
    // Both arguments are tested before anything is read, because the conversions below are
    // dereferenced without a further check.
    if (a.isNull(0) || a.isNull(1))
        return a.resultNull();
    if (isPlacesArgument(a, 1)) {
        a.resultNumber(numbers::truncate(*a.number(0), static_cast<int>(*a.integer(1))));
        return;
    }
    a.resultDate(dates::truncate(*a.date(0), *a.text(1)));
}

// Moves the value into the next unit when it is at or past the middle, then truncates to the unit.
// A model not listed here, Q and WW included, ends in ORA-01898.
double roundDate(double day, const std::string& model)
{
    const std::string f = text::asciiUpper(model);
    const dates::DateTime dt = dates::decompose(day);
    // Adding half a day carries noon and later into the next day: 45322.5 gives 45323, and
    // 45322.25 gives 45322.
    if (f == "DD" || f == "DDD" || f == "J")
        return dates::truncate(day + 0.5, "DD");
    // The 16th is the turning point whatever the month's length: 16/02 goes to 01/03 and 15/02 to
    // 01/02. The time of day plays no part.
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM")
        return dates::truncate(dt.day >= 16 ? dates::addMonths(dates::truncate(day, "MM"), 1) : day,
                               "MM");
    // July starts the second half: 01/07/2024 goes to 01/01/2025 and 30/06/2024 to 01/01/2024.
    if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "SYYYY" || f == "RR" ||
        f == "RRRR")
        return dates::truncate(
            dt.month >= 7 ? dates::addMonths(dates::truncate(day, "YYYY"), 12) : day, "YYYY");
    // Half an hour is 1/48 of a day, so 10:30 moves up to 11:00. For MI below, half a minute is
    // 1/2880 of a day.
    if (f == "HH" || f == "HH24" || f == "HH12")
        return dates::truncate(day + 1.0 / 48, "HH");
    if (f == "MI")
        return dates::truncate(day + 1.0 / 2880, "MI");
    throw OraError(1898, "too many precision specifiers");
}

void round1(Args& a)
{
    const auto n = a.number(0);
    if (!n)
        return a.resultNull();
    a.resultNumber(numbers::round(*n, 0));
}

void round2(Args& a)
{
    if (a.isNull(0) || a.isNull(1))
        return a.resultNull();
    if (isPlacesArgument(a, 1)) {
        a.resultNumber(numbers::round(*a.number(0), static_cast<int>(*a.integer(1))));
        return;
    }
    a.resultDate(roundDate(*a.date(0), *a.text(1)));
}

void addMonths(Args& a)
{
    const auto d = a.date(0);
    const auto n = a.integer(1);
    if (!d || !n)
        return a.resultNull();
    a.resultDate(dates::addMonths(*d, *n));
}

void lastDay(Args& a)
{
    const auto d = a.date(0);
    if (!d)
        return a.resultNull();
    a.resultDate(dates::lastDay(*d));
}

void monthsBetween(Args& a)
{
    const auto x = a.date(0);
    const auto y = a.date(1);
    if (!x || !y)
        return a.resultNull();
    a.resultNumber(dates::monthsBetween(*x, *y));
}

void toDate(Args& a)
{
    if (a.isNull(0) || (a.count() > 1 && a.isNull(1)))
        return a.resultNull();
    Session& s = a.session();
    // Without a model the session's date format applies. A model that is given but null has
    // already made the result null.
    const std::string model = a.count() > 1 ? *a.text(1) : s.nls.dateFormat;
    if (a.isNumeric(0)) {
        // A number is read through its digits (TO_DATE(20240131, 'YYYYMMDD')); failing that it
        // is a date value already, which Oracle would write with the model and read back.
        try {
            return a.resultDate(dates::parse(*a.text(0), model, s.nls, s.clock()));
        } catch (const OraError&) {
            // With 'DD/MM/YYYY', 45322.75 does not parse as digits, since 45 is no day. It is then
            // taken as a day count, written as 31/01/2024 and read back, so the time of day that
            // the model does not write is lost.
            const double day = *a.number(0);
            return a.resultDate(
                dates::parse(dates::format(day, model, s.nls), model, s.nls, s.clock()));
        }
    }
    a.resultDate(dates::parse(*a.text(0), model, s.nls, s.clock()));
}

// A DATE where Oracle wants a text (||, LIKE, UPPER, TO_CHAR without a format): written in the
// session's date format. The translator calls it where it knows the value is a date.
void oraDateText(Args& a)
{
    if (a.isNull(0))
        return a.resultNull();
    // A value that is not numeric is a text already and passes unchanged.
    if (!a.isNumeric(0))
        return a.resultValue(a.raw(0));
    Session& s = a.session();
    a.resultText(dates::format(*a.date(0), s.nls.dateFormat, s.nls));
}

// A text compared with a DATE: read in the session's date format (ORA-01861 and kin when it is
// no such date); a value that is already a date passes.
void oraTextDate(Args& a)
{
    if (a.isNull(0))
        return a.resultNull();
    if (a.isNumeric(0))
        return a.resultValue(a.raw(0));
    Session& s = a.session();
    a.resultDate(dates::parse(*a.text(0), s.nls.dateFormat, s.nls, s.clock()));
}

void toChar(Args& a)
{
    if (a.isNull(0))
        return a.resultNull();
    Session& s = a.session();
    // A model that is given but null makes the result null; an omitted model writes a number
    // canonically and leaves a text as it is.
    if (a.count() == 1 || a.isNull(1)) {
        if (a.count() > 1)
            return a.resultNull();
        // A number is written with the session's decimal character, as Oracle does.
        if (a.isNumeric(0))
            return a.resultText(numbers::canonical(*a.number(0), s.nls));
        return a.resultText(a.text(0));
    }
    const std::string model = *a.text(1);
    // A model that is not a number model is a date model.
    bool numberModel = true;
    // The number model is tried first because a date is also a number here and its type cannot
    // tell them apart. With 45322 and 'DD/MM/YYYY', the number formatter's refusal leads to the
    // date branch, which gives 31/01/2024.
    std::string formatted;
    if (a.isNumeric(0) || a.type(0) == SQLITE_TEXT) {
        try {
            const double n =
                a.isNumeric(0) ? *a.number(0) : numbers::parse(*a.text(0), s.nls, false);
            formatted = numbers::format(n, model, s.nls);
        } catch (const OraError& e) {
            // The two codes, recognised by how the message begins, mean that the model is no
            // number model or that the text is no number. Other errors are passed on. This test
            // depends on OraError putting the code at the start of what().
            if (std::string(e.what()).rfind("ORA-01481", 0) != 0 &&
                std::string(e.what()).rfind("ORA-01722", 0) != 0)
                throw;
            numberModel = false;
        }
    }
    if (numberModel)
        return a.resultText(formatted);
    a.resultText(dates::format(*a.date(0), model, s.nls));
}

void toNumber(Args& a)
{
    if (a.isNull(0))
        return a.resultNull();
    // A number is returned as it came, so an integer stays an integer.
    if (a.isNumeric(0))
        return a.resultValue(a.raw(0));
    a.resultNumber(numbers::parse(*a.text(0), a.session().nls, a.count() > 1));
}

void padText(Args& a, bool left)
{
    const auto s = a.text(0);
    const auto width = a.integer(1);
    // An omitted third argument pads with blanks, but one that is given and null leaves nothing to
    // pad with and makes the result null.
    const std::string padding = a.count() > 2 ? a.text(2).value_or("") : " ";
    if (!s || !width || padding.empty())
        return a.resultNull();
    // A VARCHAR2 of SQL holds 4000 bytes: a longer result is refused, not built.
    const auto out = *width > kMaxVarchar2 ? std::nullopt : text::pad(*s, *width, padding, left);
    // The width counts characters and the limit counts bytes, so the size is tested again once the
    // text is built: 3000 times 'é' is within the width but takes 6000 bytes and is refused.
    if (*width > kMaxVarchar2 || (out && out->size() > static_cast<std::size_t>(kMaxVarchar2)))
        throw OraError(910, "specified length too long for its datatype");
    a.resultText(out);
}

void rpad(Args& a)
{
    padText(a, false);
}

void lpad(Args& a)
{
    padText(a, true);
}

void substr(Args& a)
{
    const auto s = a.text(0);
    const auto start = a.integer(1);
    if (!s || !start || (a.count() > 2 && a.isNull(2)))
        return a.resultNull();
    // An empty count means the rest of the text. It stands for an omitted third argument alone,
    // since a null one has already returned null.
    std::optional<long long> count;
    if (a.count() > 2)
        count = *a.integer(2);
    a.resultText(text::substr(*s, *start, count));
}

void replaceText(Args& a)
{
    const auto s = a.text(0);
    if (!s)
        return a.resultNull();
    // A null search text leaves the input unchanged. A null or omitted replacement removes the
    // matches: REPLACE('a-b', '-') gives 'ab'.
    const auto from = a.text(1);
    if (!from)
        return a.resultText(*s);
    const std::string to = a.count() > 2 ? a.text(2).value_or("") : "";
    a.resultText(text::replaceAll(*s, *from, to));
}

void trimWith(Args& a, bool leading, bool trailing)
{
    const auto s = a.text(0);
    if (!s || (a.count() > 1 && a.isNull(1)))
        return a.resultNull();
    // The second argument is a set of characters, not a prefix or suffix: LTRIM('xyxa', 'xy')
    // gives 'a'. A null set makes the result null.
    const std::string set = a.count() > 1 ? *a.text(1) : " ";
    a.resultText(text::trimSet(*s, set, leading, trailing));
}

void trim(Args& a)
{
    trimWith(a, true, true);
}

void ltrim(Args& a)
{
    trimWith(a, true, false);
}

void rtrim(Args& a)
{
    trimWith(a, false, true);
}

void upper(Args& a)
{
    const auto s = a.text(0);
    if (!s)
        return a.resultNull();
    a.resultText(text::upper(*s));
}

void lower(Args& a)
{
    const auto s = a.text(0);
    if (!s)
        return a.resultNull();
    a.resultText(text::lower(*s));
}

void initcap(Args& a)
{
    const auto s = a.text(0);
    if (!s)
        return a.resultNull();
    const std::string lowered = text::lower(*s);
    // The offsets include the end of the text, so each neighbouring pair bounds one character:
    // 'são' has 0, 1, 3, 4. Writing the loop test as k + 1 < size avoids an unsigned wrap on an
    // empty list.
    const auto offsets = text::charOffsets(lowered);
    std::string out;
    bool wordStart = true;
    for (std::size_t k = 0; k + 1 < offsets.size(); ++k) {
        const std::string ch = lowered.substr(offsets[k], offsets[k + 1] - offsets[k]);
        out += wordStart ? text::upper(ch) : ch;
        const unsigned char c = static_cast<unsigned char>(ch[0]);
        // A byte from 0x80 up begins an accented or other multibyte character and counts as a
        // letter, so 'joão silva' becomes 'João Silva' with no new word after the 'ã'. Blanks and
        // ASCII punctuation start a new word.
        wordStart = !(std::isalnum(c) || c >= 0x80);
    }
    a.resultText(out);
}

// CONCAT(a, b): a null operand counts as ''; '' is null.
void concat(Args& a)
{
    const std::string out = a.text(0).value_or("") + a.text(1).value_or("");
    // The limit is in bytes, so accented texts reach it with fewer than 4000 characters.
    if (out.size() > static_cast<std::size_t>(kMaxVarchar2))
        throw OraError(1489, "result of string concatenation is too long");
    a.resultText(out);
}

void length(Args& a)
{
    // A blob is measured in bytes and any other value in characters: 'São' has length 3 although
    // it takes 4 bytes.
    if (a.type(0) == SQLITE_BLOB)
        return a.resultInteger(sqlite3_value_bytes(a.raw(0)));
    const auto s = a.text(0);
    if (!s)
        return a.resultNull();
    a.resultInteger(static_cast<long long>(text::length(*s)));
}

void instr(Args& a)
{
    const auto s = a.text(0);
    const auto sub = a.text(1);
    if (!s || !sub)
        return a.resultNull();
    // The search starts at the first character and looks for the first occurrence unless told
    // otherwise; INSTR('banana', 'a', 1, 2) gives 4. A null in either optional argument makes the
    // result null, and an occurrence below 1 raises ORA-01428.
    long long start = 1;
    long long occurrence = 1;
    if (a.count() > 2) {
        if (a.isNull(2))
            return a.resultNull();
        start = *a.integer(2);
    }
    if (a.count() > 3) {
        if (a.isNull(3))
            return a.resultNull();
        occurrence = *a.integer(3);
        if (occurrence < 1)
            throw OraError(1428, "argument '" + std::to_string(occurrence) + "' is out of range");
    }
    a.resultInteger(text::instr(*s, *sub, start, occurrence));
}

void chr(Args& a)
{
    const auto n = a.integer(0);
    if (!n)
        return a.resultNull();
    // The number is a Unicode code point, of which 0x10FFFF is the highest. CHR(227) gives 'ã',
    // which is two bytes in UTF-8.
    if (*n < 0 || *n > 0x10FFFF)
        throw OraError(1428, "argument '" + std::to_string(*n) + "' is out of range");
    std::string out;
    text::appendCodePoint(out, static_cast<unsigned>(*n));
    // CHR(0) is a text of one zero byte, so its length is passed explicitly; measured as a C
    // string it would be empty.
    if (*n == 0)
        sqlite3_result_text(a.context(), "\0", 1, SQLITE_TRANSIENT);
    else
        a.resultText(out);
}

// GREATEST/LEAST: null when any argument is null; compared as numbers when the first argument
// is a number, as texts otherwise.
void extreme(Args& a, bool greatest)
{
    if (a.count() < 1)
        throw OraError(938, "not enough arguments for function");
    for (int i = 0; i < a.count(); ++i)
        if (a.isNull(i))
            return a.resultNull();
    // Remembers which argument leads, so that it can be returned in its own form. The comparisons
    // are strict, so the earliest of equal values stays.
    int best = 0;
    if (a.isNumeric(0)) {
        double bestValue = *a.number(0);
        for (int i = 1; i < a.count(); ++i) {
            const double v = *a.number(i);
            if (greatest ? v > bestValue : v < bestValue) {
                bestValue = v;
                best = i;
            }
        }
        // When a text wins a numeric comparison its converted value is returned: GREATEST(2, '10')
        // gives the number 10.
        if (a.isNumeric(best))
            return a.resultValue(a.raw(best));
        return a.resultNumber(bestValue);
    }
    // Texts compare byte by byte, so GREATEST('2', 10) gives '2', because '2' sorts after '1'.
    std::string bestValue = *a.text(0);
    for (int i = 1; i < a.count(); ++i) {
        const std::string v = *a.text(i);
        if (greatest ? v > bestValue : v < bestValue) {
            bestValue = v;
            best = i;
        }
    }
    a.resultText(bestValue);
}

void greatest(Args& a)
{
    extreme(a, true);
}

void least(Args& a)
{
    extreme(a, false);
}

// WM_CONCAT: the non-null values, comma separated, in the order the rows arrive.
struct Concat
{
    // SQLite allocates this state as zeroed bytes and releases it without running destructors, so
    // the string is held by pointer and deleted in wmConcatFinal.
    std::string* text;
    // Set once a value has been added, so the next one is preceded by a comma.
    bool any;
};

void wmConcatStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // An exception must not pass through SQLite's C code, so it is turned into an error of the
    // statement.
    try {
        // The first call for a group allocates the state, zeroed; later calls for that group
        // return the same memory.
        auto* state = static_cast<Concat*>(sqlite3_aggregate_context(ctx, sizeof(Concat)));
        if (!state)
            return sqlite3_result_error_nomem(ctx);
        Args args(ctx, argc, argv);
        // Null values are skipped before the string is created, so a group with nothing but nulls
        // keeps a null pointer and ends as null.
        const auto value = args.text(0);
        if (!value)
            return;
        if (!state->text)
            state->text = new std::string;
        if (state->any)
            state->text->push_back(',');
        state->text->append(*value);
        state->any = true;
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void wmConcatFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the existing state without allocating one; it is null when the group had no
    // rows.
    auto* state = static_cast<Concat*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->text) {
        sqlite3_result_null(ctx);
        return;
    }
    if (state->text->empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, state->text->data(), static_cast<int>(state->text->size()),
                            SQLITE_TRANSIENT);
    // SQLITE_TRANSIENT made SQLite copy the text, so the string can go now. SQLite also calls the
    // final function when a statement is abandoned after a step, so the string is freed in that
    // case too.
    delete state->text;
    state->text = nullptr;
}

} // namespace

// SQLite tells functions apart by name and argument count, so each accepted count needs its own
// line, and a built-in keeps its own behaviour for counts not listed. A count of -1 accepts any
// number of arguments, which is why decode, greatest and least check theirs themselves.
void registerBuiltins(Session& s)
{
    // These results come from the session's clock, user and sequences and not from the arguments
    // alone, so they are registered as Volatile.
    define<oraSysdate>(s, "ora_sysdate", 0, Volatile);
    define<oraUser>(s, "ora_user", 0, Volatile);
    define<userenv>(s, "userenv", 1, Volatile);
    define<sysContext>(s, "sys_context", 2, Volatile);
    define<oraNextval>(s, "ora_nextval", 1, Volatile);
    define<oraCurrval>(s, "ora_currval", 1, Volatile);

    define<nvl>(s, "nvl", 2, Pure);
    define<nvl2>(s, "nvl2", 3, Pure);
    define<decode>(s, "decode", -1, Pure);
    define<trunc1>(s, "trunc", 1, Pure);
    define<trunc2>(s, "trunc", 2, Pure);
    define<round1>(s, "round", 1, Pure);
    define<round2>(s, "round", 2, Pure);
    define<addMonths>(s, "add_months", 2, Pure);
    define<lastDay>(s, "last_day", 1, Pure);
    define<monthsBetween>(s, "months_between", 2, Pure);
    // Parsing is given the session's clock, so equal arguments need not give equal dates;
    // ora_text_date is Volatile for the same reason.
    define<toDate>(s, "to_date", 1, Volatile);
    define<toDate>(s, "to_date", 2, Volatile);
    define<toChar>(s, "to_char", 1, Pure);
    define<oraDateText>(s, "ora_date_text", 1, Pure);
    define<oraTextDate>(s, "ora_text_date", 1, Volatile);
    define<toChar>(s, "to_char", 2, Pure);
    define<toNumber>(s, "to_number", 1, Pure);
    define<toNumber>(s, "to_number", 2, Pure);
    define<rpad>(s, "rpad", 2, Pure);
    define<rpad>(s, "rpad", 3, Pure);
    define<lpad>(s, "lpad", 2, Pure);
    define<lpad>(s, "lpad", 3, Pure);
    define<substr>(s, "substr", 2, Pure);
    define<substr>(s, "substr", 3, Pure);
    define<replaceText>(s, "replace", 2, Pure);
    define<replaceText>(s, "replace", 3, Pure);
    define<trim>(s, "trim", 1, Pure);
    define<trim>(s, "trim", 2, Pure);
    define<ltrim>(s, "ltrim", 1, Pure);
    define<ltrim>(s, "ltrim", 2, Pure);
    define<rtrim>(s, "rtrim", 1, Pure);
    define<rtrim>(s, "rtrim", 2, Pure);
    define<upper>(s, "upper", 1, Pure);
    define<lower>(s, "lower", 1, Pure);
    define<initcap>(s, "initcap", 1, Pure);
    define<concat>(s, "concat", 2, Pure);
    define<length>(s, "length", 1, Pure);
    define<instr>(s, "instr", 2, Pure);
    define<instr>(s, "instr", 3, Pure);
    define<instr>(s, "instr", 4, Pure);
    define<chr>(s, "chr", 1, Pure);
    define<greatest>(s, "greatest", -1, Pure);
    define<least>(s, "least", -1, Pure);

    // An aggregate needs a step and a final function, so it is registered directly with SQLite.
    // SQLITE_INNOCUOUS lets views and triggers call it even when the schema is not trusted. The
    // session is passed as a bare pointer and must outlive the registration.
    const int rc =
        sqlite3_create_function_v2(s.db(), "wm_concat", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, &s,
                                   nullptr, wmConcatStep, wmConcatFinal, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register wm_concat: ") +
                                 sqlite3_errmsg(s.db()));
}

} // namespace erpdb
