/*
 * Runs the listing report against a small temporary table and checks which grid columns reach the
 * page, where they stand and how they are aligned. The fixture opens a query on that table and
 * puts it behind a data source; a test builds a grid on the source, hands it to CriaRelatorio,
 * then inspects the report's bands or the pages that layout() and printToPdf() produce. The logo
 * comes in at layout time rather than in CriaRelatorio, so those tests arrange the company and its
 * logo before laying out. Positions on bands are in pixels at 96 per inch, while positions on
 * laid-out pages are in millimetres.
 */
#include "CompanyLogo.h"
#include "ErpDatabase.h"
#include "ReportTestSupport.h"
#include "TempDir.h"
#include "reports/U_Listagem5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "report/render/Renderer.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

using reporttest::squeeze;

namespace {

// One grid column as a test describes it. The width reaches the report unchanged: columns start at
// 1 and stand 10 apart, so widths of 60 and 100 occupy 1 to 61 and 71 to 171.
struct Col
{
    const char* field;
    const char* caption;
    int width;
};

class ListagemTest : public testsupport::ErpTest
{
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        // A table of the test's own: the session's temporary one, as no session may change the
        // ERP schemas.
        exec("CREATE TEMP TABLE LISTAGEM (CODIGO NUMBER(6), NOME VARCHAR2(60), DATA DATE,"
             " VALOR NUMBER(12,2), FOTO BLOB, OBS VARCHAR2(10), EXTRA VARCHAR2(10))");
        // The date is a serial day number: 45000 prints as 15/03/2023, so the next row's 45001 is
        // the day after. The two rows have different dates, which lets a test find one of them on
        // a page by its text alone.
        exec("INSERT INTO temp.LISTAGEM VALUES (7, 'Parafuso sextavado', 45000, 12.5, NULL,"
             " 'o1', 'x1')");
        exec("INSERT INTO temp.LISTAGEM VALUES (8, 'Arruela lisa', 45001, 3.25, NULL, 'o2',"
             " 'x2')");
        query.setDatabaseName("Data_Base");
        // The order by CODIGO fixes row 7 as the first record, which the cursor check in the plain
        // grid test relies on.
        query.setSql("SELECT * FROM TEMP.LISTAGEM ORDER BY CODIGO");
        query.open();
        source.setDataSet(&query);
    }
    // Unhooks the query while the grids, the source and the query still exist, since the members
    // are only destroyed after this runs.
    void TearDown() override { source.setDataSet(nullptr); }

    // Builds a table view under the fixture's grid and makes it the active one. The pointer is for
    // use during the test; the grid was given as its parent, so callers do not delete it. Column
    // names are "col" plus the field name, so a field should appear once per list.
    ui::TableView* tableView(const std::vector<Col>& cols)
    {
        auto* view = new ui::TableView(&grid, "cxGrid1DBTableView1");
        grid.setActiveView(view);
        view->setDataSource(&source);
        for (const Col& c : cols)
            view->createColumn(std::string("col") + c.field, c.field, c.caption, c.width);
        return view;
    }
    // Builds a plain grid that the fixture owns through plain. A second call in the same test
    // destroys the first grid, so a pointer from an earlier call must not be used after it.
    ui::DataGrid* dataGrid(const std::vector<Col>& cols)
    {
        plain = std::make_unique<ui::DataGrid>(nullptr, "DBGrid1");
        plain->setDataSource(&source);
        for (const Col& c : cols)
            plain->addColumn(c.field, c.caption, c.width);
        return plain.get();
    }
    // Makes company 1 the current one and stores a 20 by 10 logo of a single colour for it. The
    // inserts ignore rows that already exist, so a test can call this again merely to change the
    // colour.
    void givenCurrentCompanyWithLogo(QColor color)
    {
        exec("INSERT OR IGNORE INTO korta_fis.empresa (codigo_empresa, razao_social)"
             " VALUES (1, 'Alfa')");
        exec("INSERT OR IGNORE INTO korta.usuario_empresa (username, codigo_empresa)"
             " VALUES ('TESTE', 1)");
        exec("SELECT \"korta.pkg_korta.set_empresa\"(1)");
        testsupport::givenCompanyLogo(1, QSize(20, 10), color);
    }

