/*
 * Keeps one parameter list in step with three statements: an edit to one of them runs reparse(),
 * which rebuilds the list from the texts of all three. The queries in use are remembered as plain
 * pointers, so that the destructor can clear their pointers back to this object.
 */
#include "UpdateSql.h"

#include "Query.h"

#include <algorithm>

namespace db {

UpdateSql::UpdateSql(std::string name) : m_name(std::move(name)) {}

UpdateSql::~UpdateSql()
{
    for (Query* query : std::vector<Query*>(m_queries))
        query->m_updateObject = nullptr;
}

SqlLines& UpdateSql::sql(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert:
        return m_insert;
    case UpdateKind::Delete:
        return m_delete;
    case UpdateKind::Modify:
        break;
    }
    return m_modify;
}

const SqlLines& UpdateSql::sql(UpdateKind kind) const
{
    return const_cast<UpdateSql*>(this)->sql(kind);
}

bool UpdateSql::hasStatement(UpdateKind kind) const
{
    return !isBlankSql(sql(kind).text());
}

bool UpdateSql::isBlankSql(std::string_view sql)
{
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto eol = sql.find('\n', i);
            i = eol == std::string_view::npos ? sql.size() : eol + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const auto close = sql.find("*/", i + 2);
            i = close == std::string_view::npos ? sql.size() : close + 2;
        } else {
            return false;
        }
    }
    return true;
}

void UpdateSql::reparse()
{
    std::vector<std::string> names;
    for (const SqlLines* lines : {&m_modify, &m_insert, &m_delete})
        for (auto& name : parseParameterNames(lines->text())) {
            bool known = false;
            // Names that sameName() treats as equal become one parameter, spelled as first met,
            // with the modify statement read first.
            for (const auto& existing : names)
                known = known || sameName(existing, name);
            if (!known)
                names.push_back(std::move(name));
        }
    m_params.rebuild(names);
}

void UpdateSql::attach(Query* query)
{
    if (std::find(m_queries.begin(), m_queries.end(), query) == m_queries.end())
        m_queries.push_back(query);
}

void UpdateSql::detach(Query* query)
{
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), query), m_queries.end());
}

} // namespace db
