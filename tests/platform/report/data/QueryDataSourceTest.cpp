// Reports over a real db::Query on a SQLite file: the data source adapter, display formats
// of the dataset's fields, and the screen's cursor and controls after printing.

#include "ReportTestSupport.h"

#include "RawSqlite.h"
#include "TempDir.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "report/model/DataText.h"
#include "report/model/Label.h"
#include "report/model/Memo.h"
#include "report/data/QueryDataSource.h"
#include "report/model/Report.h"
#include "report/model/SystemData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

using namespace report;
using reporttest::findTexts;

namespace {

// Gives each test its own SQLite file with an empty material table, a closed query over it and a
// report without bands. Tests add rows with givenMaterials(), open the query and call
// buildReport() before laying out.
class QueryReportTest : public ::testing::Test
{
protected:
    // The driver must be registered before SetUp adopts a handle under the name "SQLITE"; once for
    // the suite is enough.
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }

    void SetUp() override
    {
        // The fixture opens the connection itself and lends it to the database, so exec() can fill
        // the table through the same handle. TearDown closes it.
        ASSERT_EQ(sqlite3_open(dir.file("erp.db").c_str(), &handle), SQLITE_OK);
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(handle, "SQLITE");
        exec("CREATE TABLE material (codigo INTEGER, descricao VARCHAR2(60), preco NUMBER(12,2),"
             " cadastro DATE, observacao VARCHAR2(2000))");
        // The query finds its database by this name, which must match the one given to the
        // Database above.
        query.setDatabaseName("Data_Base");
        query.sql().add("select codigo, descricao, preco, cadastro, observacao");
        query.sql().add("  from material");
        query.sql().add(" order by codigo");
    }

    void TearDown() override
    {
        // The order matters: the query lets go of its statement first, then the database goes, and
        // the handle is closed last. sqlite3_close refuses a connection that still has unfinalized
        // statements.
        query.close();
        database.reset();
        sqlite3_close(handle);
    }

    void exec(const std::string& sql) { testsupport::exec(handle, sql); }

    // Rows 1..count; cadastro 05/03/2024 as a day count (45356), like the ERP stores dates.
    void givenMaterials(int count)
    {
        // One transaction around the loop, so that SQLite does not commit to disk for every row.
        exec("BEGIN");
        // The price is the row number times 1234.5, so row 2 costs 2469 and each row's text can be
        // predicted. Only row 2 has a long observacao; the others are NULL.
        for (int i = 1; i <= count; ++i)
            exec("INSERT INTO material VALUES (" + std::to_string(i) + ", 'Material " +
                 std::to_string(i) + "', " + std::to_string(i * 1234.5) + ", 45356, " +
                 (i == 2 ? "'observação longa que ocupa mais de uma linha na coluna estreita "
                           "do relatório de materiais'"
                         : "NULL") +
                 ")");
        exec("COMMIT");
    }

    // Detail: CODIGO, DESCRICAO, PRECO (field's own display format), CADASTRO, OBSERVACAO memo.
    void buildReport()
    {
        rep.setMargins({10, 10, 10, 10});
        auto& header = rep.addBand(BandKind::PageHeader);
        header.setHeight(12);
        header.add<Label>("lbTitulo", 0, 2, 100, 8).setText("Materiais");
        auto& detail = rep.addBand(BandKind::Detail);
        detail.setHeight(6);
        // Field names here differ in case from the query's columns, and the report must find them
        // all the same.
        detail.add<DataText>("dtCodigo", 0, 0, 15, 5).setField("CODIGO");
        detail.add<DataText>("dtDescricao", 20, 0, 50, 5).setField("descricao");
        auto& preco = detail.add<DataText>("dtPreco", 75, 0, 30, 5);
        preco.setField("PRECO");
        preco.setAlignment(Alignment::Right);
        auto& cadastro = detail.add<DataText>("dtCadastro", 110, 0, 25, 5);
        cadastro.setField("CADASTRO");
        // This item's own format gives a two-digit year: 05/03/24 for day 45356. dtPreco sets
        // none, so the price follows the format of the query's field.
        cadastro.setDisplayFormat("dd/mm/yy");
        detail.add<Memo>("mmObs", 140, 0, 50, 5).setField("OBSERVACAO");
        auto& footer = rep.addBand(BandKind::PageFooter);
        footer.setHeight(8);
        auto& page = footer.add<SystemData>("sdPagina", 150, 2, 40, 5);
        // The text includes the total number of pages, as in "Página 1 de 2", which is known only
        // once all rows are laid out.
        page.setKind(SystemData::Kind::PageOfCount);
        page.setPrefix("Página ");
        rep.setDataSource(&source);
    }

    testsupport::TempDir dir;
    sqlite3* handle = nullptr;
    std::unique_ptr<db::Database> database;
    // Declaration order counts from here: source is built on query, and rep keeps a pointer to
    // source. Members are destroyed in reverse, so neither outlives what it refers to.
    db::Query query{"Q_Relatorio"};
    QueryDataSource source{query};
    Report rep;
};

