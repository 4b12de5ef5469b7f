/*
 * Gives a field's display text as its value's own text, adding no formatting here.
 */
#include "DataSource.h"

namespace report {

std::string DataSource::displayText(std::string_view name) const
{
    return value(name).toText();
}

} // namespace report
