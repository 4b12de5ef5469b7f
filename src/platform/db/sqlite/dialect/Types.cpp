// Oracle types of columns and expressions. SQLite declares a type only for a plain column of a
// table; Oracle knows the type of every expression, and the application relies on it: a DATE
// prints in the session's format, compares with a text as a date, and a computed date field is
// a date field. The translator knows the declared types of the schema's columns (a lookup on
// the connection) and the result types of Oracle's functions; everything it infers comes from
// here.

#include "db/sqlite/dialect/Rewriter_p.h"

#include <string>
#include <utility>

namespace db::sqlite::dialect {

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool isSetOperator(const Node& n)
{
    return n.kind == NodeKind::Token &&
           (n.kw == Kw::Union || n.kw == Kw::Intersect || n.kw == Kw::Except || n.kw == Kw::Minus);
}

bool isNullLiteral(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    return end == begin + 1 && nodes[begin].kind == NodeKind::Token && nodes[begin].kw == Kw::Null;
}

// Appends a name part in lower case, without its quotes.
void appendLowerName(std::string& out, std::string_view part)
{
    if (part.size() >= 2 && part.front() == '"')
        part = part.substr(1, part.size() - 2);
    for (char c : part)
        out.push_back(asciiLower(c));
}

std::string lowerName(std::string_view part)
{
    if (part.size() >= 2 && part.front() == '"')
        part = part.substr(1, part.size() - 2);
    std::string out;
    out.reserve(part.size());
    for (char c : part)
        out.push_back(asciiLower(c));
    return out;
}

// A name path a.b.c starting at i: the index of its last part.
std::size_t pathEnd(const std::vector<Node>& nodes, std::size_t i, std::size_t end)
{
    std::size_t j = i;
    while (j + 2 < end && nodes[j + 1].isToken(Tok::Dot) && nodes[j + 2].isName())
        j += 2;
    return j;
}

bool isBinaryOperator(const Node& n)
{
    return n.kind == NodeKind::Token &&
           (n.tok == Tok::Plus || n.tok == Tok::Minus || n.tok == Tok::Star ||
            n.tok == Tok::Slash || n.tok == Tok::Concat);
}

// [begin, end) split at the items' top-level commas.
std::vector<std::pair<std::size_t, std::size_t>> splitCommas(const std::vector<Node>& nodes,
                                                             std::size_t begin, std::size_t end)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t start = begin;
    for (std::size_t k = begin; k < end; ++k) {
        if (nodes[k].isToken(Tok::Comma)) {
            out.emplace_back(start, k);
            start = k + 1;
        }
    }
    out.emplace_back(start, end);
    return out;
}

enum class Result : std::uint8_t {
    Date,
    Number,
    Text,
    FirstArgument,
    SameAsArguments,
    Second,
    FirstResult
};

struct FunctionType
{
    std::string_view name;
    Result result;
};

constexpr FunctionType kFunctions[] = {
    {"TO_DATE", Result::Date},
    {"ADD_MONTHS", Result::Date},
    {"LAST_DAY", Result::Date},
    {"NEXT_DAY", Result::Date},
    {"ORA_SYSDATE", Result::Date},
    {"ORA_DATE_ADD", Result::Date},
    {"ORA_TEXT_DATE", Result::Date},
    {"TRUNC", Result::FirstArgument},
    {"ROUND", Result::FirstArgument},
    {"NVL", Result::SameAsArguments},
    {"COALESCE", Result::SameAsArguments},
    {"GREATEST", Result::SameAsArguments},
    {"LEAST", Result::SameAsArguments},
    {"MAX", Result::SameAsArguments},
    {"MIN", Result::SameAsArguments},
    {"NVL2", Result::Second},
    {"DECODE", Result::FirstResult},
    {"TO_CHAR", Result::Text},
    {"UPPER", Result::Text},
    {"LOWER", Result::Text},
    {"INITCAP", Result::Text},
    {"SUBSTR", Result::Text},
    {"TRIM", Result::Text},
    {"LTRIM", Result::Text},
    {"RTRIM", Result::Text},
    {"LPAD", Result::Text},
    {"RPAD", Result::Text},
    {"REPLACE", Result::Text},
    {"ORA_REPLACE", Result::Text},
    {"CONCAT", Result::Text},
    {"ORA_CONCAT", Result::Text},
    {"ORA_DATE_TEXT", Result::Text},
    {"CHR", Result::Text},
    {"WM_CONCAT", Result::Text},
    {"LISTAGG", Result::Text},
    {"ORA_USER", Result::Text},
    {"TO_NUMBER", Result::Number},
    {"COUNT", Result::Number},
    {"SUM", Result::Number},
    {"AVG", Result::Number},
    {"LENGTH", Result::Number},
    {"INSTR", Result::Number},
    {"MONTHS_BETWEEN", Result::Number},
    {"ABS", Result::Number},
    {"CEIL", Result::Number},
    {"FLOOR", Result::Number},
    {"MOD", Result::Number},
    {"SIGN", Result::Number},
    {"POWER", Result::Number},
    {"SQRT", Result::Number},
    {"ORA_NUMBER", Result::Number},
    {"ORA_EXTRACT", Result::Number},
    {"ORA_DATE_DIFF", Result::Number},
    {"ORA_DIVISOR", Result::Number},
    {"ROW_NUMBER", Result::Number},
    {"RANK", Result::Number},
    {"DENSE_RANK", Result::Number},
    {"ORA_NEXTVAL", Result::Number},
    {"ORA_CURRVAL", Result::Number},
};

