// Rewrites that make SQLite raise the errors Oracle raises where SQLite would answer quietly:
// a division by zero (ORA-01476; SQLite gives NULL) and a scalar subquery with more than one
// row (ORA-01427; SQLite takes the first). Also DATE 'YYYY-MM-DD' literals, which become the
// day count the ERP database stores.

#include "db/sqlite/dialect/Nodes_p.h"

#include <cstdint>

namespace db::sqlite::dialect {

namespace {

bool isOperatorToken(const Node& n)
{
    if (n.kind != NodeKind::Token)
        return false;
    switch (n.tok) {
    case Tok::Plus:
    case Tok::Minus:
    case Tok::Star:
    case Tok::Slash:
    case Tok::Concat:
    case Tok::Compare:
        return true;
    default:
        return false;
    }
}

// For each node of a level, whether it stands in a FROM clause (where a subquery is a table).
std::vector<bool> fromClauseMap(const std::vector<Node>& nodes)
{
    std::vector<bool> inFrom(nodes.size(), false);
    bool from = false;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const Node& n = nodes[k];
        if (n.kind == NodeKind::Token) {
            switch (n.kw) {
            case Kw::From:
            case Kw::Join:
                from = true;
                break;
            case Kw::Where:
            case Kw::Group:
            case Kw::Having:
            case Kw::Order:
            case Kw::On:
            case Kw::Using:
            case Kw::Select:
            case Kw::Connect:
            case Kw::Start:
            case Kw::Set:
            case Kw::Values:
                from = false;
                break;
            default:
                if (isSetOperator(n))
                    from = false;
                break;
            }
        }
        inFrom[k] = from;
    }
    return inFrom;
}

// Whether a subquery after `prev` is a value (a scalar subquery) rather than a table, a set,
// an EXISTS test or one side of a set operation.
bool valuePosition(const Node& prev, bool inFrom)
{
    if (prev.kind == NodeKind::Synth || prev.kind == NodeKind::Text)
        return false;
    if (isOperatorToken(prev))
        return true;
    if (prev.isToken(Tok::Comma))
        return !inFrom;
    if (prev.kind != NodeKind::Token || prev.tok != Tok::Ident)
        return false;
    if (equalsNoCase(prev.text, "ANY") || equalsNoCase(prev.text, "SOME"))
        return false;
    switch (prev.kw) {
    case Kw::Select:
    case Kw::Distinct:
    case Kw::Where:
    case Kw::And:
    case Kw::Or:
    case Kw::Not:
    case Kw::When:
    case Kw::Then:
    case Kw::Else:
    case Kw::By:
    case Kw::Having:
    case Kw::On:
    case Kw::Between:
    case Kw::Like:
    case Kw::Is:
        return true;
    default:
        return false;
    }
}

// A group that is a query: SELECT or WITH first, or ((SELECT ...) UNION ...). Unlike
// isSubquery, an argument list that starts with a subquery, ((SELECT ...), 0), is no query.
bool isQueryGroup(const Node& n)
{
    if (n.kind != NodeKind::Group || n.children.empty())
        return false;
    const Node& first = n.children.front();
    if (first.kind == NodeKind::Token)
        return first.kw == Kw::Select || first.kw == Kw::With;
    return isQueryGroup(first) && (n.children.size() == 1 || isSetOperator(n.children[1]));
}

bool isAggregateName(std::string_view name)
{
    for (const char* a : {"COUNT", "SUM", "MAX", "MIN", "AVG", "WM_CONCAT", "LISTAGG", "STDDEV",
                          "VARIANCE", "MEDIAN"})
        if (equalsNoCase(name, a))
            return true;
    return false;
}

bool hasAggregateCall(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    for (std::size_t k = begin; k < end; ++k) {
        const Node& n = nodes[k];
        if (n.kind == NodeKind::Group || n.kind == NodeKind::Case || n.kind == NodeKind::Synth) {
            if (n.kind == NodeKind::Group && isSubquery(n))
                continue;
            if (hasAggregateCall(n.children, 0, n.children.size()))
                return true;
            continue;
        }
        const bool call = k + 1 < end && nodes[k + 1].kind == NodeKind::Group;
        const bool windowed =
            k + 2 < end && nodes[k + 2].kind == NodeKind::Token && nodes[k + 2].kw == Kw::Over;
        if (n.kind == NodeKind::Token && n.tok == Tok::Ident && call && !windowed &&
            isAggregateName(n.text))
            return true;
    }
    return false;
}

struct SelectShape
{
    std::size_t items = 0;     // select items of the first block
    bool alwaysOneRow = false; // an aggregate without GROUP BY: exactly one row
};

SelectShape shapeOf(const Node& group)
{
    SelectShape shape;
    const auto& c = group.children;
    std::size_t s = 0;
    while (s < c.size() && !(c[s].kind == NodeKind::Token && c[s].kw == Kw::Select))
        ++s;
    if (s == c.size())
        return shape;
    std::size_t from = s + 1;
    shape.items = 1;
    bool groupBy = false, compound = false;
    for (std::size_t k = s + 1; k < c.size(); ++k) {
        if (c[k].kind != NodeKind::Token)
            continue;
        if (isSetOperator(c[k]))
            compound = true;
        if (c[k].kw == Kw::Group)
            groupBy = true;
        if (from == s + 1 && c[k].isToken(Tok::Comma))
            ++shape.items;
        if (from == s + 1 && c[k].kw == Kw::From)
            from = k;
    }
    if (from == s + 1)
        from = c.size();
    shape.alwaysOneRow = !groupBy && !compound && hasAggregateCall(c, s + 1, from);
    return shape;
}

// Days from 30/12/1899 to a calendar date (proleptic Gregorian).
std::int64_t dayCount(int y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 25569;
}

} // namespace

