#pragma once
// A toolbar ("TToolBar"): its visible child controls sit left to right in creation order;
// buttons take the toolbar's button height, separators keep their width.

#include "ui/core/Component.h"

#include <QFrame>

namespace ui {

class ToolBar : public QFrame, public Control {
    Q_OBJECT
public:
    ToolBar(QWidget* parent, std::string name);

    int buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int height);
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width) { m_buttonWidth = width; }
    void setColor(const QColor& color);

    void arrangeChildren() override;

private:
    int m_buttonHeight = 26;
    int m_buttonWidth = 70;
};

// A toolbar separator ("TToolButton" with a separator or divider style): a gap of 5 pixels,
// or a divider of 8 with a vertical line in the middle.
class ToolSeparator : public QWidget, public Control {
    Q_OBJECT
public:
    enum class Style { Separator, Divider };
    ToolSeparator(ToolBar* parent, std::string name, Style style = Style::Separator);
    Style style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};

} // namespace ui
