// Layout without pixels: where bands and elements land on the pages, in millimetres.

#include "ReportTestSupport.h"

#include "report/model/CheckBox.h"
#include "report/model/DataText.h"
#include "report/model/Image.h"
#include "report/model/Label.h"
#include "report/model/Memo.h"
#include "report/data/MemoryDataSource.h"
#include "report/model/Report.h"
#include "report/model/Shape.h"
#include "report/model/SystemData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace report;
using reporttest::findTexts;
using reporttest::textItem;

namespace {

// Builds small report models, runs them through Report::layout() and compares the returned
// Document with positions worked out by hand. LayoutTest holds a full page skeleton fed by an
// in-memory source, while the pixel and element fixtures start from a single band and add what a
// test needs. The usual order is to shape the model, attach and fill the source, call layout() and
// then read the page items. Expected coordinates belong to the page, so a value is margin plus
// band offset plus element offset. A layout uses the model as it stands at the call, which lets
// several tests change one property and lay out again.
constexpr double kTol = 1e-6;

// A4 portrait in millimetres, margins 10: header 20, column header 10, detail 8, footer 15.
// Body bands may use y 40 to 272 on every page: 29 details of 8 mm.
class LayoutTest : public ::testing::Test
{
protected:
    // Element positions are relative to their band. The sums in the tests depend on these numbers:
    // with the header at 10 and the column header at 30, the first detail starts at 40, and the
    // footer starts at 297 - 10 - 15 = 272. Changing one height here moves the expected values
    // throughout the fixture's tests.
    void SetUp() override
    {
        rep.setUnit(Unit::Millimetre);
        rep.setMargins({10, 10, 10, 10});
        header = &rep.addBand(BandKind::PageHeader, "Cabecalho");
        header->setHeight(20);
        header->add<Label>("lbTitulo", 0, 2, 100, 8).setText("Título");
        columns = &rep.addBand(BandKind::ColumnHeader, "Colunas");
        columns->setHeight(10);
        columns->add<Label>("lbColuna", 0, 1, 50, 6).setText("Coluna");
        detail = &rep.addBand(BandKind::Detail, "Detalhe");
        detail->setHeight(8);
        // The field names must exist in whatever source a test attaches. A test that swaps the
        // source either supplies N and NOME or disables these two elements, because an unknown
        // field makes layout() throw.
        detail->add<DataText>("dtN", 0, 1, 20, 6).setField("N");
        detail->add<DataText>("dtNome", 25, 1, 80, 6).setField("NOME");
        footer = &rep.addBand(BandKind::PageFooter, "Rodape");
        footer->setHeight(15);
        auto& page = footer->add<SystemData>("sdPagina", 150, 2, 40, 6);
        page.setKind(SystemData::Kind::PageNumber);
        page.setPrefix("Pag.: ");
        rep.setDataSource(&rows);
    }

    // Numbers start at 1, so row n prints "Item n". G holds "A" for rows 1 and 2 and "B" from row
    // 3 on. The source may be filled after SetUp has attached it, since the rows are read when
    // layout() runs.
    void addRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            rows.addRow({i, "Item " + std::to_string(i), i * 10.5, i <= 2 ? "A" : "B"});
    }

    // Page on which the row's number is printed by dtN (0 when nowhere).
    static int pageOfRow(const Document& doc, int row)
    {
        // Looks for the NOME text, which is unique per row, and returns the first page that has
        // it. A plain number from dtN would be a weaker key than "Item 30".
        for (const Page& page : doc.pages)
            if (!findTexts(page, "Item " + std::to_string(row)).empty())
                return page.number;
        return 0;
    }

    Report rep;
    MemoryDataSource rows{{"N", "NOME", "VALOR", "G"}};
    // The four pointers refer to bands held by rep and are set in SetUp, so tests can use them
    // without a null check.
    Band* header = nullptr;
    Band* columns = nullptr;
    Band* detail = nullptr;
    Band* footer = nullptr;
};

// Three rows keep the report on one page, so each sum can be followed from the fixture's numbers
// without a page break in between.
TEST_F(LayoutTest, BandsStackFromTheTopMarginAndTheFooterSitsOnTheBottomMargin)
{
    addRows(3);
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    EXPECT_NEAR(page.size.width(), 210, kTol);
    EXPECT_NEAR(page.size.height(), 297, kTol);

    EXPECT_NEAR(textItem(page, "Título").rect.top(), 12, kTol);
    EXPECT_NEAR(textItem(page, "Título").rect.left(), 10, kTol);
    // Top margin 10, page header 20 and the label's own offset 1 give 31.
    EXPECT_NEAR(textItem(page, "Coluna").rect.top(), 31, kTol);
    for (int row = 1; row <= 3; ++row) {
        const TextItem& name = textItem(page, "Item " + std::to_string(row));
        // Row 3 gives 40 + 2 x 8 + 1 = 57: two bands above it, then the element's 1 mm offset
        // inside its own band.
        EXPECT_NEAR(name.rect.top(), 40 + (row - 1) * 8 + 1, kTol) << "row " << row;
        EXPECT_NEAR(name.rect.left(), 35, kTol);
        EXPECT_NEAR(name.rect.width(), 80, kTol);
    }
    // 297 - 10 (margin) - 15 (footer) + 2
    EXPECT_NEAR(textItem(page, "Pag.: 1").rect.top(), 274, kTol);
    EXPECT_NEAR(textItem(page, "Pag.: 1").rect.left(), 160, kTol);
}

