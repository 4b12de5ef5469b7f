#pragma once
// A horizontal strip of a report, printed whole: once per page (page header, column header,
// page footer), once per record (detail), at group changes (group header and footer), or once
// at the end (summary).
//
// Height is in the report's unit; the width is always the report's printable width. Elements
// belong to the band. beforePrint runs each time the band is about to print, after the data
// source moved to the record it prints; it may change elements, or set print to false to skip
// this one print of the band.
//
//     auto& caption = header.add<report::Label>("lbTitulo", 0, 26, 300, 20);
//     caption.setText("Título do Relatório");
//     detail.beforePrint = [](report::Band& band, bool& print) { print = ...; };

#include "report/model/Element.h"

#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace report {

class Report;
class TextElement;

enum class BandKind {
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};
const char* bandKindName(BandKind kind);

// Lines drawn around a band (each printed piece of it, when it breaks across pages).
struct Frame
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    double width = pixelsToMm(1.0); // mm
    QColor color = Qt::black;

    bool any() const { return top || bottom || left || right; }
    static Frame all() { return Frame{true, true, true, true}; }
};

class Band
{
public:
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band();

    BandKind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    Report& report() const { return *m_report; }

    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    // The report's printable width, in the report's unit (whole pixels in pixel reports).
    double width() const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Invalid (the default): transparent.
    QColor background() const { return m_background; }
    void setBackground(const QColor& color) { m_background = color; }
    const Frame& frame() const { return m_frame; }
    void setFrame(const Frame& frame) { m_frame = frame; }

    // Group header: the field whose change of value starts a new group.
    const std::string& groupField() const { return m_groupField; }

    // Adds an element of type T (Label, DataText, Memo, SystemData, Shape, Image, CheckBox).
    // Text elements take the report's font. Names may be empty; Report::element finds the
    // first element of a name.
    template <class T> T& add(std::string name = {})
    {
        static_assert(std::is_base_of_v<Element, T>);
        auto owned = std::make_unique<T>();
        T& element = *owned;
        adopt(std::move(owned), std::move(name));
        return element;
    }
    template <class T>
    T& add(std::string name, double left, double top, double width, double height)
    {
        T& element = add<T>(std::move(name));
        element.setGeometry(left, top, width, height);
        return element;
    }
    // Adds an element 10 pixels to the right of the rightmost element already in the band,
    // or at 1 pixel when the band is empty (distances converted to the report's unit). The
    // rightmost element is the one with the greatest right edge, disabled ones included.
    template <class T>
    T& addAfterLast(std::string name, double width, double height, double top = 0)
    {
        const double left = nextFreeLeft();
        return add<T>(std::move(name), left, top, width, height);
    }
    // The left position addAfterLast would use.
    double nextFreeLeft() const;
    // Greatest right edge of the band's elements; 0 when there are none.
    double rightmostEdge() const;

    // Removes and frees the element; does nothing when it is not in this band.
    void remove(Element& element);

    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }
    Element* find(std::string_view name) const;

    std::function<void(Band& band, bool& print)> beforePrint;

private:
    friend class Report;
    Band(Report& report, BandKind kind, std::string name);
    void adopt(std::unique_ptr<Element> element, std::string name);

    Report* m_report;
    BandKind m_kind;
    std::string m_name;
    double m_height = 0;
    bool m_enabled = true;
    QColor m_background;
    Frame m_frame;
    std::string m_groupField;
    std::vector<std::unique_ptr<Element>> m_elements;
};

} // namespace report
