#pragma once
// Internals of the layout stage: text measuring, one band's items, and the page filler.

#include "report/model/Band.h"
#include "report/layout/Document.h"
#include "report/model/Element.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace report {
class Report;
}

namespace report::detail {

// Measures text as the PDF backend draws it: fonts are measured on a 1200 dpi device without
// hinting, so widths scale linearly and a line that fits here fits on paper.
class TextMeasurer
{
public:
    TextMeasurer();

    double lineHeight(const QFont& font);                 // mm
    double width(const QFont& font, const QString& text); // mm
    // Lines of the text broken at words to the width (a longer word breaks anywhere); each
    // '\n' starts a new line, an empty text is one empty line.
    std::vector<QString> wrap(const QFont& font, const QString& text, double widthMm);

    static QFont printFont(const QFont& font); // the font as measured and drawn

private:
    const QFontMetricsF& metrics(const QFont& font);

    QImage m_device;
    QHash<QString, QFontMetricsF> m_metrics;
};

// One print of one band: its items relative to the band's top left corner and its height.
struct BandBlock
{
    const Band* band = nullptr;
    double height = 0; // mm
    std::vector<Item> items;
    // Parallel to items: for texts waiting for the page count, the text with "{count}".
    std::vector<std::string> countPatterns;
};

// Collects the items of one band while its elements build themselves.
class BandBuilder
{
public:
    BandBuilder(const Band& band, TextMeasurer& measurer, double bandWidthMm);

    double mmPerUnit() const { return m_mmPerUnit; }
    double bandWidthMm() const { return m_bandWidthMm; }
    TextMeasurer& measurer() { return m_measurer; }

    // The element's box in millimetres, relative to the band (alignment to the band is the
    // element's own business).
    QRectF rectOf(const Element& element) const;

    void add(Item item, std::string countPattern = {});
    // The element now ends at bottomMm: the band grows to hold it with the space it had
    // below the element at design time.
    void reachDown(const Element& element, double bottomMm);

    BandBlock finish();

private:
    const Band& m_band;
    TextMeasurer& m_measurer;
    double m_mmPerUnit;
    double m_bandWidthMm;
    BandBlock m_block;
};

// Fills pages with the bands of a report over its data source.
class LayoutEngine
{
public:
    explicit LayoutEngine(Report& report);
    Document run();

private:
    std::vector<Band*> bandsOf(BandKind kind) const;
    BandBlock build(Band& band);
    bool runBeforePrint(Band& band);
    void printBand(Band& band);
    void printBands(BandKind kind);
    void place(BandBlock block, bool body);
    void append(const BandBlock& block, double y, double height);
    void startPage();
    void finishPage(bool last);
    void newPage();
    double footerReserve() const;

    Report& m_report;
    Document m_doc;
    TextMeasurer m_measurer;
    PrintContext m_context;
    double m_mmPerUnit;
    double m_bandWidthMm;
    double m_left = 0;    // left margin, mm
    double m_cursor = 0;  // next free y on the page, mm
    double m_bodyTop = 0; // first y below the page's headers
    double m_limit = 0;   // lowest y body bands may reach (above the page footer)
    bool m_pageHasBody = false;
    struct PendingCount
    {
        std::size_t page;
        std::size_t item;
        std::string pattern;
    };
    std::vector<PendingCount> m_pendingCounts;
};

} // namespace report::detail
