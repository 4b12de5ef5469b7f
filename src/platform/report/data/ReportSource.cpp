/*
 * Default display text: a Float goes through db::DisplayFormat, every other type uses its own
 * text.
 */
#include "report/data/ReportSource.h"

#include "db/DisplayFormat.h"

namespace report {

std::string ReportSource::displayText(std::string_view name) const
{
    const db::Variant v = value(name);
    if (v.type() == db::Variant::Type::Float)
        return db::DisplayFormat::defaultText(v.toFloat());
    return v.toText();
}

} // namespace report