// 60 rows split into 29 + 29 + 2. The rows checked sit on both sides of each break, 29/30 and
// 58/59, so a body area that is one band too short or too tall fails here.
TEST_F(LayoutTest, DetailsBreakToNewPagesWithHeadersAndFootersOnEveryPage)
{
    addRows(60);
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(pageOfRow(doc, 29), 1);
    EXPECT_EQ(pageOfRow(doc, 30), 2);
    EXPECT_EQ(pageOfRow(doc, 58), 2);
    EXPECT_EQ(pageOfRow(doc, 59), 3);
    EXPECT_EQ(pageOfRow(doc, 60), 3);
    for (const Page& page : doc.pages) {
        SCOPED_TRACE("page " + std::to_string(page.number));
        EXPECT_NEAR(textItem(page, "Título").rect.top(), 12, kTol);
        EXPECT_NEAR(textItem(page, "Coluna").rect.top(), 31, kTol);
        EXPECT_NEAR(textItem(page, "Pag.: " + std::to_string(page.number)).rect.top(), 274, kTol);
    }
    // The headers are printed again on page 2, so its first detail band starts at 40 as on page 1,
    // and the text is 1 mm below that.
    EXPECT_NEAR(textItem(doc.pages[1], "Item 30").rect.top(), 41, kTol);
    // The last detail of a full page ends exactly where the footer begins.
    EXPECT_NEAR(textItem(doc.pages[0], "Item 29").rect.top() + 7, 272, kTol);
}

// Without its page header the first page gains 20 mm: the body runs from 20 to 272 and takes 31
// rows, which leaves 9 for page 2. Two pages are needed because one page would be first and last
// at once and could not show the options apart.
TEST_F(LayoutTest, HeaderAndFooterOptionsForFirstAndLastPage)
{
    addRows(40);
    rep.setPageHeaderOnFirstPage(false);
    rep.setPageFooterOnLastPage(false);
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(findTexts(doc.pages[0], "Título").empty());
    // The column header moves up to the top margin, giving 10 + 1, and the first detail follows at
    // 10 + 10 + 1 = 21. No gap is kept for the missing header.
    EXPECT_NEAR(textItem(doc.pages[0], "Coluna").rect.top(), 11, kTol);
    EXPECT_NEAR(textItem(doc.pages[0], "Item 1").rect.top(), 21, kTol);
    EXPECT_EQ(findTexts(doc.pages[0], "Pag.: 1").size(), 1u);
    EXPECT_EQ(findTexts(doc.pages[1], "Título").size(), 1u);
    // The footer is left out on page 2 because that page turns out to be the last one; page 1
    // still has its own.
    EXPECT_TRUE(findTexts(doc.pages[1], "Pag.: 2").empty());
}

// The same report is laid out twice. With the default setting an empty source gives one page with
// headers and footer; with the option off the document has no pages at all, so code that reads
// pages[0] must check the count first.
TEST_F(LayoutTest, EmptySourcePrintsHeadersUnlessPrintIfEmptyIsOff)
{
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(findTexts(doc.pages[0], "Título").size(), 1u);
    EXPECT_EQ(findTexts(doc.pages[0], "Pag.: 1").size(), 1u);
    // The three texts are the title, the column label and the page number. A detail band printed
    // for a missing record would raise this count.
    EXPECT_EQ(doc.pages[0].texts().size(), 3u);

    rep.setPrintIfEmpty(false);
    EXPECT_EQ(rep.layout().pageCount(), 0);
}

// No source is different from an empty one: the detail runs once instead of not at all. dtN and
// dtNome are still bound to fields here, and that must not make the layout fail when there is
// nothing to read from.
TEST_F(LayoutTest, ReportWithoutDataSourcePrintsItsDetailOnce)
{
    rep.setDataSource(nullptr);
    detail->add<Label>("lbFixo", 0, 0, 30, 6).setText("Fixo");
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(findTexts(doc.pages[0], "Fixo").size(), 1u);
}

// The total is unknown while page 1 is being laid out, so both elements depend on a value filled
// in once the page count is final. Checking it on each of the three pages catches a total that
// stayed at the number of pages reached so far.
TEST_F(LayoutTest, PageCountAndPageOfCountAreFilledInAfterTheLastPage)
{
    addRows(60);
    // The new elements take x 0 to 60 and 70 to 100, clear of sdPagina at 150, so the three footer
    // texts do not overlap.
    auto& of = footer->add<SystemData>("sdDe", 0, 2, 60, 6);
    of.setKind(SystemData::Kind::PageOfCount);
    of.setPrefix("Página ");
    auto& count = footer->add<SystemData>("sdTotal", 70, 2, 30, 6);
    count.setKind(SystemData::Kind::PageCount);
    count.setPrefix("Total: ");
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 3);
    for (const Page& page : doc.pages) {
        const std::string n = std::to_string(page.number);
        EXPECT_EQ(findTexts(page, "Página " + n + " de 3").size(), 1u) << "page " << n;
        EXPECT_EQ(findTexts(page, "Total: 3").size(), 1u) << "page " << n;
    }
}

// Fixing the print time makes the output independent of the clock. No rows are added: an empty
// source still prints one page with its footer, which is where the element sits.
TEST_F(LayoutTest, SystemDataPrintsThePrintTimeInItsFormats)
{
    rep.setPrintTime(db::encodeDate(2024, 3, 5) + db::encodeTime(14, 7, 33));
    struct Case
    {
        SystemData::Kind kind;
        std::string format;
        std::string expected;
    };
    // An empty format selects a default for the kind, and the default times leave out the seconds.
    // In an explicit format mm is the month and nn the minutes, so 14:07:33 on 5 March becomes
    // "05/03/24 14:07:33".
    const std::vector<Case> cases = {
        {SystemData::Kind::Date, "", "Emissão: 05/03/2024"},
        {SystemData::Kind::DateTime, "", "Emissão: 05/03/2024 14:07"},
        {SystemData::Kind::Time, "", "Emissão: 14:07"},
        {SystemData::Kind::DateTime, "dd/mm/yy hh:nn:ss", "Emissão: 05/03/24 14:07:33"},
    };
    // One element serves the four cases. Kind and format are both set on each pass, so nothing
    // carries over from the case before.
    auto& data = footer->add<SystemData>("sdEmissao", 0, 8, 100, 6);
    data.setPrefix("Emissão: ");
    for (const Case& c : cases) {
        data.setKind(c.kind);
        data.setFormat(c.format);
        const Document doc = rep.layout();
        EXPECT_EQ(findTexts(doc.pages[0], c.expected).size(), 1u) << c.expected;
    }
}

