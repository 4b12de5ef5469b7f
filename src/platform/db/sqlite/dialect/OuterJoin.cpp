// Oracle's (+) outer join of comma-joined tables, rewritten as LEFT JOINs one query block at a
// time. The rules and their ORA- numbers are Oracle's; the placement is the one SQLite
// accepts: an outer table is printed as LEFT JOIN ... ON once every table its ON condition
// mentions has been printed, since an ON clause may only look to its left.

#include "db/sqlite/dialect/Nodes_p.h"

#include <algorithm>

namespace db::sqlite::dialect {

namespace {

struct FromItem
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t comma = npos; // the comma before the item
    std::string_view name;    // alias, or the table's last name part
    bool outer = false;
    bool printed = false;
    std::vector<std::size_t> conditions; // indices into the condition list, for ON
    std::vector<std::size_t> deps;       // items the ON conditions mention
};

struct Condition
{
    std::vector<Node>* container = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    const Node* andBefore = nullptr; // the AND that preceded it, reused when printing
    std::string_view prefix;         // trivia of a flattened group's '('
    bool toOn = false;
};

struct Analysis
{
    std::vector<std::size_t> marked; // items with a (+) column
    std::vector<std::size_t> refs;   // items mentioned
    std::vector<Node*> marks;        // every (+) of the condition outside subqueries
    bool unqualified = false;
    bool markAfterNonColumn = false;
    bool hasOr = false;
    bool hasSubquery = false;
    bool inWithNonConstants = false;
};

void addUnique(std::vector<std::size_t>& v, std::size_t x)
{
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}

bool isConstantList(const Node& group)
{
    for (const auto& c : group.children) {
        if (c.kind != NodeKind::Token)
            return false;
        switch (c.tok) {
        case Tok::String:
        case Tok::Number:
        case Tok::Bind:
        case Tok::Comma:
        case Tok::Minus:
        case Tok::Plus:
            break;
        case Tok::Ident:
            if (c.kw != Kw::Null)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

// True when the level joins its parts with AND only (the AND of BETWEEN aside).
bool isAndOnly(const std::vector<Node>& nodes)
{
    int betweens = 0;
    bool hasAnd = false;
    for (const auto& n : nodes) {
        if (n.kind != NodeKind::Token)
            continue;
        if (n.kw == Kw::Or)
            return false;
        if (n.kw == Kw::Between)
            ++betweens;
        else if (n.kw == Kw::And) {
            if (betweens > 0)
                --betweens;
            else
                hasAnd = true;
        }
    }
    return hasAnd;
}

void collectConditions(std::vector<Node>& c, std::size_t begin, std::size_t end,
                       const Node* andBefore, std::string_view prefix, std::vector<Condition>& out)
{
    auto add = [&](std::size_t b, std::size_t e, const Node* before, std::string_view pre) {
        if (e - b == 1 && c[b].kind == NodeKind::Group && !isSubquery(c[b]) &&
            isAndOnly(c[b].children)) {
            // (x AND y AND z) is the same as its parts: each part may join its own table.
            collectConditions(c[b].children, 0, c[b].children.size(), before, c[b].lead, out);
            return;
        }
        out.push_back(Condition{&c, b, e, before, pre, false});
    };
    int betweens = 0;
    std::size_t start = begin;
    for (std::size_t k = begin; k < end; ++k) {
        const Node& n = c[k];
        if (n.kind != NodeKind::Token)
            continue;
        if (n.kw == Kw::Between) {
            ++betweens;
        } else if (n.kw == Kw::And) {
            if (betweens > 0) {
                --betweens;
                continue;
            }
            add(start, k, andBefore, prefix);
            andBefore = &c[k];
            prefix = {};
            start = k + 1;
        }
    }
    add(start, end, andBefore, prefix);
}

class OuterJoinRewrite
{
public:
    OuterJoinRewrite(std::vector<Node>& nodes, std::size_t listBegin, std::size_t from,
                     std::size_t where, std::size_t whereEnd)
        : m_nodes(nodes), m_listBegin(listBegin), m_from(from), m_where(where), m_whereEnd(whereEnd)
    {
    }

    // Returns the nodes that replace [from, whereEnd), or an empty list when the block keeps
    // its shape (no (+) that joins two of its tables).
    std::vector<Node> run();
    // The column list that replaces a bare SELECT * (empty when it stays).
    const std::string& expandedStar() const { return m_expandedStar; }

private:
    std::size_t findItem(std::string_view qualifier) const
    {
        const std::string_view q = unquoted(qualifier);
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (!m_items[i].name.empty() && equalsNoCase(m_items[i].name, q))
                return i;
        return npos;
    }

    void analyse(std::vector<Node>& c, std::size_t begin, std::size_t end, Analysis& a);
    void splitFrom();
    std::string conditionText(const Condition& cond) const
    {
        return excerpt(*cond.container, cond.begin, cond.end);
    }
    void moveCondition(Condition& cond, std::vector<Node>& out, bool trim);
    void moveItem(FromItem& item, std::vector<Node>& out);

    std::vector<Node>& m_nodes;
    std::size_t m_listBegin;
    std::size_t m_from;
    std::size_t m_where;
    std::size_t m_whereEnd;
    std::vector<FromItem> m_items;
    bool m_ansiJoin = false;
    std::string m_expandedStar;
};

void OuterJoinRewrite::splitFrom()
{
    std::size_t start = m_from + 1;
    std::size_t comma = npos;
    auto add = [&](std::size_t b, std::size_t e) {
        FromItem item;
        item.begin = b;
        item.end = e;
        item.comma = comma;
        if (e > b) {
            const Node& last = m_nodes[e - 1];
            if (last.isName()) // the alias, or the table's name without its schema
                item.name = unquoted(last.text);
        }
        m_items.push_back(item);
    };
    for (std::size_t k = start; k < m_where; ++k) {
        const Node& n = m_nodes[k];
        if (n.kind == NodeKind::Token && (n.kw == Kw::Join || n.kw == Kw::Using))
            m_ansiJoin = true;
        if (n.isToken(Tok::Comma)) {
            add(start, k);
            comma = k;
            start = k + 1;
        }
    }
    add(start, m_where);
}

void OuterJoinRewrite::analyse(std::vector<Node>& c, std::size_t begin, std::size_t end,
                               Analysis& a)
{
    for (std::size_t k = begin; k < end; ++k) {
        Node& n = c[k];
        switch (n.kind) {
        case NodeKind::Group:
            if (isSubquery(n))
                a.hasSubquery = true;
            else
                analyse(n.children, 0, n.children.size(), a);
            continue;
        case NodeKind::Case:
        case NodeKind::Synth:
            analyse(n.children, 0, n.children.size(), a);
            continue;
        case NodeKind::Text:
        case NodeKind::Dropped:
            continue;
        case NodeKind::Token:
            break;
        }
        if (n.isName() && !(n.tok == Tok::Ident && isReserved(n.kw))) {
            const std::size_t last = pathEnd(c, k);
            std::size_t item = npos;
            if (last > k) {
                item = findItem(c[last - 2].text);
                if (item != npos)
                    addUnique(a.refs, item);
            }
            if (last + 1 < end && c[last + 1].isToken(Tok::OuterMark)) {
                if (last == k) {
                    a.unqualified = true;
                } else if (item != npos) {
                    addUnique(a.marked, item);
                }
                a.marks.push_back(&c[last + 1]);
                k = last + 1;
            } else {
                k = last;
            }
            continue;
        }
        if (n.tok == Tok::OuterMark) {
            a.markAfterNonColumn = true;
            a.marks.push_back(&n);
            continue;
        }
        if (n.kw == Kw::Or)
            a.hasOr = true;
        else if (n.kw == Kw::In) {
            if (k + 1 >= end || c[k + 1].kind != NodeKind::Group || !isConstantList(c[k + 1]))
                a.inWithNonConstants = true;
        }
    }
}

void OuterJoinRewrite::moveCondition(Condition& cond, std::vector<Node>& out, bool trim)
{
    auto& c = *cond.container;
    // The AND before a moved condition goes; the comments written before it stay.
    if (cond.andBefore && !isWhitespaceOnly(cond.andBefore->lead))
        out.push_back(textNode({}, cond.andBefore->lead));
    if (!isWhitespaceOnly(cond.prefix))
        out.push_back(textNode({}, cond.prefix));
    for (std::size_t k = cond.begin; k < cond.end; ++k) {
        out.push_back(std::move(c[k]));
        if (trim && k == cond.begin) {
            if (isWhitespaceOnly(out.back().lead))
                out.back().lead = {};
        }
    }
}

void OuterJoinRewrite::moveItem(FromItem& item, std::vector<Node>& out)
{
    for (std::size_t k = item.begin; k < item.end; ++k)
        out.push_back(std::move(m_nodes[k]));
}

std::vector<Node> OuterJoinRewrite::run()
{
    splitFrom();
    std::vector<Condition> conditions;
    collectConditions(m_nodes, m_where + 1, m_whereEnd, nullptr, {}, conditions);

    bool anyJoin = false;
    for (std::size_t ci = 0; ci < conditions.size(); ++ci) {
        Condition& cond = conditions[ci];
        Analysis a;
        analyse(*cond.container, cond.begin, cond.end, a);
        if (a.marks.empty())
            continue;
        if (a.markAfterNonColumn)
            fail("the outer join mark (+) must follow a column: " + conditionText(cond));
        if (a.unqualified)
            fail("an outer join (+) column must be qualified with its table or alias "
                 "(alias.column): " +
                 conditionText(cond));
        if (a.marked.empty()) {
            // A mark on a column of an enclosing query joins nothing (Oracle ignores it).
            for (Node* m : a.marks)
                m->kind = NodeKind::Dropped;
            continue;
        }
        if (a.marked.size() > 1)
            fail("a condition may outer-join (+) only one table (ORA-01468): " +
                 conditionText(cond));
        if (a.hasOr)
            fail("an outer join (+) condition cannot be combined with OR (ORA-01719): " +
                 conditionText(cond));
        if (a.hasSubquery)
            fail("an outer join (+) column cannot be compared with a subquery (ORA-01799): " +
                 conditionText(cond));
        if (a.inWithNonConstants)
            fail("an outer join (+) condition may use IN only with a list of constants "
                 "(ORA-01719): " +
                 conditionText(cond));
        const std::size_t outer = a.marked.front();
        FromItem& item = m_items[outer];
        item.outer = true;
        item.conditions.push_back(ci);
        for (std::size_t r : a.refs)
            if (r != outer)
                addUnique(item.deps, r);
        for (Node* m : a.marks)
            m->kind = NodeKind::Dropped;
        cond.toOn = true;
        anyJoin = true;
    }
    if (!anyJoin)
        return {};
    if (m_ansiJoin)
        fail("the outer join mark (+) cannot be mixed with ANSI JOIN in the same query block "
             "(ORA-25156)");

    std::size_t plain = 0;
    for (const auto& item : m_items)
        if (!item.outer)
            ++plain;
    if (plain == 0) {
        bool anyDeps = false;
        for (const auto& item : m_items)
            anyDeps = anyDeps || !item.deps.empty();
        if (anyDeps)
            fail("two tables are outer-joined to each other (ORA-01416)");
        // A lone table with (+) against constants: nothing to join, the conditions filter.
        for (auto& item : m_items)
            item.outer = false;
        for (auto& cond : conditions)
            cond.toOn = false;
        return {};
    }

    std::vector<Node> out;
    out.reserve(m_whereEnd - m_from + 4 * m_items.size() + 4);
    out.push_back(std::move(m_nodes[m_from]));
    std::vector<std::size_t> order;
    auto ready = [&](const FromItem& item) {
        if (order.empty())
            return false; // a LEFT JOIN needs a table on its left
        for (std::size_t d : item.deps)
            if (!m_items[d].printed)
                return false;
        return true;
    };
    auto print = [&](std::size_t i) {
        FromItem& item = m_items[i];
        if (item.outer) {
            out.push_back(textNode(" LEFT JOIN"));
            moveItem(item, out);
            out.push_back(textNode(" ON "));
            bool firstOn = true;
            for (std::size_t ci : item.conditions) {
                if (!firstOn)
                    out.push_back(textNode(" AND "));
                moveCondition(conditions[ci], out, true);
                firstOn = false;
            }
        } else {
            if (!order.empty())
                out.push_back(item.comma != npos ? m_nodes[item.comma] : textNode(","));
            moveItem(item, out);
        }
        item.printed = true;
        order.push_back(i);
    };
    // Tables keep their order; an outer table waits until the tables its ON clause names
    // have been printed.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].outer || ready(m_items[i]))
            print(i);
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t o = 0; o <= i; ++o) {
                if (m_items[o].outer && !m_items[o].printed && ready(m_items[o])) {
                    print(o);
                    progress = true;
                }
            }
        }
    }
    for (const auto& item : m_items)
        if (!item.printed)
            fail("two tables are outer-joined to each other (ORA-01416)");

    Node whereNode = std::move(m_nodes[m_where]);
    bool firstWhere = true;
    for (auto& cond : conditions) {
        if (cond.toOn)
            continue;
        if (firstWhere) {
            out.push_back(std::move(whereNode));
        } else if (cond.andBefore) {
            out.push_back(*cond.andBefore);
            cond.andBefore = nullptr; // printed with its comments
        } else {
            out.push_back(textNode(" AND"));
        }
        moveCondition(cond, out, false);
        firstWhere = false;
    }
    if (firstWhere) {
        // Every condition became a join: the WHERE goes, its comments stay.
        if (!isWhitespaceOnly(whereNode.lead))
            out.push_back(textNode({}, whereNode.lead));
    }

    // SELECT * lists columns in FROM order: when tables moved, name them in the old order.
    bool moved = false;
    for (std::size_t i = 0; i < order.size(); ++i)
        moved = moved || order[i] != i;
    if (moved && m_from == m_listBegin + 1 && m_nodes[m_listBegin].isToken(Tok::Star)) {
        std::string list;
        for (const auto& item : m_items) {
            if (item.name.empty())
                fail("SELECT * over an inline view without an alias cannot keep its column "
                     "order once (+) moves tables");
            if (!list.empty())
                list += ", ";
            list += item.name;
            list += ".*";
        }
        m_expandedStar = std::move(list);
    }
    return out;
}

} // namespace

