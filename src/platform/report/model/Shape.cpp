/*
 * Turns a shape into one line or rectangle item for the band builder, placed by the box the
 * builder gives for the element.
 */
#include "report/model/Shape.h"

#include "report/layout/Layout_p.h"

namespace report {

void Shape::build(detail::BandBuilder& builder, const PrintContext&) const
{
    QRectF box = builder.rectOf(*this);
    // Only the horizontal extent is replaced, so a vertical line aligned to a 190 mm band lands at
    // x = 95.
    if (alignsToBand()) {
        box.setLeft(0);
        box.setWidth(builder.bandWidthMm());
    }
    switch (m_kind) {
    case Kind::HorizontalLine: {
        const double y = box.center().y();
        builder.add(LineItem{{box.left(), y}, {box.right(), y}, m_penWidth, m_penColor});
        break;
    }
    case Kind::VerticalLine: {
        const double x = box.center().x();
        builder.add(LineItem{{x, box.top()}, {x, box.bottom()}, m_penWidth, m_penColor});
        break;
    }
    case Kind::Rectangle:
        builder.add(RectItem{box, m_brush, m_penWidth, m_penColor});
        break;
    }
}

} // namespace report
