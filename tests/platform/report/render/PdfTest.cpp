// End to end: reports written as PDF files, printed through the print dialog hook, and shown
// in the preview, read back with poppler's tools.

#include "ReportTestSupport.h"

#include "TempDir.h"

#include "report/model/DataText.h"
#include "report/render/Interaction.h"
#include "report/model/Label.h"
#include "report/model/Memo.h"
#include "report/data/MemoryDataSource.h"
#include "report/render/PreviewDialog.h"
#include "report/render/Renderer.h"
#include "report/model/Report.h"
#include "report/model/Shape.h"
#include "report/model/SystemData.h"

#include <gtest/gtest.h>

#include <QPrintPreviewWidget>
#include <QPrinter>

#include <filesystem>

using namespace report;
using reporttest::pdfInfo;
using reporttest::pdfPageText;
using reporttest::squeeze;

namespace {

// Sends one item listing down the three output routes (file, printer, preview) and checks the
// resulting PDF files by page count, size and extracted text. The Interaction hooks take the place
// of the dialogs: a test fills them in, installs them with ScopedInteraction and then starts the
// output, which calls them in the middle of the run. Printer tests turn the QPrinter they are
// handed into a PDF writer, so no real printer is needed. Text is searched for or compared after
// squeezing, because the extracted spacing depends on the page layout.
constexpr double kA4WidthPt = 595.28;
// A4 in points of 1/72 inch: 210 / 25.4 x 72 = 595.28 and 297 / 25.4 x 72 = 841.89. The
// comparisons allow half a point.
constexpr double kA4HeightPt = 841.89;

// A listing of `rows` items, 29 per A4 page, with "Página n de m" in the footer.
class PdfTest : public ::testing::Test
{
protected:
    // The 29 rows per page follow from these heights: the body runs from 10 + 30 = 40 to 297 - 10
    // - 12 = 275, and 235 / 8 is 29.4. Page counts in the tests depend on it. The detail is the
    // second band added, and one test reaches it by that index.
    void SetUp() override
    {
        rep.setTitle("Relação de Itens");
        rep.setMargins({10, 10, 10, 10});
        auto& header = rep.addBand(BandKind::PageHeader);
        header.setHeight(30);
        auto& title = header.add<Label>("lbTitulo", 0, 5, 190, 10);
        title.setText("Relação de Itens");
        title.setFont("Arial", 14, true);
        title.setAlignment(Alignment::Right);
        header.add<Shape>("linha", 0, 18, 190, 1).setAlignToBand(true);
        auto& detail = rep.addBand(BandKind::Detail);
        detail.setHeight(8);
        detail.add<DataText>("dtCodigo", 0, 1, 20, 6).setField("CODIGO");
        detail.add<DataText>("dtNome", 25, 1, 80, 6).setField("NOME");
        auto& valor = detail.add<DataText>("dtValor", 110, 1, 40, 6);
        valor.setField("VALOR");
        valor.setDisplayFormat("###,##0.00");
        valor.setAlignment(Alignment::Right);
        auto& footer = rep.addBand(BandKind::PageFooter);
        footer.setHeight(12);
        footer.add<Label>("lbProduto", 0, 4, 80, 6).setText("Korta - Sistemas Corporativos");
        auto& page = footer.add<SystemData>("sdPagina", 130, 4, 60, 6);
        page.setKind(SystemData::Kind::PageOfCount);
        page.setPrefix("Página ");
        page.setAlignment(Alignment::Right);
        rep.setDataSource(&rows);
    }

    // The value is 1000.5 times the row number, so row 12 holds 12006 and prints as 12.006,00,
    // which shows both the grouping and the padded decimals.
    void addRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            rows.addRow({i, "Parafuso sextavado " + std::to_string(i), 1000.5 * i});
    }

    testsupport::TempDir dir;
    Report rep;
    MemoryDataSource rows{{"CODIGO", "NOME", "VALOR"}};
};

