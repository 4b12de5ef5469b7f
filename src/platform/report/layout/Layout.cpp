/*
 * Turns a report's bands and data into pages of positioned items. LayoutEngine::run() walks the
 * records and sends bands through printBand(): build() lets the elements fill a block with
 * coordinates relative to the band, place() finds room for it, and append() shifts it to page
 * coordinates. Page footers are instead set against the bottom margin by finishPage(). m_cursor,
 * m_limit and m_bodyTop describe the room on the current page and are set by startPage(), so a
 * page must be started before a band is placed. The page total is known only after the walk, so
 * texts that need it wait in m_pendingCounts.
 */
#include "report/layout/Layout_p.h"

#include "report/data/ReportSource.h"
#include "report/model/Report.h"

#include "db/Variant.h"

#include <QDateTime>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report::detail {

namespace {

constexpr double kMeasureDpi = 1200.0;
// Tolerance for fit tests, so that rounding in sums of millimetres does not push a band that fits
// exactly to the next page.
constexpr double kEpsilon = 1e-6; // mm

double toMm(double devicePixels)
{
    return devicePixels * kMmPerInch / kMeasureDpi;
}
double toDevice(double mm)
{
    return mm * kMeasureDpi / kMmPerInch;
}

bool isBody(BandKind kind)
{
    return kind == BandKind::Detail || kind == BandKind::GroupHeader ||
           kind == BandKind::GroupFooter || kind == BandKind::Summary;
}

// Date and time come from one reading of the clock, so midnight cannot fall between them. The sum
// is one date-time number, with milliseconds dropped.
double currentTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return db::encodeDate(d.year(), d.month(), d.day()) +
           db::encodeTime(t.hour(), t.minute(), t.second());
}

} // namespace

// ---- TextMeasurer -------------------------------------------------------------------------

TextMeasurer::TextMeasurer() : m_device(1, 1, QImage::Format_ARGB32)
{
    // The 1x1 image is never drawn on; it only gives fonts a resolution to be measured at. Dots
    // per metre are whole numbers, so 1200 dpi becomes 47244.
    const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

// Without hinting, glyph advances are not fitted to a pixel grid, so widths measured here scale to
// other resolutions. metrics() and wrap() must both use this font, or their widths would disagree.
QFont TextMeasurer::printFont(const QFont& font)
{
    QFont f = font;
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Metrics are cached under the key of the font as passed in, before the hinting change, so each
// distinct font is set up once.
const QFontMetricsF& TextMeasurer::metrics(const QFont& font)
{
    const QString key = font.key();
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, QFontMetricsF(printFont(font), &m_device));
    return it.value();
}

double TextMeasurer::lineHeight(const QFont& font)
{
    return toMm(metrics(font).lineSpacing());
}

double TextMeasurer::width(const QFont& font, const QString& text)
{
    return toMm(metrics(font).horizontalAdvance(text));
}

// Breaks text at its line feeds first, then wraps each paragraph to the width. Empty text gives
// one empty line, and "a\r\nb" gives two lines because carriage returns are removed before the
// split.
std::vector<QString> TextMeasurer::wrap(const QFont& font, const QString& text, double widthMm)
{
    std::vector<QString> lines;
    const double limit = toDevice(widthMm);
    const QFontMetricsF& fm = metrics(font);
    QString normalized = text;
    normalized.remove(QLatin1Char('\r'));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        // A paragraph that fits skips the layout and keeps its trailing spaces, unlike the wrapped
        // pieces below.
        if (fm.horizontalAdvance(paragraph) <= limit) {
            lines.push_back(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, printFont(font), &m_device);
        QTextOption option;
        // A word wider than the whole line is broken inside instead of running past the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read, since it decides
            // how much text the line takes.
            line.setLineWidth(limit);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // The space at a break belongs to the line before it; dropping it keeps it out of the
            // printed piece.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.push_back(piece);
        }
        layout.endLayout();
    }
    return lines;
}

// ---- BandBuilder --------------------------------------------------------------------------

BandBuilder::BandBuilder(const Band& band, TextMeasurer& measurer, double bandWidthMm)
    : m_band(band), m_measurer(measurer), m_mmPerUnit(band.report().mmPerUnit()),
      m_bandWidthMm(bandWidthMm)
{
    m_block.band = &band;
    // The design height is the starting point; reachDown() can only raise it.
    m_block.height = band.height() * m_mmPerUnit;
}

QRectF BandBuilder::rectOf(const Element& element) const
{
    return {element.left() * m_mmPerUnit, element.top() * m_mmPerUnit,
            element.width() * m_mmPerUnit, element.height() * m_mmPerUnit};
}

