/*
 * Paints a pixmap as a passive widget: the setters store the new state and request a repaint, and
 * paintEvent draws from that state.
 */
#include "Picture.h"

#include <QPainter>

Picture::Picture(QWidget* parent, std::string name)
    : QWidget(parent),
      Control(this, std::move(name), {"TImage", "TGraphicControl", "TControl", "TComponent"})
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void Picture::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretching fills the whole rectangle without keeping the pixmap's proportions.
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(0, 0, m_picture);
}
