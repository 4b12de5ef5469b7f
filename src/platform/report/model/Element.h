#pragma once
// Something printed in a band: the base of labels, data texts, memos, system data, shapes,
// images and check boxes.
//
// Geometry is in the report's unit (millimetres or report pixels), relative to the band's top
// left corner. A disabled element is not printed but keeps its place (it still counts as the
// rightmost element of its band). The tag is free for the report's own code.
// Elements belong to their band (Band::add creates them, Band::remove frees them).

#include "report/model/Units.h"

#include <string>

namespace report {

class Band;
class ReportSource;
namespace detail {
class BandBuilder;
class LayoutEngine;
} // namespace detail

// What an element may read while it is laid out.
struct PrintContext
{
    const ReportSource* data = nullptr; // null when the report has no data source
    int pageNumber = 1;
    double printTime = 0; // day count, epoch 1899-12-30 (db::Variant's date-time unit)
};

class Element
{
public:
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const std::string& name() const { return m_name; }
    Band& band() const { return *m_band; }

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double right() const { return m_left + m_width; }
    double bottom() const { return m_top + m_height; }
    void setLeft(double left) { m_left = left; }
    void setTop(double top) { m_top = top; }
    void setWidth(double width) { m_width = width; }
    void setHeight(double height) { m_height = height; }
    void setGeometry(double left, double top, double width, double height);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Placed against the band instead of at left: texts follow their alignment (left edge,
    // centred, right edge); shapes span the whole band width. Follows the band when the page
    // turns to landscape.
    bool alignsToBand() const { return m_alignToBand; }
    void setAlignToBand(bool align) { m_alignToBand = align; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Element() = default;

private:
    friend class Band;
    friend class detail::LayoutEngine;
    // Adds the element's items to the band being laid out.
    virtual void build(detail::BandBuilder& builder, const PrintContext& context) const = 0;

    Band* m_band = nullptr;
    std::string m_name;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_enabled = true;
    bool m_alignToBand = false;
    int m_tag = 0;
};

} // namespace report