// The two vectors stay parallel: items[i] belongs to countPatterns[i], and an empty pattern means
// no page total to fill in. A non-empty pattern must come with a TextItem, because run() fetches
// the item as one and std::get throws otherwise.
void BandBuilder::add(Item item, std::string countPattern)
{
    m_block.items.push_back(std::move(item));
    m_block.countPatterns.push_back(std::move(countPattern));
}

// Grows the band so that the gap designed below the element survives. In a 20 mm band, an element
// ending at 15 leaves 5 mm; if its content reaches 30, the band becomes 35 mm high. An element
// designed past the band's bottom counts as having no gap.
void BandBuilder::reachDown(const Element& element, double bottomMm)
{
    const double designBand = m_band.height() * m_mmPerUnit;
    const double spaceBelow = std::max(0.0, designBand - element.bottom() * m_mmPerUnit);
    m_block.height = std::max(m_block.height, bottomMm + spaceBelow);
}

// Moves the block out, so the builder is not to be used afterwards.
BandBlock BandBuilder::finish()
{
    return std::move(m_block);
}

// ---- LayoutEngine -------------------------------------------------------------------------

LayoutEngine::LayoutEngine(Report& report)
    : m_report(report), m_mmPerUnit(report.mmPerUnit()),
      m_bandWidthMm(report.bandWidth() * report.mmPerUnit())
{
}

std::vector<Band*> LayoutEngine::bandsOf(BandKind kind) const
{
    std::vector<Band*> out;
    for (const auto& band : m_report.bands())
        if (band->kind() == kind && band->isEnabled())
            out.push_back(band.get());
    return out;
}

// Elements read m_context as it is now, so the data source must already stand on the record to
// print.
BandBlock LayoutEngine::build(Band& band)
{
    BandBuilder builder(band, m_measurer, m_bandWidthMm);
    for (const auto& element : band.elements())
        if (element->isEnabled())
            element->build(builder, m_context);
    return builder.finish();
}

bool LayoutEngine::runBeforePrint(Band& band)
{
    bool print = true;
    if (band.beforePrint)
        band.beforePrint(band, print);
    return print;
}

void LayoutEngine::printBand(Band& band)
{
    // A disabled band does not run its handler. The handler comes before build(), so what it
    // changes in the band's elements shows in this printing. It runs once per band, even when the
    // block is later split over pages.
    if (!band.isEnabled() || !runBeforePrint(band))
        return;
    place(build(band), isBody(band.kind()));
}

void LayoutEngine::printBands(BandKind kind)
{
    for (Band* band : bandsOf(kind))
        printBand(*band);
}

// Uses design heights of the enabled footers, as the page's limit is needed before any footer is
// built.
double LayoutEngine::footerReserve() const
{
    double reserve = 0;
    for (Band* band : bandsOf(BandKind::PageFooter))
        reserve += band->height() * m_mmPerUnit;
    return reserve;
}

void LayoutEngine::append(const BandBlock& block, double y, double height)
{
    Page& page = m_doc.pages.back();
    const Band& band = *block.band;
    const QRectF area(m_left, y, m_bandWidthMm, height);
    // Background first, items next, frame last: later items are drawn over earlier ones.
    if (band.background().isValid())
        page.items.push_back(RectItem{area, band.background(), 0, Qt::black});
    for (std::size_t i = 0; i < block.items.size(); ++i) {
        Item item = block.items[i];
        translateItem(item, m_left, y);
        // The index is taken just before the item is added, so it names this item even after the
        // background. Pages and items are only appended during the run, which keeps these indexes
        // valid.
        if (!block.countPatterns[i].empty())
            m_pendingCounts.push_back(
                {m_doc.pages.size() - 1, page.items.size(), block.countPatterns[i]});
        page.items.push_back(std::move(item));
    }
    const Frame& frame = band.frame();
    auto edge = [&](bool on, QPointF from, QPointF to) {
        if (on)
            page.items.push_back(LineItem{from, to, frame.width, frame.color});
    };
    edge(frame.top, area.topLeft(), area.topRight());
    edge(frame.bottom, area.bottomLeft(), area.bottomRight());
    edge(frame.left, area.topLeft(), area.bottomLeft());
    edge(frame.right, area.topRight(), area.bottomRight());
}

