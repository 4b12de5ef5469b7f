/*
 * Draws the bevel from pairs of one-pixel lines in a dark and a light palette color. The style
 * decides which color comes first and the shape decides where the lines go; both setters only
 * store their value and schedule a repaint, and paintEvent reads them from there.
 */
#include "ui/controls/Bevel.h"

#include <QPainter>

namespace ui {

Bevel::Bevel(QWidget* parent, std::string name, Shape shape)
    : QWidget(parent),
      Control(this, std::move(name), {"TBevel", "TGraphicControl", "TControl", "TComponent"}),
      m_shape(shape)
{
    setFocusPolicy(Qt::NoFocus);
    resize(50, 50);
}

void Bevel::setShape(Shape shape)
{
    m_shape = shape;
    update();
}

void Bevel::setBevelStyle(Style style)
{
    m_style = style;
    update();
}

void Bevel::paintEvent(QPaintEvent*)
{
    if (m_shape == Shape::Spacer)
        return;
    QPainter p(this);
    QColor first = palette().color(m_style == Style::Lowered ? QPalette::Dark : QPalette::Light);
    QColor second = palette().color(m_style == Style::Lowered ? QPalette::Light : QPalette::Dark);
    // Last pixel column and row: a 50 by 50 bevel gives 49 for both.
    const int r = width() - 1;
    const int b = height() - 1;
    auto line = [&](int x1, int y1, int x2, int y2, const QColor& c) {
        p.setPen(c);
        p.drawLine(x1, y1, x2, y2);
    };
    switch (m_shape) {
    case Shape::Box:
        line(0, 0, r, 0, first);
        line(0, 0, 0, b, first);
        // Drawn after the top and left edges, so the two shared corners take the second color.
        line(0, b, r, b, second);
        line(r, 0, r, b, second);
        break;
    case Shape::Frame:
        p.setPen(first);
        // drawRect covers one pixel more than the size it is given. With r and b at 49, this
        // outline spans pixels 0 to 48 and the next one 1 to 49, which gives the etched look
        // without leaving the widget.
        p.drawRect(0, 0, r - 1, b - 1);
        p.setPen(second);
        p.drawRect(1, 1, r - 1, b - 1);
        break;
    case Shape::TopLine:
        line(0, 0, r, 0, first);
        line(0, 1, r, 1, second);
        break;
    case Shape::BottomLine:
        line(0, b - 1, r, b - 1, first);
        line(0, b, r, b, second);
        break;
    case Shape::LeftLine:
        line(0, 0, 0, b, first);
        line(1, 0, 1, b, second);
        break;
    case Shape::RightLine:
        line(r - 1, 0, r - 1, b, first);
        line(r, 0, r, b, second);
        break;
    case Shape::Spacer:
        break;
    }
}

} // namespace ui
