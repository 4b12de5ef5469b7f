// Oracle functions SQLite has no form of: DECODE becomes a CASE, CAST and EXTRACT become the
// ERP database's own functions with Oracle's rules.

#include "db/sqlite/dialect/Nodes_p.h"

namespace db::sqlite::dialect {

// DECODE(x, s1, r1, ..., default) -> CASE WHEN x IS s1 THEN r1 ... ELSE default END. IS, not
// =, because DECODE matches NULL with NULL.
Node Rewriter::decodeToCase(Node& name, Node& args)
{
    auto& a = args.children;
    const std::vector<Range> parts = splitArgs(a, 0, a.size());
    if (parts.size() < 3)
        fail("DECODE needs at least three arguments: DECODE(" + excerpt(a, 0, a.size()) + ")");
    Node out;
    out.kind = NodeKind::Synth;
    out.lead = name.lead;
    out.children.reserve(a.size() * 2 + 8);
    auto& c = out.children;

    auto addRange = [&](Range r, bool copy) {
        bool first = true;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            if (copy)
                c.push_back(a[i]);
            else
                c.push_back(std::move(a[i]));
            if (first)
                trimLead(c.back());
            first = false;
        }
    };
    auto addOperand = [&](Range r, bool copy) {
        const bool bare = r.end - r.begin == 1 || isSimplePath(a, r);
        if (!bare)
            c.push_back(textNode("("));
        addRange(r, copy);
        if (!bare)
            c.push_back(textNode(")"));
    };

    // Oracle converts the expression and every search value to the type of the first search
    // value: DECODE(:warehouse, 0, ...) matches a warehouse bound as the text '0'.
    const auto literalKind = [&](Range r) {
        return r.end - r.begin == 1 && a[r.begin].kind == NodeKind::Token ? a[r.begin].tok
                                                                          : Tok::OtherOp;
    };
    const Tok firstKind = literalKind(parts[1]);
    const char* convert = firstKind == Tok::Number   ? "ora_number("
                          : firstKind == Tok::String ? "ora_concat("
                                                     : nullptr;
    auto addConverted = [&](Range r, bool copy) {
        const Tok kind = literalKind(r);
        const bool isNullLiteral = kind == Tok::Ident && a[r.begin].kw == Kw::Null;
        if (!convert || kind == firstKind || isNullLiteral)
            return addOperand(r, copy);
        c.push_back(textNode(convert));
        addRange(r, copy);
        c.push_back(textNode(")"));
    };

    // DECODE gives the type of its first result (a text when that is NULL).
    if (!(parts[2].end == parts[2].begin + 1 && a[parts[2].begin].kw == Kw::Null))
        out.type = typeOf(a, parts[2].begin, parts[2].end);

    const Range expr = parts[0];
    c.push_back(textNode("CASE"));
    std::size_t k = 1;
    for (; k + 1 < parts.size(); k += 2) {
        c.push_back(textNode(" WHEN "));
        addConverted(expr, true);
        c.push_back(textNode(" IS "));
        addConverted(parts[k], false);
        c.push_back(textNode(" THEN "));
        addRange(parts[k + 1], false);
    }
    if (k < parts.size()) {
        c.push_back(textNode(" ELSE "));
        addRange(parts[k], false);
    }
    keepComments(c, args.closeLead);
    c.push_back(textNode(" END"));
    return out;
}