namespace {

// Splits a block at height `available`: items that end above it stay, the rest moves to a
// new block starting with the topmost of them. With `force`, the topmost items stay even
// when they do not fit, so a piece taller than a whole page still makes progress.
std::pair<BandBlock, BandBlock> split(BandBlock block, double available, bool force)
{
    BandBlock first{block.band, available, {}, {}};
    BandBlock rest{block.band, 0, {}, {}};
    double forcedTop = 0;
    // Only the topmost items are forced to stay; lower ones still move on if they do not fit.
    if (force && !block.items.empty()) {
        forcedTop = itemRect(block.items.front()).top();
        for (const Item& item : block.items)
            forcedTop = std::min(forcedTop, itemRect(item).top());
    }
    // Both parts keep the original item order, and each pattern travels with its item.
    for (std::size_t i = 0; i < block.items.size(); ++i) {
        const QRectF r = itemRect(block.items[i]);
        const bool stays =
            r.bottom() <= available + kEpsilon || (force && r.top() <= forcedTop + kEpsilon);
        BandBlock& target = stays ? first : rest;
        target.items.push_back(std::move(block.items[i]));
        target.countPatterns.push_back(std::move(block.countPatterns[i]));
    }
    if (rest.items.empty())
        return {std::move(first), std::move(rest)};
    // The rest is shifted up to start at its topmost item. If a 130 mm block has items left over
    // from 60 mm down, they move up by 60 and the rest is 70 mm high, including the space below
    // them.
    double cut = itemRect(rest.items.front()).top();
    for (const Item& item : rest.items)
        cut = std::min(cut, itemRect(item).top());
    for (Item& item : rest.items)
        translateItem(item, 0, -cut);
    rest.height = std::max(0.0, block.height - cut);
    // Forced items may end below the available height, so the piece is extended to its lowest
    // item.
    if (force) {
        double bottom = available;
        for (const Item& item : first.items)
            bottom = std::max(bottom, itemRect(item).bottom());
        first.height = bottom;
    }
    return {std::move(first), std::move(rest)};
}

} // namespace

void LayoutEngine::place(BandBlock block, bool body)
{
    // Headers are placed by startPage() itself, so they must not break the page: that would start
    // another page from within this one.
    if (!body) {
        append(block, m_cursor, block.height);
        m_cursor += block.height;
        return;
    }
    for (;;) {
        const double free = m_limit - m_cursor;
        if (block.height <= free + kEpsilon) {
            append(block, m_cursor, block.height);
            m_cursor += block.height;
            m_pageHasBody = true;
            return;
        }
        const double wholePage = m_limit - m_bodyTop;
        // A band that fits a whole page is moved there rather than split. With 240 mm of body and
        // 30 mm free, a 50 mm block moves, while a 300 mm block goes on to be split. Without body
        // content yet a new page would offer no more room, so m_pageHasBody also stops endless
        // page breaks.
        if (m_pageHasBody && block.height <= wholePage + kEpsilon) {
            newPage();
            continue;
        }
        // Splitting here is useful only if some item ends within the free space; otherwise the
        // block first gets a fresh page. On a page still without body, the split is forced so that
        // each pass places something.
        const bool anythingFits =
            std::any_of(block.items.begin(), block.items.end(), [&](const Item& item) {
                return itemRect(item).bottom() <= free + kEpsilon;
            });
        if (!anythingFits && m_pageHasBody) {
            newPage();
            continue;
        }
        auto [first, rest] = split(std::move(block), std::max(0.0, free), !anythingFits);
        if (rest.items.empty()) {
            // Everything fits but the band's empty space below: the page ends with it.
            const double height = std::min(first.height, std::max(0.0, free));
            append(first, m_cursor, std::max(height, 0.0));
            m_cursor += height;
            m_pageHasBody = true;
            return;
        }
        append(first, m_cursor, first.height);
        m_cursor += first.height;
        m_pageHasBody = true;
        block = std::move(rest);
        newPage();
    }
}

void LayoutEngine::startPage()
{
    Page page;
    page.number = static_cast<int>(m_doc.pages.size()) + 1;
    page.size = m_report.pageSizeMm();
    // The page must be in the document before the headers print, because append() writes to the
    // last page.
    m_doc.pages.push_back(std::move(page));
    m_context.pageNumber = m_doc.pages.back().number;
    const Margins& margins = m_report.margins();
    m_left = margins.left;
    m_cursor = margins.top;
    m_pageHasBody = false;
    m_limit = m_report.pageSizeMm().height() - margins.bottom - footerReserve();
    if (m_context.pageNumber > 1 || m_report.pageHeaderOnFirstPage())
        printBands(BandKind::PageHeader);
    printBands(BandKind::ColumnHeader);
    // Taken after the headers, so that place() knows how much height a fresh page gives to body
    // bands.
    m_bodyTop = m_cursor;
}