SqlType firstItemType(const std::vector<Node>& query);

SqlType callType(const Node& name, const Node& args)
{
    if (name.kind != NodeKind::Token || name.tok != Tok::Ident)
        return SqlType::Unknown;
    const FunctionType* f = nullptr;
    for (const auto& candidate : kFunctions)
        if (candidate.name.size() == name.text.size() && equalsNoCase(name.text, candidate.name))
            f = &candidate;
    if (!f)
        return SqlType::Unknown;
    const auto& a = args.children;
    switch (f->result) {
    case Result::Date:
        return SqlType::Date;
    case Result::Number:
        return SqlType::Number;
    case Result::Text:
        return SqlType::Text;
    case Result::FirstArgument: {
        const auto first = splitCommas(a, 0, a.size()).front();
        return typeOf(a, first.first, first.second) == SqlType::Date ? SqlType::Date
                                                                     : SqlType::Number;
    }
    case Result::SameAsArguments:
        for (const auto& [b, e] : splitCommas(a, 0, a.size()))
            if (!isNullLiteral(a, b, e))
                return typeOf(a, b, e);
        return SqlType::Unknown;
    case Result::Second:
    case Result::FirstResult: {
        // NVL2(x, r1, r2); DECODE(x, s1, r1, ...): Oracle gives a text when DECODE's first
        // result is null, so nothing is claimed then.
        const auto parts = splitCommas(a, 0, a.size());
        const std::size_t k = f->result == Result::Second ? 1 : 2;
        if (parts.size() <= k || isNullLiteral(a, parts[k].first, parts[k].second))
            return SqlType::Unknown;
        return typeOf(a, parts[k].first, parts[k].second);
    }
    }
    return SqlType::Unknown;
}

// CASE ... THEN r ... ELSE r END: the first result that is not NULL.
SqlType caseType(const Node& c)
{
    const auto& k = c.children;
    for (std::size_t p = 0; p < k.size(); ++p) {
        if (k[p].kind != NodeKind::Token || (k[p].kw != Kw::Then && k[p].kw != Kw::Else))
            continue;
        std::size_t e = p + 1;
        while (e < k.size() &&
               !(k[e].kind == NodeKind::Token && (k[e].kw == Kw::When || k[e].kw == Kw::Else)))
            ++e;
        if (!isNullLiteral(k, p + 1, e))
            return typeOf(k, p + 1, e);
    }
    return SqlType::Unknown;
}