    // The captions printed in the column header, left to right.
    static std::vector<std::string> captions(TF_Listagem5& rel)
    {
        std::vector<std::string> out;
        // The cast is to a reference, so an element that is not a label throws and fails the test
        // instead of being skipped.
        for (const auto& e : rel.ColumnHeaderBand1->elements())
            out.push_back(dynamic_cast<report::Label&>(*e).text());
        return out;
    }
    // Collects pointers into page.items, valid only as long as that page lives. Callers therefore
    // keep the document in a named variable while they look at the result.
    static std::vector<const report::ImageItem*> images(const report::Page& page)
    {
        std::vector<const report::ImageItem*> out;
        for (const report::Item& item : page.items)
            if (auto* image = std::get_if<report::ImageItem>(&item))
                out.push_back(image);
        return out;
    }

    // Members are destroyed in reverse order: the grids go before the source they read from, and
    // the source before the query.
    db::Query query;
    db::DataSource source;
    ui::Grid grid{nullptr, "cxGrid1"};
    std::unique_ptr<ui::DataGrid> plain;
    testsupport::TempDir dir;
};

// Covers the inclusive limit of the portrait width: a right edge of exactly 718 must neither turn
// the page nor lose the column.
TEST_F(ListagemTest, AGridThatFitsStaysPortraitWithEveryColumn)
{
    // 1 + 300 + 10 + 200 + 10 + 197 = 718: the last column ends exactly at the edge.
    TF_Listagem5 rel;
    rel.CriaRelatorio(
        tableView({{"CODIGO", "Código", 300}, {"NOME", "Nome", 200}, {"VALOR", "Valor", 197}}));
    EXPECT_EQ(rel.orientation(), report::Orientation::Portrait);
    EXPECT_EQ(captions(rel), (std::vector<std::string>{"Código", "Nome", "Valor"}));
    ASSERT_EQ(rel.DetailBand1->elements().size(), 3u);
    EXPECT_DOUBLE_EQ(rel.DetailBand1->elements()[2]->right(), 718);
    EXPECT_DOUBLE_EQ(rel.QRLabel5->left(), 393);

    const std::string pdf = dir.file("retrato.pdf");
    rel.QRLabel1->setText("Materiais");
    rel.printToPdf(pdf);
    const auto info = reporttest::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    // Compares the sides of the PDF page itself, so the orientation must have reached the file and
    // not just the report object.
    EXPECT_LT(info.widthPt, info.heightPt);
    const std::string text = squeeze(reporttest::pdfPageText(pdf, 1));
    for (const char* expected :
         {"Materiais", "Código", "Nome", "Valor", "Parafuso sextavado", "Arruela lisa",
          "KORTA - Sistemas Corporativos", "Emissão:", "Página: 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST_F(ListagemTest, AWiderGridTurnsLandscapeAndDropsOnlyWhatStillDoesNotFit)
{
    // Rights: 301, 611, 921 (beyond 718: landscape), 1131 (beyond 1046: left out), then the
    // narrower last column goes after the third: 931 + 100 = 1031, which fits.
    TF_Listagem5 rel;
    rel.CriaRelatorio(tableView({{"CODIGO", "Código", 300},
                                 {"NOME", "Nome", 300},
                                 {"DATA", "Data", 300},
                                 {"VALOR", "Valor", 200},
                                 {"OBS", "Obs", 100}}));
    // Being too wide turns the page first; columns are left out only against the landscape width
    // of 1046.
    EXPECT_EQ(rel.orientation(), report::Orientation::Landscape);
    EXPECT_DOUBLE_EQ(rel.DetailBand1->width(), 1046);
    EXPECT_EQ(captions(rel), (std::vector<std::string>{"Código", "Nome", "Data", "Obs"}));
    ASSERT_EQ(rel.DetailBand1->elements().size(), 4u);
    EXPECT_DOUBLE_EQ(rel.DetailBand1->elements()[3]->left(), 931);
    EXPECT_EQ(dynamic_cast<report::DataText&>(*rel.DetailBand1->elements()[3]).field(), "OBS");
    // The footer controls move by the width the page gained, 1046 - 718 = 328, and so keep their
    // distance from the right edge. QRLabel5, for one, goes from 393 to 721.
    EXPECT_DOUBLE_EQ(rel.QRLabel5->left(), 393 + 328);
    EXPECT_DOUBLE_EQ(rel.QRSysData1->left(), 451 + 328);
    EXPECT_DOUBLE_EQ(rel.QRLabel6->left(), 624 + 328);
    EXPECT_DOUBLE_EQ(rel.QRSysData2->left(), 678 + 328);

    const std::string pdf = dir.file("paisagem.pdf");
    rel.printToPdf(pdf);
    const auto info = reporttest::pdfInfo(pdf);
    EXPECT_GT(info.widthPt, info.heightPt);
    const std::string text = squeeze(reporttest::pdfPageText(pdf, 1));
    EXPECT_NE(text.find("Arruela lisa"), std::string::npos) << text;
    EXPECT_NE(text.find("o2"), std::string::npos) << text;
    // The left-out column must be missing from the printed text too, while o2 above proves that
    // the column after it was printed.
    EXPECT_EQ(text.find("Valor"), std::string::npos) << text;
}

// The same hidden setting has opposite effects: it removes a column from a banded view's listing
// but not from a table view's.
TEST_F(ListagemTest, ABandedViewListsOnlyVisibleColumnsATableViewAlsoHiddenOnes)
{
    auto* banded = new ui::BandedTableView(&grid, "cxGrid1DBBandedTableView1");
    banded->setDataSource(&source);
    ui::GridBand* shown = banded->createBand("bandMaterial", "Material");
    ui::GridBand* hiddenBand = banded->createBand("bandOculta", "Oculta");
    hiddenBand->setVisible(false);
    banded->createColumn("colCodigo", "CODIGO", "Código", 60)->setBand(shown);
    banded->createColumn("colNome", "NOME", "Nome", 150)->setBand(shown);
    // Valor is hidden by its own setting and Obs only through its band, so each of the two reasons
    // for leaving a column out is tested separately.
    banded->createColumn("colValor", "VALOR", "Valor", 80)->setVisible(false);
    banded->createColumn("colObs", "OBS", "Obs", 80)->setBand(hiddenBand);
    TF_Listagem5 bandedListing;
    bandedListing.CriaRelatorio(banded);
    EXPECT_EQ(captions(bandedListing), (std::vector<std::string>{"Código", "Nome"}));

    ui::TableView* table = tableView({{"CODIGO", "Código", 60}, {"VALOR", "Valor", 80}});
    table->columns()[1]->setVisible(false);
    TF_Listagem5 tableListing;
    tableListing.CriaRelatorio(table);
    EXPECT_EQ(captions(tableListing), (std::vector<std::string>{"Código", "Valor"}));
}

// In a table view the first four fields are aligned right and only the blob left; a plain grid
// aligns right just the two numeric fields. The caption is checked only for the view, where it
// must follow its column.
TEST_F(ListagemTest, AlignmentFollowsTheFieldTypeAndTheKindOfGrid)
{
    // The last column ends at 1 + 60 + 10 + 150 + 10 + 80 + 10 + 80 + 10 + 40 = 451, well within
    // 718. No column is dropped, so index i means the same column in both bands and in the cases
    // below.
    const std::vector<Col> cols = {{"CODIGO", "Código", 60},
                                   {"NOME", "Nome", 150},
                                   {"DATA", "Data", 80},
                                   {"VALOR", "Valor", 80},
                                   {"FOTO", "Foto", 40}};
    TF_Listagem5 viewListing;
    viewListing.CriaRelatorio(tableView(cols));
    TF_Listagem5 gridListing;
    gridListing.CriaRelatorio(dataGrid(cols));

    using report::Alignment;
    struct Case
    {
        const char* field;
        Alignment inView;
        Alignment inPlainGrid;
    };
    const Case cases[] = {{"CODIGO", Alignment::Right, Alignment::Right},
                          {"NOME", Alignment::Right, Alignment::Left},
                          {"DATA", Alignment::Right, Alignment::Left},
                          {"VALOR", Alignment::Right, Alignment::Right},
                          {"FOTO", Alignment::Left, Alignment::Left}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& viewText = dynamic_cast<report::DataText&>(*viewListing.DetailBand1->elements()[i]);
        auto& gridText = dynamic_cast<report::DataText&>(*gridListing.DetailBand1->elements()[i]);
        // Stops if the columns are out of step, as the alignments would then be compared with the
        // wrong case.
        ASSERT_EQ(viewText.field(), c.field);
        ASSERT_EQ(gridText.field(), c.field);
        EXPECT_EQ(viewText.alignment(), c.inView) << c.field;
        EXPECT_EQ(gridText.alignment(), c.inPlainGrid) << c.field;
        auto& viewCaption =
            dynamic_cast<report::Label&>(*viewListing.ColumnHeaderBand1->elements()[i]);
        EXPECT_EQ(viewCaption.alignment(), c.inView) << c.field;
        EXPECT_TRUE(viewCaption.font().bold());
    }
}

TEST_F(ListagemTest, APlainGridPrintsItsRowsWithTheColumnTitles)
{
    TF_Listagem5 rel;
    // The second title is left empty on purpose, to see what the header prints in its place.
    rel.CriaRelatorio(dataGrid({{"CODIGO", "Cód.", 50}, {"NOME", "", 200}}));
    EXPECT_EQ(captions(rel), (std::vector<std::string>{"Cód.", "NOME"})); // no title: the label
    const report::Document doc = rel.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto lines = doc.pages[0].textLines();
    // Matches a whole line, so a row passes only if its cells stand in column order with nothing
    // else beside them.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Cód. NOME"));
    EXPECT_TRUE(has("7 Parafuso sextavado"));
    EXPECT_TRUE(has("8 Arruela lisa"));
    EXPECT_EQ(query.recNo(), 1); // printing puts the cursor back
}

TEST_F(ListagemTest, ColumnsOfFieldsTheDatasetLacksAreLeftOut)
{
    TF_Listagem5 rel;
    rel.CriaRelatorio(tableView(
        {{"CODIGO", "Código", 60}, {"NAO_EXISTE", "Fantasma", 80}, {"NOME", "Nome", 100}}));
    EXPECT_EQ(captions(rel), (std::vector<std::string>{"Código", "Nome"}));
    // The unknown field takes no room: NOME starts at 1 + 60 + 10 = 71, as if the 80 wide column
    // had not been in the grid.
    EXPECT_DOUBLE_EQ(rel.DetailBand1->elements()[1]->left(), 71);
    EXPECT_NO_THROW(rel.layout());
}

TEST_F(ListagemTest, AGridWithoutADatasetGivesAListingWithoutColumns)
{
    // The view gets a column but no data source, so there is no field to match the column with.
    // Layout must still give one page.
    auto* view = new ui::TableView(&grid, "cxGrid1DBTableView1");
    view->createColumn("colCodigo", "CODIGO", "Código", 60);
    TF_Listagem5 rel;
    rel.CriaRelatorio(view);
    EXPECT_TRUE(rel.ColumnHeaderBand1->elements().empty());
    EXPECT_EQ(rel.dataSource(), nullptr);
    const report::Document doc = rel.layout();
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST_F(ListagemTest, NoLogoLeavesTheAreaEmpty)
{
    // The company is set up by hand here because the fixture's helper would also store a logo.
    exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Alfa')");
    exec("INSERT INTO korta.usuario_empresa (username, codigo_empresa) VALUES ('TESTE', 1)");
    exec("SELECT \"korta.pkg_korta.set_empresa\"(1)");
    TF_Listagem5 rel;
    rel.QRImage1->setPicture(QImage(4, 4, QImage::Format_RGB32)); // a design-time picture
    rel.CriaRelatorio(tableView({{"CODIGO", "Código", 60}}));
    const report::Document doc = rel.layout();
    EXPECT_TRUE(images(doc.pages[0]).empty());
    // The tag is 1 after layout even though no logo was found, whereas it stays 0 in the disabled
    // logo test, where no load takes place.
    EXPECT_EQ(rel.QRImage1->tag(), 1);
}

TEST_F(ListagemTest, TheLogoIsLoadedOncePerReport)
{
    givenCurrentCompanyWithLogo(Qt::red);
    TF_Listagem5 first;
    first.CriaRelatorio(tableView({{"CODIGO", "Código", 60}}));
    const report::Document before = first.layout();
    ASSERT_EQ(images(before.pages[0]).size(), 1u);
    EXPECT_EQ(images(before.pages[0])[0]->image.pixelColor(0, 0), QColor(Qt::red));
    // The image fills its 145 by 61 pixel area, about 38.4 by 16.1 mm, although the stored picture
    // is twice as wide as high.
    EXPECT_NEAR(images(before.pages[0])[0]->rect.width(), 145 * 25.4 / 96, 1e-6);
    EXPECT_NEAR(images(before.pages[0])[0]->rect.height(), 61 * 25.4 / 96, 1e-6);

    // Replaces the stored logo between two layouts of one report. The first report must stay red,
    // and only a new report may show blue.
    givenCurrentCompanyWithLogo(Qt::blue);
    const report::Document again = first.layout();
    ASSERT_EQ(images(again.pages[0]).size(), 1u);
    EXPECT_EQ(images(again.pages[0])[0]->image.pixelColor(0, 0), QColor(Qt::red));

    TF_Listagem5 second;
    // CriaRelatorio is not called on this report: layout alone is enough to bring in the logo.
    const report::Document fresh = second.layout();
    ASSERT_EQ(images(fresh.pages[0]).size(), 1u);
    EXPECT_EQ(images(fresh.pages[0])[0]->image.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ListagemTest, ADisabledLogoIsNeverLoaded)
{
    givenCurrentCompanyWithLogo(Qt::red);
    TF_Listagem5 rel;
    rel.QRImage1->setEnabled(false);
    rel.layout();
    EXPECT_EQ(rel.QRImage1->tag(), 0);
    EXPECT_TRUE(rel.QRImage1->picture().isNull());
}

TEST_F(ListagemTest, TheDefaultFrameHasTheTitleLogoAndFooter)
{
    TF_Relatorio_Default5 rel;
    EXPECT_EQ(rel.title(), "Visualização");
    EXPECT_DOUBLE_EQ(rel.bandWidth(), 718);
    EXPECT_DOUBLE_EQ(rel.QRBand2->height(), 56);
    EXPECT_TRUE(rel.QRShape2->isEnabled());
    EXPECT_DOUBLE_EQ(rel.QRLabel5->left(), 388);
    // Fixing the print time makes the footer predictable, so the last line can be compared as a
    // whole. The .5 is half a day, hence 12:00.
    rel.setPrintTime(45000.5); // 15/03/2023 12:00
    const report::Document doc = rel.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto lines = doc.pages[0].textLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Título do Relatório");
    EXPECT_EQ(lines.back(), " KORTA - Sistemas Corporativos Emissão: 15/03/2023 12:00 Página: 1");
    const report::TextItem& title = reporttest::textItem(doc.pages[0], "Título do Relatório");
    EXPECT_NEAR(title.rect.right(), 200, 0.3); // against the right margin (210 - 10 mm)
}

// The demo's batch listing printed a long description over the date column next to it.
TEST_F(ListagemTest, ALongValueStaysInsideItsColumn)
{
    const std::string longo = "SERVIÇOS E MATERIAIS DA OS 7001 - PRENSA PH-02";
    TF_Listagem5 rel;
    rel.CriaRelatorio(dataGrid({{"NOME", "Descrição", 90}, {"DATA", "Data", 80}}));
    // Stores the name in row 7 and lays the same report out again, so two pages made this way
    // differ only in that cell. The query is reopened because the open one still holds the rows
    // read before the update. The page is returned by value since the document ends with the call.
    const auto pagina = [&](const std::string& nome) {
        exec("UPDATE temp.LISTAGEM SET NOME = '" + nome + "' WHERE CODIGO = 7");
        query.close();
        query.open();
        const report::Document doc = rel.layout();
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value;
        // at(0) then throws if there is no page.
        EXPECT_EQ(doc.pageCount(), 1);
        return doc.pages.at(0);
    };
    constexpr double kDpi = 150;
    // Paints a page at 150 dots per inch; an A4 portrait page of 210 by 297 mm becomes 1240 by
    // 1754 pixels.
    const auto desenha = [&](const report::Page& page) {
        QImage image(qRound(page.size.width() / 25.4 * kDpi),
                     qRound(page.size.height() / 25.4 * kDpi), QImage::Format_RGB32);
        // Gives the image the same resolution as its pixel size was worked out for, since a
        // painter takes the scale of point-sized text from the device.
        image.setDotsPerMeterX(qRound(kDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kDpi / 0.0254));
        // A new QImage has undefined pixels. Without the fill, the comparisons below would depend
        // on leftover memory.
        image.fill(Qt::white);
        QPainter painter(&image);
        report::Renderer::paintPage(painter, page);
        return image;
    };
    const auto pixels = [&](double mm) { return qRound(mm / 25.4 * kDpi); };

    const report::Page comLongo = pagina(longo);
    const report::Page comCurto = pagina("X");
    // The item is found by the full text, so the page keeps the long value whole and the cut can
    // only show in the pixels. Both references point into comLongo, which must outlive them.
    const report::TextItem& descricao = reporttest::textItem(comLongo, longo);
    const report::TextItem& data = reporttest::textItem(comLongo, "15/03/2023");
    // Without a gap between the two columns the comparison area below would have no clear start.
    ASSERT_LT(descricao.rect.right(), data.rect.left());
    const QImage imagemLonga = desenha(comLongo);
    const QImage imagemCurta = desenha(comCurto);

    // From the description's right edge to the end of the date: the same pixels whatever the
    // description holds.
    const QRect depois(QPoint(pixels(descricao.rect.right()) + 1, pixels(descricao.rect.top())),
                       QPoint(pixels(data.rect.right()) + 2, pixels(descricao.rect.bottom())));
    // Any part of the long text painted past its column would show here as a difference, as the
    // short page has nothing there but the date.
    EXPECT_EQ(imagemLonga.copy(depois), imagemCurta.copy(depois));
    // and the description itself was drawn up to its edge.
    const QRect dentro(QPoint(pixels(descricao.rect.left() + 10), pixels(descricao.rect.top())),
                       QPoint(pixels(descricao.rect.right()) - 1, pixels(descricao.rect.bottom())));
    // The area starts 10 mm into a column of about 23.8 mm, beyond the single X of the short page.
    // A difference here shows that the long text was cut at the edge and not left out altogether.
    EXPECT_NE(imagemLonga.copy(dentro), imagemCurta.copy(dentro));
}

} // namespace
