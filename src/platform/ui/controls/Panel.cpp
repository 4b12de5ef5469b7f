/*
 * Container that draws its own caption over a QFrame, which supplies the bevel. Caption changes
 * only store the text and request a repaint; paintEvent() does the drawing. The colour lives in
 * the widget's palette, not in a separate field.
 */
#include "ui/controls/Panel.h"

#include <QPainter>

namespace ui {

Panel::Panel(QWidget* parent, std::string name)
    : QFrame(parent),
      Control(this, std::move(name), {"TPanel", "TCustomPanel", "TCustomControl", "TWinControl",
                                      "TControl", "TComponent"})
{
    setBevelOuter(Bevel::Raised);
    resize(185, 41);
}

void Panel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void Panel::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // A child widget does not fill its background by default, so without this the new Window
    // colour would not show.
    setAutoFillBackground(true);
}

QColor Panel::color() const
{
    // Until setColor() is called this is the colour the palette inherits.
    return palette().color(QPalette::Window);
}

void Panel::setBevelOuter(Bevel bevel)
{
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

void Panel::paintEvent(QPaintEvent* event)
{
    // The frame goes first so that the caption lies on top of it.
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // contentsRect() leaves out the frame, so the text is centred inside the bevel. An '&' is
    // drawn as it stands, unlike in Label.
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

bool Panel::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> Panel::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
