#pragma once
// A fixed picture on a form ("TImage"): shows its pixmap, stretched to the control's size
// when stretch is on, otherwise at its natural size from the top left corner. Parts of the
// pixmap with alpha let what lies below show through (the classic "Transparent"). Takes no
// focus and no clicks.

#include "ui/core/Component.h"

#include <QPixmap>
#include <QWidget>

class Picture : public QWidget, public ui::Control
{
    Q_OBJECT
public:
    Picture(QWidget* parent, std::string name);

    const QPixmap& picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
};