TEST_F(QueryReportTest, PrintsEveryRowWithTheFieldsDisplayTexts)
{
    givenMaterials(3);
    query.open();
    query.fieldByName("PRECO").setDisplayFormat("###,##0.00");
    buildReport();
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const std::vector<std::string> lines = doc.pages[0].textLines();
    // The least expected is title, row 1, row 2 with the memo's start, one more memo line, row 3
    // and footer. The indexing below relies on it.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Materiais");
    EXPECT_EQ(lines[1], "1 Material 1 1.234,50 05/03/24");
    const std::string row2 = "2 Material 2 2.469,00 05/03/24 ";
    ASSERT_EQ(lines[2].rfind(row2, 0), 0u) << lines[2];
    // The memo's lines follow its row, before row 3, and hold its whole text.
    std::string memo = lines[2].substr(row2.size());
    for (std::size_t i = 3; i + 2 < lines.size(); ++i)
        memo += " " + lines[i];
    EXPECT_EQ(memo, "observação longa que ocupa mais de uma linha na coluna estreita do "
                    "relatório de materiais");
    EXPECT_GT(lines.size(), 6u) << "the memo wraps in its 50 mm column";
    EXPECT_EQ(lines[lines.size() - 2], "3 Material 3 3.703,50 05/03/24");
    EXPECT_EQ(lines.back(), "Página 1 de 1");
}

TEST_F(QueryReportTest, RunLeavesTheScreensRowAndControlsAsTheyWere)
{
    givenMaterials(40);
    query.open();
    // A row in the middle, so that a cursor left at the first or last row after printing would be
    // noticed.
    query.setRecNo(7);
    // Stands in for a grid on the screen and counts its notifications. It is declared before
    // screenSource, which is therefore destroyed first and never holds an observer that is gone.
    struct Counter : db::DataSourceObserver
    {
        void recordChanged() override { ++records; }
        int records = 0;
    } grid;
    db::DataSource screenSource("DS_Material");
    screenSource.setDataSet(&query);
    screenSource.addObserver(&grid);
    // Attaching may already have notified the observer; only what the report run causes should
    // count.
    grid.records = 0;

    buildReport();
    int detailPrints = 0;
    // Called for each detail row, so it checks in the middle of the walk that the controls are
    // disabled, and its count shows that all 40 rows were visited.
    rep.firstBand(BandKind::Detail)->beforePrint = [&](Band&, bool&) {
        ++detailPrints;
        EXPECT_TRUE(query.controlsDisabled()) << "the grid must not follow the walk";
    };
    const Document doc = rep.layout();
    EXPECT_EQ(detailPrints, 40);
    EXPECT_FALSE(query.controlsDisabled());
    EXPECT_EQ(query.recNo(), 7);
    EXPECT_EQ(query.fieldByName("CODIGO").asInteger(), 7);
    EXPECT_LE(grid.records, 1) << "one refresh when the controls come back";
    // Row 40 on the last page shows that the walk reached the end, although the cursor is back on
    // row 7.
    EXPECT_FALSE(findTexts(doc.pages.back(), "Material 40").empty());
}

TEST_F(QueryReportTest, EmptyQueryPrintsHeadersOnly)
{
    query.open();
    buildReport();
    const Document doc = rep.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    // The page header and footer do not depend on rows, so an empty result still gives one
    // numbered page.
    EXPECT_EQ(doc.pages[0].textLines(), (std::vector<std::string>{"Materiais", "Página 1 de 1"}));
}

TEST_F(QueryReportTest, ClosedQueryFailsTheRun)
{
    buildReport();
    EXPECT_THROW(rep.layout(), db::DatabaseError);
    // The failed run must not leave the controls disabled, or the screen would stop following the
    // query.
    EXPECT_FALSE(query.controlsDisabled());
}

TEST_F(QueryReportTest, UnknownFieldNamesTheField)
{
    givenMaterials(1);
    query.open();
    buildReport();
    // Setting an unknown name must not throw. This line is outside the try block, so the error has
    // to come from layout().
    rep.firstBand(BandKind::Detail)->add<DataText>("dtX", 0, 0, 10, 5).setField("NAO_EXISTE");
    try {
        rep.layout();
        FAIL() << "expected an error";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("NAO_EXISTE"), std::string::npos);
    }
}

TEST_F(QueryReportTest, PdfOfAQueryReadsBackPerPage)
{
    givenMaterials(60); // 6 mm rows: 43 per page
    query.open();
    query.fieldByName("PRECO").setDisplayFormat("###,##0.00");
    buildReport();
    const std::string path = dir.file("materiais.pdf");
    rep.printToPdf(path);
    const auto info = reporttest::pdfInfo(path);
    // Fatal on a mismatch, because the checks below read page 2.
    ASSERT_EQ(info.pages, 2);
    // pdftotext -layout pads columns with spaces; squeezing them lets a row be searched for as one
    // string.
    const std::string page1 = reporttest::squeeze(reporttest::pdfPageText(path, 1));
    const std::string page2 = reporttest::squeeze(reporttest::pdfPageText(path, 2));
    EXPECT_NE(page1.find("1 Material 1 1.234,50 05/03/24"), std::string::npos) << page1;
    EXPECT_NE(page1.find("Página 1 de 2"), std::string::npos);
    // Row 60 costs 60 * 1234.5 = 74070, shown as 74.070,00.
    EXPECT_NE(page2.find("60 Material 60 74.070,00 05/03/24"), std::string::npos) << page2;
    EXPECT_NE(page2.find("Página 2 de 2"), std::string::npos);
}

} // namespace