// One operand: a literal, a name path, a call (with OVER), a group, CASE or a rewrite's piece.
SqlType operandType(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    const Node& n = nodes[begin];
    if (end == begin + 1) {
        switch (n.kind) {
        case NodeKind::Token:
            switch (n.tok) {
            case Tok::String:
                return SqlType::Text;
            case Tok::Number:
                return SqlType::Number;
            case Tok::Ident:
                if (n.kw == Kw::Sysdate)
                    return SqlType::Date;
                if (n.kw == Kw::User)
                    return SqlType::Text;
                return n.type;
            case Tok::QuotedIdent:
                return n.type;
            default:
                return SqlType::Unknown;
            }
        case NodeKind::Group:
            return isSubquery(n) ? firstItemType(n.children)
                                 : typeOf(n.children, 0, n.children.size());
        case NodeKind::Case:
            return caseType(n);
        case NodeKind::Text:
        case NodeKind::Synth:
            switch (n.origin) {
            case Origin::Sysdate:
            case Origin::Date:
                return SqlType::Date;
            case Origin::User:
                return SqlType::Text;
            case Origin::Nextval:
            case Origin::Currval:
                return SqlType::Number;
            case Origin::None:
                return n.type;
            }
            return n.type;
        case NodeKind::Dropped:
            return SqlType::Unknown;
        }
    }
    if (n.isToken(Tok::Ident) && equalsNoCase(n.text, "DATE") && end == begin + 2 &&
        nodes[begin + 1].isToken(Tok::String))
        return SqlType::Date;
    if ((n.kind == NodeKind::Token || n.kind == NodeKind::Text) && begin + 1 < end &&
        nodes[begin + 1].kind == NodeKind::Group) {
        // name(args), name(args) OVER (...); a rewrite's call is a Text node.
        const bool windowed = end == begin + 4 && nodes[begin + 2].kw == Kw::Over;
        if (end != begin + 2 && !windowed)
            return SqlType::Unknown;
        if (n.kind == NodeKind::Text) {
            Node name = n;
            name.kind = NodeKind::Token;
            name.tok = Tok::Ident;
            return callType(name, nodes[begin + 1]);
        }
        return callType(n, nodes[begin + 1]);
    }
    if (n.isName() && pathEnd(nodes, begin, end) + 1 == end)
        return nodes[end - 1].type;
    return SqlType::Unknown;
}

// A select list item: its name (alias or last part of a path) and the range of its expression.
struct Item
{
    const std::vector<Node>* level;
    std::string name;
    std::size_t begin;
    std::size_t end;
    bool star = false;
};

Item selectItem(const std::vector<Node>& nodes, std::size_t b, std::size_t e)
{
    Item item{&nodes, {}, b, e};
    if (e <= b)
        return item;
    const Node& last = nodes[e - 1];
    if (last.isToken(Tok::Star)) {
        item.star = true;
        return item;
    }
    // An alias follows a whole operand: not an operator, a dot or a pseudo-column.
    const Node& before = e - b >= 2 ? nodes[e - 2] : last;
    const bool afterOperand =
        e - b >= 2 && !(before.kind == NodeKind::Token &&
                        (before.tok == Tok::Dot || before.tok == Tok::Compare ||
                         before.tok == Tok::OtherOp || isBinaryOperator(before)));
    if (afterOperand && last.isName() && !isReserved(last.kw) && last.kw != Kw::Sysdate &&
        last.kw != Kw::User) {
        item.name = lowerName(last.text);
        item.end = e - 1;
        if (item.end > b && nodes[item.end - 1].kind == NodeKind::Token &&
            nodes[item.end - 1].kw == Kw::As)
            --item.end;
        return item;
    }
    if (last.isName())
        item.name = lowerName(last.text);
    return item;
}

// The select items of every block of a (possibly compound) query at this level: one list per
// block, the WITH clause skipped.
std::vector<std::vector<Item>> blocksItems(const std::vector<Node>& nodes)
{
    std::vector<std::vector<Item>> blocks;
    std::size_t i = 0;
    if (!nodes.empty() && nodes[0].kind == NodeKind::Token && nodes[0].kw == Kw::With) {
        while (i < nodes.size() && !(nodes[i].kind == NodeKind::Token && nodes[i].kw == Kw::Select))
            ++i;
    }
    for (; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group && (i == 0 || isSetOperator(nodes[i - 1])) && isSubquery(n)) {
            auto inner = blocksItems(n.children);
            if (!inner.empty())
                blocks.push_back(std::move(inner.front()));
            continue;
        }
        if (n.kind != NodeKind::Token || n.kw != Kw::Select)
            continue;
        std::size_t b = i + 1;
        while (b < nodes.size() && nodes[b].kind == NodeKind::Token &&
               (nodes[b].kw == Kw::Distinct || nodes[b].kw == Kw::All || nodes[b].kw == Kw::Unique))
            ++b;
        std::size_t e = b;
        while (e < nodes.size() &&
               !(nodes[e].kind == NodeKind::Token &&
                 (nodes[e].kw == Kw::From || isSetOperator(nodes[e]) || nodes[e].kw == Kw::Into)))
            ++e;
        std::vector<Item> items;
        for (const auto& [ib, ie] : splitCommas(nodes, b, e))
            items.push_back(selectItem(nodes, ib, ie));
        blocks.push_back(std::move(items));
        while (e < nodes.size() && !isSetOperator(nodes[e]))
            ++e;
        i = e;
    }
    return blocks;
}

