/*
 * Rewrites Oracle SQL for PostgreSQL and throws a DialectError for the constructs it refuses. The
 * text is cut into tokens; a first pass finds the unnamed subqueries in FROM, and a second writes
 * the tokens out, changed or as they stood, so spacing and comments survive. A PL/SQL block is
 * split at its semicolons and each statement gets a translator of its own, while SET ROLE becomes
 * a fixed call with the role and password kept apart. Tokens are views and the routine lookup is a
 * reference, so the source text and the lookup must outlive the translator.
 */
#include "PostgresDialect_p.h"

#include "db/Ascii.h"

#include <algorithm>
#include <cstddef>

namespace db::pq {

namespace {

// Symbol is the fallback: one character, or the pairs "::" and ":=". Digits outside a word land
// here one at a time and are copied through.
enum class Kind { Word, Quoted, String, Comment, Bind, Space, Symbol };

struct Token
{
    Kind kind;
    std::string_view text; // a Word is a dotted chain ("korta.pkg.get"); a Bind without ':'
};

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token without decoding it.
bool wordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool wordChar(char c)
{
    return wordStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}

// Has no error case: an unterminated quote or block comment simply runs to the end of the text.
// Spaces and comments become tokens too, so the views in order give back the source, less the ':'
// dropped from each Bind.
std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const std::size_t start = i;
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
                ++i;
            out.push_back({Kind::Space, s.substr(start, i - start)});
        } else if (c == '\'' || c == '"') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote character is part of the content, so 'it''s' stays one
                    // token.
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == '\'' ? Kind::String : Kind::Quoted, s.substr(start, i - start)});
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
            out.push_back({Kind::Comment, s.substr(start, i - start)});
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
            out.push_back({Kind::Comment, s.substr(start, i - start)});
        } else if (c == ':' && i + 1 < n &&
                   (wordChar(s[i + 1]) || (s[i + 1] >= '0' && s[i + 1] <= '9'))) {
            ++i;
            while (i < n && wordChar(s[i]))
                ++i;
            out.push_back({Kind::Bind, s.substr(start + 1, i - start - 1)});
        } else if (wordStart(c)) {
            while (i < n) {
                while (i < n && wordChar(s[i]))
                    ++i;
                // A dot joins the chain only when a name follows it: "t.*" gives the Word t and
                // the Symbols '.' and '*'.
                if (i + 1 < n && s[i] == '.' && wordStart(s[i + 1]))
                    ++i;
                else
                    break;
            }
            out.push_back({Kind::Word, s.substr(start, i - start)});
        } else if (c == ':' && i + 1 < n && (s[i + 1] == ':' || s[i + 1] == '=')) {
            // Taken as a pair, so that the second colon of "x::text" cannot start a bind named
            // text.
            i += 2;
            out.push_back({Kind::Symbol, s.substr(start, 2)});
        } else {
            ++i;
            out.push_back({Kind::Symbol, s.substr(start, 1)});
        }
    }
    return out;
}

// Compares the whole dotted chain, so a column written t.minus does not pass for the keyword.
bool is(const Token& t, std::string_view word)
{
    return t.kind == Kind::Word && sameName(t.text, word);
}

