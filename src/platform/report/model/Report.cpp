/*
 * Holds the page setup and owns the bands, then drives a run: each output route calls layout()
 * afresh and hands the resulting document to the renderer or the preview. Since every route lays
 * out again, the before-print events and the walk through the data source are repeated for each
 * output. Lookups by name ignore case and return the first match in the order the bands were
 * added.
 */
#include "report/model/Report.h"

#include "report/render/Interaction.h"
#include "report/layout/Layout_p.h"
#include "report/render/PreviewDialog.h"
#include "report/render/Renderer.h"

#include <QPrinter>
#include <QString>

#include <cmath>

namespace report {

Report::Report() : m_font(QStringLiteral("Arial"))
{
    m_font.setPointSizeF(10);
}

Report::~Report() = default;

double Report::printableWidthMm() const
{
    return pageSizeMm().width() - m_margins.left - m_margins.right;
}

// Computed at each call, so changing the page size, orientation, margins or unit changes every
// band's width at once. With 10 mm margins, A4 portrait leaves 190 mm, about 718.1 pixels, which
// gives 718.
double Report::bandWidth() const
{
    const double width = printableWidthMm() / mmPerUnit();
    // Pixel reports measure in whole pixels; the epsilon keeps 718.0000001 from becoming 717.
    return m_unit == Unit::Pixel ? std::floor(width + 1e-6) : width;
}

Band& Report::addBand(BandKind kind, std::string name)
{
    // A group needs its header and footer as a pair, with the field stored on the header, so
    // single group bands are refused.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        throw std::invalid_argument("Group bands are added with Report::addGroup");
    m_bands.push_back(std::unique_ptr<Band>(new Band(*this, kind, std::move(name))));
    return *m_bands.back();
}

Report::Group Report::addGroup(std::string field, std::string headerName, std::string footerName)
{
    m_bands.push_back(
        std::unique_ptr<Band>(new Band(*this, BandKind::GroupHeader, std::move(headerName))));
    // This reference survives the next push_back: the vector may move its pointers, but the band
    // itself stays where it is on the heap.
    Band& header = *m_bands.back();
    header.m_groupField = std::move(field);
    m_bands.push_back(
        std::unique_ptr<Band>(new Band(*this, BandKind::GroupFooter, std::move(footerName))));
    return {header, *m_bands.back()};
}

Band* Report::band(std::string_view name) const
{
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const auto& band : m_bands)
        if (QString::fromStdString(band->name()).compare(wanted, Qt::CaseInsensitive) == 0)
            return band.get();
    return nullptr;
}

Band* Report::firstBand(BandKind kind) const
{
    for (const auto& band : m_bands)
        if (band->kind() == kind)
            return band.get();
    return nullptr;
}

Element* Report::findElement(std::string_view name) const
{
    for (const auto& band : m_bands)
        if (Element* element = band->find(name))
            return element;
    return nullptr;
}

Document Report::layout()
{
    return detail::LayoutEngine(*this).run();
}

bool Report::print()
{
    switch (m_device) {
    case Device::Pdf:
        printToPdf(m_outputFile);
        return true;
    case Device::Printer:
        return printToPrinter(m_showPrintDialog);
    case Device::Screen:
        preview();
        return true;
    }
    return false;
}

void Report::printToPdf(const std::string& path)
{
    // Checked before layout(), so a missing path fails without running any event.
    if (path.empty())
        throw ReportError("Nenhum arquivo informado para o relatório em PDF.");
    Renderer::writePdf(layout(), path);
}

bool Report::printToPrinter(bool showDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is shown, so that it starts from the report's own page setup.
    Renderer::setUpPrinter(printer, m_pageSize, m_orientation);
    printer.setDocName(QString::fromStdString(m_title));
    // The dialog comes before the run, so the report's events see the user's choice made.
    if (showDialog && !interaction().choosePrinter(printer, 0))
        return false;
    Renderer::print(layout(), printer);
    return true;
}

void Report::preview()
{
    // The layout is complete before the window is shown; an exception from an event leaves here
    // with no preview opened.
    PreviewDialog dialog(layout());
    interaction().showPreview(dialog);
}

} // namespace report