// A band grows with a memo that needs more lines than its box has room for, and the next record
// moves down by the same amount. The second record is short and shows where the first band ended.
TEST_F(LayoutTest, MemoWrapsAtWordsAndGrowsItsBand)
{
    const std::string text =
        "Material entregue fora do prazo combinado com o fornecedor, conferir a nota fiscal "
        "e o pedido de compra antes de liberar o pagamento do lote inteiro";
    auto& memo = detail->add<Memo>("mmObs", 110, 1, 50, 6);
    memo.setField("OBS");
    MemoryDataSource data({"N", "NOME", "OBS"});
    data.addRow({1, "Item 1", text});
    data.addRow({2, "Item 2", "curto"});
    // Replaces the fixture's source, whose columns have no OBS. The new one keeps N and NOME for
    // the two elements already in the band.
    rep.setDataSource(&data);

    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    std::vector<const TextItem*> lines;
    for (const TextItem* item : page.texts())
        if (item->rect.left() > 119 && item->rect.left() < 121 && item->text != "curto")
            lines.push_back(item);
    // The 6 mm box has no room for three lines of the default font, so this count also proves that
    // the memo grew.
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Joining with one space restores the source text only when lines break at spaces and the
        // space at the break is dropped. A word split in two would gain a space here.
        joined += (i ? " " : "") + lines[i]->text;
        EXPECT_NEAR(lines[i]->rect.width(), 50, kTol);
        if (i > 0) {
            // Line distance equals the height of a line, so consecutive lines touch without a gap
            // or an overlap.
            EXPECT_NEAR(lines[i]->rect.top() - lines[i - 1]->rect.top(), lines[0]->rect.height(),
                        kTol);
        }
    }
    EXPECT_EQ(joined, text) << "no word lost or split";
    // The band keeps its 1 mm below the memo, so the next record starts there.
    const double memoBottom = lines.back()->rect.bottom();
    // The first 1 is the space kept under the memo (band height 8, memo ending at 1 + 6 = 7), and
    // the second is the offset of dtNome inside the next band.
    EXPECT_NEAR(textItem(page, "Item 2").rect.top(), memoBottom + 1 + 1, kTol);
    // A short memo leaves the band at its design height.
    EXPECT_NEAR(textItem(page, "curto").rect.top(), textItem(page, "Item 2").rect.top(), kTol);
}

// Wrapping must follow the memo's current width. The test compares two counts instead of fixing
// numbers, so it does not depend on exact font metrics.
TEST_F(LayoutTest, NarrowerMemoNeedsMoreLines)
{
    const std::string text = "um dois tres quatro cinco seis sete oito nove dez onze doze treze";
    MemoryDataSource data({"N", "NOME", "OBS"});
    data.addRow({1, "Item 1", text});
    rep.setDataSource(&data);
    auto& memo = detail->add<Memo>("mmObs", 110, 0, 80, 4);
    memo.setField("OBS");
    // Runs a fresh layout on each call and counts the texts whose left edge is 110 + 10 = 120,
    // which leaves the memo's lines and skips the other columns and the footer.
    auto lineCount = [&] {
        const Document doc = rep.layout();
        const auto all = doc.pages[0].texts();
        return std::count_if(all.begin(), all.end(), [](const TextItem* t) {
            return std::abs(t->rect.left() - 120) < kTol;
        });
    };
    const auto wide = lineCount();
    // Changed between the two layouts; the second run has to wrap again from the text and cannot
    // reuse the earlier lines.
    memo.setWidth(25);
    const auto narrow = lineCount();
    EXPECT_GE(wide, 1);
    EXPECT_GT(narrow, wide);
}

// The memo is taller than the 232 mm body area, so moving the band whole to a new page cannot help
// and it has to break between lines. The numbered lines reveal a line that is lost, repeated or
// out of order at a page break.
TEST_F(LayoutTest, MemoLongerThanAPageContinuesOnTheNextPagesLineByLine)
{
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += (i > 1 ? "\n" : "") + std::string("Linha ") + std::to_string(i);
    MemoryDataSource data({"OBS"});
    data.addRow({text});
    data.addRow({"depois"});
    rep.setDataSource(&data);
    // The source has only OBS. dtN and dtNome, the first two elements added in SetUp, are switched
    // off so that their fields are not looked up, which would end the run with an exception.
    detail->elements().front()->setEnabled(false);
    detail->elements()[1]->setEnabled(false);
    detail->add<Memo>("mmObs", 0, 1, 100, 5).setField("OBS");

    const Document doc = rep.layout();
    ASSERT_GE(doc.pageCount(), 2);
    // Runs on across pages and is not reset, so the first memo line of a page must be the
    // successor of the last one on the page before.
    int expected = 1;
    for (const Page& page : doc.pages) {
        SCOPED_TRACE("page " + std::to_string(page.number));
        // Reset for each page, because tops start again near 40 after a break.
        double previousTop = 0;
        for (const TextItem* item : page.texts()) {
            // rfind with position 0 tests for a prefix. Titles, page numbers and the second
            // record's "depois" are skipped this way.
            if (item->text.rfind("Linha ", 0) != 0)
                continue;
            EXPECT_EQ(item->text, "Linha " + std::to_string(expected));
            ++expected;
            EXPECT_GE(item->rect.top(), 40 - kTol) << "below the headers";
            // The bottom of a line counts, not its top: a line that would reach into the footer
            // area must go to the next page.
            EXPECT_LE(item->rect.bottom(), 272 + kTol) << "above the footer";
            EXPECT_GT(item->rect.top(), previousTop);
            previousTop = item->rect.top();
        }
        EXPECT_EQ(findTexts(page, "Título").size(), 1u);
        EXPECT_EQ(findTexts(page, "Pag.: " + std::to_string(page.number)).size(), 1u);
    }
    EXPECT_EQ(expected, 151) << "every line printed once, in order";
    // The memo starts on the first page right below the headers and fills it.
    EXPECT_NEAR(textItem(doc.pages[0], "Linha 1").rect.top(), 41, kTol);
    // The continuation starts at the top of the body area of the next page.
    const std::string firstOfPage2 = [&] {
        for (const TextItem* item : doc.pages[1].texts())
            if (item->text.rfind("Linha ", 0) == 0)
                return item->text;
        return std::string();
    }();
    // The value is 40 and not 41: the memo's 1 mm offset applies where the band begins and is not
    // repeated on a continuation.
    EXPECT_NEAR(textItem(doc.pages[1], firstOfPage2).rect.top(), 40, kTol);
    // The record after the long one prints below the end of the memo, so the layout carries on
    // normally after a broken band.
    EXPECT_EQ(findTexts(doc.pages.back(), "depois").size(), 1u);
}