// 40 rows give 29 + 11. Row 30 must be missing from page 1 as well as present on page 2, or a
// repeated row would go unnoticed.
TEST_F(PdfTest, WritesPagesOfTheRightSizeWithTheirOwnText)
{
    addRows(40);
    const std::string path = dir.file("itens.pdf");
    rep.setDevice(Report::Device::Pdf);
    rep.setOutputFile(path);
    ASSERT_TRUE(rep.print());

    const auto info = pdfInfo(path);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.widthPt, kA4WidthPt, 0.5);
    EXPECT_NEAR(info.heightPt, kA4HeightPt, 0.5);

    const std::string page1 = pdfPageText(path, 1);
    const std::string page2 = pdfPageText(path, 2);
    EXPECT_NE(page1.find("Relação de Itens"), std::string::npos) << page1;
    EXPECT_NE(page1.find("Página 1 de 2"), std::string::npos) << page1;
    EXPECT_NE(page2.find("Página 2 de 2"), std::string::npos) << page2;
    EXPECT_NE(page1.find("Parafuso sextavado 29"), std::string::npos);
    EXPECT_EQ(page1.find("Parafuso sextavado 30"), std::string::npos);
    EXPECT_NE(page2.find("Parafuso sextavado 30"), std::string::npos);
    // The value column: Brazilian separators, right-aligned on one line with its row.
    EXPECT_NE(squeeze(page1).find("12 Parafuso sextavado 12 12.006,00"), std::string::npos)
        << page1;
    EXPECT_NE(page2.find("Korta - Sistemas Corporativos"), std::string::npos);
}

// The title asks for Arial, and the file must contain the substitute font. The name is searched
// for within the output because an embedded subset carries a prefix before the font name.
TEST_F(PdfTest, ArialPrintsInLiberationSans)
{
    addRows(1);
    const std::string path = dir.file("fontes.pdf");
    rep.printToPdf(path);
    EXPECT_NE(reporttest::pdfFonts(path).find("LiberationSans"), std::string::npos);
}

TEST_F(PdfTest, LetterLandscapePageSize)
{
    addRows(3);
    rep.setPageSize(PageSize::Letter);
    rep.setOrientation(Orientation::Landscape);
    const std::string path = dir.file("carta.pdf");
    rep.printToPdf(path);
    const auto info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // Letter is 8.5 x 11 inches; turned, it is 11 x 72 = 792 by 8.5 x 72 = 612 points.
    EXPECT_NEAR(info.widthPt, 792, 0.5);
    EXPECT_NEAR(info.heightPt, 612, 0.5);
    EXPECT_NE(pdfPageText(path, 1).find("Parafuso sextavado 3"), std::string::npos);
}

// Numbered words make a loss, a repeat or a wrong order at a line or page break visible. The
// source keeps the three columns that the fixture's detail needs and adds OBS.
TEST_F(PdfTest, LongMemoReadsInFullAcrossLinesAndPages)
{
    std::string text;
    for (int i = 1; i <= 400; ++i)
        text += "palavra" + std::to_string(i) + " ";
    // Drops the space after the last word, so the text can be compared directly with the words
    // collected below, which lose theirs in the same way.
    text.pop_back();
    MemoryDataSource data({"CODIGO", "NOME", "VALOR", "OBS"});
    data.addRow({1, "Com observação", 1.0, text});
    rep.setDataSource(&data);
    rep.bands()[1]->add<Memo>("mmObs", 25, 7, 120, 5).setField("OBS");

    const std::string path = dir.file("memo.pdf");
    rep.printToPdf(path);
    const auto info = pdfInfo(path);
    ASSERT_GE(info.pages, 2);
    std::string all;
    for (int page = 1; page <= info.pages; ++page)
        all += pdfPageText(path, page) + "\n";
    std::string words;
    for (const std::string& line : {squeeze(all)}) {
        // Keep only the memo's words, in the order the reader meets them.
        std::size_t at = 0;
        // Takes each run from "palavra" up to the next space. Headers, footers and the other
        // columns contain no such word, so page breaks leave no trace in the result. At the end of
        // the text, at moves to the length of the line and the next search ends the loop.
        while ((at = line.find("palavra", at)) != std::string::npos) {
            const std::size_t end = line.find(' ', at);
            words += line.substr(at, end == std::string::npos ? std::string::npos : end - at) + " ";
            at = end == std::string::npos ? line.size() : end;
        }
    }
    words.pop_back();
    EXPECT_EQ(words, text);
}

