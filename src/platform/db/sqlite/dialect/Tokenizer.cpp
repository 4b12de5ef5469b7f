#include "db/sqlite/dialect/Tokenizer_p.h"

#include "db/sqlite/dialect/OracleDialect.h"

#include <cstring>
#include <string>

namespace db::sqlite::dialect {

namespace {

struct KeywordEntry
{
    const char* word;
    Kw kw;
};

// Grouped by length so a lookup compares a handful of words at most.
constexpr KeywordEntry kLen2[] = {{"AS", Kw::As}, {"BY", Kw::By}, {"IF", Kw::If}, {"IN", Kw::In},
                                  {"IS", Kw::Is}, {"ON", Kw::On}, {"OR", Kw::Or}};
constexpr KeywordEntry kLen3[] = {{"ALL", Kw::All}, {"AND", Kw::And}, {"ASC", Kw::Asc},
                                  {"END", Kw::End}, {"FOR", Kw::For}, {"NOT", Kw::Not},
                                  {"NVL", Kw::Nvl}, {"SET", Kw::Set}};
constexpr KeywordEntry kLen4[] = {{"CASE", Kw::Case}, {"CAST", Kw::Cast}, {"DESC", Kw::Desc},
                                  {"ELSE", Kw::Else}, {"FROM", Kw::From}, {"FULL", Kw::Full},
                                  {"INTO", Kw::Into}, {"JOIN", Kw::Join}, {"LEFT", Kw::Left},
                                  {"LIKE", Kw::Like}, {"LOOP", Kw::Loop}, {"NULL", Kw::Null},
                                  {"OVER", Kw::Over}, {"ROWS", Kw::Rows}, {"THEN", Kw::Then},
                                  {"USER", Kw::User}, {"WHEN", Kw::When}, {"WITH", Kw::With}};
constexpr KeywordEntry kLen5[] = {
    {"BEGIN", Kw::Begin}, {"CROSS", Kw::Cross}, {"FETCH", Kw::Fetch}, {"GROUP", Kw::Group},
    {"INNER", Kw::Inner}, {"LIMIT", Kw::Limit}, {"MERGE", Kw::Merge}, {"MINUS", Kw::Minus},
    {"NULLS", Kw::Nulls}, {"ORDER", Kw::Order}, {"OUTER", Kw::Outer}, {"PRIOR", Kw::Prior},
    {"RANGE", Kw::Range}, {"RIGHT", Kw::Right}, {"START", Kw::Start}, {"UNION", Kw::Union},
    {"USING", Kw::Using}, {"WHERE", Kw::Where}, {"WHILE", Kw::While}};
constexpr KeywordEntry kLen6[] = {
    {"COMMIT", Kw::Commit}, {"DECODE", Kw::Decode}, {"DELETE", Kw::Delete}, {"EXCEPT", Kw::Except},
    {"EXISTS", Kw::Exists}, {"GROUPS", Kw::Groups}, {"HAVING", Kw::Having}, {"INSERT", Kw::Insert},
    {"OFFSET", Kw::Offset}, {"SELECT", Kw::Select}, {"UNIQUE", Kw::Unique}, {"UPDATE", Kw::Update},
    {"VALUES", Kw::Values}};
constexpr KeywordEntry kLen7[] = {
    {"BETWEEN", Kw::Between}, {"CONNECT", Kw::Connect}, {"CURRVAL", Kw::Currval},
    {"DECLARE", Kw::Declare}, {"EXTRACT", Kw::Extract}, {"NATURAL", Kw::Natural},
    {"NEXTVAL", Kw::Nextval}, {"REPLACE", Kw::Replace}, {"SYSDATE", Kw::Sysdate}};
constexpr KeywordEntry kLen8[] = {{"DISTINCT", Kw::Distinct}, {"ROLLBACK", Kw::Rollback}};
constexpr KeywordEntry kLen9[] = {{"EXCEPTION", Kw::Exception},
                                  {"INTERSECT", Kw::Intersect},
                                  {"PARTITION", Kw::Partition},
                                  {"SAVEPOINT", Kw::Savepoint}};

template <std::size_t N> Kw find(const KeywordEntry (&table)[N], const char* upper, std::size_t len)
{
    for (const auto& e : table)
        if (std::memcmp(e.word, upper, len) == 0)
            return e.kw;
    return Kw::None;
}

[[noreturn]] void fail(const char* what, std::size_t offset)
{
    throw DialectError(std::string("Oracle dialect: ") + what + " starting at offset " +
                       std::to_string(offset));
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toUpperAscii(a[i]) != toUpperAscii(b[i]))
            return false;
    return true;
}

Kw keywordOf(std::string_view word)
{
    const std::size_t len = word.size();
    if (len < 2 || len > 9)
        return Kw::None;
    char upper[9];
    for (std::size_t i = 0; i < len; ++i) {
        const char c = word[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return Kw::None;
        upper[i] = toUpperAscii(c);
    }
    switch (len) {
    case 2:
        return find(kLen2, upper, len);
    case 3:
        return find(kLen3, upper, len);
    case 4:
        return find(kLen4, upper, len);
    case 5:
        return find(kLen5, upper, len);
    case 6:
        return find(kLen6, upper, len);
    case 7:
        return find(kLen7, upper, len);
    case 8:
        return find(kLen8, upper, len);
    default:
        return find(kLen9, upper, len);
    }
}

bool isReserved(Kw kw)
{
    switch (kw) {
    case Kw::None:
    case Kw::Null:
    case Kw::Sysdate:
    case Kw::User:
    case Kw::Decode:
    case Kw::Nvl:
    case Kw::Cast:
    case Kw::Extract:
    case Kw::Replace:
    case Kw::Nextval:
    case Kw::Currval:
    case Kw::Range:
    case Kw::Rows:
    case Kw::Groups:
    case Kw::Limit:
    case Kw::Offset:
    case Kw::Left:
    case Kw::Right:
    case Kw::Exception:
    case Kw::Savepoint:
    case Kw::Commit:
    case Kw::Rollback:
        return false;
    default:
        return true;
    }
}

TokenList tokenize(std::string_view sql)
{
    // The engine reads a statement only up to a NUL byte and reports success for that part:
    // what runs would not be what was translated. Oracle refuses the character.
    if (const auto nul = sql.find('\0'); nul != std::string_view::npos)
        throw DialectError("ORA-00911: invalid character (a NUL byte at offset " +
                           std::to_string(nul) + ")");
    TokenList out;
    out.tokens.reserve(sql.size() / 4 + 8);
    const char* s = sql.data();
    const std::size_t n = sql.size();
    std::size_t pos = 0;
    std::size_t leadStart = 0;

    auto push = [&](std::size_t start, std::size_t end, Tok kind, Kw kw = Kw::None) {
        out.tokens.push_back(Token{sql.substr(leadStart, start - leadStart),
                                   sql.substr(start, end - start), kind, kw});
        leadStart = end;
    };
    auto lastKind = [&](Tok fallback) {
        return out.tokens.empty() ? fallback : out.tokens.back().kind;
    };

    while (pos < n) {
        const char c = s[pos];
        if (isSpace(c)) {
            ++pos;
            continue;
        }
        if (c == '-' && pos + 1 < n && s[pos + 1] == '-') {
            const void* nl = std::memchr(s + pos, '\n', n - pos);
            pos = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - s) : n;
            continue;
        }
        if (c == '/' && pos + 1 < n && s[pos + 1] == '*') {
            const std::size_t end = sql.find("*/", pos + 2);
            if (end == std::string_view::npos)
                fail("unterminated comment", pos);
            pos = end + 2;
            continue;
        }
        const std::size_t start = pos;
        const unsigned char uc = static_cast<unsigned char>(c);
        if ((uc >= 'a' && uc <= 'z') || (uc >= 'A' && uc <= 'Z') || uc == '_' || uc >= 0x80) {
            ++pos;
            while (pos < n && isWordChar(static_cast<unsigned char>(s[pos])))
                ++pos;
            if (pos < n && s[pos] == '\'' && pos - start <= 2) {
                const std::string_view w = sql.substr(start, pos - start);
                // q'[...]' and N'...' literals: rare enough to refuse rather than mis-read.
                if (equalsNoCase(w, "q") || equalsNoCase(w, "n") || equalsNoCase(w, "nq"))
                    fail("unsupported quoted-string prefix (q'...' or N'...')", start);
            }
            push(start, pos, Tok::Ident, keywordOf(sql.substr(start, pos - start)));
            continue;
        }
        const bool dotNumber =
            c == '.' && pos + 1 < n && isDigit(s[pos + 1]) && lastKind(Tok::Comma) != Tok::Ident &&
            lastKind(Tok::Comma) != Tok::QuotedIdent && lastKind(Tok::Comma) != Tok::RParen;
        if (isDigit(c) || dotNumber) {
            while (pos < n && isDigit(s[pos]))
                ++pos;
            if (pos < n && s[pos] == '.') {
                ++pos;
                while (pos < n && isDigit(s[pos]))
                    ++pos;
            }
            if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
                std::size_t p = pos + 1;
                if (p < n && (s[p] == '+' || s[p] == '-'))
                    ++p;
                if (p < n && isDigit(s[p])) {
                    while (p < n && isDigit(s[p]))
                        ++p;
                    pos = p;
                }
            }
            push(start, pos, Tok::Number);
            continue;
        }
        switch (c) {
        case '\'': {
            ++pos;
            for (;;) {
                const void* q = pos < n ? std::memchr(s + pos, '\'', n - pos) : nullptr;
                if (!q)
                    fail("unterminated string literal", start);
                pos = static_cast<std::size_t>(static_cast<const char*>(q) - s) + 1;
                if (pos < n && s[pos] == '\'') {
                    ++pos;
                    continue;
                }
                break;
            }
            push(start, pos, Tok::String);
            continue;
        }
        case '"': {
            ++pos;
            for (;;) {
                const void* q = pos < n ? std::memchr(s + pos, '"', n - pos) : nullptr;
                if (!q)
                    fail("unterminated quoted identifier", start);
                pos = static_cast<std::size_t>(static_cast<const char*>(q) - s) + 1;
                if (pos < n && s[pos] == '"') {
                    ++pos;
                    continue;
                }
                break;
            }
            push(start, pos, Tok::QuotedIdent);
            continue;
        }
        case ':':
            ++pos;
            if (pos < n && isWordChar(static_cast<unsigned char>(s[pos]))) {
                while (pos < n && isWordChar(static_cast<unsigned char>(s[pos])))
                    ++pos;
                push(start, pos, Tok::Bind);
            } else {
                if (pos < n && s[pos] == '=')
                    ++pos;
                push(start, pos, Tok::OtherOp);
            }
            continue;
        case '(': {
            std::size_t p = pos + 1;
            while (p < n && isSpace(s[p]))
                ++p;
            if (p < n && s[p] == '+') {
                ++p;
                while (p < n && isSpace(s[p]))
                    ++p;
                if (p < n && s[p] == ')') {
                    pos = p + 1;
                    push(start, pos, Tok::OuterMark);
                    ++out.outerMarks;
                    continue;
                }
            }
            ++pos;
            push(start, pos, Tok::LParen);
            continue;
        }
        case ')':
            ++pos;
            push(start, pos, Tok::RParen);
            continue;
        case ',':
            ++pos;
            push(start, pos, Tok::Comma);
            continue;
        case ';':
            ++pos;
            push(start, pos, Tok::Semicolon);
            continue;
        case '.':
            ++pos;
            push(start, pos, Tok::Dot);
            continue;
        case '+':
            ++pos;
            push(start, pos, Tok::Plus);
            continue;
        case '-':
            ++pos;
            push(start, pos, Tok::Minus);
            continue;
        case '*':
            ++pos;
            push(start, pos, Tok::Star);
            continue;
        case '/':
            ++pos;
            push(start, pos, Tok::Slash);
            continue;
        case '|':
            if (pos + 1 < n && s[pos + 1] == '|') {
                pos += 2;
                push(start, pos, Tok::Concat);
                ++out.concats;
            } else {
                ++pos;
                push(start, pos, Tok::OtherOp);
            }
            continue;
        case '<':
            ++pos;
            if (pos < n && (s[pos] == '=' || s[pos] == '>'))
                ++pos;
            push(start, pos, Tok::Compare);
            continue;
        case '>':
            ++pos;
            if (pos < n && s[pos] == '=')
                ++pos;
            push(start, pos, Tok::Compare);
            continue;
        case '=':
            ++pos;
            push(start, pos, Tok::Compare);
            continue;
        case '!':
        case '^':
            ++pos;
            if (pos < n && s[pos] == '=') {
                ++pos;
                push(start, pos, Tok::Compare);
            } else {
                push(start, pos, Tok::OtherOp);
            }
            continue;
        default:
            ++pos;
            push(start, pos, Tok::OtherOp);
            continue;
        }
    }
    out.trailing = sql.substr(leadStart);
    return out;
}

} // namespace db::sqlite::dialect