// Types of a query's columns with their names. A column whose first block gives NULL takes
// its type from the next block that gives something else, as Oracle types a UNION.
std::vector<std::pair<std::string, SqlType>> queryColumns(const std::vector<Node>& nodes,
                                                          bool& star)
{
    std::vector<std::pair<std::string, SqlType>> out;
    star = false;
    const auto blocks = blocksItems(nodes);
    if (blocks.empty())
        return out;
    for (std::size_t c = 0; c < blocks[0].size(); ++c) {
        const Item& item = blocks[0][c];
        if (item.star) {
            star = true;
            break;
        }
        SqlType type = SqlType::Unknown;
        bool null = true;
        for (std::size_t b = 0; null && b < blocks.size() && c < blocks[b].size(); ++b) {
            const Item& it = blocks[b][c];
            null = isNullLiteral(*it.level, it.begin, it.end);
            if (!null)
                type = typeOf(*it.level, it.begin, it.end);
        }
        out.emplace_back(item.name, type);
    }
    return out;
}

SqlType firstItemType(const std::vector<Node>& query)
{
    bool star = false;
    const auto columns = queryColumns(query, star);
    return columns.empty() ? SqlType::Unknown : columns.front().second;
}

// ---- Column references -------------------------------------------------------------------

struct Source
{
    std::string name;  // alias, or the table's last part
    std::string table; // dotted name as written, lower case; empty for a derived table
    std::vector<std::pair<std::string, SqlType>> columns; // a derived table's
};

struct Scope
{
    const Scope* parent = nullptr;
    std::vector<Source> sources;
};

class Annotator
{
public:
    explicit Annotator(const OracleDialect::ColumnTypeLookup& lookup) : m_lookup(lookup) {}

    void level(std::vector<Node>& nodes, const Scope* outer)
    {
        // Most levels are argument lists or expressions: their names belong to `outer`.
        bool clauses = false;
        for (const Node& n : nodes)
            if (n.kind == NodeKind::Token && (n.kw == Kw::Select || n.kw == Kw::With ||
                                              n.kw == Kw::Update || n.kw == Kw::Delete)) {
                clauses = true;
                break;
            }
        if (!clauses) {
            if (outer)
                for (std::size_t k = 0; k < nodes.size(); ++k)
                    visit(nodes, k, outer, {});
            else
                for (Node& n : nodes)
                    if (n.kind == NodeKind::Group || n.kind == NodeKind::Case)
                        level(n.children, nullptr);
            return;
        }
        std::vector<char> skip(nodes.size(), 0);
        std::size_t i = 0;
        if (!nodes.empty() && nodes[0].kind == NodeKind::Token && nodes[0].kw == Kw::With)
            i = withClause(nodes, outer, skip);
        Scope target{outer, {}};
        const Scope* plain = outer; // the scope of names outside any query block
        if (i < nodes.size() && nodes[i].kind == NodeKind::Token &&
            (nodes[i].kw == Kw::Update || nodes[i].kw == Kw::Delete)) {
            std::size_t p = i + 1;
            if (p < nodes.size() && nodes[p].kind == NodeKind::Token && nodes[p].kw == Kw::From)
                ++p;
            if (p < nodes.size() && nodes[p].isName()) {
                tableItem(nodes, p, nodes.size(), target, skip);
                plain = &target;
            }
        }
        for (; i < nodes.size(); ++i) {
            if (nodes[i].kind == NodeKind::Token && nodes[i].kw == Kw::Select) {
                i = block(nodes, i, outer, skip) - 1;
                continue;
            }
            visit(nodes, i, plain, skip);
        }
    }

private:
    // WITH name [(columns)] AS (query), ...: each query is annotated and its columns named.
    std::size_t withClause(std::vector<Node>& nodes, const Scope* outer, std::vector<char>& skip)
    {
        std::size_t p = 1;
        while (p < nodes.size() && nodes[p].isName()) {
            const std::string name = lowerName(nodes[p].text);
            skip[p] = 1;
            std::size_t q = p + 1;
            const Node* names = nullptr;
            if (q < nodes.size() && nodes[q].kind == NodeKind::Group) {
                names = &nodes[q];
                skip[q] = 1;
                ++q;
            }
            if (q + 1 >= nodes.size() || nodes[q].kw != Kw::As ||
                nodes[q + 1].kind != NodeKind::Group)
                return q;
            Node& query = nodes[q + 1];
            skip[q + 1] = 1;
            level(query.children, outer);
            bool star = false;
            auto columns = queryColumns(query.children, star);
            if (names) {
                const auto parts = splitCommas(names->children, 0, names->children.size());
                for (std::size_t k = 0; k < parts.size() && k < columns.size(); ++k)
                    if (parts[k].second == parts[k].first + 1)
                        columns[k].first = lowerName(names->children[parts[k].first].text);
            }
            m_ctes.emplace_back(name, std::move(columns));
            p = q + 2;
            if (p < nodes.size() && nodes[p].isToken(Tok::Comma))
                ++p;
            else
                break;
        }
        return p;
    }

