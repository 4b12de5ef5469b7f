// Column references marked with their declared types: a name is resolved against the FROM
// items of its query block and the blocks around it (tables and views by the connection's
// lookup, derived tables and WITH queries by their select lists).

#include "db/sqlite/dialect/Nodes_p.h"

#include <string>
#include <utility>

namespace db::sqlite::dialect {

namespace {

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
                const auto parts = splitArgs(names->children, 0, names->children.size());
                for (std::size_t k = 0; k < parts.size() && k < columns.size(); ++k)
                    if (parts[k].end == parts[k].begin + 1)
                        columns[k].first = lowerName(names->children[parts[k].begin].text);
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
        appendLower(column, unquoted(nodes[last].text));
        std::string& qualifier = m_qualifier;
        qualifier.clear();
        for (std::size_t p = first; p < last; p += 2) {
            if (p != first)
                qualifier.push_back('.');
            appendLower(qualifier, unquoted(nodes[p].text));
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

void annotateColumnTypes(std::vector<Node>& tree, const OracleDialect::ColumnTypeLookup& lookup)
{
    Annotator(lookup).level(tree, nullptr);
}

} // namespace db::sqlite::dialect