// Both failures arrive as ReportError: a folder that does not exist, and the PDF device with an
// empty file name.
TEST_F(PdfTest, UnwritablePathRaisesReportError)
{
    addRows(1);
    EXPECT_THROW(rep.printToPdf("/nonexistent-folder/sub/x.pdf"), ReportError);
    rep.setDevice(Report::Device::Pdf);
    rep.setOutputFile("");
    EXPECT_THROW(rep.print(), ReportError);
}

// The dialog comes before the layout, so the recorded order is "dialog", then "beforePrint". The
// printer reaches the hook already set to full page and to the report's paper size, and what the
// hook changes on it is used for the output.
TEST_F(PdfTest, PrinterOutputGoesThroughThePrintDialogFirst)
{
    addRows(35);
    const std::string path = dir.file("impressora.pdf");
    std::vector<std::string> order;
    rep.beforePrint = [&](Report&) { order.push_back("beforePrint"); };
    Interaction hooks;
    hooks.choosePrinter = [&](QPrinter& printer, int) {
        order.push_back("dialog");
        EXPECT_TRUE(printer.fullPage());
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    };
    ScopedInteraction scripted(hooks);
    rep.setDevice(Report::Device::Printer);
    ASSERT_TRUE(rep.print());
    EXPECT_EQ(order, (std::vector<std::string>{"dialog", "beforePrint"}));
    const auto info = pdfInfo(path);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.widthPt, kA4WidthPt, 0.5);
    EXPECT_NE(pdfPageText(path, 2).find("Parafuso sextavado 35"), std::string::npos);
}

// A false return means the user cancelled. It must come before the layout, because a beforePrint
// handler may have effects that a cancelled print should not cause.
TEST_F(PdfTest, CancelledPrintDialogPrintsNothingAndRunsNoEvent)
{
    addRows(3);
    bool ran = false;
    rep.beforePrint = [&](Report&) { ran = true; };
    Interaction hooks;
    hooks.choosePrinter = [](QPrinter&, int) { return false; };
    ScopedInteraction scripted(hooks);
    EXPECT_FALSE(rep.printToPrinter(true));
    EXPECT_FALSE(ran);
}

// The dialog was accepted, so the result is true although the document has no pages. The missing
// file shows that printing was not started with a blank page.
TEST_F(PdfTest, EmptyReportThatPrintsNothingSendsNoPageToThePrinter)
{
    rep.setPrintIfEmpty(false);
    const std::string path = dir.file("vazio.pdf");
    Interaction hooks;
    hooks.choosePrinter = [&](QPrinter& printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    };
    ScopedInteraction scripted(hooks);
    EXPECT_TRUE(rep.printToPrinter(true));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Scopes nest: the inner hooks apply until their block ends, then the outer ones return. Each set
// fills in choosePrinter alone, and the other three must still be callable inside the scope.
TEST(InteractionTest, ScopedHooksArePutBackAndEmptyHooksKeepTheDefaults)
{
    std::vector<std::string> calls;
    auto hook = [&](std::string name) {
        Interaction hooks;
        // The name is copied because the hook is called after this function has returned; calls
        // outlives both scopes and can be held by reference.
        hooks.choosePrinter = [&calls, name](QPrinter&, int) {
            calls.push_back(name);
            return false;
        };
        return hooks;
    };
    QPrinter printer;
    ScopedInteraction outer(hook("outer"));
    {
        ScopedInteraction inner(hook("inner"));
        interaction().choosePrinter(printer, 1);
        EXPECT_TRUE(static_cast<bool>(interaction().showPreview));
        EXPECT_TRUE(static_cast<bool>(interaction().askPdfFileName));
        EXPECT_TRUE(static_cast<bool>(interaction().reportError));
    }
    interaction().choosePrinter(printer, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "outer"}));
}