    // A query block from SELECT: its FROM items make the scope of its names.
    std::size_t block(std::vector<Node>& nodes, std::size_t select, const Scope* outer,
                      std::vector<char>& skip)
    {
        std::size_t end = select + 1;
        std::size_t from = npos;
        std::size_t fromEnd = npos;
        for (; end < nodes.size(); ++end) {
            const Node& n = nodes[end];
            if (n.kind != NodeKind::Token)
                continue;
            if (isSetOperator(n) || n.kw == Kw::Select)
                break;
            if (n.kw == Kw::From && from == npos)
                from = end;
            else if (from != npos && fromEnd == npos &&
                     (n.kw == Kw::Where || n.kw == Kw::Group || n.kw == Kw::Having ||
                      n.kw == Kw::Order || n.kw == Kw::Connect || n.kw == Kw::Start))
                fromEnd = end;
        }
        if (from != npos && fromEnd == npos)
            fromEnd = end;
        Scope scope{outer, {}};
        if (from != npos)
            fromItems(nodes, from + 1, fromEnd, scope, skip);
        for (std::size_t k = select + 1; k < end; ++k)
            visit(nodes, k, &scope, skip);
        return end;
    }

    // FROM a x, (SELECT ...) y, b JOIN c ON ...: each item's table or query becomes a source.
    void fromItems(std::vector<Node>& nodes, std::size_t begin, std::size_t end, Scope& scope,
                   std::vector<char>& skip)
    {
        std::size_t p = begin;
        while (p < end) {
            Node& n = nodes[p];
            if (n.kind == NodeKind::Group && isSubquery(n)) {
                skip[p] = 1;
                level(n.children, scope.parent);
                Source source;
                bool star = false;
                source.columns = queryColumns(n.children, star);
                std::size_t q = p + 1;
                if (q < end && nodes[q].isName() && !isReserved(nodes[q].kw)) {
                    source.name = lowerName(nodes[q].text);
                    skip[q] = 1;
                }
                scope.sources.push_back(std::move(source));
                p = q;
            } else if (n.isName() && !isReserved(n.kw)) {
                p = tableItem(nodes, p, end, scope, skip);
            }
            // Up to the next item: after a comma or JOIN (an ON condition is read as names).
            while (p < end && !nodes[p].isToken(Tok::Comma) &&
                   !(nodes[p].kind == NodeKind::Token && nodes[p].kw == Kw::Join))
                ++p;
            ++p;
        }
    }