// A band is split just when it cannot fit on an empty page. This one needs 30 mm and finds 8, but
// a new page has 232, so it moves as a block.
TEST_F(LayoutTest, BandThatFitsOnAPageMovesWholeInsteadOfBreaking)
{
    addRows(28); // 28 x 8 = 224 of 232 mm: 8 mm left on page 1
    auto& summary = rep.addBand(BandKind::Summary, "Resumo");
    summary.setHeight(30);
    summary.add<Label>("lbFim", 0, 20, 50, 6).setText("Fim do relatório");
    // At y 0 and 6 mm high this label would fit in the 8 mm left on page 1. Its absence there is
    // what proves that the band was not divided.
    summary.add<Label>("lbTopo", 0, 0, 50, 6).setText("Topo do resumo");
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_NEAR(textItem(doc.pages[1], "Topo do resumo").rect.top(), 40, kTol);
    // The inner offset survives the move: 40 + 20 = 60.
    EXPECT_NEAR(textItem(doc.pages[1], "Fim do relatório").rect.top(), 60, kTol);
    EXPECT_TRUE(findTexts(doc.pages[0], "Topo do resumo").empty());
}

// A change in G closes one group and opens the next. The groups have two, three and one records,
// which covers the one-record group and the footer after the last record, where no further change
// of key triggers it.
TEST_F(LayoutTest, GroupHeadersAndFootersFollowTheGroupField)
{
    MemoryDataSource data({"N", "NOME", "G"});
    const std::vector<std::string> groups = {"A", "A", "B", "B", "B", "C"};
    for (int i = 0; i < 6; ++i)
        data.addRow({i + 1, "Item " + std::to_string(i + 1), groups[static_cast<std::size_t>(i)]});
    rep.setDataSource(&data);
    auto group = rep.addGroup("G", "GrupoCab", "GrupoRod");
    group.header.setHeight(6);
    auto& key = group.header.add<DataText>("dtGrupo", 0, 0, 30, 6);
    key.setField("G");
    group.footer.setHeight(6);
    auto& last = group.footer.add<DataText>("dtUltimo", 0, 0, 30, 6);
    // The footer reads NOME from the last record of the group it closes. When the key changes from
    // A to B it must still print "Item 2", although "Item 3" is the record that caused the change.
    last.setField("NOME");
    last.setColor(Qt::blue);

    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    std::vector<std::string> body;
    // textLines() returns texts at the same height as one line, so dtN and dtNome appear as "1
    // Item 1". The header and footer lines are dropped to leave the body in print order.
    for (const std::string& line : doc.pages[0].textLines())
        if (line != "Título" && line != "Coluna" && line.rfind("Pag.", 0) != 0)
            body.push_back(line);
    const std::vector<std::string> expected = {"A",      "1 Item 1", "2 Item 2", "Item 2",
                                               "B",      "3 Item 3", "4 Item 4", "5 Item 5",
                                               "Item 5", "C",        "6 Item 6", "Item 6"};
    EXPECT_EQ(body, expected);
}

// Covers both kinds of event: the report's runs once per layout, the band's runs for each record
// before the band is placed. Text set in a handler shows up in the band about to print but cannot
// alter one already placed.
TEST_F(LayoutTest, BeforePrintEventsChangeTextsAndSkipBands)
{
    addRows(6);
    int reportRuns = 0;
    rep.beforePrint = [&](Report& r) {
        ++reportRuns;
        r.element<Label>("lbTitulo").setText("Relação de itens");
    };
    detail->beforePrint = [&](Band& band, bool& print) {
        // The handler reads from the source directly, which works because the source stands on the
        // record about to print. For n = 2 the remainder is 0, so print becomes false and the band
        // is skipped.
        const auto n = rows.value("N").toInteger();
        print = n % 2 == 1;
        band.report().element<Label>("lbColuna").setText("não muda o cabeçalho já impresso");
    };
    auto& mark = detail->add<Label>("lbMarca", 120, 1, 30, 6);
    // The initialiser copies the old handler before the assignment replaces it, so the new handler
    // wraps the old one. Capturing it by reference would make the handler call itself.
    detail->beforePrint = [&, previous = detail->beforePrint](Band& band, bool& print) {
        previous(band, print);
        mark.setText("marca " + rows.value("N").toText());
    };

    const Document doc = rep.layout();
    EXPECT_EQ(reportRuns, 1);
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    EXPECT_EQ(findTexts(page, "Relação de itens").size(), 1u);
    EXPECT_EQ(findTexts(page, "Coluna").size(), 1u);
    EXPECT_EQ(findTexts(page, "Item 1").size(), 1u);
    EXPECT_TRUE(findTexts(page, "Item 2").empty());
    EXPECT_EQ(findTexts(page, "marca 3").size(), 1u);
    EXPECT_TRUE(findTexts(page, "marca 4").empty());
    // Skipped records leave no gap.
    EXPECT_NEAR(textItem(page, "Item 3").rect.top(), 49, kTol);
}

