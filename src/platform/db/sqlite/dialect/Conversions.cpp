// Oracle's implicit conversions between DATE and text, in the session's date format. A DATE is
// a day count here, so where Oracle would turn it into text (a text function, LIKE, ||) it goes
// through ora_date_text, and where Oracle reads a text as a date (compared with a DATE) the text
// goes through ora_text_date; the ERP database's extension does both with the session's NLS
// parameters. Types come from typeOf; what is not known to be a date is left alone.

#include "db/sqlite/dialect/Nodes_p.h"

namespace db::sqlite::dialect {

namespace {

// Functions that take a text first: a DATE given there is converted with the session's format.
bool takesTextFirst(const Node& n)
{
    if (n.kind != NodeKind::Token || n.tok != Tok::Ident)
        return false;
    static constexpr std::string_view kNames[] = {
        "UPPER", "LOWER", "INITCAP", "SUBSTR", "INSTR",   "LENGTH",     "TRIM",
        "LTRIM", "RTRIM", "LPAD",    "RPAD",   "REPLACE", "ORA_REPLACE"};
    for (const std::string_view f : kNames)
        if (f.size() == n.text.size() && equalsNoCase(n.text, f))
            return true;
    return false;
}

// [begin, end) becomes one piece `function(...)`, typed `type`.
void wrap(std::vector<Node>& nodes, std::size_t begin, std::size_t end, const char* function,
          SqlType type)
{
    Node synth;
    synth.kind = NodeKind::Synth;
    synth.type = type;
    synth.lead = nodes[begin].lead;
    nodes[begin].lead = {};
    synth.children.reserve(end - begin + 2);
    synth.children.push_back(textNode(function));
    for (std::size_t k = begin; k < end; ++k)
        synth.children.push_back(std::move(nodes[k]));
    synth.children.push_back(textNode(")"));
    nodes[begin] = std::move(synth);
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(begin + 1),
                nodes.begin() + static_cast<std::ptrdiff_t>(end));
}

void wrapDateAsText(std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    wrap(nodes, begin, end, "ora_date_text(", SqlType::Text);
}

// A text that Oracle would read as a date: a text expression or a bind (bound as text, it is
// read in the session's format; bound as a date, it passes through).
bool readsAsDate(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    if (end == begin + 1 && nodes[begin].isToken(Tok::Bind))
        return true;
    return typeOf(nodes, begin, end) == SqlType::Text;
}

bool isKeyword(const Node& n, Kw kw)
{
    return n.kind == NodeKind::Token && n.kw == kw;
}

// Whether position p of a level lies in an UPDATE's SET list (after SET, before WHERE).
bool inSetClause(const std::vector<Node>& nodes, std::size_t p)
{
    while (p-- > 0) {
        if (isKeyword(nodes[p], Kw::Set))
            return true;
        if (isKeyword(nodes[p], Kw::Where) || isKeyword(nodes[p], Kw::Select))
            return false;
    }
    return false;
}

} // namespace