    // schema.table [alias]: returns the position after it.
    std::size_t tableItem(std::vector<Node>& nodes, std::size_t p, std::size_t end, Scope& scope,
                          std::vector<char>& skip)
    {
        const std::size_t last = pathEnd(nodes, p, end);
        Source source;
        for (std::size_t k = p; k <= last; ++k) {
            skip[k] = 1;
            if (k % 2 == p % 2) {
                if (k != p)
                    source.table.push_back('.');
                source.table += lowerName(nodes[k].text);
            }
        }
        source.name = lowerName(nodes[last].text);
        if (last == p)
            for (const auto& [name, columns] : m_ctes)
                if (name == source.table) {
                    source.columns = columns;
                    source.table.clear();
                }
        std::size_t q = last + 1;
        if (q < end && nodes[q].isName() && !isReserved(nodes[q].kw) &&
            !equalsNoCase(nodes[q].text, "LEFT") && !equalsNoCase(nodes[q].text, "RIGHT")) {
            source.name = lowerName(nodes[q].text);
            skip[q] = 1;
            ++q;
        }
        scope.sources.push_back(std::move(source));
        return q;
    }

    void visit(std::vector<Node>& nodes, std::size_t k, const Scope* scope,
               const std::vector<char>& skip)
    {
        if (k < skip.size() && skip[k])
            return;
        Node& n = nodes[k];
        if (n.kind == NodeKind::Group || n.kind == NodeKind::Case) {
            level(n.children, scope);
            return;
        }
        if (!n.isName() || (n.kind == NodeKind::Token && isReserved(n.kw)) ||
            (k > 0 && nodes[k - 1].isToken(Tok::Dot)))
            return;
        const std::size_t last = pathEnd(nodes, k, nodes.size());
        if (last + 1 < nodes.size() && nodes[last + 1].kind == NodeKind::Group)
            return; // a call
        const SqlType type = resolve(nodes, k, last, scope);
        if (type == SqlType::Unknown)
            return;
        for (std::size_t p = k; p <= last; p += 2)
            nodes[p].type = type;
    }

    SqlType resolve(const std::vector<Node>& nodes, std::size_t first, std::size_t last,
                    const Scope* scope)
    {
        bool answerable = false; // a source that knows its columns
        for (const Scope* s = scope; s && !answerable; s = s->parent)
            for (const Source& source : s->sources)
                answerable =
                    answerable || !source.columns.empty() || (m_lookup && !source.table.empty());
        if (!answerable)
            return SqlType::Unknown;
        std::string& column = m_column;
        column.clear();
        appendLowerName(column, nodes[last].text);
        std::string& qualifier = m_qualifier;
        qualifier.clear();
        for (std::size_t p = first; p < last; p += 2) {
            if (p != first)
                qualifier.push_back('.');
            appendLowerName(qualifier, nodes[p].text);
        }
        for (const Scope* s = scope; s; s = s->parent) {
            SqlType found = SqlType::Unknown;
            bool any = false;
            bool agree = true;
            for (const Source& source : s->sources) {
                if (!qualifier.empty() && qualifier != source.name && qualifier != source.table)
                    continue;
                const SqlType t = columnOf(source, column);
                if (t == SqlType::Unknown)
                    continue;
                agree = agree && (!any || t == found);
                found = t;
                any = true;
            }
            if (any)
                return agree ? found : SqlType::Unknown;
        }
        return SqlType::Unknown;
    }

    SqlType columnOf(const Source& source, const std::string& column)
    {
        if (source.table.empty()) {
            for (const auto& [name, type] : source.columns)
                if (name == column)
                    return type;
            return SqlType::Unknown;
        }
        return m_lookup ? m_lookup(source.table, column) : SqlType::Unknown;
    }

    const OracleDialect::ColumnTypeLookup& m_lookup;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, SqlType>>>> m_ctes;
    std::string m_column; // scratch names of resolve()
    std::string m_qualifier;
};

} // namespace