void LayoutEngine::finishPage(bool last)
{
    // Leaving out the last footer does not give its space to the body: the limit was set when the
    // page started, before it was known to be the last.
    if (last && !m_report.pageFooterOnLastPage())
        return;
    std::vector<BandBlock> footers;
    double total = 0;
    // Footers are built first and placed afterwards, because the start position depends on their
    // total real height. Those refused by their handler take no space, so the others still end at
    // the bottom margin.
    for (Band* band : bandsOf(BandKind::PageFooter)) {
        if (!runBeforePrint(*band))
            continue;
        footers.push_back(build(*band));
        total += footers.back().height;
    }
    double y = m_report.pageSizeMm().height() - m_report.margins().bottom - total;
    for (const BandBlock& footer : footers) {
        append(footer, y, footer.height);
        y += footer.height;
    }
}

void LayoutEngine::newPage()
{
    finishPage(false);
    startPage();
}

Document LayoutEngine::run()
{
    m_doc.title = m_report.title();
    m_doc.pageSize = m_report.pageSize();
    m_doc.orientation = m_report.orientation();
    // Read once, so every page shows the same print time even in a long run.
    m_context.printTime = m_report.printTime().value_or(currentTime());
    m_context.pageNumber = 1;

    ReportSource* data = m_report.dataSource();
    m_context.data = data;
    struct RunGuard
    {
        ReportSource* data;
        ~RunGuard()
        {
            if (data)
                data->endRun();
        }
    } guard{data};
    // The guard already exists here, so endRun() also follows when beginRun(), first() or a
    // handler throws. On a normal return it runs after the layout is finished.
    if (data) {
        data->beginRun();
        data->first();
    }
    // The report's handler runs with the source already on its first record.
    if (m_report.beforePrint)
        m_report.beforePrint(m_report);
    const bool empty = data && data->isEmpty();
    // Without printIfEmpty the result is a document with no pages. With it, page headers, column
    // headers and summary still print, but no group or detail bands.
    if (empty && !m_report.printIfEmpty())
        return std::move(m_doc);

    startPage();
    if (!data) {
        // A report without a data source prints its detail bands once.
        printBands(BandKind::Detail);
    } else if (!empty) {
        // Footers pair with headers by position (addGroup adds both).
        std::vector<Band*> footers;
        // Disabled bands are collected too, because leaving them out as bandsOf() does would shift
        // the pairing by position. printBand() skips them later.
        for (const auto& band : m_report.bands())
            if (band->kind() == BandKind::GroupFooter)
                footers.push_back(band.get());
        std::vector<Band*> allHeaders;
        for (const auto& band : m_report.bands())
            if (band->kind() == BandKind::GroupHeader)
                allHeaders.push_back(band.get());
        auto printFooters = [&](std::size_t fromLevel) {
            // Inner groups close before outer ones. Counting down with level-- in the condition
            // avoids going below zero with an unsigned index.
            for (std::size_t level = allHeaders.size(); level-- > fromLevel;)
                if (level < footers.size())
                    printBand(*footers[level]);
        };
        std::vector<db::Variant> keys(allHeaders.size());
        bool firstRecord = true;
        for (; !data->eof(); data->next()) {
            std::size_t changed = allHeaders.size();
            std::vector<db::Variant> current(allHeaders.size());
            for (std::size_t level = 0; level < allHeaders.size(); ++level) {
                current[level] = data->value(allHeaders[level]->groupField());
                // Keeps the outermost level that changed; the first record opens every level. If
                // the keys go from (A, 1) to (B, 1), changed is 0, so the inner group restarts too
                // although its own key is the same.
                if (changed == allHeaders.size() && (firstRecord || current[level] != keys[level]))
                    changed = level;
            }
            if (!firstRecord && changed < allHeaders.size()) {
                // The footers belong to the group that just ended: print them on its last record.
                data->prior();
                printFooters(changed);
                // Back to the record that opens the new group, before its headers and details are
                // printed.
                data->next();
            }
            for (std::size_t level = changed; level < allHeaders.size(); ++level)
                printBand(*allHeaders[level]);
            keys = std::move(current);
            firstRecord = false;
            printBands(BandKind::Detail);
        }
        // At eof the last record is still current, so the remaining footers need no step back.
        printFooters(0);
    }
    printBands(BandKind::Summary);
    finishPage(true);

    const std::string count = std::to_string(m_doc.pages.size());
    for (const PendingCount& pending : m_pendingCounts) {
        auto& text = std::get<TextItem>(m_doc.pages[pending.page].items[pending.item]);
        std::string value = pending.pattern;
        // The search resumes after the inserted number, and 7 is the length of "{count}". With 12
        // pages, "1/{count}" becomes "1/12". The pages were laid out before this, so the new text
        // moves nothing.
        for (std::size_t at = value.find("{count}"); at != std::string::npos;
             at = value.find("{count}", at + count.size()))
            value.replace(at, 7, count);
        text.text = std::move(value);
    }
    // The document is moved out, so an engine serves a single run.
    return std::move(m_doc);
}

} // namespace report::detail
