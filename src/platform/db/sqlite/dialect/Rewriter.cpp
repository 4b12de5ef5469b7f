// The expression and clause rewrites of one level of the tree; the (+) joins are in
// OuterJoin.cpp. Each pass keeps every node it does not rewrite, with its trivia, so what no
// rule touches prints back as written.

#include "db/sqlite/dialect/Nodes_p.h"

namespace db::sqlite::dialect {

namespace {

bool endsOrderBy(const Node& n)
{
    if (n.isToken(Tok::Semicolon))
        return true;
    switch (n.kw) {
    case Kw::Rows:
    case Kw::Range:
    case Kw::Groups:
    case Kw::For:
    case Kw::Limit:
    case Kw::Offset:
    case Kw::Fetch:
    case Kw::Union:
    case Kw::Intersect:
    case Kw::Minus:
    case Kw::Except:
        return n.kind == NodeKind::Token;
    default:
        return false;
    }
}

} // namespace

std::string_view Rewriter::keep(std::string text)
{
    m_texts.push_back(std::move(text));
    return m_texts.back();
}

void Rewriter::level(std::vector<Node>& nodes)
{
    for (auto& n : nodes)
        if (n.kind == NodeKind::Group || n.kind == NodeKind::Case) {
            level(n.children);
            n.mayHoldDate = holdsDate(n.children);
        }
    // Oracle divides exactly (5/2 = 2.5); SQLite divides integers as integers. Making the left
    // operand real keeps the operator's place and precedence: a*b/c -> a*b * 1.0 /c.
    for (auto& n : nodes)
        if (n.isToken(Tok::Slash))
            n.text = keep("* 1.0 /");
    rewriteWords(nodes);
    const bool dates = holdsDate(nodes);
    if (dates)
        rewriteImplicitConversions(nodes);
    rewriteTextNumberComparisons(nodes);
    rewriteDivisors(nodes);
    if (dates)
        rewriteDateArithmetic(nodes);
    rewriteScalarSubqueries(nodes);
    if (m_hasConcats) {
        if (dates)
            convertConcatenatedDates(nodes);
        rewriteConcat(nodes);
    }
    rewriteOrderBy(nodes);
    rewriteBlocks(nodes);
}

// Literals, names and the functions with a syntax of their own. Every rewrite replaces one or
// more nodes by one, so the level is compacted in place.
void Rewriter::rewriteWords(std::vector<Node>& nodes)
{
    std::size_t w = 0;
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        Node& node = nodes[i];
        if (node.kind != NodeKind::Token) {
            if (w != i)
                nodes[w] = std::move(node);
            ++w;
            continue;
        }
        switch (node.tok) {
        case Tok::String:
            // Oracle has no empty string: '' is NULL.
            if (node.text.size() == 2) {
                node.text = "NULL";
                node.tok = Tok::Ident;
                node.kw = Kw::Null;
            }
            break;
        case Tok::Compare:
            if (node.text == "^=")
                node.text = "<>";
            break;
        case Tok::Ident:
        case Tok::QuotedIdent: {
            const std::size_t last = pathEnd(nodes, i);
            const bool nextIsGroup = last + 1 < n && nodes[last + 1].kind == NodeKind::Group;
            if (last != i) {
                const Node& lastPart = nodes[last];
                if (lastPart.kind == NodeKind::Token && lastPart.tok == Tok::Ident &&
                    (lastPart.kw == Kw::Nextval || lastPart.kw == Kw::Currval)) {
                    std::string call =
                        lastPart.kw == Kw::Nextval ? "ora_nextval('" : "ora_currval('";
                    for (std::size_t p = i; p < last; p += 2) {
                        if (p != i)
                            call.push_back('.');
                        appendUpper(call, unquoted(nodes[p].text));
                    }
                    call += "')";
                    Node t = textNode(keep(std::move(call)), node.lead);
                    t.origin = lastPart.kw == Kw::Nextval ? Origin::Nextval : Origin::Currval;
                    nodes[w++] = std::move(t);
                    i = last;
                    continue;
                }
                m_name.clear();
                for (std::size_t p = i; p <= last; p += 2) {
                    if (p != i)
                        m_name.push_back('.');
                    appendLower(m_name, unquoted(nodes[p].text));
                }
                if (m_isRoutine && m_isRoutine(m_name)) {
                    std::string call;
                    call.reserve(m_name.size() + 4);
                    call.push_back('"');
                    call += m_name;
                    call.push_back('"');
                    if (!nextIsGroup)
                        call += "()";
                    nodes[w++] = textNode(keep(std::move(call)), node.lead);
                    i = last;
                    continue;
                }
                for (std::size_t p = i; p <= last; ++p, ++w)
                    if (w != p)
                        nodes[w] = std::move(nodes[p]);
                i = last;
                continue;
            }
            if (node.tok != Tok::Ident)
                break;
            if (equalsNoCase(node.text, "ROWNUM"))
                fail("ROWNUM is not supported: SQLite numbers no rows as Oracle does (before "
                     "ORDER BY); write the query without it");
            if (equalsNoCase(node.text, "DATE") && i + 1 < n && nodes[i + 1].isToken(Tok::String)) {
                nodes[w++] = dateLiteral(node, nodes[i + 1]);
                ++i;
                continue;
            }
            if ((equalsNoCase(node.text, "TIMESTAMP") || equalsNoCase(node.text, "INTERVAL")) &&
                i + 1 < n && nodes[i + 1].isToken(Tok::String))
                fail(std::string(node.text) +
                     " literals are not supported: " + excerpt(nodes, i, i + 2));
            switch (node.kw) {
            case Kw::Sysdate:
            case Kw::User:
                if (!nextIsGroup) {
                    const bool sysdate = node.kw == Kw::Sysdate;
                    Node t = textNode(sysdate ? "ora_sysdate()" : "ora_user()", node.lead);
                    t.origin = sysdate ? Origin::Sysdate : Origin::User;
                    nodes[w++] = std::move(t);
                    continue;
                }
                break;
            case Kw::Nvl:
                if (nextIsGroup)
                    node.text = "coalesce";
                break;
            case Kw::Replace:
                // SQLite's replace() gives NULL when the replacement is NULL; Oracle's removes.
                if (nextIsGroup)
                    node.text = "ora_replace";
                break;
            case Kw::Minus:
                node.text = "EXCEPT";
                node.kw = Kw::Except;
                break;
            case Kw::Decode:
            case Kw::Cast:
            case Kw::Extract:
                if (nextIsGroup) {
                    Node& args = nodes[i + 1];
                    Node synth = node.kw == Kw::Decode ? decodeToCase(node, args)
                                 : node.kw == Kw::Cast ? castToFunction(node, args)
                                                       : extractToFunction(node, args);
                    nodes[w++] = std::move(synth);
                    ++i;
                    continue;
                }
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
        if (w != i)
            nodes[w] = std::move(node);
        ++w;
    }
    nodes.resize(w);
}

// An operand of an arithmetic or concatenation run: a literal, a bind, a name path (a call
// with its arguments and OVER(...), a marked column), a group, CASE ... END or a rewrite's
// output. Returns p when there is none.
std::size_t Rewriter::parseOperand(std::vector<Node>& nodes, std::size_t p)
{
    const std::size_t n = nodes.size();
    if (p >= n)
        return p;
    const Node& node = nodes[p];
    switch (node.kind) {
    case NodeKind::Group:
    case NodeKind::Case:
        return p + 1;
    case NodeKind::Synth:
    case NodeKind::Text: {
        std::size_t q = p + 1;
        if (q < n && nodes[q].kind == NodeKind::Group && node.kind == NodeKind::Text)
            ++q; // a routine's arguments
        return q;
    }
    case NodeKind::Dropped:
        return p;
    case NodeKind::Token:
        break;
    }
    switch (node.tok) {
    case Tok::String:
    case Tok::Number:
    case Tok::Bind:
        return p + 1;
    case Tok::Ident:
        if (isReserved(node.kw))
            return node.kw == Kw::Null ? p + 1 : p;
        [[fallthrough]];
    case Tok::QuotedIdent: {
        std::size_t q = pathEnd(nodes, p) + 1;
        if (q < n && nodes[q].kind == NodeKind::Group)
            ++q;
        if (q < n && nodes[q].isToken(Tok::OuterMark))
            ++q;
        if (q + 1 < n && nodes[q].kw == Kw::Over && nodes[q].kind == NodeKind::Token &&
            nodes[q + 1].kind == NodeKind::Group)
            q += 2;
        return q;
    }
    default:
        return p;
    }
}

// [unary]* operand (op [unary]* operand)* with op in + - * / ||. Returns the end of the run
// (i when no operand starts at i) and the positions of its binary operators.
std::size_t Rewriter::parseRun(std::vector<Node>& nodes, std::size_t i,
                               std::vector<std::size_t>& ops)
{
    ops.clear();
    std::size_t p = i;
    std::size_t end = i;
    for (;;) {
        std::size_t q = p;
        while (q < nodes.size() && (nodes[q].isToken(Tok::Plus) || nodes[q].isToken(Tok::Minus)))
            ++q;
        const std::size_t after = parseOperand(nodes, q);
        if (after == q) {
            if (!ops.empty())
                ops.pop_back(); // the run ends before a dangling operator
            return end;
        }
        end = after;
        if (end < nodes.size() && isBinaryOperator(nodes[end])) {
            ops.push_back(end);
            p = end + 1;
            continue;
        }
        return end;
    }
}

// Oracle's || has the precedence of binary + and -, and treats NULL as ''. A run is split into
// terms at + - || (* and / stay inside a term) and folded left to right:
// a||b+c||d -> ora_concat(ora_concat(a,b)+c,d); a||b||c -> ora_concat(a,b,c).
void Rewriter::rewriteConcat(std::vector<Node>& nodes)
{
    bool any = false;
    for (const auto& n : nodes)
        if (n.isToken(Tok::Concat))
            any = true;
    if (!any)
        return;
    std::vector<std::size_t> ops;
    std::size_t w = 0;
    std::size_t i = 0;
    const std::size_t n = nodes.size();
    while (i < n) {
        const std::size_t end = parseRun(nodes, i, ops);
        if (end == i) {
            if (w != i)
                nodes[w] = std::move(nodes[i]);
            ++w;
            ++i;
            continue;
        }
        // One ora_concat per stretch of consecutive ||: a||b||c is ora_concat(a,b,c).
        std::size_t concats = 0;
        bool previousConcat = false;
        for (std::size_t op : ops) {
            const Tok t = nodes[op].tok;
            if (t == Tok::Star || t == Tok::Slash)
                continue;
            if (t == Tok::Concat && !previousConcat)
                ++concats;
            previousConcat = t == Tok::Concat;
        }
        if (concats == 0) {
            for (; i < end; ++i, ++w)
                if (w != i)
                    nodes[w] = std::move(nodes[i]);
            continue;
        }
        Node synth;
        synth.kind = NodeKind::Synth;
        synth.lead = nodes[i].lead;
        nodes[i].lead = {};
        auto& c = synth.children;
        c.reserve(end - i + 2 * concats + 1);
        for (std::size_t k = 0; k < concats; ++k)
            c.push_back(textNode("ora_concat("));
        std::size_t nextOp = 0;
        bool open = false;
        for (std::size_t k = i; k < end; ++k) {
            Node& node = nodes[k];
            if (nextOp < ops.size() && ops[nextOp] == k) {
                ++nextOp;
                if (node.tok == Tok::Star || node.tok == Tok::Slash) {
                    c.push_back(std::move(node));
                    continue;
                }
                if (node.tok == Tok::Concat) {
                    c.push_back(textNode(",", isWhitespaceOnly(node.lead) ? std::string_view{}
                                                                          : node.lead));
                    open = true;
                } else {
                    if (open)
                        c.push_back(textNode(")"));
                    open = false;
                    c.push_back(std::move(node));
                }
                continue;
            }
            c.push_back(std::move(node));
        }
        if (open)
            c.push_back(textNode(")"));
        nodes[w++] = std::move(synth);
        i = end;
    }
    nodes.resize(w);
}

// Oracle sorts NULL last on ascending keys and first on descending ones; SQLite does the
// opposite, so every key without NULLS FIRST/LAST gets Oracle's order spelt out.
void Rewriter::rewriteOrderBy(std::vector<Node>& nodes)
{
    std::vector<std::pair<std::size_t, bool>> inserts; // after index, descending
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (nodes[i].kw != Kw::Order || nodes[i].kind != NodeKind::Token ||
            nodes[i + 1].kw != Kw::By)
            continue;
        std::size_t p = i + 2;
        std::size_t start = p;
        auto item = [&](std::size_t b, std::size_t e) {
            if (e <= b)
                return;
            for (std::size_t k = b; k < e; ++k)
                if (nodes[k].kw == Kw::Nulls && nodes[k].kind == NodeKind::Token)
                    return;
            inserts.emplace_back(e - 1, nodes[e - 1].kw == Kw::Desc);
        };
        for (; p < n && !endsOrderBy(nodes[p]); ++p) {
            if (nodes[p].isToken(Tok::Comma)) {
                item(start, p);
                start = p + 1;
            }
        }
        item(start, p);
        i = p;
    }
    if (inserts.empty())
        return;
    std::vector<Node> out;
    out.reserve(n + inserts.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(std::move(nodes[i]));
        if (next < inserts.size() && inserts[next].first == i) {
            out.push_back(textNode(inserts[next].second ? " NULLS FIRST" : " NULLS LAST"));
            ++next;
        }
    }
    nodes = std::move(out);
}

void Rewriter::rewriteBlocks(std::vector<Node>& nodes)
{
    std::vector<Block> blocks;
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (nodes[i].kw != Kw::Select || nodes[i].kind != NodeKind::Token)
            continue;
        Block b{i, i + 1, npos, npos, npos, n};
        while (b.listBegin < n && nodes[b.listBegin].kind == NodeKind::Token &&
               (nodes[b.listBegin].kw == Kw::Distinct || nodes[b.listBegin].kw == Kw::All ||
                nodes[b.listBegin].kw == Kw::Unique))
            ++b.listBegin;
        std::size_t p = b.listBegin;
        for (; p < n; ++p) {
            const Node& node = nodes[p];
            if (node.kind != NodeKind::Token)
                continue;
            if (isSetOperator(node) || node.tok == Tok::Semicolon || node.kw == Kw::Select)
                break;
            switch (node.kw) {
            case Kw::From:
                if (b.from == npos)
                    b.from = p;
                break;
            case Kw::Where:
                if (b.where == npos)
                    b.where = p;
                break;
            case Kw::Group:
            case Kw::Having:
            case Kw::Order:
            case Kw::Start:
                if (b.where != npos && b.whereEnd == npos)
                    b.whereEnd = p;
                break;
            case Kw::Connect:
                fail("hierarchical queries (CONNECT BY) are not supported");
            case Kw::For:
                if (p + 1 < n && nodes[p + 1].kw == Kw::Update)
                    fail("SELECT ... FOR UPDATE is not supported: the embedded database locks "
                         "the whole database on the first write, not rows");
                break;
            default:
                break;
            }
        }
        b.end = p;
        if (b.where != npos && b.whereEnd == npos)
            b.whereEnd = b.end;
        blocks.push_back(b);
        i = p - 1;
    }
    // Right to left, so a block's rewrite leaves the positions of the blocks before it valid.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (m_hasOuterMarks && it->from != npos && it->where != npos)
            rewriteOuterJoins(nodes, *it);
        nameSelectItems(nodes, *it);
    }
}

