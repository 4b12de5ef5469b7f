// Building the parenthesis tree from tokens and printing it back.

#include "db/sqlite/dialect/Rewriter_p.h"

#include <cstdint>

namespace db::sqlite::dialect {

namespace {

struct TreeBuilder
{
    const std::vector<Token>& tokens;
    std::size_t end;
    std::size_t i;
    // For each '(', how many nodes sit directly inside it (a nested group counts once), so a
    // group reserves its own children, not every token it encloses: the reservations of all
    // levels add up to the statement's size.
    std::vector<std::uint32_t> direct;

    Node tokenNode(const Token& t)
    {
        Node n;
        n.kind = NodeKind::Token;
        n.tok = t.kind;
        n.kw = t.keyword;
        n.lead = t.lead;
        n.text = t.text;
        return n;
    }

    // Reads nodes until the closing token of the enclosing group (not consumed) or the end.
    void level(std::vector<Node>& out, Kw closer, bool inParens, int depth)
    {
        if (depth > kMaxNesting)
            fail("statement nested too deeply");
        while (i < end) {
            const Token& t = tokens[i];
            if (t.kind == Tok::LParen) {
                Node g = tokenNode(t);
                g.kind = NodeKind::Group;
                g.children.reserve(direct[i]);
                ++i;
                level(g.children, Kw::None, true, depth + 1);
                if (i >= end)
                    fail("unbalanced parenthesis: a '(' is never closed");
                g.closeLead = tokens[i].lead;
                g.close = tokens[i].text;
                ++i;
                out.push_back(std::move(g));
                continue;
            }
            if (t.kind == Tok::RParen) {
                if (inParens && closer == Kw::None)
                    return;
                fail(closer == Kw::End ? "CASE without END"
                                       : "unbalanced parenthesis: a ')' closes nothing");
            }
            if (t.keyword == Kw::Case) {
                Node c = tokenNode(t);
                c.kind = NodeKind::Case;
                ++i;
                level(c.children, Kw::End, false, depth + 1);
                if (i >= end)
                    fail("CASE without END");
                c.closeLead = tokens[i].lead;
                c.close = tokens[i].text;
                ++i;
                out.push_back(std::move(c));
                continue;
            }
            if (closer == Kw::End && t.keyword == Kw::End)
                return;
            out.push_back(tokenNode(t));
            ++i;
        }
    }
};

void emit(std::string& out, std::string_view lead, std::string_view text)
{
    out.append(lead);
    // Two words side by side would merge into one: a rewrite may have removed what sat
    // between them.
    if (lead.empty() && !out.empty() && !text.empty() &&
        isWordChar(static_cast<unsigned char>(out.back())) &&
        isWordChar(static_cast<unsigned char>(text.front())))
        out.push_back(' ');
    out.append(text);
}

void printNode(const Node& n, std::string& out, bool excerpt)
{
    switch (n.kind) {
    case NodeKind::Dropped:
        return;
    case NodeKind::Token:
        if (n.tok == Tok::OuterMark && !excerpt)
            fail("the outer join mark (+) is only translated in the WHERE clause of a query "
                 "block, on comma-joined tables");
        emit(out, n.lead, n.text);
        return;
    case NodeKind::Text:
        emit(out, n.lead, n.text);
        return;
    case NodeKind::Group:
    case NodeKind::Case:
        emit(out, n.lead, n.text);
        for (const auto& c : n.children)
            printNode(c, out, excerpt);
        emit(out, n.closeLead, n.close);
        return;
    case NodeKind::Synth:
        out.append(n.lead);
        for (const auto& c : n.children)
            printNode(c, out, excerpt);
        return;
    }
}

} // namespace

void fail(const std::string& what)
{
    throw DialectError("Oracle dialect: " + what);
}

std::vector<Node> buildTree(const std::vector<Token>& tokens, std::size_t begin, std::size_t end)
{
    TreeBuilder b{tokens, end, begin, std::vector<std::uint32_t>(end, 0)};
    // Children counted first, so every group's children are allocated once. Tokens of a CASE
    // inside a group count for the group: an estimate that never exceeds the statement.
    std::vector<std::uint32_t> open;
    std::size_t topLevel = 0;
    for (std::size_t k = begin; k < end; ++k) {
        if (tokens[k].kind == Tok::RParen) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (open.empty())
            ++topLevel;
        else
            ++b.direct[open.back()];
        if (tokens[k].kind == Tok::LParen)
            open.push_back(static_cast<std::uint32_t>(k));
    }
    std::vector<Node> out;
    out.reserve(topLevel);
    b.level(out, Kw::None, false, 0);
    return out;
}

void printNodes(const std::vector<Node>& nodes, std::string& out, bool excerpt)
{
    for (const auto& n : nodes)
        printNode(n, out, excerpt);
}

void printNodes(const std::vector<Node>& nodes, std::size_t begin, std::size_t end,
                std::string& out, bool excerpt)
{
    for (std::size_t i = begin; i < end && i < nodes.size(); ++i)
        printNode(nodes[i], out, excerpt);
}

bool isSubquery(const Node& n)
{
    if (n.kind != NodeKind::Group)
        return false;
    for (const auto& c : n.children) {
        if (c.kind == NodeKind::Group)
            return isSubquery(c);
        return c.kw == Kw::Select || c.kw == Kw::With;
    }
    return false;
}

std::string excerpt(const std::vector<Node>& nodes, std::size_t begin, std::size_t end)
{
    std::string raw;
    printNodes(nodes, begin, end, raw, true);
    std::string out;
    bool space = false;
    for (char c : raw) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space)
            out.push_back(' ');
        space = false;
        out.push_back(c);
        if (out.size() > 120) {
            out += "...";
            break;
        }
    }
    return out;
}

} // namespace db::sqlite::dialect
