#include "db/sqlite/dialect/OracleDialect.h"

namespace db::sqlite {

TranslationCache::TranslationCache(std::size_t capacity) : m_capacity(capacity)
{
    m_index.reserve(capacity);
}

const Translation* TranslationCache::find(std::string_view sql)
{
    const auto it = m_index.find(sql);
    if (it == m_index.end())
        return nullptr;
    if (it->second != m_order.begin())
        m_order.splice(m_order.begin(), m_order, it->second);
    return &it->second->second;
}

const Translation& TranslationCache::insert(std::string sql, Translation translation)
{
    // SET ROLE carries a password: handed back, never kept under its text.
    if (translation.kind == Translation::Kind::SetRole || m_capacity == 0) {
        m_unstored = std::move(translation);
        return m_unstored;
    }
    m_unstored = Translation{};
    const auto found = m_index.find(sql);
    if (found != m_index.end()) {
        found->second->second = std::move(translation);
        m_order.splice(m_order.begin(), m_order, found->second);
        return found->second->second;
    }
    m_order.emplace_front(std::move(sql), std::move(translation));
    m_index.emplace(m_order.front().first, m_order.begin());
    if (m_index.size() > m_capacity) {
        m_index.erase(m_order.back().first);
        m_order.pop_back();
    }
    return m_order.front().second;
}

void TranslationCache::clear()
{
    m_index.clear();
    m_order.clear();
    m_unstored = Translation{};
}

std::size_t TranslationCache::size() const
{
    return m_index.size();
}

} // namespace db::sqlite
