/*
 * Lays the visible child controls out in one row, keeping their widths and forcing one common
 * height, and paints the divider line.
 */
#include "ui/controls/ToolBar.h"

#include <QPainter>

namespace ui {

ToolBar::ToolBar(QWidget* parent, std::string name)
    : QFrame(parent),
      Control(this, std::move(name), {"TToolBar", "TToolWindow", "TWinControl", "TControl",
                                      "TComponent"})
{
    resize(parent ? parent->width() : 200, 30);
}

void ToolBar::setButtonHeight(int height)
{
    m_buttonHeight = height;
    arrangeChildren();
}

void ToolBar::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // A child widget does not paint its palette's Window colour unless auto fill is on.
    setAutoFillBackground(true);
}

// Replaces the align-based placement. With no frame, children 70, 8 and 70 wide land at x 0, 70
// and 78.
void ToolBar::arrangeChildren()
{
    int x = contentsRect().left();
    int y = contentsRect().top();
    for (QObject* child : children()) {
        if (!child->isWidgetType() || static_cast<QWidget*>(child)->isHidden())
            continue;
        // Plain Qt widgets keep their place and take no room in the row.
        if (!dynamic_cast<Control*>(child))
            continue;
        auto* w = static_cast<QWidget*>(child);
        w->setGeometry(x, y, w->width(), m_buttonHeight);
        x += w->width();
    }
}

ToolSeparator::ToolSeparator(ToolBar* parent, std::string name, Style style)
    : QWidget(parent),
      Control(this, std::move(name), {"TToolButton", "TGraphicControl", "TControl",
                                      "TComponent"}),
      m_style(style)
{
    setFocusPolicy(Qt::NoFocus);
    resize(style == Style::Divider ? 8 : 5, parent ? parent->buttonHeight() : 26);
}

void ToolSeparator::paintEvent(QPaintEvent*)
{
    if (m_style != Style::Divider)
        return;
    QPainter p(this);
    // For width 8, x is 4: dark line at 3, light line at 4.
    int x = width() / 2;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(x - 1, 2, x - 1, height() - 3);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x, 2, x, height() - 3);
}

} // namespace ui
