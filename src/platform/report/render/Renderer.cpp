/*
 * Draws laid-out documents on any QPainter target, with one path for PDF output and one for
 * printers. Both set a page layout without margins, begin a painter, and call paintPage() for each
 * page they output, asking for a new sheet between pages. paintPage() sends each item to
 * PagePainter, which converts millimetres to device units and draws by item type. A painter that
 * cannot start is reported as a ReportError.
 */
#include "report/render/Renderer.h"

#include "report/layout/Layout_p.h"
#include "report/model/Report.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace report {

namespace {

QPageSize qtPageSize(PageSize size)
{
    return QPageSize(size == PageSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

QPageLayout::Orientation qtOrientation(Orientation orientation)
{
    return orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

int textFlags(Alignment alignment)
{
    // Lines were already broken during layout, so Qt must not break them again. Clipping is left
    // to the caller, which sets its own region when an item asks for it.
    int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    switch (alignment) {
    case Alignment::Left:
        flags |= Qt::AlignLeft;
        break;
    case Alignment::Center:
        flags |= Qt::AlignHCenter;
        break;
    case Alignment::Right:
        flags |= Qt::AlignRight;
        break;
    }
    return flags;
}

// A visitor for std::visit with one overload per item type. The scale is read from the device
// once, at construction, so the resolution must be set before: at 1200 dpi, 25.4 mm become 1200
// units. Pen widths and natural image sizes use the horizontal scale for both directions.
class PagePainter
{
public:
    PagePainter(QPainter& painter)
        : m_painter(painter), m_scaleX(painter.device()->logicalDpiX() / kMmPerInch),
          m_scaleY(painter.device()->logicalDpiY() / kMmPerInch)
    {
    }

    QPointF map(QPointF mm) const { return {mm.x() * m_scaleX, mm.y() * m_scaleY}; }
    QRectF map(const QRectF& mm) const { return {map(mm.topLeft()), map(mm.bottomRight())}; }
    double length(double mm) const { return mm * m_scaleX; }

    void operator()(const TextItem& item)
    {
        if (item.text.empty())
            return;
        m_painter.setFont(detail::TextMeasurer::printFont(item.font));
        m_painter.setPen(item.color);
        const QRectF box = map(item.rect);
        if (item.clip) {
            // Only the width is bounded: a line's box is its font's height, and accents and
            // descenders may reach past it.
            m_painter.save();
            // The region reaches one line height above and below the box: for a box from 10 to 14
            // it runs from 6 to 18. Intersecting keeps any clip already set on the painter in
            // force.
            m_painter.setClipRect(
                QRectF(box.left(), box.top() - box.height(), box.width(), box.height() * 3),
                Qt::IntersectClip);
        }
        m_painter.drawText(box, textFlags(item.alignment), QString::fromStdString(item.text));
        if (item.clip)
            m_painter.restore();
    }

    void operator()(const LineItem& item)
    {
        // A pen never gets thinner than one device unit, so hairlines stay visible. The flat cap
        // ends the line exactly at its end points instead of extending it by half the pen width.
        QPen pen(item.color, std::max(1.0, length(item.width)), Qt::SolidLine, Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.drawLine(map(item.from), map(item.to));
    }

    void operator()(const RectItem& item)
    {
        const QRectF rect = map(item.rect);
        // The fill goes first so that it does not cover the inner half of the outline.
        if (item.fill.isValid())
            m_painter.fillRect(rect, item.fill);
        // Width 0 means no outline here, unlike for a line, where it gives the thinnest pen. Text
        // backgrounds rely on this.
        if (item.penWidth > 0) {
            m_painter.setPen(QPen(item.penColor, std::max(1.0, length(item.penWidth))));
            // drawRect also fills with the current brush, which would paint over the fill above.
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(rect);
        }
    }

    void operator()(const ImageItem& item)
    {
        const QRectF target = map(item.rect);
        // Stretching fills the whole box and does not keep the image's proportions.
        if (item.stretch) {
            m_painter.drawImage(target, item.image);
            return;
        }
        // Image pixels count as report pixels, 96 per inch, whatever resolution the image itself
        // states. A 192 pixel wide image is 50.8 mm wide, so in a 30 mm box the clip shows only
        // its left 30 mm.
        const QSizeF natural(length(pixelsToMm(item.image.width())),
                             length(pixelsToMm(item.image.height())));
        m_painter.save();
        m_painter.setClipRect(target);
        m_painter.drawImage(QRectF(target.topLeft(), natural), item.image);
        m_painter.restore();
    }

    void operator()(const CheckItem& item)
    {
        const QRectF box = map(item.rect);
        const double pen = std::max(1.0, length(pixelsToMm(1.0)));
        m_painter.setPen(QPen(Qt::black, pen));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        if (!item.checked)
            return;
        // The points are fractions of the box, so the tick scales with it: in a 10 x 10 box it
        // runs from (2, 5.5) through (4.2, 7.8) to (8, 2.5).
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
        tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.25);
        m_painter.setPen(QPen(Qt::black, pen * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.drawPath(tick);
    }

private:
    QPainter& m_painter;
    double m_scaleX;
    double m_scaleY;
};

} // namespace

void Renderer::paintPage(QPainter& painter, const Page& page)
{
    // The items change pen, brush and font without resetting them, so the caller's painter state
    // is saved around the whole page.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    PagePainter draw(painter);
    // Items are drawn in list order, so a later one covers an earlier one where they overlap.
    for (const Item& item : page.items)
        std::visit(draw, item);
    painter.restore();
}

namespace {

// Throws `failure` when the writer cannot start.
void writePdfTo(QPdfWriter& writer, const Document& document, const std::string& failure)
{
    // Set before painting begins, because PagePainter derives its scale from the device: 1200 dpi
    // gives about 47.24 units per millimetre.
    writer.setResolution(1200);
    writer.setTitle(QString::fromStdString(document.title));
    writer.setCreator(QStringLiteral("solcompra"));
    // Zero margins put the painter's origin at the corner of the sheet, so item positions need no
    // offset.
    writer.setPageLayout(QPageLayout(qtPageSize(document.pageSize),
                                     qtOrientation(document.orientation), QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(failure);
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        // Beginning the painter already opens the first page, so a new one is requested only from
        // the second on.
        if (i > 0)
            writer.newPage();
        Renderer::paintPage(painter, document.pages[i]);
    }
    painter.end();
}

} // namespace

void Renderer::writePdf(const Document& document, const std::string& path)
{
    QPdfWriter writer(QString::fromStdString(path));
    writePdfTo(writer, document, "Não foi possível gravar o arquivo \"" + path + "\".");
}

void Renderer::writePdf(const Document& document, QIODevice& device)
{
    QPdfWriter writer(&device);
    writePdfTo(writer, document, "Não foi possível gerar o relatório em PDF.");
}

void Renderer::setUpPrinter(QPrinter& printer, PageSize size, Orientation orientation)
{
    printer.setPageLayout(QPageLayout(qtPageSize(size), qtOrientation(orientation),
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // After the layout: setting a page layout turns full-page drawing off again.
    printer.setFullPage(true);
}

void Renderer::print(const Document& document, QPrinter& printer)
{
    if (document.pages.empty())
        return; // a printer would eject a blank sheet
    int from = 1;
    int to = document.pageCount();
    // A fromPage of 0 means that no range was entered, and then the whole document prints. In a
    // document of 5 pages, a range of 3 to 9 is cut to 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError("Não foi possível iniciar a impressão.");
    for (int number = from; number <= to; ++number) {
        if (number > from)
            printer.newPage();
        // Page numbers start at 1, the vector at 0.
        paintPage(painter, document.pages[static_cast<std::size_t>(number - 1)]);
    }
    painter.end();
}

} // namespace report