void Rewriter::rewriteOuterJoins(std::vector<Node>& nodes, Block& b)
{
    bool anyMark = false;
    auto scan = [&](auto& self, const std::vector<Node>& level, std::size_t begin,
                    std::size_t end) -> void {
        for (std::size_t k = begin; k < end && !anyMark; ++k) {
            const Node& n = level[k];
            if (n.isToken(Tok::OuterMark))
                anyMark = true;
            else if ((n.kind == NodeKind::Group && !isSubquery(n)) || n.kind == NodeKind::Case ||
                     n.kind == NodeKind::Synth)
                self(self, n.children, 0, n.children.size());
        }
    };
    scan(scan, nodes, b.where + 1, b.whereEnd);
    if (!anyMark)
        return;
    OuterJoinRewrite rewrite(nodes, b.listBegin, b.from, b.where, b.whereEnd);
    std::vector<Node> replacement = rewrite.run();
    if (replacement.empty())
        return;
    if (!rewrite.expandedStar().empty())
        nodes[b.listBegin] = textNode(keep(rewrite.expandedStar()), nodes[b.listBegin].lead);
    std::vector<Node> result;
    result.reserve(nodes.size() - (b.whereEnd - b.from) + replacement.size());
    for (std::size_t i = 0; i < b.from; ++i)
        result.push_back(std::move(nodes[i]));
    for (auto& n : replacement)
        result.push_back(std::move(n));
    for (std::size_t i = b.whereEnd; i < nodes.size(); ++i)
        result.push_back(std::move(nodes[i]));
    nodes = std::move(result);
}

} // namespace db::sqlite::dialect