// Page 2 starts because record 30 no longer fits, so its header must show record 30 and not record
// 29, the last one printed.
TEST_F(LayoutTest, PageHeaderReadsTheRecordCurrentWhenThePageStarts)
{
    addRows(35);
    header->add<DataText>("dtPrimeiro", 120, 2, 40, 6).setField("NOME");
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    // Two hits are the header's copy and the detail's own. Items 10 to 19 are on this page as
    // well, so the count holds only while findTexts compares whole texts.
    EXPECT_EQ(findTexts(doc.pages[0], "Item 1").size(), 2u);
    EXPECT_EQ(findTexts(doc.pages[1], "Item 30").size(), 2u);
}

// A disabled element leaves its band's height alone, but a disabled band gives its space back. The
// header still takes 20 mm without its title, and the first detail follows it directly at 10 + 20
// + 1 = 31.
TEST_F(LayoutTest, DisabledElementsAndBandsDoNotPrint)
{
    addRows(2);
    rep.element<Label>("lbTitulo").setEnabled(false);
    columns->setEnabled(false);
    const Document doc = rep.layout();
    EXPECT_TRUE(findTexts(doc.pages[0], "Título").empty());
    EXPECT_TRUE(findTexts(doc.pages[0], "Coluna").empty());
    EXPECT_NEAR(textItem(doc.pages[0], "Item 1").rect.top(), 31, kTol);
}

// N exists, so dtN is fine, and the failure comes from dtNome asking for NOME in the middle of the
// run. A source that opens something in beginRun relies on endRun being called on this path too.
TEST_F(LayoutTest, UnknownFieldFailsTheRunAndTheSourceRunEnds)
{
    // Counts the calls instead of setting flags, so a second beginRun or endRun in the same layout
    // would show as well.
    struct Counting : MemoryDataSource
    {
        using MemoryDataSource::MemoryDataSource;
        void beginRun() override { ++begun; }
        void endRun() noexcept override { ++ended; }
        int begun = 0;
        int ended = 0;
    } data({"N"});
    data.addRow({1});
    rep.setDataSource(&data);
    EXPECT_THROW(rep.layout(), std::out_of_range);
    EXPECT_EQ(data.begun, 1);
    EXPECT_EQ(data.ended, 1);
}

// An exception from a handler reaches the caller of layout() with its type intact. The type also
// rules out a mix-up with an unknown field, since std::out_of_range derives from std::logic_error
// and not from std::runtime_error.
TEST_F(LayoutTest, EventFailurePropagates)
{
    addRows(1);
    detail->beforePrint = [](Band&, bool&) { throw std::runtime_error("falhou no evento"); };
    EXPECT_THROW(rep.layout(), std::runtime_error);
}

// One row of the format table. The name becomes part of the test name, so it must be unique and
// made of letters, digits and underscores; an empty expected text means that no text item is
// produced.
struct FormatCase
{
    std::string name;
    db::Variant value;
    std::string format;
    std::string expected;
};

class DisplayFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// Uses a report of its own with a single element, so the page's texts are exactly what the format
// produced. The empty case checks that no item exists, which is stricter than an item with empty
// text.
TEST_P(DisplayFormatTest, DataTextPrintsTheValueThroughItsFormat)
{
    const FormatCase& c = GetParam();
    Report rep;
    auto& band = rep.addBand(BandKind::Detail);
    band.setHeight(6);
    auto& text = band.add<DataText>("dt", 0, 0, 60, 6);
    text.setField("V");
    text.setDisplayFormat(c.format);
    MemoryDataSource data({"V"});
    data.addRow({c.value});
    rep.setDataSource(&data);
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto all = reporttest::texts(doc.pages[0]);
    if (c.expected.empty())
        EXPECT_TRUE(all.empty());
    else
        EXPECT_EQ(all, std::vector<std::string>{c.expected});
}

