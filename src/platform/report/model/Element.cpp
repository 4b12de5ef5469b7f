/*
 * Stores an element's box as given, without converting or clamping it.
 */
#include "report/model/Element.h"

namespace report {

void Element::setGeometry(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

} // namespace report
