#pragma once
// Lines and rectangles. A horizontal line runs across the element's width at its vertical
// middle, a vertical line down its height at its horizontal middle; a rectangle fills the
// box with the brush (when valid) and outlines it with the pen (when its width is not 0).
// Aligned to the band, a shape spans the band's whole width.

#include "report/model/Element.h"

#include <QColor>

namespace report {

class Shape : public Element
{
public:
    enum class Kind { HorizontalLine, VerticalLine, Rectangle };

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double mm) { m_penWidth = mm; }
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor& color) { m_penColor = color; }
    QColor brush() const { return m_brush; }
    void setBrush(const QColor& color) { m_brush = color; }

private:
    void build(detail::BandBuilder& builder, const PrintContext& context) const override;

    Kind m_kind = Kind::HorizontalLine;
    double m_penWidth = pixelsToMm(1.0);
    QColor m_penColor = Qt::black;
    QColor m_brush;
};

} // namespace report
