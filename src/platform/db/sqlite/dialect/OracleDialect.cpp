// Classifies a text (statement, BEGIN ... END; block, SET ROLE) and drives the rewrites.

#include "db/sqlite/dialect/OracleDialect.h"

#include "db/sqlite/dialect/Rewriter_p.h"
#include "db/sqlite/dialect/Tokenizer_p.h"

namespace db::sqlite {

using namespace dialect;

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Skips whitespace and comments without tokenizing (SET ROLE text is never tokenized, so no
// message can ever quote its password).
std::size_t skipTrivia(std::string_view s, std::size_t p)
{
    while (p < s.size()) {
        if (isBlank(s[p])) {
            ++p;
        } else if (s.compare(p, 2, "--") == 0) {
            const std::size_t nl = s.find('\n', p);
            p = nl == std::string_view::npos ? s.size() : nl + 1;
        } else if (s.compare(p, 2, "/*") == 0) {
            const std::size_t e = s.find("*/", p + 2);
            p = e == std::string_view::npos ? s.size() : e + 2;
        } else {
            break;
        }
    }
    return p;
}

std::string_view readWord(std::string_view s, std::size_t& p)
{
    const std::size_t start = p;
    while (p < s.size() && isWordChar(static_cast<unsigned char>(s[p])))
        ++p;
    return s.substr(start, p - start);
}

std::string upper(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        out.push_back(toUpperAscii(c));
    return out;
}

[[noreturn]] void failSetRole(const char* what)
{
    throw DialectError(std::string("Oracle dialect: SET ROLE: ") + what);
}

// SET ROLE role [IDENTIFIED BY password]. Error messages never include the text.
Translation parseSetRole(std::string_view sql, std::size_t p)
{
    Translation t;
    t.kind = Translation::Kind::SetRole;
    p = skipTrivia(sql, p);
    if (p < sql.size() && sql[p] == '"') {
        const std::size_t close = sql.find('"', p + 1);
        if (close == std::string_view::npos || close == p + 1)
            failSetRole("the role name is not a valid quoted name");
        t.role = std::string(sql.substr(p + 1, close - p - 1));
        p = close + 1;
    } else {
        const std::string_view role = readWord(sql, p);
        if (role.empty())
            failSetRole("the role name is missing");
        t.role = upper(role);
    }
    p = skipTrivia(sql, p);
    std::size_t end = sql.size();
    while (end > p && (isBlank(sql[end - 1]) || sql[end - 1] == ';' || sql[end - 1] == '/'))
        --end;
    if (p < end) {
        std::size_t q = p;
        const std::string_view identified = readWord(sql, q);
        q = skipTrivia(sql, q);
        const std::string_view by = readWord(sql, q);
        if (!equalsNoCase(identified, "IDENTIFIED") || !equalsNoCase(by, "BY"))
            failSetRole("only the form SET ROLE <role> IDENTIFIED BY <password> is supported");
        q = skipTrivia(sql, q);
        std::string_view password = sql.substr(q, end > q ? end - q : 0);
        const bool quoted =
            password.size() >= 2 && password.front() == '"' && password.back() == '"';
        if (quoted)
            password = password.substr(1, password.size() - 2);
        if (password.empty())
            failSetRole("the password after IDENTIFIED BY is missing");
        for (char c : password)
            if (!quoted && (isBlank(c) || c == ',' || c == '"'))
                failSetRole("only one role with one password is supported");
        t.password = std::string(password);
    }
    t.statements.emplace_back("SELECT ora_set_role(:ROLE, :PASSWORD)");
    return t;
}

class StatementTranslator
{
public:
    StatementTranslator(const OracleDialect::RoutineLookup& isRoutine,
                        const OracleDialect::ColumnTypeLookup& columnType)
        : m_isRoutine(isRoutine), m_columnType(columnType)
    {
    }

    // One plain statement; a trailing ';' or '/' is dropped. `columns` gets the types of a
    // query's result columns.
    std::string statement(std::string_view sql, std::vector<SqlType>* columns = nullptr)
    {
        TokenList tl = tokenize(sql);
        auto& tokens = tl.tokens;
        std::size_t end = tokens.size();
        std::string tail;
        bool dropped = false;
        while (end > 0 && (tokens[end - 1].kind == Tok::Semicolon ||
                           (tokens[end - 1].kind == Tok::Slash && end == tokens.size()))) {
            tail.insert(0, tokens[end - 1].lead);
            --end;
            dropped = true;
        }
        int depth = 0;
        for (std::size_t i = 0; i < end; ++i) {
            const Tok k = tokens[i].kind;
            if (k == Tok::LParen)
                ++depth;
            else if (k == Tok::RParen)
                --depth;
            else if (k == Tok::Semicolon && depth == 0)
                fail("only one statement can run at a time (a ';' separates two)");
        }
        std::vector<Node> tree = buildTree(tokens, 0, end);
        checkAmbiguousColumns(tree);
        annotateColumnTypes(tree, m_columnType);
        if (columns)
            *columns = resultTypes(tree);
        Rewriter rewriter(m_isRoutine, tl.outerMarks > 0, tl.concats > 0);
        rewriter.level(tree);
        if (tree.size() >= 2 && tree[0].kw == Kw::Delete && tree[0].kind == NodeKind::Token &&
            tree[1].kw != Kw::From) {
            // Oracle's DELETE table; SQLite needs DELETE FROM table.
            tree.insert(tree.begin() + 1, textNode("FROM", " "));
        }
        std::string out;
        out.reserve(sql.size() + sql.size() / 8 + 32);
        printNodes(tree, out);
        if (dropped)
            out += tail;
        out.append(tl.trailing);
        return out;
    }

    // BEGIN ... END;: split at the top-level ';'. A piece that only names a routine (with or
    // without arguments) becomes a SELECT of it; other pieces are translated as statements.
    Translation block(std::string_view sql)
    {
        TokenList tl = tokenize(sql);
        const auto& tokens = tl.tokens;
        std::size_t end = tokens.size();
        while (end > 0 && (tokens[end - 1].kind == Tok::Semicolon ||
                           (tokens[end - 1].kind == Tok::Slash && end == tokens.size())))
            --end;
        if (end == 0 || tokens[end - 1].keyword != Kw::End)
            fail("a PL/SQL block must end with END;");
        const std::size_t begin = 1; // after BEGIN
        --end;                       // before END
        for (std::size_t i = begin; i < end; ++i) {
            const Token& t = tokens[i];
            switch (t.keyword) {
            case Kw::Begin:
            case Kw::Declare:
            case Kw::If:
            case Kw::Loop:
            case Kw::While:
            case Kw::For:
            case Kw::Exception:
                fail("PL/SQL " + upper(t.text) +
                     " is not supported; only anonymous blocks of calls and DML statements "
                     "are");
            default:
                break;
            }
            if (t.kind == Tok::OtherOp && t.text == ":=")
                fail("PL/SQL assignment (:=) is not supported; only anonymous blocks of calls "
                     "and DML statements are");
        }

        Translation out;
        out.kind = Translation::Kind::Block;
        int depth = 0;
        std::size_t start = begin;
        for (std::size_t i = begin; i <= end; ++i) {
            if (i < end) {
                const Tok k = tokens[i].kind;
                if (k == Tok::LParen)
                    ++depth;
                else if (k == Tok::RParen)
                    --depth;
                if (k != Tok::Semicolon || depth != 0)
                    continue;
            }
            if (i > start)
                piece(sql, tl, start, i, out.statements);
            start = i + 1;
        }
        return out;
    }

private:
    void piece(std::string_view sql, const TokenList& tl, std::size_t begin, std::size_t end,
               std::vector<std::string>& statements)
    {
        const auto& tokens = tl.tokens;
        const Token& first = tokens[begin];
        switch (first.keyword) {
        case Kw::Null:
            if (end - begin == 1)
                return; // NULL; does nothing
            break;
        case Kw::Commit:
        case Kw::Rollback:
        case Kw::Savepoint:
            fail("transaction control (" + upper(first.text) +
                 ") inside a PL/SQL block is not supported");
        case Kw::Select:
        case Kw::With:
            fail("a query inside a PL/SQL block is not supported (it has nowhere to return "
                 "its rows)");
        default:
            break;
        }
        if (first.kind == Tok::Ident && !isReserved(first.keyword)) {
            std::size_t j = begin;
            while (j + 2 < end && tokens[j + 1].kind == Tok::Dot &&
                   (tokens[j + 2].kind == Tok::Ident || tokens[j + 2].kind == Tok::QuotedIdent))
                j += 2;
            const bool bare = j + 1 == end;
            const bool withArgs = j + 1 < end && tokens[j + 1].kind == Tok::LParen &&
                                  tokens[end - 1].kind == Tok::RParen &&
                                  closingParen(tokens, j + 1) == end - 1;
            if (bare || withArgs) {
                std::string call = "SELECT \"";
                for (std::size_t p = begin; p <= j; p += 2) {
                    if (p != begin)
                        call.push_back('.');
                    std::string_view part = tokens[p].text;
                    if (tokens[p].kind == Tok::QuotedIdent)
                        part = part.substr(1, part.size() - 2);
                    for (char c : part)
                        call.push_back(toLowerAscii(c));
                }
                call += "\"(";
                if (withArgs) {
                    std::vector<Node> args = buildTree(tokens, j + 2, end - 1);
                    Rewriter rewriter(m_isRoutine, false, tl.concats > 0);
                    rewriter.level(args);
                    printNodes(args, call);
                    call.append(tokens[end - 1].lead);
                }
                call.push_back(')');
                statements.push_back(std::move(call));
                return;
            }
        }
        const std::size_t from = static_cast<std::size_t>(first.text.data() - sql.data());
        const Token& last = tokens[end - 1];
        const std::size_t to =
            static_cast<std::size_t>(last.text.data() - sql.data()) + last.text.size();
        statements.push_back(statement(sql.substr(from, to - from)));
    }

    static std::size_t closingParen(const std::vector<Token>& tokens, std::size_t open)
    {
        int depth = 0;
        for (std::size_t i = open; i < tokens.size(); ++i) {
            if (tokens[i].kind == Tok::LParen)
                ++depth;
            else if (tokens[i].kind == Tok::RParen && --depth == 0)
                return i;
        }
        return npos;
    }

    const OracleDialect::RoutineLookup& m_isRoutine;
    const OracleDialect::ColumnTypeLookup& m_columnType;
};

} // namespace

OracleDialect::OracleDialect(RoutineLookup isRoutine, ColumnTypeLookup columnType)
    : m_isRoutine(std::move(isRoutine)), m_columnType(std::move(columnType))
{
}

Translation OracleDialect::translate(std::string_view oracleSql) const
{
    std::size_t p = skipTrivia(oracleSql, 0);
    const std::string_view first = readWord(oracleSql, p);
    if (equalsNoCase(first, "SET")) {
        std::size_t q = skipTrivia(oracleSql, p);
        if (equalsNoCase(readWord(oracleSql, q), "ROLE"))
            return parseSetRole(oracleSql, q);
    }
    StatementTranslator translator(m_isRoutine, m_columnType);
    if (equalsNoCase(first, "DECLARE"))
        fail("PL/SQL blocks with DECLARE are not supported; only anonymous BEGIN ... END; "
             "blocks of calls and DML statements are");
    if (equalsNoCase(first, "BEGIN"))
        return translator.block(oracleSql);
    Translation t;
    t.statements.push_back(translator.statement(oracleSql, &t.columns));
    return t;
}

} // namespace db::sqlite