// SELECT SYSDATE FROM DUAL names its column SYSDATE in Oracle; the rewritten call would be
// named after its text, so a select item made only of a pseudo-column gets its Oracle name.
void Rewriter::nameSelectItems(std::vector<Node>& nodes, const Block& b)
{
    const std::size_t listEnd = b.from != npos ? b.from : b.end;
    std::vector<std::size_t> after;
    std::size_t start = b.listBegin;
    for (std::size_t p = b.listBegin; p <= listEnd && p <= nodes.size(); ++p) {
        if (p == listEnd || nodes[p].isToken(Tok::Comma)) {
            if (p == start + 1 && nodes[start].origin != Origin::None &&
                nodes[start].origin != Origin::Date)
                after.push_back(start);
            start = p + 1;
        }
    }
    for (auto it = after.rbegin(); it != after.rend(); ++it) {
        const char* name = "";
        switch (nodes[*it].origin) {
        case Origin::Sysdate:
            name = " \"SYSDATE\"";
            break;
        case Origin::User:
            name = " \"USER\"";
            break;
        case Origin::Nextval:
            name = " \"NEXTVAL\"";
            break;
        case Origin::Currval:
            name = " \"CURRVAL\"";
            break;
        case Origin::Date:
        case Origin::None:
            break;
        }
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(*it) + 1, textNode(name));
    }
}

} // namespace db::sqlite::dialect