void Rewriter::rewriteImplicitConversions(std::vector<Node>& nodes)
{
    // Text functions and TO_CHAR without a format, on a date.
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        Node& name = nodes[k];
        if (nodes[k + 1].kind != NodeKind::Group || (k > 0 && nodes[k - 1].isToken(Tok::Dot)))
            continue;
        const bool toChar = name.isToken(Tok::Ident) && equalsNoCase(name.text, "TO_CHAR");
        if (!toChar && !takesTextFirst(name))
            continue;
        auto& args = nodes[k + 1].children;
        std::size_t comma = 0;
        while (comma < args.size() && !args[comma].isToken(Tok::Comma))
            ++comma;
        if (comma == 0 || (toChar && comma != args.size()) || !isDateExpression(args, 0, comma))
            continue;
        if (toChar)
            name.text = "ora_date_text";
        else
            wrapDateAsText(args, 0, comma);
    }

    // Comparisons, LIKE, BETWEEN and IN, right to left so a wrap never moves what is still to
    // be looked at.
    std::vector<std::size_t> ops;
    for (std::size_t k = nodes.size(); k-- > 1;) {
        const Node& op = nodes[k];
        const bool like = isKeyword(op, Kw::Like);
        const bool compare =
            op.isToken(Tok::Compare) || isKeyword(op, Kw::Between) || isKeyword(op, Kw::In);
        if (!like && !compare)
            continue;
        // The left operand ends at the operator, or at NOT before it.
        std::size_t leftEnd = k;
        if (isKeyword(nodes[leftEnd - 1], Kw::Not))
            --leftEnd;
        const std::size_t leftBegin = operandBefore(nodes, leftEnd, ops);
        if (leftBegin == npos)
            continue;
        // UPDATE ... SET col = value assigns: the column converts what it is given.
        if (leftBegin > 0 && op.isToken(Tok::Compare) &&
            (isKeyword(nodes[leftBegin - 1], Kw::Set) ||
             (nodes[leftBegin - 1].isToken(Tok::Comma) && inSetClause(nodes, leftBegin))))
            continue;
        if (!isDateExpression(nodes, leftBegin, leftEnd)) {
            // 'dd/mm/yyyy' = date: the text on the left.
            if (!op.isToken(Tok::Compare) || !readsAsDate(nodes, leftBegin, leftEnd))
                continue;
            const std::size_t rightEnd = parseRun(nodes, k + 1, ops);
            if (rightEnd == k + 1 || !isDateExpression(nodes, k + 1, rightEnd))
                continue;
            wrap(nodes, leftBegin, leftEnd, "ora_text_date(", SqlType::Date);
            k = leftBegin + 1;
            continue;
        }
        if (like) {
            wrapDateAsText(nodes, leftBegin, leftEnd);
            k = leftBegin + 1;
            continue;
        }
        if (isKeyword(op, Kw::In)) {
            if (k + 1 < nodes.size() && nodes[k + 1].kind == NodeKind::Group &&
                !isSubquery(nodes[k + 1])) {
                auto& list = nodes[k + 1].children;
                for (std::size_t e = list.size(); e > 0;) {
                    std::size_t b = e;
                    while (b > 0 && !list[b - 1].isToken(Tok::Comma))
                        --b;
                    if (b < e && readsAsDate(list, b, e))
                        wrap(list, b, e, "ora_text_date(", SqlType::Date);
                    e = b > 0 ? b - 1 : 0;
                }
            }
            continue;
        }
        // date op text, date BETWEEN text AND text: the texts are read as dates.
        std::size_t p = k + 1;
        for (int side = 0; side < (isKeyword(op, Kw::Between) ? 2 : 1); ++side) {
            const std::size_t e = parseRun(nodes, p, ops);
            if (e == p)
                break;
            if (readsAsDate(nodes, p, e)) {
                wrap(nodes, p, e, "ora_text_date(", SqlType::Date);
                p = p + 1;
            } else {
                p = e;
            }
            if (p >= nodes.size() || !isKeyword(nodes[p], Kw::And))
                break;
            ++p;
        }
    }
}

// The start of the expression that ends at `end` (npos when none does): back over what can be
// part of an operand, then checked forwards, as parseRun reads it.
std::size_t Rewriter::operandBefore(std::vector<Node>& nodes, std::size_t end,
                                    std::vector<std::size_t>& ops)
{
    std::size_t p = end;
    while (p > 0) {
        const Node& n = nodes[p - 1];
        if (n.kind == NodeKind::Token &&
            (n.tok == Tok::Comma || n.tok == Tok::Compare || n.tok == Tok::Semicolon ||
             n.tok == Tok::OtherOp || (n.tok == Tok::Ident && isReserved(n.kw))))
            break;
        --p;
    }
    if (p == end || parseRun(nodes, p, ops) != end)
        return npos;
    return p;
}

// a || date: the date is written in the session's format. The left operand of || is all that
// comes before it since the previous || (+ and - have the same precedence); the right one is
// the term that follows it.
void Rewriter::convertConcatenatedDates(std::vector<Node>& nodes)
{
    std::vector<std::size_t> ops;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t end = parseRun(nodes, i, ops);
        if (end == i)
            continue;
        bool concat = false;
        for (std::size_t op : ops)
            concat = concat || nodes[op].isToken(Tok::Concat);
        if (!concat) {
            i = end - 1;
            continue;
        }
        // Right to left over the operators, wrapping operands that are dates.
        std::size_t runEndNow = end;
        std::size_t termEnd = end; // end of the term right of the operator looked at
        for (std::size_t o = ops.size(); o-- > 0;) {
            const std::size_t op = ops[o];
            const Tok t = nodes[op].tok;
            if (t == Tok::Star || t == Tok::Slash)
                continue;
            if (t != Tok::Concat) {
                termEnd = op;
                continue;
            }
            if (isDateExpression(nodes, op + 1, termEnd)) {
                runEndNow -= termEnd - (op + 1) - 1;
                wrapDateAsText(nodes, op + 1, termEnd);
            }
            std::size_t leftBegin = i;
            std::size_t previous = npos;
            for (std::size_t q = o; q-- > 0;) {
                if (nodes[ops[q]].isToken(Tok::Concat)) {
                    leftBegin = ops[q] + 1;
                    previous = q;
                    break;
                }
            }
            if (isDateExpression(nodes, leftBegin, op)) {
                runEndNow -= op - leftBegin - 1;
                wrapDateAsText(nodes, leftBegin, op);
                // The operators inside the wrapped operand are gone: go on from the previous ||.
                termEnd = leftBegin + 1;
                o = previous == npos ? 0 : previous + 1;
                continue;
            }
            termEnd = op;
        }
        i = runEndNow - 1;
    }
}

} // namespace db::sqlite::dialect