// CAST to NUMBER(p,s) rounds and checks the precision as Oracle does (ora_number), CAST to
// VARCHAR2(n) cuts the text (ora_varchar); SQLite's CAST does neither.
Node Rewriter::castToFunction(Node& name, Node& args)
{
    auto& a = args.children;
    std::size_t as = npos;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind == NodeKind::Token && a[i].kw == Kw::As)
            as = i;
    if (as == npos || as == 0 || as + 1 >= a.size() || !a[as + 1].isToken(Tok::Ident))
        fail("CAST needs the form CAST(value AS type): CAST(" + excerpt(a, 0, a.size()) + ")");
    const Node& typeNode = a[as + 1];
    std::string type;
    appendUpper(type, typeNode.text);
    const Node* sizes = nullptr;
    if (as + 2 < a.size()) {
        if (as + 3 != a.size() || a[as + 2].kind != NodeKind::Group)
            fail("CAST to an unsupported type: CAST(" + excerpt(a, 0, a.size()) + ")");
        sizes = &a[as + 2];
    }
    std::vector<std::string> numbers;
    if (sizes) {
        for (const Range r : splitArgs(sizes->children, 0, sizes->children.size())) {
            if (r.begin == r.end)
                fail("CAST type size missing: CAST(" + excerpt(a, 0, a.size()) + ")");
            const Node& first = sizes->children[r.begin];
            if (first.isToken(Tok::Number))
                numbers.emplace_back(first.text);
            else if (first.isToken(Tok::Star))
                numbers.emplace_back("38");
            else
                fail("CAST type size must be a number: CAST(" + excerpt(a, 0, a.size()) + ")");
        }
    }

    std::string tail;
    const char* function = nullptr;
    if (type == "NUMBER" || type == "NUMERIC" || type == "DECIMAL" || type == "DEC") {
        function = "ora_number(";
        if (numbers.size() == 1)
            tail = "," + numbers[0] + ",0)";
        else if (numbers.size() == 2)
            tail = "," + numbers[0] + "," + numbers[1] + ")";
        else if (numbers.empty())
            tail = ")";
        else
            fail("CAST to NUMBER takes at most precision and scale");
    } else if (type == "INTEGER" || type == "INT" || type == "SMALLINT") {
        function = "ora_number(";
        tail = ",38,0)";
    } else if (type == "FLOAT" || type == "REAL" || type == "BINARY_DOUBLE" ||
               type == "BINARY_FLOAT") {
        function = "ora_number(";
        tail = ")";
    } else if (type == "VARCHAR2" || type == "VARCHAR" || type == "NVARCHAR2") {
        if (numbers.empty())
            fail("CAST to " + type + " needs a length");
        function = "ora_varchar(";
        tail = "," + numbers[0] + ")";
    } else {
        fail("CAST to " + type + " is not supported");
    }

    Node out;
    out.kind = NodeKind::Synth;
    out.lead = name.lead;
    out.children.reserve(as + 3);
    out.children.push_back(textNode(function));
    for (std::size_t i = 0; i < as; ++i) {
        out.children.push_back(std::move(a[i]));
        if (i == 0)
            trimLead(out.children.back());
    }
    out.children.push_back(textNode(keep(std::move(tail))));
    return out;
}

// EXTRACT(YEAR FROM d) -> ora_extract('YEAR', d): dates are day counts, not SQLite dates.
Node Rewriter::extractToFunction(Node& name, Node& args)
{
    auto& a = args.children;
    if (a.size() < 3 || !a[0].isToken(Tok::Ident) || a[1].kw != Kw::From)
        fail("EXTRACT needs the form EXTRACT(part FROM value): EXTRACT(" + excerpt(a, 0, a.size()) +
             ")");
    std::string part;
    appendUpper(part, a[0].text);
    static const char* const kParts[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    const char* known = nullptr;
    for (const char* p : kParts)
        if (part == p)
            known = p;
    if (!known)
        fail("EXTRACT(" + part + " FROM ...) is not supported");
    Node out;
    out.kind = NodeKind::Synth;
    out.lead = name.lead;
    out.children.push_back(textNode("ora_extract('"));
    out.children.push_back(textNode(known));
    out.children.push_back(textNode("',"));
    for (std::size_t i = 2; i < a.size(); ++i)
        out.children.push_back(std::move(a[i]));
    keepComments(out.children, args.closeLead);
    out.children.push_back(textNode(")"));
    return out;
}

} // namespace db::sqlite::dialect