// An Oracle quoted name that is what an unquoted one would be (upper case letters, digits, _).
bool foldsToUnquoted(std::string_view quoted)
{
    // Two quotes and at least one character between them, which makes name[0] below valid.
    if (quoted.size() < 3)
        return false;
    const std::string_view name = quoted.substr(1, quoted.size() - 2);
    if (!(name[0] >= 'A' && name[0] <= 'Z'))
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

// Drops the outer quotes and halves doubled ones inside, so "a""b" gives a"b. A Word comes back
// unchanged.
std::string unquote(const Token& t)
{
    if (t.kind == Kind::Quoted || t.kind == Kind::String) {
        std::string out;
        const char q = t.text.front();
        for (std::size_t i = 1; i + 1 < t.text.size(); ++i) {
            out += t.text[i];
            if (t.text[i] == q)
                ++i;
        }
        return out;
    }
    return std::string(t.text);
}

class Translator
{
public:
    Translator(std::string_view sql, const RoutineLookup& isRoutine)
        : m_tokens(tokenize(sql)), m_isRoutine(isRoutine)
    {
        // A subquery in FROM needs an alias on PostgreSQL: the ')' that closes one unnamed
        // gets one.
        std::vector<std::size_t> open;
        // The token count serves as "none": here for no token seen yet, and in `open` for a
        // parenthesis that does not directly follow FROM or JOIN.
        std::size_t previous = m_tokens.size();
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            const Token& t = m_tokens[i];
            if (t.kind == Kind::Space || t.kind == Kind::Comment)
                continue;
            if (t.kind == Kind::Symbol && t.text == "(") {
                const bool inFrom = previous < m_tokens.size() && (is(m_tokens[previous], "FROM") ||
                                                                   is(m_tokens[previous], "JOIN"));
                // Every '(' is pushed, marked or not, so that each ')' pops its own partner
                // however deep the nesting.
                open.push_back(inFrom ? i : m_tokens.size());
            } else if (t.kind == Kind::Symbol && t.text == ")" && !open.empty()) {
                if (open.back() != m_tokens.size() && !aliased(i))
                    m_aliasAfter.push_back(i);
                open.pop_back();
            }
            previous = i;
        }
    }

    // The first token that is neither space nor comment picks the path. A SET without ROLE falls
    // through to the plain translation, and an empty text gives an empty result.
    PgTranslation run()
    {
        PgTranslation out;
        const std::size_t first = next(0);
        if (first < m_tokens.size() && is(m_tokens[first], "DECLARE"))
            throw DialectError("PL/SQL declarations (DECLARE ... BEGIN ... END;) are not "
                               "supported on PostgreSQL");
        if (first < m_tokens.size() && is(m_tokens[first], "BEGIN"))
            return block(first);
        if (first < m_tokens.size() && is(m_tokens[first], "SET")) {
            const std::size_t role = next(first + 1);
            if (role < m_tokens.size() && is(m_tokens[role], "ROLE"))
                return setRole(role);
        }
        for (std::size_t i = 0; i < m_tokens.size(); ++i)
            emit(out, i);
        return out;
    }

private:
    // Whether the ')' at `close` is followed by an alias.
    bool aliased(std::size_t close) const
    {
        const std::size_t j = next(close + 1);
        if (j >= m_tokens.size())
            return false;
        const Token& t = m_tokens[j];
        if (t.kind == Kind::Quoted)
            return true;
        if (t.kind != Kind::Word)
            return false;
        // Words that can come after a subquery without naming it. A word outside this list is
        // taken as the alias, and so is AS, which introduces one.
        static const char* const clauses[] = {
            "WHERE",   "ORDER", "GROUP", "UNION",  "MINUS", "INTERSECT", "EXCEPT", "HAVING",
            "CONNECT", "START", "FETCH", "FOR",    "JOIN",  "LEFT",      "RIGHT",  "INNER",
            "FULL",    "CROSS", "ON",    "WINDOW", "LIMIT", "OFFSET"};
        for (const char* clause : clauses)
            if (is(t, clause))
                return false;
        return true;
    }

    // The next token from `i` on that is neither a space nor a comment.
    std::size_t next(std::size_t i) const
    {
        while (i < m_tokens.size() &&
               (m_tokens[i].kind == Kind::Space || m_tokens[i].kind == Kind::Comment))
            ++i;
        return i;
    }
    bool nextIs(std::size_t i, std::string_view symbol) const
    {
        const std::size_t j = next(i);
        return j < m_tokens.size() && m_tokens[j].kind == Kind::Symbol &&
               m_tokens[j].text == symbol;
    }

    // BEGIN s1; s2; ... END; as its statements.
    PgTranslation block(std::size_t begin)
    {
        PgTranslation out;
        std::size_t from = begin + 1;
        bool ended = false;
        for (std::size_t i = from; i < m_tokens.size(); ++i) {
            const Token& t = m_tokens[i];
            if (ended) {
                // After END only semicolons, a closing "/", spaces and comments may follow.
                if (t.kind == Kind::Symbol && (t.text == ";" || t.text == "/"))
                    continue;
                if (t.kind == Kind::Space || t.kind == Kind::Comment)
                    continue;
                throw DialectError("Text after the END of a PL/SQL block");
            }
            if (is(t, "BEGIN") || is(t, "DECLARE") || is(t, "IF") || is(t, "LOOP") ||
                is(t, "EXCEPTION") || is(t, "FOR") || is(t, "WHILE"))
                throw DialectError("PL/SQL " + toUpperAscii(t.text) +
                                   " inside a block is not supported on PostgreSQL");
            // END closes the block only as the last token or before a ';', so the END in "CASE ...
            // END FROM t" stays in its statement. The first test also keeps the index in the
            // second within range.
            const bool end = is(t, "END") && next(i + 1) >= m_tokens.size()
                                 ? true
                                 : is(t, "END") && m_tokens[next(i + 1)].text == ";";
            if (end || (t.kind == Kind::Symbol && t.text == ";")) {
                // At END this picks up a last statement that lacks its semicolon; when nothing
                // stands between the last ';' and END, part adds nothing.
                part(out, from, i);
                from = i + 1;
                ended = end;
            }
        }
        if (!ended)
            throw DialectError("A PL/SQL block without END");
        if (out.block.empty())
            throw DialectError("An empty PL/SQL block");
        return out;
    }

    // One statement of a block, tokens [from, to).
    void part(PgTranslation& out, std::size_t from, std::size_t to)
    {
        const std::size_t first = next(from);
        if (first >= to)
            return;
        std::size_t last = to;
        while (last > first &&
               (m_tokens[last - 1].kind == Kind::Space || m_tokens[last - 1].kind == Kind::Comment))
            --last;
        // The tokens are views into one buffer, so the statement is the stretch from the start of
        // its first token to the end of its last, without copying.
        const char* begin = m_tokens[first].text.data();
        const Token& end = m_tokens[last - 1];
        const std::string_view text(
            begin, static_cast<std::size_t>(end.text.data() + end.text.size() - begin));
        // A separate translator restarts the numbering, so each statement counts its markers from
        // $1 and has its own markerNames.
        PgTranslation statement = Translator(text, m_isRoutine).run();
        if (statement.setRole || !statement.block.empty())
            throw DialectError("SET ROLE or a nested block inside a PL/SQL block");
        const Token& head = m_tokens[first];
        const bool dml = is(head, "SELECT") || is(head, "INSERT") || is(head, "UPDATE") ||
                         is(head, "DELETE") || is(head, "MERGE") || is(head, "WITH");
        if (!dml) {
            // A routine called as a statement.
            const std::string name = toLowerAscii(head.text);
            std::string routine = name;
            // The lookup has to use the name that word() writes: korta.pkg.run is asked for as
            // korta.pkg_run.
            if (std::count(name.begin(), name.end(), '.') == 2)
                routine[name.rfind('.')] = '_';
            if (head.kind != Kind::Word || !m_isRoutine || !m_isRoutine(routine))
                throw DialectError("Unknown routine or statement in a PL/SQL block: " +
                                   std::string(head.text));
            // PostgreSQL runs a function through SELECT, so korta.pkg.run(:a) ends as SELECT
            // korta.pkg_run($1).
            statement.text = "SELECT " + statement.text;
        }
        out.block.push_back(std::move(statement));
    }

    // Accepts ROLE, one name, an optional IDENTIFIED BY with a password and an optional semicolon;
    // whatever else follows is refused, so a list of roles is too.
    PgTranslation setRole(std::size_t roleToken)
    {
        PgTranslation out;
        out.setRole = true;
        std::size_t i = next(roleToken + 1);
        if (i >= m_tokens.size() ||
            (m_tokens[i].kind != Kind::Word && m_tokens[i].kind != Kind::Quoted))
            throw DialectError("SET ROLE needs a role name");
        // An unquoted role is put in upper case, as Oracle folds names, while a quoted one keeps
        // its case.
        out.role = m_tokens[i].kind == Kind::Quoted ? unquote(m_tokens[i])
                                                    : toUpperAscii(m_tokens[i].text);
        i = next(i + 1);
        if (i < m_tokens.size() && is(m_tokens[i], "IDENTIFIED")) {
            i = next(i + 1);
            if (i >= m_tokens.size() || !is(m_tokens[i], "BY"))
                throw DialectError("SET ROLE ... IDENTIFIED needs BY and a password");
            i = next(i + 1);
            if (i >= m_tokens.size() ||
                (m_tokens[i].kind != Kind::Word && m_tokens[i].kind != Kind::Quoted))
                throw DialectError("SET ROLE ... IDENTIFIED BY needs a password");
            // Unlike the role, an unquoted password keeps the case it was written in.
            out.password = unquote(m_tokens[i]);
            i = next(i + 1);
        }
        if (i < m_tokens.size() && m_tokens[i].kind == Kind::Symbol && m_tokens[i].text == ";")
            i = next(i + 1);
        if (i < m_tokens.size())
            throw DialectError("SET ROLE takes one role and its password");
        // Neither value is written into the text and markerNames stays empty; the caller finds
        // them in out.role and out.password.
        out.text = "SELECT erpdb.set_role($1, $2)";
        return out;
    }

    void emit(PgTranslation& out, std::size_t& i)
    {
        const Token& t = m_tokens[i];
        switch (t.kind) {
        case Kind::Space:
        case Kind::Comment:
            out.text += t.text;
            return;
        case Kind::String:
            // Oracle treats '' as null and PostgreSQL does not. Other strings are copied with
            // their quotes.
            out.text += t.text == "''" ? std::string_view("NULL") : t.text;
            return;
        case Kind::Quoted:
            // Oracle folds unquoted names to upper case and PostgreSQL to lower, so "EMP" becomes
            // "emp", quotes kept, and still matches a plain emp. A mixed-case "Emp" is left as it
            // is.
            if (foldsToUnquoted(t.text))
                out.text += toLowerAscii(t.text);
            else
                out.text += t.text;
            return;
        case Kind::Bind:
            // Each occurrence takes a new number, even for a repeated name: ":id ... :id" gives $1
            // and $2 with id listed twice. That keeps entry k - 1 of markerNames the name of $k.
            out.markerNames.emplace_back(t.text);
            out.text += '$';
            out.text += std::to_string(out.markerNames.size());
            return;
        case Kind::Symbol:
            if (t.text == "(" && i + 2 < m_tokens.size()) {
                // Looks past spaces and comments, so "( + )" is recognised as well as "(+)".
                const std::size_t plus = next(i + 1);
                if (plus < m_tokens.size() && m_tokens[plus].text == "+" && nextIs(plus + 1, ")"))
                    throw DialectError("The (+) outer join is not supported on PostgreSQL; "
                                       "write LEFT JOIN");
            }
            out.text += t.text;
            if (t.text == ")" &&
                std::find(m_aliasAfter.begin(), m_aliasAfter.end(), i) != m_aliasAfter.end()) {
                out.text += " sol_from_" + std::to_string(++m_aliases);
                // Without the space the alias would run into the next word: ")WHERE" has to become
                // ") sol_from_1 WHERE".
                if (i + 1 < m_tokens.size() &&
                    (m_tokens[i + 1].kind == Kind::Word || m_tokens[i + 1].kind == Kind::Quoted))
                    out.text += ' ';
            }
            return;
        case Kind::Word:
            word(out, i);
            return;
        }
    }

    // The keyword tests compare the whole token, so a qualified name such as t.user passes them by
    // and reaches the dotted-name rules at the end.
    void word(PgTranslation& out, std::size_t i)
    {
        const std::string_view w = m_tokens[i].text;
        const std::string lower = toLowerAscii(w);
        if (lower == "rownum")
            throw DialectError("ROWNUM is not supported on PostgreSQL");
        if (lower == "connect" && next(i + 1) < m_tokens.size() && is(m_tokens[next(i + 1)], "BY"))
            throw DialectError("CONNECT BY is not supported on PostgreSQL");
        // Only the literal form, with a string right after the word, is refused; a column or type
        // of that name goes through.
        if ((lower == "timestamp" || lower == "interval") && next(i + 1) < m_tokens.size() &&
            m_tokens[next(i + 1)].kind == Kind::String)
            throw DialectError(toUpperAscii(w) + " literals are not supported");
        if (lower == "sysdate") {
            // Precision 0 leaves whole seconds, as in an Oracle DATE.
            out.text += "localtimestamp(0)";
            return;
        }
        if (lower == "user") {
            out.text += "upper(session_user::text)";
            return;
        }
        if (lower == "minus") {
            out.text += "EXCEPT";
            return;
        }
        if (lower == "nvl" && nextIs(i + 1, "(")) {
            out.text += "coalesce";
            return;
        }
        if (lower == "delete") {
            out.text += w;
            const std::size_t j = next(i + 1);
            // Oracle lets FROM be left out and PostgreSQL does not: "DELETE emp" becomes "DELETE
            // FROM emp".
            if (j < m_tokens.size() && m_tokens[j].kind == Kind::Word && !is(m_tokens[j], "FROM"))
                out.text += " FROM";
            return;
        }
        const std::size_t lastDot = lower.rfind('.');
        if (lastDot != std::string::npos) {
            const std::string_view tail = std::string_view(lower).substr(lastDot + 1);
            // Oracle writes a sequence value as a suffix and PostgreSQL as a function call:
            // korta.seq.nextval becomes nextval('korta.seq').
            if (tail == "nextval" || tail == "currval") {
                out.text += std::string(tail) + "('" + lower.substr(0, lastDot) + "')";
                return;
            }
            std::string routine = lower;
            const std::size_t firstDot = lower.find('.');
            if (firstDot != lastDot)
                routine[lastDot] = '_'; // owner.package.routine is owner.package_routine
            // A name with more than two dots is not looked up, and without a lookup no dotted name
            // counts as a routine; such names are copied as written.
            if (std::count(lower.begin(), lower.end(), '.') <= 2 && m_isRoutine &&
                m_isRoutine(routine)) {
                out.text += routine;
                // Oracle allows a call without parentheses, but PostgreSQL would read the bare
                // name as a column.
                if (!nextIs(i + 1, "("))
                    out.text += "()";
                return;
            }
        }
        out.text += w;
    }

    std::vector<Token> m_tokens;
    const RoutineLookup& m_isRoutine;
    // Token indexes, filled by the constructor and read by emit, so m_tokens must not change in
    // between.
    std::vector<std::size_t> m_aliasAfter; // ')' closing an unnamed subquery in FROM
    // Numbers the generated aliases, which keeps them distinct within one statement.
    int m_aliases = 0;
};

} // namespace

// The translator borrows both arguments only for the length of this call; a DialectError passes
// through to the caller.
PgTranslation translateToPostgres(std::string_view oracleSql, const RoutineLookup& isRoutine)
{
    return Translator(oracleSql, isRoutine).run();
}

} // namespace db::pq