SqlType typeOf(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    if (end <= begin || end > nodes.size())
        return SqlType::Unknown;
    // Terms at the binary + - || of this range, folded left to right; a leading sign belongs
    // to its term, * and / stay inside it (a product or quotient is a number: a date takes part
    // only in + and -).
    SqlType acc = SqlType::Unknown;
    std::size_t start = begin;
    Tok op = Tok::Plus; // the operator before the term at `start`
    bool first = true;
    bool operand = false;
    bool product = false;
    const auto fold = [&](std::size_t termEnd) {
        SqlType term;
        if (product) {
            term = SqlType::Number;
        } else {
            std::size_t b = start;
            while (b < termEnd && (nodes[b].isToken(Tok::Plus) || nodes[b].isToken(Tok::Minus)))
                ++b;
            term = b == termEnd ? SqlType::Unknown
                   : b != start ? SqlType::Number
                                : operandType(nodes, b, termEnd);
        }
        if (first)
            acc = term;
        else if (op == Tok::Concat || acc == SqlType::Text)
            acc = SqlType::Text;
        else if (acc == SqlType::Date)
            acc = term == SqlType::Date && op == Tok::Minus ? SqlType::Number : SqlType::Date;
        else if (term == SqlType::Date && op == Tok::Plus)
            acc = SqlType::Date;
        else
            acc = SqlType::Number;
        first = false;
        product = false;
    };
    for (std::size_t k = begin; k < end; ++k) {
        const Node& n = nodes[k];
        if (operand && isBinaryOperator(n)) {
            operand = false;
            if (n.tok == Tok::Star || n.tok == Tok::Slash) {
                product = true;
                continue;
            }
            fold(k);
            op = n.tok;
            start = k + 1;
            continue;
        }
        if (!(n.isToken(Tok::Plus) || n.isToken(Tok::Minus)))
            operand = true;
    }
    fold(end);
    return acc;
}

namespace {

bool makesDate(std::string_view name)
{
    static constexpr std::string_view kNames[] = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY"};
    for (const std::string_view f : kNames)
        if (f.size() == name.size() && equalsNoCase(name, f))
            return true;
    return false;
}

} // namespace

bool holdsDate(const std::vector<Node>& nodes)
{
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const Node& n = nodes[k];
        switch (n.kind) {
        case NodeKind::Group:
        case NodeKind::Case:
            if (n.mayHoldDate)
                return true;
            break;
        case NodeKind::Synth:
            if (n.type == SqlType::Date || n.origin == Origin::Date || holdsDate(n.children))
                return true;
            break;
        case NodeKind::Text:
            if (n.type == SqlType::Date || n.origin == Origin::Date || n.origin == Origin::Sysdate)
                return true;
            break;
        case NodeKind::Token:
            if (n.type == SqlType::Date || n.kw == Kw::Sysdate)
                return true;
            // Functions that make a date of what is none (the others take it from their
            // arguments, whose group says so).
            if (n.tok == Tok::Ident && k + 1 < nodes.size() &&
                ((nodes[k + 1].kind == NodeKind::Group && makesDate(n.text)) ||
                 (nodes[k + 1].isToken(Tok::String) && equalsNoCase(n.text, "DATE"))))
                return true;
            break;
        case NodeKind::Dropped:
            break;
        }
    }
    return false;
}

void annotateColumnTypes(std::vector<Node>& tree, const OracleDialect::ColumnTypeLookup& lookup)
{
    Annotator(lookup).level(tree, nullptr);
}

std::vector<SqlType> resultTypes(const std::vector<Node>& tree)
{
    std::vector<SqlType> out;
    if (tree.empty())
        return out;
    const Node& first = tree.front();
    const bool query =
        first.kind == NodeKind::Group ||
        (first.kind == NodeKind::Token && (first.kw == Kw::Select || first.kw == Kw::With));
    if (!query)
        return out;
    bool star = false;
    for (const auto& column : queryColumns(tree, star))
        out.push_back(column.second);
    return out;
}

} // namespace db::sqlite::dialect

namespace db::sqlite {

SqlType typeOfDeclaration(std::string_view declared)
{
    std::string d;
    for (char c : declared)
        d.push_back(dialect::asciiUpper(c));
    const auto has = [&](const char* part) { return d.find(part) != std::string::npos; };
    if (has("DATE") || has("TIME"))
        return SqlType::Date;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return SqlType::Text;
    if (has("BLOB") || has("RAW"))
        return SqlType::Unknown;
    if (has("INT") || has("NUMBER") || has("NUMERIC") || has("DECIMAL") || has("REAL") ||
        has("FLOA") || has("DOUB"))
        return SqlType::Number;
    return SqlType::Unknown;
}

} // namespace db::sqlite
