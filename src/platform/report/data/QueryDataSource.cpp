#include "report/data/QueryDataSource.h"

#include <stdexcept>

namespace report {

void QueryDataSource::beginRun()
{
    m_query.disableControls();
    m_controlsDisabled = true;
    m_bookmark = m_query.isActive() && !m_query.isEmpty() ? m_query.bookmark() : db::Bookmark();
}

void QueryDataSource::endRun() noexcept
{
    try {
        if (!m_bookmark.isNull() && m_query.isActive() && m_query.bookmarkValid(m_bookmark))
            m_query.gotoBookmark(m_bookmark);
    } catch (...) {
        // The walk is over either way; a scroll handler refusing to move back keeps the row.
    }
    m_bookmark = db::Bookmark();
    if (m_controlsDisabled) {
        m_controlsDisabled = false;
        try {
            m_query.enableControls();
        } catch (...) {
            // Controls that fail to refresh have reported through their own handlers.
        }
    }
}

db::Field& QueryDataSource::field(std::string_view name) const
{
    db::Field* found = m_query.findField(name);
    if (!found)
        throw std::out_of_range("Field '" + std::string(name) + "' not found");
    return *found;
}

bool QueryDataSource::hasField(std::string_view name) const
{
    return m_query.findField(name) != nullptr;
}

db::Variant QueryDataSource::value(std::string_view name) const
{
    return field(name).value();
}

std::string QueryDataSource::displayText(std::string_view name) const
{
    return field(name).displayText();
}

} // namespace report
