/*
 * Owns a band's elements and works out where the next one goes. An element enters through adopt,
 * which links it to its band before storing it; insertion order is then the order find searches.
 * Positions and widths stay in the report's unit, read from the report at each call, so they
 * follow later changes to its page setup.
 */
#include "report/model/Band.h"

#include "report/model/Report.h"
#include "report/model/TextElement.h"

#include <QString>

#include <algorithm>

namespace report {

namespace {

constexpr double kGapPixels = 10; // between elements added after the last one
constexpr double kFirstLeftPixels = 1;

} // namespace

const char* bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return "page header";
    case BandKind::ColumnHeader:
        return "column header";
    case BandKind::GroupHeader:
        return "group header";
    case BandKind::Detail:
        return "detail";
    case BandKind::GroupFooter:
        return "group footer";
    case BandKind::Summary:
        return "summary";
    case BandKind::PageFooter:
        return "page footer";
    }
    return "band";
}

Band::Band(Report& report, BandKind kind, std::string name)
    : m_report(&report), m_kind(kind), m_name(std::move(name))
{
}

Band::~Band() = default;

double Band::width() const
{
    return m_report->bandWidth();
}

void Band::adopt(std::unique_ptr<Element> element, std::string name)
{
    element->m_band = this;
    element->m_name = std::move(name);
    // The font is taken once, here: a later Report::setFont leaves elements already added as they
    // are.
    if (auto* text = dynamic_cast<TextElement*>(element.get()))
        text->setFont(m_report->font());
    m_elements.push_back(std::move(element));
}

double Band::rightmostEdge() const
{
    double edge = 0;
    for (const auto& element : m_elements)
        edge = std::max(edge, element->right());
    return edge;
}

double Band::nextFreeLeft() const
{
    // Converts through millimetres. With pixel units the factor is 1, so an element ending at 300
    // puts the next at 310.
    const double perPixel = pixelsToMm(1.0) / m_report->mmPerUnit();
    if (m_elements.empty())
        return kFirstLeftPixels * perPixel;
    return rightmostEdge() + kGapPixels * perPixel;
}

void Band::remove(Element& element)
{
    std::erase_if(m_elements, [&](const auto& owned) { return owned.get() == &element; });
}

Element* Band::find(std::string_view name) const
{
    // Compared as QString so that accented UTF-8 letters also match in either case.
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const auto& element : m_elements)
        if (QString::fromStdString(element->name()).compare(wanted, Qt::CaseInsensitive) == 0)
            return element.get();
    return nullptr;
}

} // namespace report