// a / b -> a * 1.0 / ora_divisor(b): the divisor is checked where it is computed, so the
// operator keeps its place and precedence. Runs after the word rewrites, so the operand is
// already in its final form.
void Rewriter::rewriteDivisors(std::vector<Node>& nodes)
{
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        if (!nodes[k].isToken(Tok::Slash))
            continue;
        std::size_t q = k + 1;
        while (q < nodes.size() && (nodes[q].isToken(Tok::Plus) || nodes[q].isToken(Tok::Minus)))
            ++q;
        const std::size_t end = parseOperand(nodes, q);
        if (end == q)
            continue;
        // A non-zero number needs no check.
        if (q == k + 1 && end == q + 1 && nodes[q].isToken(Tok::Number) &&
            nodes[q].text.find_first_not_of("0.") != std::string_view::npos)
            continue;
        Node synth;
        synth.kind = NodeKind::Synth;
        synth.lead = nodes[k + 1].lead;
        nodes[k + 1].lead = {};
        synth.children.reserve(end - k + 1);
        synth.children.push_back(textNode("ora_divisor("));
        for (std::size_t p = k + 1; p < end; ++p)
            synth.children.push_back(std::move(nodes[p]));
        synth.children.push_back(textNode(")"));
        nodes[k + 1] = std::move(synth);
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(k + 2),
                    nodes.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// (SELECT x ...) used as a value -> (WITH ora_q(ora_v) AS (SELECT x ...) SELECT
// ora_scalar(ora_v) FROM ora_q): ora_scalar raises ORA-01427 on a second row. A subquery that
// always gives one row (an aggregate without GROUP BY) is left as it is.
void Rewriter::rewriteScalarSubqueries(std::vector<Node>& nodes)
{
    const std::vector<bool> inFrom = fromClauseMap(nodes);
    auto wrapAt = [&](std::vector<Node>& level, std::size_t i) {
        Node& g = level[i];
        const SelectShape shape = shapeOf(g);
        if (shape.items != 1 || shape.alwaysOneRow)
            return;
        Node synth;
        synth.kind = NodeKind::Synth;
        synth.lead = g.lead;
        g.lead = {};
        synth.children.push_back(textNode("(WITH ora_q(ora_v) AS "));
        synth.children.push_back(std::move(g));
        synth.children.push_back(textNode(" SELECT ora_scalar(ora_v) FROM ora_q)"));
        level[i] = std::move(synth);
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.kind != NodeKind::Group)
            continue;
        const bool nextIsSet = i + 1 < nodes.size() && isSetOperator(nodes[i + 1]);
        if (isQueryGroup(n)) {
            if (i > 0 && !nextIsSet && valuePosition(nodes[i - 1], inFrom[i - 1]))
                wrapAt(nodes, i);
            continue;
        }
        // An argument list or a parenthesised expression: its items are values.
        if (i > 0 && (nodes[i - 1].kw == Kw::In || nodes[i - 1].kw == Kw::From ||
                      nodes[i - 1].kw == Kw::Join || nodes[i - 1].kw == Kw::Exists ||
                      (nodes[i - 1].isToken(Tok::Comma) && inFrom[i - 1])))
            continue;
        auto& c = n.children;
        for (std::size_t k = 0; k < c.size(); ++k) {
            const bool itemStart = k == 0 || c[k - 1].isToken(Tok::Comma);
            const bool alone =
                k + 1 == c.size() || c[k + 1].isToken(Tok::Comma) || isOperatorToken(c[k + 1]);
            if (itemStart && alone && isQueryGroup(c[k]))
                wrapAt(c, k);
        }
    }
}