// The range chosen in the dialog selects from the finished document. Pages 2 and 3 of 29 + 29 + 12
// rows are written, so the file's first page still reads "Página 2 de 3".
TEST_F(PdfTest, PrinterPageRangePrintsOnlyThosePages)
{
    addRows(70); // 3 pages
    const std::string path = dir.file("faixa.pdf");
    Interaction hooks;
    hooks.choosePrinter = [&](QPrinter& printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    ScopedInteraction scripted(hooks);
    ASSERT_TRUE(rep.printToPrinter(true));
    EXPECT_EQ(pdfInfo(path).pages, 2);
    EXPECT_NE(pdfPageText(path, 1).find("Página 2 de 3"), std::string::npos);
}

// The checks run inside the showPreview hook while the dialog exists. Triggering the save action
// asks for a file name, suggested from the report title, and writes the file before the hook
// returns.
TEST_F(PdfTest, PreviewOpensMaximisedFittingThePageAndSavesAsPdf)
{
    addRows(40);
    const std::string path = dir.file("visualizacao.pdf");
    bool shown = false;
    Interaction hooks;
    hooks.askPdfFileName = [&](QWidget*, const std::string& suggested) {
        EXPECT_NE(suggested.find("Relação de Itens.pdf"), std::string::npos) << suggested;
        return path;
    };
    hooks.showPreview = [&](PreviewDialog& preview) {
        shown = true;
        preview.show();
        EXPECT_TRUE(preview.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(preview.windowTitle(), "Relação de Itens");
        EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
        EXPECT_EQ(preview.previewWidget()->pageCount(), 2);
        EXPECT_EQ(preview.document().pageCount(), 2);
        preview.savePdfAction()->trigger();
        preview.close();
    };
    ScopedInteraction scripted(hooks);
    rep.setDevice(Report::Device::Screen);
    ASSERT_TRUE(rep.print());
    // Without this check the test could pass with the hook not called, since the expectations
    // inside it would be skipped.
    EXPECT_TRUE(shown);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(pdfInfo(path).pages, 2);
    EXPECT_NE(pdfPageText(path, 2).find("Página 2 de 2"), std::string::npos);
}

// The save runs from a Qt action, and exceptions should not travel through Qt's signal handling.
// The error therefore goes to the reportError hook, with the path in its message, and preview()
// returns normally.
TEST_F(PdfTest, PreviewReportsAFailedSaveInsteadOfThrowing)
{
    addRows(1);
    std::string reported;
    Interaction hooks;
    hooks.askPdfFileName = [](QWidget*, const std::string&) {
        return std::string("/nonexistent-folder/x.pdf");
    };
    hooks.reportError = [&](QWidget*, const std::exception& error) { reported = error.what(); };
    hooks.showPreview = [](PreviewDialog& preview) { preview.savePdfAction()->trigger(); };
    ScopedInteraction scripted(hooks);
    rep.preview();
    EXPECT_NE(reported.find("/nonexistent-folder/x.pdf"), std::string::npos) << reported;
}

// A Document holds what drawing needs, so writing it twice runs the events once. The extracted
// text is compared instead of the bytes, as PDF files can differ in details such as their creation
// time.
TEST_F(PdfTest, DocumentCanBeDrawnAgainWithoutLayingOutAgain)
{
    addRows(2);
    int runs = 0;
    rep.beforePrint = [&](Report&) { ++runs; };
    const Document doc = rep.layout();
    Renderer::writePdf(doc, dir.file("a.pdf"));
    Renderer::writePdf(doc, dir.file("b.pdf"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(squeeze(pdfPageText(dir.file("a.pdf"), 1)),
              squeeze(pdfPageText(dir.file("b.pdf"), 1)));
}

} // namespace