// In the format a comma asks for grouping and a dot marks the decimals, while the output uses the
// Brazilian signs: 1234567.891 is rounded to two places and becomes 1.234.567,89. A second section
// after the semicolon serves negative numbers. Text passes through a numeric format unchanged, and
// without a format the value's type decides how it prints.
INSTANTIATE_TEST_SUITE_P(
    Formats, DisplayFormatTest,
    ::testing::Values(FormatCase{"grouped_two_decimals", 1234.5, "###,##0.00", "1.234,50"},
                      FormatCase{"grouped_millions", 1234567.891, "###,##0.00", "1.234.567,89"},
                      FormatCase{"negative_section", -1234.5, "#,0.00;-#,0.00", "-1.234,50"},
                      FormatCase{"integer_grouped", 1234, ",0", "1.234"},
                      FormatCase{"null_prints_nothing", db::Variant(), "###,##0.00", ""},
                      FormatCase{"date_time_tokens", db::Variant::fromDate(2024, 3, 5, 14, 7),
                                 "dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
                      FormatCase{"text_ignores_number_format", "abc", "###,##0.00", "abc"},
                      FormatCase{"no_format_decimal_comma", 2.5, "", "2,5"},
                      FormatCase{"no_format_integer", 12, "", "12"},
                      FormatCase{"no_format_date", db::Variant::fromDate(2024, 12, 31), "",
                                 "31/12/2024"}),
    [](const auto& info) { return info.param.name; });

// ---- geometry in report pixels, the 10-pixel rule, landscape -------------------------------

class PixelReportTest : public ::testing::Test
{
protected:
    // The margins stay in millimetres although the unit is pixels; the printable widths expected
    // below follow from 210 - 20 = 190 mm.
    void SetUp() override
    {
        rep.setUnit(Unit::Pixel);
        rep.setMargins({10, 10, 10, 10});
        band = &rep.addBand(BandKind::ColumnHeader, "ColumnHeaderBand1");
        band->setHeight(20);
    }
    Report rep;
    Band* band = nullptr;
};

// 190 mm at 96 pixels per inch is 718.11 and is cut to 718; landscape has 297 - 20 = 277 mm, or
// 1046.93, cut to 1046. The band's width follows the page settings at once, without a layout.
TEST_F(PixelReportTest, PrintableWidthIsWholePixels)
{
    EXPECT_EQ(rep.bandWidth(), 718);
    EXPECT_EQ(band->width(), 718);
    rep.setOrientation(Orientation::Landscape);
    EXPECT_EQ(band->width(), 1046);
    rep.setPageSize(PageSize::Letter);
    rep.setOrientation(Orientation::Portrait);
    EXPECT_EQ(rep.bandWidth(), std::floor(mmToPixels(215.9 - 20)));
    rep.setUnit(Unit::Millimetre);
    // In millimetres nothing is cut: 215.9 - 20 stays 195.9.
    EXPECT_NEAR(rep.bandWidth(), 195.9, kTol);
}

// Describes a band before addAfterLast is called. enabled may be shorter than existing, and
// elements without an entry keep their default state.
struct PlacementCase
{
    std::string name;
    std::vector<std::pair<double, double>> existing; // left, width
    std::vector<bool> enabled;
    int removeIndex; // -1: none
    double expectedLeft;
};

// PixelReportTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AddAfterLastTest : public PixelReportTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(AddAfterLastTest, PlacesTenPixelsRightOfTheRightmostElement)
{
    const PlacementCase& c = GetParam();
    // Keeps the elements in the order of the case, so removeIndex can name one of them.
    std::vector<Element*> added;
    for (std::size_t i = 0; i < c.existing.size(); ++i) {
        auto& label = band->add<Label>("l" + std::to_string(i), c.existing[i].first, 0,
                                       c.existing[i].second, 17);
        if (i < c.enabled.size())
            label.setEnabled(c.enabled[i]);
        added.push_back(&label);
    }
    if (c.removeIndex >= 0)
        band->remove(*added[static_cast<std::size_t>(c.removeIndex)]);
    auto& next = band->addAfterLast<Label>("novo", 40, 17);
    EXPECT_DOUBLE_EQ(next.left(), c.expectedLeft);
    EXPECT_DOUBLE_EQ(next.width(), 40);
}

// The new left is the largest right edge plus 10, or 1 in an empty band. {300, 50} ends at 350 and
// gives 360, although the element added after it ends at 101. Removing the element that ends at
// 811 leaves 101 as the largest edge, so the result is 111. The last case passes the band's 718
// pixels without being limited.
INSTANTIATE_TEST_SUITE_P(
    Rule, AddAfterLastTest,
    ::testing::Values(
        PlacementCase{"empty_band_starts_at_1", {}, {}, -1, 1},
        PlacementCase{"after_one_element", {{1, 100}}, {}, -1, 111},
        PlacementCase{"rightmost_by_right_edge_not_order", {{300, 50}, {1, 100}}, {}, -1, 360},
        PlacementCase{
            "disabled_element_still_counts", {{1, 100}, {111, 200}}, {true, false}, -1, 321},
        PlacementCase{"removed_rightmost_frees_its_place", {{1, 100}, {111, 700}}, {}, 1, 111},
        PlacementCase{"wide_element_beyond_band", {{1, 900}}, {}, -1, 911}),
    [](const auto& info) { return info.param.name; });

// The 1 and 10 pixel distances are converted: 25.4 / 96 = 0.2646 mm and ten times that, 2.6458 mm.
// The sizes passed in are already millimetres. The wider tolerance allows for the constants being
// rounded to four places.
TEST_F(PixelReportTest, AddAfterLastInMillimetreReportsConvertsThePixels)
{
    rep.setUnit(Unit::Millimetre);
    auto& first = band->addAfterLast<Label>("a", 20, 5);
    EXPECT_NEAR(first.left(), 0.2646, 1e-4);
    auto& second = band->addAfterLast<Label>("b", 20, 5);
    EXPECT_NEAR(second.left(), first.right() + 2.6458, 1e-4);
}

// Document coordinates are millimetres whatever the report's unit. At 96 pixels per inch, 96, 48
// and 192 pixels are 25.4, 12.7 and 50.8 mm, and the 10 mm margin is added without conversion. The
// label lies below the band's 20 pixels and still keeps its own offset.
TEST_F(PixelReportTest, ElementsAreConvertedFromPixelsToMillimetres)
{
    auto& label = band->add<Label>("lb", 96, 48, 192, 19);
    label.setText("Uma polegada");
    const Document doc = rep.layout();
    const TextItem& item = textItem(doc.pages[0], "Uma polegada");
    EXPECT_NEAR(item.rect.left(), 10 + 25.4, kTol);
    EXPECT_NEAR(item.rect.top(), 10 + 12.7, kTol);
    EXPECT_NEAR(item.rect.width(), 50.8, kTol);
}

// An element aligned to the band takes its position from the band's width at layout time, so
// changing the orientation moves it without touching the element. The edge is the whole-pixel
// width converted back, 718 pixels or 189.97 mm, not the full 190 mm.
TEST_F(PixelReportTest, LandscapeSwapsThePageAndBandAlignedElementsFollowTheEdge)
{
    auto& title = band->add<Label>("QRLabel1", 0, 2, 300, 20);
    title.setText("Título do Relatório");
    title.setAlignment(Alignment::Right);
    title.setAlignToBand(true);
    // Drawn 10 pixels wide, but aligning it to the band stretches it from the left margin to the
    // right one.
    auto& line = band->add<Shape>("QRShape2", 0, 15, 10, 2);
    line.setAlignToBand(true);

    Document doc = rep.layout();
    EXPECT_NEAR(textItem(doc.pages[0], "Título do Relatório").rect.right(), 10 + pixelsToMm(718),
                kTol);
    // Returns a copy of the first line on the page, so the result does not depend on the document,
    // which is replaced further down.
    auto lineOf = [](const Page& page) {
        for (const Item& item : page.items)
            if (const auto* l = std::get_if<LineItem>(&item))
                return *l;
        return LineItem{};
    };
    EXPECT_NEAR(lineOf(doc.pages[0]).from.x(), 10, kTol);
    EXPECT_NEAR(lineOf(doc.pages[0]).to.x(), 10 + pixelsToMm(718), kTol);

    rep.setOrientation(Orientation::Landscape);
    doc = rep.layout();
    EXPECT_NEAR(doc.pages[0].size.width(), 297, kTol);
    EXPECT_NEAR(doc.pages[0].size.height(), 210, kTol);
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    EXPECT_NEAR(textItem(doc.pages[0], "Título do Relatório").rect.right(), 10 + pixelsToMm(1046),
                kTol);
    EXPECT_NEAR(lineOf(doc.pages[0]).to.x(), 10 + pixelsToMm(1046), kTol);
}

// The line comes from the box: y is 48 + 2 / 2 = 49 pixels and x runs from 10 to 10 + 100. The pen
// width is passed on as given, without the pixel conversion applied to the position.
TEST_F(PixelReportTest, HorizontalLineRunsAtTheMiddleOfItsBox)
{
    auto& line = band->add<Shape>("linha", 10, 48, 100, 2);
    line.setPenWidth(0.5);
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pages[0].items.size(), 1u);
    const auto& item = std::get<LineItem>(doc.pages[0].items[0]);
    EXPECT_NEAR(item.from.y(), 10 + pixelsToMm(49), kTol);
    EXPECT_NEAR(item.to.y(), item.from.y(), kTol);
    EXPECT_NEAR(item.from.x(), 10 + pixelsToMm(10), kTol);
    EXPECT_NEAR(item.to.x(), 10 + pixelsToMm(110), kTol);
    EXPECT_DOUBLE_EQ(item.width, 0.5);
}

