// Oracle refuses to read a column that a WITH query or a derived table defines twice
// (ORA-00918); SQLite silently picks one of them. The check runs on the statement as written,
// before any rewrite, and follows Oracle's rule: the duplicate is an error only when the outer
// query names it (alias.column, the bare name, or a * that expands it).

#include "db/sqlite/dialect/Nodes_p.h"

#include <algorithm>
#include <map>
#include <set>

namespace db::sqlite::dialect {

namespace {

using NameSet = std::set<std::string>;
// Query names in scope (WITH) with the columns they define twice.
using Scope = std::map<std::string, NameSet>;

bool isClauseEnd(const Node& n)
{
    if (n.kind != NodeKind::Token)
        return false;
    if (n.tok == Tok::Semicolon)
        return true;
    switch (n.kw) {
    case Kw::Where:
    case Kw::Group:
    case Kw::Having:
    case Kw::Order:
    case Kw::Connect:
    case Kw::Start:
    case Kw::Union:
    case Kw::Intersect:
    case Kw::Minus:
    case Kw::Except:
    case Kw::Select:
    case Kw::For:
        return true;
    default:
        return false;
    }
}

// A name as Oracle compares it: unquoted names in upper case, quoted ones as written.
std::string nameOf(const Node& n)
{
    std::string out;
    if (n.tok == Tok::QuotedIdent) {
        out.assign(n.text.substr(1, n.text.size() - 2));
        return out;
    }
    for (char c : n.text)
        out.push_back(toUpperAscii(c));
    return out;
}

bool isPlainName(const Node& n)
{
    return n.isName() && !(n.tok == Tok::Ident && isReserved(n.kw));
}

struct Range
{
    std::size_t begin, end;
};

// The select list of the first query block of a level: [after SELECT [DISTINCT], FROM).
Range selectList(const std::vector<Node>& nodes)
{
    std::size_t s = 0;
    while (s < nodes.size() && !(nodes[s].kind == NodeKind::Token && nodes[s].kw == Kw::Select))
        ++s;
    if (s == nodes.size())
        return {0, 0};
    std::size_t b = s + 1;
    while (b < nodes.size() && nodes[b].kind == NodeKind::Token &&
           (nodes[b].kw == Kw::Distinct || nodes[b].kw == Kw::All || nodes[b].kw == Kw::Unique))
        ++b;
    std::size_t e = b;
    while (e < nodes.size() && !(nodes[e].kind == NodeKind::Token &&
                                 (nodes[e].kw == Kw::From || isClauseEnd(nodes[e]))))
        ++e;
    return {b, e};
}

// The columns a query (a group's children) defines more than once, by their output names:
// an alias, or the last part of a plain column path. Items without a name (expressions) and
// * are not counted: their names cannot be known without the catalogue.
NameSet duplicatedOutputs(const std::vector<Node>& query)
{
    const std::vector<Node>* level = &query;
    while (!level->empty() && level->front().kind == NodeKind::Group)
        level = &level->front().children; // ((SELECT ...) UNION ...): the first branch names
    const Range list = selectList(*level);
    NameSet seen, twice;
    std::size_t start = list.begin;
    for (std::size_t k = list.begin; k <= list.end; ++k) {
        if (k < list.end && !(*level)[k].isToken(Tok::Comma))
            continue;
        if (k > start) {
            const Node& last = (*level)[k - 1];
            if (isPlainName(last)) {
                const std::string name = nameOf(last);
                if (!seen.insert(name).second)
                    twice.insert(name);
            }
        }
        start = k + 1;
    }
    return twice;
}

[[noreturn]] void ambiguous(const std::string& column, const std::string& source)
{
    fail("ORA-00918: column ambiguously defined: " + column + " of " + source);
}

// A query block's own references to a source (alias) that defines `dupes` twice: alias.X,
// alias.*, a bare X outside subqueries of their own, and a bare * in the select list.
void checkReferences(const std::vector<Node>& nodes, std::size_t begin, std::size_t end,
                     const std::string& alias, const NameSet& dupes, const std::string& source,
                     bool ownLevel, const std::vector<std::size_t>& skip)
{
    for (std::size_t k = begin; k < end; ++k) {
        const Node& n = nodes[k];
        if (ownLevel && std::find(skip.begin(), skip.end(), k) != skip.end())
            continue;
        if (n.kind == NodeKind::Group || n.kind == NodeKind::Case) {
            // A subquery has names of its own: only its qualified references can reach here.
            const bool sub = isSubquery(n);
            checkReferences(n.children, 0, n.children.size(), alias, dupes, source,
                            !sub && ownLevel, {});
            continue;
        }
        if (!n.isName())
            continue;
        const bool qualified = k + 2 < end && nodes[k + 1].isToken(Tok::Dot);
        if (qualified) {
            if (nameOf(n) != alias)
                continue;
            const Node& column = nodes[k + 2];
            if (column.isToken(Tok::Star))
                ambiguous("*", source);
            if (column.isName() && dupes.count(nameOf(column)))
                ambiguous(nameOf(column), source);
            continue;
        }
        const bool partOfPath = k > begin && nodes[k - 1].isToken(Tok::Dot);
        const bool aliasPosition =
            k > begin && (nodes[k - 1].kw == Kw::As ||
                          (nodes[k - 1].kind != NodeKind::Token || nodes[k - 1].isName() ||
                           nodes[k - 1].tok == Tok::Number || nodes[k - 1].tok == Tok::String));
        if (ownLevel && !partOfPath && !aliasPosition && dupes.count(nameOf(n)))
            ambiguous(nameOf(n), source);
    }
}

void analyse(const std::vector<Node>& nodes, Scope scope);

// WITH a AS (...), b (x, y) AS (...): adds each query's duplicated columns to the scope.
// Returns the index after the last definition.
std::size_t readWith(const std::vector<Node>& nodes, Scope& scope)
{
    std::size_t k = 0;
    if (nodes.empty() || nodes[0].kind != NodeKind::Token || nodes[0].kw != Kw::With)
        return 0;
    ++k;
    while (k < nodes.size() && isPlainName(nodes[k])) {
        const std::string name = nameOf(nodes[k]);
        ++k;
        NameSet dupes;
        if (k < nodes.size() && nodes[k].kind == NodeKind::Group && !isSubquery(nodes[k])) {
            NameSet seen;
            for (const Node& c : nodes[k].children)
                if (c.isName() && !seen.insert(nameOf(c)).second)
                    dupes.insert(nameOf(c));
            ++k;
            if (k < nodes.size() && nodes[k].kw == Kw::As)
                ++k;
            if (k < nodes.size() && isSubquery(nodes[k]))
                analyse(nodes[k].children, scope);
        } else {
            if (k < nodes.size() && nodes[k].kw == Kw::As)
                ++k;
            if (k < nodes.size() && isSubquery(nodes[k])) {
                analyse(nodes[k].children, scope);
                dupes = duplicatedOutputs(nodes[k].children);
            }
        }
        ++k;
        scope[name] = dupes;
        if (k < nodes.size() && nodes[k].isToken(Tok::Comma))
            ++k;
        else
            break;
    }
    return k;
}

void analyse(const std::vector<Node>& nodes, Scope scope)
{
    const std::size_t first = readWith(nodes, scope);
    for (std::size_t s = first; s < nodes.size(); ++s) {
        const Node& n = nodes[s];
        if (n.kind == NodeKind::Group || n.kind == NodeKind::Case) {
            analyse(n.children, scope);
            continue;
        }
        if (n.kind != NodeKind::Token || n.kw != Kw::Select)
            continue;
        // One query block: SELECT ... up to a set operator or the end of the level.
        std::size_t end = s + 1;
        while (end < nodes.size() && !isSetOperator(nodes[end]) &&
               !(nodes[end].kind == NodeKind::Token && nodes[end].kw == Kw::Select))
            ++end;
        std::size_t from = s + 1;
        while (from < end && !(nodes[from].kind == NodeKind::Token && nodes[from].kw == Kw::From))
            ++from;
        std::size_t fromEnd = from + 1;
        while (fromEnd < end && !isClauseEnd(nodes[fromEnd]))
            ++fromEnd;
        // FROM items: a source (table, WITH name or subquery) and its alias.
        for (std::size_t k = from + 1; k < fromEnd; ++k) {
            const bool startsItem = nodes[k - 1].kw == Kw::From || nodes[k - 1].kw == Kw::Join ||
                                    nodes[k - 1].isToken(Tok::Comma);
            if (!startsItem)
                continue;
            std::string source;
            NameSet dupes;
            std::size_t after = k + 1;
            if (nodes[k].kind == NodeKind::Group && isSubquery(nodes[k])) {
                dupes = duplicatedOutputs(nodes[k].children);
                source = "a subquery";
            } else if (isPlainName(nodes[k])) {
                std::size_t last = k;
                while (last + 2 < fromEnd && nodes[last + 1].isToken(Tok::Dot))
                    last += 2;
                after = last + 1;
                if (last == k) {
                    const auto found = scope.find(nameOf(nodes[k]));
                    if (found != scope.end())
                        dupes = found->second;
                }
                source = nameOf(nodes[last]);
            }
            if (dupes.empty())
                continue;
            std::string alias = source;
            if (after < fromEnd && nodes[after].kw == Kw::As)
                ++after;
            if (after < fromEnd && nodes[after].isName() && nodes[after].kw == Kw::None)
                alias = nameOf(nodes[after]);
            const Range list =
                selectList(std::vector<Node>(nodes.begin() + s, nodes.begin() + end));
            for (std::size_t k2 = s + list.begin; k2 < s + list.end; ++k2)
                if (nodes[k2].isToken(Tok::Star) &&
                    (k2 == s + list.begin || nodes[k2 - 1].isToken(Tok::Comma)))
                    ambiguous("*", source);
            checkReferences(nodes, s + 1, end, alias, dupes, source, true, {k});
        }
        for (std::size_t k = s + 1; k < end; ++k)
            if (nodes[k].kind == NodeKind::Group || nodes[k].kind == NodeKind::Case)
                analyse(nodes[k].children, scope);
        s = end - 1;
    }
}

} // namespace

void checkAmbiguousColumns(const std::vector<Node>& tree)
{
    analyse(tree, {});
}

} // namespace db::sqlite::dialect
