/*
 * Makes memos wrap and stretch from construction; with a field set but no data source, nothing
 * prints.
 */
#include "report/model/Memo.h"

#include "report/data/ReportSource.h"

namespace report {

Memo::Memo()
{
    setWordWrap(true);
    setStretch(true);
}

std::string Memo::printText(const PrintContext& context) const
{
    if (m_field.empty())
        return m_text;
    if (!context.data)
        return {};
    return context.data->displayText(m_field);
}

} // namespace report
