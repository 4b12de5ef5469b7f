/*
 * Turns the current record's field into text, by one of two routes: without a display format the
 * data source supplies its own display text, with one the raw value goes through formatValue.
 */
#include "report/model/DataText.h"

#include "report/data/ReportSource.h"

#include "db/DisplayFormat.h"

namespace report {

std::string DataText::formatValue(const db::Variant& value, const std::string& displayFormat)
{
    // Tested before the format, so a null never prints as a formatted zero.
    if (value.isNull())
        return {};
    if (displayFormat.empty())
        return value.toText();
    switch (value.type()) {
    case db::Variant::Type::Integer:
    case db::Variant::Type::Float:
        return db::DisplayFormat(displayFormat).format(value.toFloat());
    case db::Variant::Type::DateTime:
        return db::formatDateTime(value.toDateTime(), displayFormat);
    // Other types ignore the display format.
    default:
        return value.toText();
    }
}

std::string DataText::printText(const PrintContext& context) const
{
    if (!context.data || m_field.empty())
        return {};
    if (m_displayFormat.empty())
        return context.data->displayText(m_field);
    return formatValue(context.data->value(m_field), m_displayFormat);
}

} // namespace report
