#pragma once
// Small readings of the translator's nodes that several passes share.

#include "db/sqlite/dialect/Rewriter_p.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db::sqlite::dialect {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

inline bool isWhitespaceOnly(std::string_view s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            return false;
    return true;
}

// A name part without its double quotes.
inline std::string_view unquoted(std::string_view part)
{
    if (part.size() >= 2 && part.front() == '"')
        return part.substr(1, part.size() - 2);
    return part;
}

inline void appendUpper(std::string& out, std::string_view s)
{
    for (char c : s)
        out.push_back(toUpperAscii(c));
}

inline void appendLower(std::string& out, std::string_view s)
{
    for (char c : s)
        out.push_back(toLowerAscii(c));
}

// A name part in lower case, without its quotes: how names are compared.
inline std::string lowerName(std::string_view part)
{
    part = unquoted(part);
    std::string out;
    out.reserve(part.size());
    appendLower(out, part);
    return out;
}

// A name path a.b.c starting at i and ending before `end`: the index of its last part.
inline std::size_t pathEnd(const std::vector<Node>& nodes, std::size_t i, std::size_t end)
{
    std::size_t j = i;
    while (j + 2 < end && nodes[j + 1].isToken(Tok::Dot) && nodes[j + 2].isName())
        j += 2;
    return j;
}

inline std::size_t pathEnd(const std::vector<Node>& nodes, std::size_t i)
{
    return pathEnd(nodes, i, nodes.size());
}

inline bool isSetOperator(const Node& n)
{
    return n.kind == NodeKind::Token &&
           (n.kw == Kw::Union || n.kw == Kw::Intersect || n.kw == Kw::Except || n.kw == Kw::Minus);
}

// + - * / and ||: the operators that join the terms of an expression.
inline bool isBinaryOperator(const Node& n)
{
    return n.kind == NodeKind::Token &&
           (n.tok == Tok::Plus || n.tok == Tok::Minus || n.tok == Tok::Star ||
            n.tok == Tok::Slash || n.tok == Tok::Concat);
}

struct Range
{
    std::size_t begin;
    std::size_t end;
};

// [begin, end) split at the commas of this level.
inline std::vector<Range> splitArgs(const std::vector<Node>& nodes, std::size_t begin,
                                    std::size_t end)
{
    std::vector<Range> args;
    std::size_t start = begin;
    for (std::size_t i = begin; i < end; ++i) {
        if (nodes[i].isToken(Tok::Comma)) {
            args.push_back({start, i});
            start = i + 1;
        }
    }
    args.push_back({start, end});
    return args;
}

// Drops the blank space a piece had where it stood, so it reads well where it goes.
inline void trimLead(Node& n)
{
    if (isWhitespaceOnly(n.lead))
        n.lead = {};
}

// Keeps the comments of some trivia that would otherwise vanish with its token.
inline void keepComments(std::vector<Node>& out, std::string_view lead)
{
    if (!isWhitespaceOnly(lead))
        out.push_back(textNode({}, lead));
}

inline bool isSimplePath(const std::vector<Node>& nodes, Range r)
{
    if (r.end <= r.begin || !nodes[r.begin].isName())
        return false;
    return pathEnd(nodes, r.begin) + 1 == r.end;
}

} // namespace db::sqlite::dialect
