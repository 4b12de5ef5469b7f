/*
 * Adds the picture and its stretch flag as one item, leaving scaling to the drawing stage.
 */
#include "report/model/Image.h"

#include "report/layout/Layout_p.h"

namespace report {

void Image::build(detail::BandBuilder& builder, const PrintContext&) const
{
    if (m_picture.isNull())
        return;
    builder.add(ImageItem{builder.rectOf(*this), m_picture, m_stretch});
}

} // namespace report