// '10' = 10 is true in Oracle, which compares a text with a number as numbers; SQLite compares
// a text literal or a bind with no affinity as text and finds them different. A lone text
// literal or bind compared with a number literal is read as a number (ORA-01722 when it is
// none); columns need nothing, SQLite converts by their affinity.
void Rewriter::rewriteTextNumberComparisons(std::vector<Node>& nodes)
{
    const auto arithmetic = [](const Node& n) {
        return isOperatorToken(n) && !n.isToken(Tok::Compare);
    };
    // An operand of one node: nothing binds it to its neighbour on the far side.
    const auto lone = [&](std::size_t p, bool left) {
        if (left)
            return p == 0 || !(arithmetic(nodes[p - 1]) || nodes[p - 1].isToken(Tok::Dot));
        return p + 1 == nodes.size() ||
               !(arithmetic(nodes[p + 1]) || nodes[p + 1].isToken(Tok::Dot) ||
                 nodes[p + 1].kind == NodeKind::Group);
    };
    for (std::size_t k = 1; k + 1 < nodes.size(); ++k) {
        if (!nodes[k].isToken(Tok::Compare) || !lone(k - 1, true) || !lone(k + 1, false))
            continue;
        for (const auto& [text, number] : {std::pair{k - 1, k + 1}, std::pair{k + 1, k - 1}}) {
            const Node& t = nodes[text];
            if (!(t.isToken(Tok::String) || t.isToken(Tok::Bind)) ||
                !nodes[number].isToken(Tok::Number))
                continue;
            Node synth;
            synth.kind = NodeKind::Synth;
            synth.lead = t.lead;
            synth.children.push_back(textNode("ora_number("));
            synth.children.push_back(std::move(nodes[text]));
            synth.children.back().lead = {};
            synth.children.push_back(textNode(")"));
            nodes[text] = std::move(synth);
            break;
        }
    }
}

// DATE '2024-01-31': the ANSI literal, always year-month-day, as a day count.
Node Rewriter::dateLiteral(const Node& keyword, const Node& literal)
{
    const std::string_view s = literal.text.substr(1, literal.text.size() - 2);
    int parts[3] = {0, 0, 0};
    int part = 0;
    bool valid = !s.empty();
    for (char ch : s) {
        if (ch == '-' && part < 2) {
            ++part;
        } else if (ch >= '0' && ch <= '9') {
            parts[part] = parts[part] * 10 + (ch - '0');
            if (parts[part] > 9999)
                valid = false;
        } else {
            valid = false;
        }
    }
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int y = parts[0], m = parts[1], d = parts[2];
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    valid = valid && part == 2 && y >= 1 && m >= 1 && m <= 12 && d >= 1 &&
            d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    if (!valid)
        fail("ORA-01861: literal does not match format string: DATE literals are written DATE "
             "'YYYY-MM-DD': " +
             std::string(keyword.text) + " " + std::string(literal.text));
    Node out = textNode(keep(std::to_string(dayCount(y, m, d)) + ".0"), keyword.lead);
    out.origin = Origin::Date;
    return out;
}

} // namespace db::sqlite::dialect
