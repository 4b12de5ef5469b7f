// Oracle types of columns and expressions. SQLite declares a type only for a plain column of a
// table; Oracle knows the type of every expression, and the application relies on it: a DATE
// prints in the session's format, compares with a text as a date, and a computed date field is
// a date field. The translator knows the declared types of the schema's columns (a lookup on
// the connection) and the result types of Oracle's functions; everything it infers comes from
// here.

#include "db/sqlite/dialect/Nodes_p.h"

#include <string>
#include <utility>

namespace db::sqlite::dialect {

namespace {

bool isNullLiteral(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    return end == begin + 1 && nodes[begin].kind == NodeKind::Token && nodes[begin].kw == Kw::Null;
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
        const auto first = splitArgs(a, 0, a.size()).front();
        return typeOf(a, first.begin, first.end) == SqlType::Date ? SqlType::Date : SqlType::Number;
    }
    case Result::SameAsArguments:
        for (const auto& [b, e] : splitArgs(a, 0, a.size()))
            if (!isNullLiteral(a, b, e))
                return typeOf(a, b, e);
        return SqlType::Unknown;
    case Result::Second:
    case Result::FirstResult: {
        // NVL2(x, r1, r2); DECODE(x, s1, r1, ...): Oracle gives a text when DECODE's first
        // result is null, so nothing is claimed then.
        const auto parts = splitArgs(a, 0, a.size());
        const std::size_t k = f->result == Result::Second ? 1 : 2;
        if (parts.size() <= k || isNullLiteral(a, parts[k].begin, parts[k].end))
            return SqlType::Unknown;
        return typeOf(a, parts[k].begin, parts[k].end);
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
        for (const auto& [ib, ie] : splitArgs(nodes, b, e))
            items.push_back(selectItem(nodes, ib, ie));
        blocks.push_back(std::move(items));
        while (e < nodes.size() && !isSetOperator(nodes[e]))
            ++e;
        i = e;
    }
    return blocks;
}

} // namespace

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

namespace {

SqlType firstItemType(const std::vector<Node>& query)
{
    bool star = false;
    const auto columns = queryColumns(query, star);
    return columns.empty() ? SqlType::Unknown : columns.front().second;
}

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
        d.push_back(toUpperAscii(c));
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