// ---- element kinds ------------------------------------------------------------------------

class ElementTest : public ::testing::Test
{
protected:
    // The unit is left at its default, millimetres. With margins of 5 the band is 200 mm wide and
    // an element at x 0 lands at 5.
    void SetUp() override
    {
        rep.setMargins({5, 5, 5, 5});
        band = &rep.addBand(BandKind::Detail, "Detalhe");
        band->setHeight(20);
    }
    // The document is kept in the fixture so that the returned reference stays valid, but the next
    // call replaces it: finish with one page before laying out again. The page check does not stop
    // the test, so at(0) throws when there is no page.
    const Page& layOut()
    {
        doc = rep.layout();
        EXPECT_EQ(doc.pageCount(), 1);
        return doc.pages.at(0);
    }
    // Picks one alternative out of the item variant and keeps the page's order, which tests use to
    // tell items apart. The items are copied, so they outlast a later layOut().
    template <class T> std::vector<T> itemsOf(const Page& page)
    {
        std::vector<T> out;
        for (const Item& item : page.items)
            if (const auto* typed = std::get_if<T>(&item))
                out.push_back(*typed);
        return out;
    }
    Report rep;
    Band* band = nullptr;
    Document doc;
};

// The box shrinks from 50 mm to the width of the text, and the alignment decides which edge stays:
// the right one at 5 + 100 + 50 = 155, the left one at 5 + 10 = 15.
TEST_F(ElementTest, AutoSizeKeepsTheEdgeItsAlignmentNames)
{
    auto& right = band->add<Label>("direita", 100, 0, 50, 6);
    right.setText("abc");
    right.setAlignment(Alignment::Right);
    right.setAutoSize(true);
    auto& left = band->add<Label>("esquerda", 10, 8, 50, 6);
    left.setText("abc");
    left.setAutoSize(true);
    const Page& page = layOut();
    const auto both = findTexts(page, "abc");
    ASSERT_EQ(both.size(), 2u);
    // Both labels print the same text, so they are told apart by height: the right-aligned one is
    // at y 0, the other at y 8.
    const TextItem* rightItem = both[0]->rect.top() < both[1]->rect.top() ? both[0] : both[1];
    const TextItem* leftItem = rightItem == both[0] ? both[1] : both[0];
    EXPECT_NEAR(rightItem->rect.right(), 155, kTol);
    EXPECT_LT(rightItem->rect.width(), 10);
    EXPECT_GT(rightItem->rect.width(), 2);
    EXPECT_NEAR(leftItem->rect.left(), 15, kTol);
    EXPECT_NEAR(leftItem->rect.width(), rightItem->rect.width(), kTol);
}

TEST_F(ElementTest, TextThatDoesNotStretchShowsOnlyTheLinesThatStartInsideItsBox)
{
    auto& label = band->add<Label>("lb", 0, 0, 30, 3);
    label.setWordWrap(true);
    label.setText("palavras que certamente passam de duas linhas em trinta milímetros de largura");
    // Arial 10 pt lines are about 4 mm apart: a 3 mm box shows one line, a 6 mm box two.
    const Page& one = layOut();
    ASSERT_EQ(one.texts().size(), 1u);
    EXPECT_NEAR(one.texts()[0]->rect.top(), 5, kTol);
    EXPECT_EQ(one.texts()[0]->text.rfind("palavras", 0), 0u);
    // The reference one is out of date after the next layOut(), so its checks come before this
    // point.
    label.setHeight(6);
    const Page& two = layOut();
    ASSERT_EQ(two.texts().size(), 2u);
    EXPECT_LT(two.texts()[1]->rect.top(), 5 + 6);
    // With stretching on, the 6 mm box no longer limits the text and the remaining lines appear.
    label.setStretch(true);
    EXPECT_GT(layOut().texts().size(), 2u);
}

