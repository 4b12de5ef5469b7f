#pragma once
// A bevel ("TBevel"): a lowered or raised box, frame or single line (top, bottom, left,
// right) drawn in its rectangle; a spacer draws nothing. Takes no focus.

#include "ui/core/Component.h"

#include <QWidget>

namespace ui {

class Bevel : public QWidget, public Control {
    Q_OBJECT
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
    enum class Style { Lowered, Raised };
    Bevel(QWidget* parent, std::string name, Shape shape = Shape::Box);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    void setBevelStyle(Style style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape;
    Style m_style = Style::Lowered;
};

} // namespace ui
