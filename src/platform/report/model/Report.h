#pragma once
// A banded report: page setup, bands of elements, a data source, and the print run.
//
// Printing has two stages. layout() runs the report's and the bands' before-print events,
// walks the data source and returns a Document (pages of positioned text, lines, rectangles,
// pictures and check boxes, in millimetres). Renderer draws a Document on a QPainter: to a PDF
// file, to a printer or into the preview. print() does both for the chosen device.
//
//     report::Report rel;
//     rel.setUnit(report::Unit::Millimetre);
//     rel.setMargins({6.35, 6.35, 6.35, 19.05});
//     auto& header = rel.addBand(report::BandKind::PageHeader, "Cabecalho");
//     header.setHeight(38.1);
//     ...
//     rel.setDataSource(&rows);
//     rel.setDevice(report::Report::Device::Pdf);
//     rel.setOutputFile("/tmp/Relatorio.pdf");
//     rel.print();
//
// Order of a run: the data source goes to its first record, the report's beforePrint runs
// (once per run), then pages fill: page header (every page; on the first when
// pageHeaderOnFirstPage), column header (every page), for each record the group headers whose
// field changed and the detail bands, group footers when a group ends, the summary after the
// last record, and the page footer at the bottom of every page (on the last when
// pageFooterOnLastPage). A report without a data source prints its detail bands once; one
// with an empty source prints none (and no page at all unless printIfEmpty).
// A body band (detail, group, summary) that does not fit in what is left of a page moves to
// the next page; one taller than a whole page breaks between its lines.
//
// Needs a QGuiApplication (fonts); GUI thread only. Exceptions from events and from the data
// source propagate out of layout() and print().

#include "report/model/Band.h"
#include "report/layout/Document.h"

#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;

namespace report {

class ReportSource;

class ReportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Report
{
public:
    enum class Device { Printer, Pdf, Screen };

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Document title: the PDF's title and the preview window's caption.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    PageSize pageSize() const { return m_pageSize; }
    void setPageSize(PageSize size) { m_pageSize = size; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }
    const Margins& margins() const { return m_margins; } // mm
    void setMargins(const Margins& margins) { m_margins = margins; }
    Unit unit() const { return m_unit; }
    void setUnit(Unit unit) { m_unit = unit; }
    double mmPerUnit() const { return unitToMm(m_unit); }

    QSizeF pageSizeMm() const { return report::pageSizeMm(m_pageSize, m_orientation); }
    double printableWidthMm() const;
    // Printable width in the report's unit; whole pixels (rounded down) in pixel reports, so
    // an A4 portrait page with 10 mm margins is 718 pixels wide, landscape 1046.
    double bandWidth() const;

    // Font of new text elements; Arial 10 pt by default.
    const QFont& font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // Bands print in the order they were added, within their kind.
    Band& addBand(BandKind kind, std::string name = {}); // not for group bands: use addGroup
    struct Group
    {
        Band& header;
        Band& footer;
    };
    // Groups nest in the order they are added (the first is the outermost).
    Group addGroup(std::string field, std::string headerName = {}, std::string footerName = {});
    const std::vector<std::unique_ptr<Band>>& bands() const { return m_bands; }
    Band* band(std::string_view name) const;
    Band* firstBand(BandKind kind) const;

    // First element of that name in any band; nullptr when none.
    Element* findElement(std::string_view name) const;
    // Throws std::out_of_range when there is no element of that name and type.
    template <class T> T& element(std::string_view name) const
    {
        if (auto* typed = dynamic_cast<T*>(findElement(name)))
            return *typed;
        throw std::out_of_range("Report element '" + std::string(name) + "' not found");
    }

    // Not owned; must outlive the print run.
    ReportSource* dataSource() const { return m_data; }
    void setDataSource(ReportSource* data) { m_data = data; }

    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool print) { m_printIfEmpty = print; }
    bool pageHeaderOnFirstPage() const { return m_headerOnFirstPage; }
    void setPageHeaderOnFirstPage(bool print) { m_headerOnFirstPage = print; }
    bool pageFooterOnLastPage() const { return m_footerOnLastPage; }
    void setPageFooterOnLastPage(bool print) { m_footerOnLastPage = print; }

    // The time system data prints (day count, epoch 1899-12-30); the clock when not set.
    void setPrintTime(double days) { m_printTime = days; }
    void clearPrintTime() { m_printTime.reset(); }
    const std::optional<double>& printTime() const { return m_printTime; }

    std::function<void(Report& report)> beforePrint;

    // Stage 1: lays the report out into pages.
    Document layout();

    // Stage 2, by device. Pdf writes outputFile() without any dialog. Printer shows the print
    // dialog first when showPrintDialog() (through report::Interaction), then prints. Screen
    // opens the preview. Returns false when the user cancelled the print dialog.
    Device device() const { return m_device; }
    void setDevice(Device device) { m_device = device; }
    const std::string& outputFile() const { return m_outputFile; }
    void setOutputFile(std::string path) { m_outputFile = std::move(path); }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    bool print();

    // Throws ReportError when the file cannot be written.
    void printToPdf(const std::string& path);
    bool printToPrinter(bool showDialog = true);
    void preview();

private:
    std::string m_title;
    PageSize m_pageSize = PageSize::A4;
    Orientation m_orientation = Orientation::Portrait;
    Margins m_margins;
    Unit m_unit = Unit::Millimetre;
    QFont m_font;
    std::vector<std::unique_ptr<Band>> m_bands;
    ReportSource* m_data = nullptr;
    bool m_printIfEmpty = true;
    bool m_headerOnFirstPage = true;
    bool m_footerOnLastPage = true;
    std::optional<double> m_printTime;
    Device m_device = Device::Screen;
    std::string m_outputFile;
    bool m_showPrintDialog = true;
};

} // namespace report
