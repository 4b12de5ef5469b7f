/*
 * Follows rows from a SQLite table through a query and its model to the pixels of a grid, and
 * clicks on the grid back to the dataset. The model reads rows in batches, and the site of a grid
 * shows the model with the columns and styles of its view. Tests insert their rows, call
 * openAll(), and then attach a model or a grid to `source`. Where a cell's place or colour
 * matters, the form is shown and the rows are fetched before the geometry is read. The plain grid
 * at the end makes its columns from the query's fields.
 */
#include "DataFixture.h"

#include "ui/grid/BandedTableView.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"

#include <QHeaderView>
#include <QImage>

using uitest::DataTest;

namespace {

// A form with one banded view. The order of creation fixes the column numbers that the tests use
// as literals: 0 ID, 1 NOME, 2 QUANTIDADE, and 3 the hidden APROVADO.
struct GridScreen {
    std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>(nullptr, "F_Lista");
    ui::Grid* grid = new ui::Grid(form.get(), "cxGrid1");
    ui::BandedTableView* view = new ui::BandedTableView(grid, "cxGrid1DBBandedTableView1");
    GridScreen(db::DataSource& source)
    {
        form->resize(600, 400);
        grid->setAlign(ui::Align::Client);
        view->setDataSource(&source);
        ui::GridBand* band = view->createBand("band1", "Solicitação Compra");
        // The first element spells out std::pair because the element type is deduced from it; the
        // bare braces after it have no type of their own.
        for (auto [field, caption] : {std::pair{"ID", "Chave"}, {"NOME", "Descrição"},
                                      {"QUANTIDADE", "Qtde"}}) {
            ui::GridColumn* c = view->createColumn(std::string("col") + field, field, caption, 90);
            c->setBand(band);
        }
        // Hidden but still in the model, so a drawing handler can read its text for the row.
        view->createColumn("colAprovado", "APROVADO")->setVisible(false);
    }
};

} // namespace

TEST_F(DataTest, TheModelFetchesRowsAsTheViewNeedsThem)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
         "INSERT INTO SOLICITACAO SELECT i, 'R' || i, i, 'S', 'P', 45000 FROM n");
    openAll();
    ui::QueryModel model;
    model.setDataSource(&source);
    // Attaching the source reads only part of the 500 rows; the exact number is left open.
    EXPECT_LT(model.rowCount(), 500);
    EXPECT_TRUE(model.canFetchMore({}));
    int before = model.rowCount();
    model.fetchMore({});
    // Holds only while at least batchSize rows are still unread; the last batch may be shorter.
    EXPECT_EQ(model.rowCount(), before + model.batchSize);
    model.fetchAllRows();
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_FALSE(model.canFetchMore({}));
    // Rows count from 0 and ids from 1, so row 499 is id 500.
    EXPECT_EQ(model.displayText(499, "NOME"), "R500");
}

TEST_F(DataTest, TheModelReadsTheRestWhileIdleSoNoCursorOutlivesTheUsersThinkTime)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO SOLICITACAO SELECT i, 'R' || i, i, 'S', 'P', 45000 FROM n");
    openAll();
    ui::QueryModel model;
    model.setDataSource(&source);
    // The write below is blocked only while rows are left to read, so the test stops if the model
    // already has them all.
    ASSERT_LT(model.rowCount(), 3000);
    // Another connection, as another workstation: blocked while the cursor is open.
    sqlite3* outra = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("erp.db").c_str(), &outra), SQLITE_OK);
    // SQLite retries for up to 100 ms before it gives SQLITE_BUSY. The first write is expected to
    // fail, so a longer time would only slow the test.
    sqlite3_busy_timeout(outra, 100);
    const char* escrita = "UPDATE SOLICITACAO SET NOME = 'OUTRA' WHERE ID = 1";
    // A SELECT that has not finished keeps its shared lock, and that stops the other connection's
    // write.
    EXPECT_EQ(sqlite3_exec(outra, escrita, nullptr, nullptr, nullptr), SQLITE_BUSY);

    // The user thinks: the event loop idles.
    EXPECT_TRUE(QTest::qWaitFor([&] { return query->isFetchedAll(); }, 5000));
    // The wait ran the event loop, and the rows arrived there without any call to fetchMore().
    EXPECT_EQ(model.rowCount(), 3000);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.displayText(2999, "NOME"), "R3000");
    // The same statement now passes: the read has reached its end and released the lock.
    EXPECT_EQ(sqlite3_exec(outra, escrita, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(outra);
    // A raw handle has no owner, so it is closed by hand.
    sqlite3_close(outra);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataTest, TheIdleReadWaitsWhileARowIsEdited)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
         "INSERT INTO SOLICITACAO SELECT i, 'R' || i, i, 'S', 'P', 45000 FROM n");
    openAll();
    ui::QueryModel model;
    model.setDataSource(&source);
    query->edit();
    query->fieldByName("NOME").setAsText("EDITADO");
    // Runs the event loop for the whole 50 ms, time in which idle reading would go on if the edit
    // did not hold it back.
    QTest::qWait(50);
    EXPECT_FALSE(query->isFetchedAll());
    // Leaving Edit lets the idle read go on, with no further call from the test.
    query->post();
    EXPECT_TRUE(QTest::qWaitFor([&] { return query->isFetchedAll(); }, 5000));
    EXPECT_EQ(model.rowCount(), 1000);
    // The rows read after the post must not bring back the old text of row 0.
    EXPECT_EQ(model.displayText(0, "NOME"), "EDITADO");
}

