#pragma once
// A picture. Stretched, it fills the element's box; otherwise it prints at its natural size
// (96 dpi) from the top left corner, clipped to the box. An empty picture prints nothing and
// leaves the area empty.

#include "report/model/Element.h"

#include <QImage>

namespace report {

class Image : public Element
{
public:
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }
    void clearPicture() { m_picture = QImage(); }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }

private:
    void build(detail::BandBuilder& builder, const PrintContext& context) const override;

    QImage m_picture;
    bool m_stretch = true;
};

} // namespace report