// Word wrap is not switched on here; a line break in the text works without it.
TEST_F(ElementTest, LineBreaksInALabelStartNewLines)
{
    auto& label = band->add<Label>("lb", 0, 0, 80, 15);
    label.setText("primeira\nsegunda");
    const Page& page = layOut();
    ASSERT_EQ(page.texts().size(), 2u);
    EXPECT_GT(textItem(page, "segunda").rect.top(), textItem(page, "primeira").rect.top());
}

// Non-zero numbers and "S" tick the box, while 0, "N" and null leave it empty. The second box has
// no field and keeps its fixed state on each row. Six bands of 20 mm take 120 mm, so layOut()
// still finds a single page.
TEST_F(ElementTest, CheckBoxFollowsItsFieldOrItsState)
{
    MemoryDataSource data({"FLAG"});
    auto& bound = band->add<CheckBox>("ckCampo", 0, 0, 4, 4);
    bound.setField("FLAG");
    auto& fixed = band->add<CheckBox>("ckFixo", 50, 0, 4, 4);
    fixed.setChecked(true);
    fixed.setCaption("Estoque");
    rep.setDataSource(&data);
    struct Case
    {
        db::Variant value;
        bool checked;
    };
    const std::vector<Case> cases = {
        {1, true}, {0, false}, {"S", true}, {"N", false}, {db::Variant(), false}, {2.5, true}};
    for (const Case& c : cases)
        data.addRow({c.value});
    const Page& page = layOut();
    const auto boxes = itemsOf<CheckItem>(page);
    ASSERT_EQ(boxes.size(), cases.size() * 2);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each row yields two boxes in the order they were added, so even positions are the bound
        // box and odd ones the fixed box.
        EXPECT_EQ(boxes[2 * i].checked, cases[i].checked) << "row " << i;
        EXPECT_TRUE(boxes[2 * i + 1].checked);
        EXPECT_NEAR(boxes[2 * i].rect.width(), 4, kTol);
    }
    EXPECT_EQ(findTexts(page, "Estoque").size(), cases.size());
    // The caption is a text item of its own, 1 mm to the right of the 4 mm box.
    EXPECT_NEAR(findTexts(page, "Estoque")[0]->rect.left(), 5 + 50 + 4 + 1, kTol);
}

// An image without a picture produces no item at all. With one, the printed size comes from the
// element's box, and the picture keeps its 145 x 47 pixels in the item.
TEST_F(ElementTest, ImagePrintsOnlyWithAPicture)
{
    auto& logo = band->add<Image>("logo", 1, 1, 47.9, 16.1);
    EXPECT_TRUE(itemsOf<ImageItem>(layOut()).empty());
    QImage picture(145, 47, QImage::Format_RGB32);
    picture.fill(Qt::red);
    logo.setPicture(picture);
    const auto images = itemsOf<ImageItem>(layOut());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].rect.left(), 6, kTol);
    EXPECT_NEAR(images[0].rect.width(), 47.9, kTol);
    EXPECT_NEAR(images[0].rect.height(), 16.1, kTol);
    EXPECT_EQ(images[0].image.size(), QSize(145, 47));
}

// Items are listed in drawing order, so the band's background has to come before its elements or
// it would cover them. The frame does not belong to the background rectangle; it adds four
// separate lines, one per side.
TEST_F(ElementTest, ShadedRectangleAndFramedBand)
{
    auto& bar = band->add<Shape>("barra", 0, 2, 100, 8.2);
    bar.setKind(Shape::Kind::Rectangle);
    bar.setBrush(QColor("#E9E9E9"));
    bar.setPenWidth(0);
    band->setFrame(Frame::all());
    band->setBackground(Qt::white);
    const Page& page = layOut();
    const auto rects = itemsOf<RectItem>(page);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].fill, QColor(Qt::white)); // band background first, under everything
    EXPECT_NEAR(rects[0].rect.width(), 200, kTol);
    EXPECT_NEAR(rects[0].rect.height(), 20, kTol);
    EXPECT_EQ(rects[1].fill, QColor("#E9E9E9"));
    EXPECT_EQ(rects[1].penWidth, 0);
    EXPECT_NEAR(rects[1].rect.top(), 7, kTol);
    EXPECT_NEAR(rects[1].rect.height(), 8.2, kTol);
    EXPECT_EQ(itemsOf<LineItem>(page).size(), 4u);
}

// The report font is set before the label is added, since a new element takes it at that point.
// Setting a font on the label afterwards replaces it for that element.
TEST_F(ElementTest, NewTextElementsTakeTheReportFont)
{
    QFont font("Arial");
    font.setPointSizeF(8);
    rep.setFont(font);
    auto& label = band->add<Label>("lb", 0, 0, 30, 5);
    EXPECT_EQ(label.font().family(), "Arial");
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 8);
    label.setFont("Arial", 14, true);
    EXPECT_TRUE(label.font().bold());
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 14);
}

// Names are matched without regard to case. findElement returns null for an unknown name, while
// element<T>() throws, and it throws the same type when the name exists but belongs to another
// kind of element. A group header cannot be added alone; addGroup creates it together with its
// footer.
TEST(ReportModelTest, FindsBandsAndElementsByNameWithoutRegardToCase)
{
    Report rep;
    auto& band = rep.addBand(BandKind::PageHeader, "QRBand2");
    auto& label = band.add<Label>("QRLabel1");
    EXPECT_EQ(rep.band("qrband2"), &band);
    EXPECT_EQ(&rep.element<Label>("qrlabel1"), &label);
    EXPECT_EQ(rep.findElement("nada"), nullptr);
    EXPECT_THROW(rep.element<Label>("nada"), std::out_of_range);
    EXPECT_THROW(rep.element<Shape>("QRLabel1"), std::out_of_range);
    EXPECT_THROW(rep.addBand(BandKind::GroupHeader), std::invalid_argument);
}

} // namespace