TEST_F(DataTest, TheViewFollowsTheDatasetAndTheDatasetFollowsTheView)
{
    for (int i = 1; i <= 5; ++i)
        givenRequest(i, "R" + std::to_string(i), i, "S", "P");
    openAll();
    GridScreen s(source);
    showActive(*s.form);
    ui::GridSite* site = s.grid->site();
    // Makes sure that row 4 exists in the model before an index to it is asked for.
    site->queryModel()->fetchAllRows();
    // The dataset counts from 1 and the model from 0: recNo 3 is row 2, and row 4 is recNo 5.
    query->setRecNo(3);
    EXPECT_EQ(site->currentIndex().row(), 2);
    site->setCurrentIndex(site->model()->index(4, 1));
    EXPECT_EQ(query->recNo(), 5);
    EXPECT_EQ(s.view->focusedRow(), 4);
    EXPECT_TRUE(site->isColumnHidden(3));
    EXPECT_EQ(site->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Descrição");
}

TEST_F(DataTest, CustomDrawingSetsTheBrushAndFontColourPerCell)
{
    givenRequest(1, "Pendente", 1, "S", "P");
    givenRequest(2, "Aprovada", 1, "S", "S");
    openAll();
    GridScreen s(source);
    std::vector<std::string> seen;
    // Must be set before the form is shown and grabbed, as it runs while cells are painted. The
    // colour depends on the row's APROVADO, so both rows go through the same handler and come out
    // different.
    s.view->onCustomDrawCell = [&](ui::TableView&, ui::CellDrawArgs& cell) {
        QString aprovado = cell.displayText("APROVADO"); // a hidden column's text
        seen.push_back(aprovado.toStdString());
        cell.brush = aprovado == "P" ? QColor("#800080") : QColor("#008000");
        cell.fontColor = Qt::white;
    };
    showActive(*s.form);
    ui::GridSite* site = s.grid->site();
    site->queryModel()->fetchAllRows();
    site->clearSelection();
    // Clears the current index as well as the selection; a highlighted cell could show its own
    // colour over the brush.
    site->selectionModel()->clear();
    QImage image = site->viewport()->grab().toImage();
    QRect first = site->visualRect(site->model()->index(0, 1));
    QRect second = site->visualRect(site->model()->index(1, 1));
    // One pixel in from the corner is inside the cell but clear of its text.
    EXPECT_EQ(QColor(image.pixel(first.topLeft() + QPoint(1, 1))), QColor("#800080"));
    EXPECT_EQ(QColor(image.pixel(second.topLeft() + QPoint(1, 1))), QColor("#008000"));
    // Looks for the values and not for a number of calls, since a cell may be painted more than
    // once.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "P"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "S"), seen.end());
}

TEST_F(DataTest, FooterSummariesUseTheirDisplayFormats)
{
    givenRequest(1, "A", 1000, "S", "P");
    givenRequest(2, "B", 234.5, "S", "P");
    givenRequest(3, "C", 0, "S", "P");
    openAll();
    GridScreen s(source);
    s.view->setFooterVisible(true);
    ui::GridColumn* qtd = s.view->columnByFieldName("QUANTIDADE");
    ui::GridColumn* id = s.view->columnByFieldName("ID");
    // The part before the semicolon is for positive values, the part after it for negative ones.
    // 1000 + 234.5 + 0 = 1234.5 gives " 1.234,50": the leading space is kept, the comma in the
    // format asks for thousands separators, and two decimals are filled.
    qtd->setFooterSummary(ui::SummaryKind::Sum, " ,0.00;- ,0.00");
    // Counts rows, so the one with quantity 0 is included. The text before the number format is
    // copied as it stands.
    id->setFooterSummary(ui::SummaryKind::Count, "Total:,0");
    EXPECT_EQ(s.view->footerText(*qtd), " 1.234,50");
    EXPECT_EQ(s.view->footerText(*id), "Total:3");
    // Without a comma in the format the largest value, 1000, gets no thousands separator.
    qtd->setFooterSummary(ui::SummaryKind::Max, "0.0");
    EXPECT_EQ(s.view->footerText(*qtd), "1000,0");
}

TEST_F(DataTest, TitleClickRunsTheHandlerThenTurnsTheSortIndicator)
{
    givenRequest(1, "A", 1, "S", "P");
    openAll();
    GridScreen s(source);
    std::vector<ui::SortOrder> seenByHandler;
    s.view->onColumnHeaderClick = [&](ui::TableView& v, ui::GridColumn& c) {
        // The focus has already moved to the clicked column when the handler runs, but its sort
        // order is still the old one.
        EXPECT_EQ(v.focusedColumn(), &c);
        seenByHandler.push_back(c.sortOrder());
    };
    showActive(*s.form);
    QHeaderView* header = s.grid->site()->horizontalHeader();
    ui::GridColumn* nome = s.view->columnByFieldName("NOME");
    // Each click turns the order after the handler: None, Ascending, Descending, and then
    // Ascending again. The handler therefore sees the first three and the column ends on the
    // fourth.
    for (int i = 0; i < 3; ++i)
        emit header->sectionClicked(1);
    EXPECT_EQ(seenByHandler, (std::vector<ui::SortOrder>{ui::SortOrder::None,
                                                         ui::SortOrder::Ascending,
                                                         ui::SortOrder::Descending}));
    EXPECT_EQ(nome->sortOrder(), ui::SortOrder::Ascending);
    // Sorting belongs to one column at a time, so a click on ID clears the mark on NOME.
    emit header->sectionClicked(0);
    EXPECT_EQ(nome->sortOrder(), ui::SortOrder::None);
}

TEST_F(DataTest, ACheckBoxColumnTogglesTheFieldOfItsRow)
{
    givenRequest(1, "A", 1, "0", "P");
    givenRequest(2, "B", 1, "0", "P");
    openAll();
    GridScreen s(source);
    s.view->setEditing(true);
    ui::GridColumn* sel = s.view->createColumn("grdColunSelecionado", "ATIVO", "", 41);
    sel->setCheckBox("1", "0");
    // Leaves the check box as the only column that can be changed while the view is in editing
    // mode.
    for (ui::GridColumn* c : s.view->columns())
        if (c != sel)
            c->setReadOnly(true);
    showActive(*s.form);
    ui::QueryModel* model = s.grid->site()->queryModel();
    model->fetchAllRows();
    // Asked from the model, because the column was added after those of GridScreen.
    int col = model->columnOf(sel);
    QRect cell = s.grid->site()->visualRect(model->index(1, col));
    // One click has to do both: move the dataset to row 1, which is recNo 2, and turn "0" into "1"
    // there.
    QTest::mouseClick(s.grid->site()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_EQ(query->fieldByName("ATIVO").asText(), "1");
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(DataTest, ThePlainGridMakesDefaultColumnsAndMovesItsSelectedColumn)
{
    givenRequest(1, "A", 1, "S", "P");
    openAll();
    ui::Form form(nullptr, "F_Pesquisa");
    auto* grid = new ui::DataGrid(&form, "DBGrid1");
    grid->setDataSource(&source);
    EXPECT_EQ(grid->className(), "TDBGrid");
    // No column was created by hand; the grid made one for each of the query's six fields.
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->column(1)->fieldName(), "NOME");
    std::string clicked;
    grid->onTitleClick = [&](ui::DataGrid&, ui::GridColumn& c) { clicked = c.fieldName(); };
    emit grid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(clicked, "QUANTIDADE");
    // The title click also selects the column, not just calls the handler.
    EXPECT_EQ(grid->selectedIndex(), 2);
    grid->setSelectedIndex(5);
    EXPECT_EQ(grid->selectedIndex(), 5);
    query->close();
    query->setSql("SELECT ID FROM SOLICITACAO");
    query->open();
    // A query with other fields replaces the default columns when it opens again.
    EXPECT_EQ(grid->columnCount(), 1);
}

TEST_F(DataTest, DefaultColumnsAreAsWideAsTheirTitleOrFirstRowWithinBounds)
{
    givenRequest(1, "ROLAMENTO RÍGIDO DE ESFERAS 6205", 1, "S", "P");
    // Far wider than the upper bound, but in the second row, so it is first measured when the
    // later query returns it alone.
    givenRequest(2, std::string(400, 'W'), 1, "S", "P");
    openAll();
    ui::Form form(nullptr, "F_Pesquisa");
    auto* grid = new ui::DataGrid(&form, "DBGrid1");
    grid->setDataSource(&source);
    // Measures with the grid's own font, so the expected widths hold whatever font the machine
    // uses.
    const QFontMetrics metrics(grid->font());
    EXPECT_GE(grid->column(1)->width(),
              metrics.horizontalAdvance(QStringLiteral("ROLAMENTO RÍGIDO DE ESFERAS 6205")));
    EXPECT_EQ(grid->column(0)->width(), 64) << "a short column keeps the classic minimum";
    // Here the title is longer than the value "P", so the title sets the width.
    EXPECT_GE(grid->column(4)->width(), metrics.horizontalAdvance(QStringLiteral("APROVADO")));

    query->close();
    query->setSql("SELECT NOME FROM SOLICITACAO WHERE ID = 2");
    query->open();
    EXPECT_EQ(grid->column(0)->width(), 320) << "one long text does not push the rest away";
}
