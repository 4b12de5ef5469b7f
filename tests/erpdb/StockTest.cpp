// Stock, consumption and purchasing functions, each computed from the rows a test gives.

#include "ErpdbFixture.h"

using namespace erpdbtest;

// Calls the stock, consumption, cost and purchasing functions as SQL expressions and compares each
// result with a figure worked out from the rows the test inserted. Every test starts from the same
// base: company 1 with warehouses 10 and 11, company 2 with warehouse 20, and materials 100 and
// 200. Rows that must not count are inserted beside those that must, with quantities or prices
// chosen so that a wrongly included row changes the result. Functions that should answer NULL are
// read with number(), the others with call().
class ErpdbStock : public ErpdbTest
{
protected:
    void SetUp() override
    {
        ErpdbTest::SetUp();
        givenCompany(1);
        givenCompany(2);
        givenWarehouse(10, 1);
        givenWarehouse(11, 1);
        givenWarehouse(20, 2);
        givenMaterial(100, 1, 1, 10);
        givenMaterial(200, 1, 1, 10);
    }

    // A NULL result is reported with its expression and becomes -999, so the caller's comparison
    // fails as well and no empty optional is read. An expected NULL must therefore be tested with
    // number().
    double call(const std::string& expression)
    {
        const auto v = number("SELECT " + expression);
        EXPECT_TRUE(v.has_value()) << expression;
        return v.value_or(-999);
    }
};

TEST_F(ErpdbStock, StockOnHandIsEntriesLessIssuesUpToTheMoment)
{
    givenMovement(100, 10, 1, day(1, 3, 2024, 8), 'E', 50, 10.0);
    givenMovement(100, 10, 1, day(5, 3, 2024, 14), 'S', 12);
    givenMovement(100, 10, 1, day(5, 3, 2024, 16), 'S', 3);   // after the moment below
    givenMovement(100, 11, 1, day(2, 3, 2024), 'E', 7, 10.0); // another warehouse
    givenMovement(200, 10, 1, day(2, 3, 2024), 'E', 99, 1.0); // another material
    // 15:00 falls between the two issues of that day: 50 - 12 = 38. Counting the 16:00 issue as
    // well would give 35.
    const std::string at = sqlNumber(day(5, 3, 2024, 15));
    EXPECT_EQ(call("\"korta_mat.estoque_atual_almoxarifado\"(100, 10, " + at + ")"), 38);
    EXPECT_EQ(call("\"korta_mat.estoque_atual_almoxarifado\"(100, 11, " + at + ")"), 7);
    // Adds warehouses 10 and 11, 38 + 7 = 45. The 99 units of material 200 stay out.
    EXPECT_EQ(call("\"korta_mat.estoque_atual_almoxarifado\"(100, 0, " + at + ")"), 45)
        << "0: all warehouses";
    // Before the first movement the stock is 0, not NULL.
    EXPECT_EQ(call("\"korta_mat.estoque_atual_almoxarifado\"(100, 10, " +
                   sqlNumber(day(1, 1, 2024)) + ")"),
              0);
    // A NULL argument makes the whole result NULL. It is not read as warehouse 0, which would mean
    // all of them.
    EXPECT_EQ(number("SELECT \"korta_mat.estoque_atual_almoxarifado\"(100, NULL, 45000)"),
              std::nullopt);
}

TEST_F(ErpdbStock, IssuesCountWithinThePeriodBothEndsIncludedForTheCompany)
{
    // The issues are distinct powers of two, so a total tells exactly which rows were counted: 7
    // can only be 1 + 2 + 4.
    givenMovement(100, 10, 1, day(1, 3, 2024, 0), 'S', 1);
    givenMovement(100, 10, 1, day(15, 3, 2024, 10), 'S', 2);
    givenMovement(100, 10, 1, day(31, 3, 2024, 10), 'S', 4);
    givenMovement(100, 10, 1, day(31, 3, 2024, 11), 'S', 8);    // after the end moment
    givenMovement(100, 10, 1, day(10, 3, 2024), 'E', 100, 5.0); // entries are no issues
    givenMovement(100, 20, 2, day(10, 3, 2024), 'S', 16);       // other company
    const std::string from = sqlNumber(day(1, 3, 2024));
    // The end is the very moment of the issue of 4, which must still count. The issue of 8 comes
    // an hour later and must not.
    const std::string to = sqlNumber(day(31, 3, 2024, 10));
    EXPECT_EQ(call("\"korta_mat.saidas\"(100, " + from + ", " + to + ", 1)"), 7);
    EXPECT_EQ(call("\"korta_mat.saidas\"(100, " + from + ", " + to + ", 2)"), 16);
    // Company 0 means every company: 7 + 16 = 23.
    EXPECT_EQ(call("\"korta_mat.saidas\"(100, " + from + ", " + to + ", 0)"), 23);
}

TEST_F(ErpdbStock, QuarterConsumptionAveragesTheThreeWholeMonthsBeforeTheDate)
{
    givenMovement(100, 10, 1, day(30, 11, 2023, 23), 'S', 1000); // four months back
    givenMovement(100, 10, 1, day(1, 12, 2023, 0), 'S', 30);     // first moment of the quarter
    givenMovement(100, 10, 1, day(20, 1, 2024), 'S', 60);
    givenMovement(100, 10, 1, day(29, 2, 2024, 23, 59), 'S', 30); // last minute of the quarter
    givenMovement(100, 10, 1, day(1, 3, 2024), 'S', 500);         // the date's own month
    givenMovement(100, 20, 2, day(20, 1, 2024), 'S', 900);        // other company
    // For 17 March the quarter runs from 1 December to the end of 29 February, a leap day: (30 +
    // 60 + 30) / 3 = 40. The 1000 and the 500 lie just outside its two ends.
    EXPECT_EQ(call("\"korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre\"(100, " +
                   sqlNumber(day(17, 3, 2024, 9)) + ", 1)"),
              40);
    // Company 2 issued in January only, yet the sum is still divided by three months: 900 / 3 =
    // 300.
    EXPECT_NEAR(call("\"korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre\"(100, " +
                     sqlNumber(day(17, 3, 2024)) + ", 2)"),
                300, 1e-9);
}

TEST_F(ErpdbStock, AverageCostMovesWithPricedEntriesOnly)
{
    givenMovement(100, 10, 1, day(1, 3, 2024), 'E', 10, 10.0);
    givenMovement(100, 10, 1, day(2, 3, 2024), 'E', 10, 20.0);
    // (10 units at 10 + 10 units at 20) / 20 = 15.
    EXPECT_EQ(call("\"korta_mat.custo_medio\"(100, " + sqlNumber(day(2, 3, 2024, 12)) + ", 1)"),
              15);
    // An issue lowers the quantity but leaves the average alone, so 15 units remain at 15 for the
    // next entry to mix with.
    givenMovement(100, 10, 1, day(3, 3, 2024), 'S', 5);
    givenMovement(100, 10, 1, day(4, 3, 2024), 'E', 5, 30.0);
    // (15 units at 15 + 5 units at 30) / 20
    EXPECT_EQ(call("\"korta_mat.custo_medio\"(100, " + sqlNumber(day(5, 3, 2024)) + ", 1)"), 18.75);
    // Up to a moment before the later entries.
    EXPECT_EQ(call("\"korta_mat.custo_medio\"(100, " + sqlNumber(day(1, 3, 2024, 12)) + ", 1)"),
              10);
    // A material without any entry costs 0 rather than NULL.
    EXPECT_EQ(call("\"korta_mat.custo_medio\"(200, " + sqlNumber(day(5, 3, 2024)) + ", 1)"), 0);
}

TEST_F(ErpdbStock, PendingRequestQuantityCountsOtherRequestsStillToBeBought)
{
    // Dates are numbers counted in days, so d - 5 is five days earlier and d + 0.7 is still the
    // same day. The quantities below roughly double from one request to the next, which lets a
    // total name the requests behind it.
    const double d = day(10, 3, 2024);
    givenRequest(1, 1, 100, d - 5, 10, "S");         // counts
    givenRequest(2, 1, 100, d - 4, 20, "P");         // counts
    givenRequest(3, 1, 100, d - 3, 40, "N");         // rejected
    givenRequest(4, 1, 100, d + 1, 80, "S");         // after the date
    givenRequest(5, 1, 100, d, 160, "S");            // the request being edited
    givenRequest(6, 2, 100, d - 2, 320, "S");        // another company
    givenRequest(7, 1, 200, d - 2, 640, "S");        // another material
    givenRequest(8, 1, 100, d + 0.7, 1, "P", 0, 11); // later the same day, warehouse 11
    const int year = 2024;
    const std::string call_ =
        "\"korta_mat.pkg_solicitacao_compra.quantidade_solicitacao\"(100, 0, 1, " + sqlNumber(d) +
        ", " + std::to_string(year) + ", 5)";
    // 10 + 20 + 1 = 31. Request 8 counts although its time is after d, because the date covers its
    // whole day. Request 5 is left out by the year and number passed as the last two arguments.
    EXPECT_EQ(call(call_), 31);
    EXPECT_EQ(call("\"korta_mat.pkg_solicitacao_compra.quantidade_solicitacao\"(100, 11, 1, " +
                   sqlNumber(d) + ", 2024, 5)"),
              1)
        << "warehouse filter";
    // Without a company or a request to leave out, requests 5 and 6 join in: 10 + 20 + 160 + 320 +
    // 1 = 511. Rejected request 3, later request 4 and the other material's request 7 still stay
    // out.
    EXPECT_EQ(call("\"korta_mat.pkg_solicitacao_compra.quantidade_solicitacao\"(100, 0, 0, " +
                   sqlNumber(d) + ", NULL, NULL)"),
              511)
        << "company 0 and no request of its own";

    // A purchase item took request 1 over.
    givenOrder(2024, 900, 1, d - 1, 'A');
    givenOrderItem(1, 2024, 900, 100, 10, 0, 5.0);
    // Once it points to a purchase item, request 1 no longer waits to be bought: 31 - 10 = 21.
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET ID_ITEM_COMPRA = 1 WHERE NUMERO_SOLICITACAO = 1");
    EXPECT_EQ(call(call_), 21);
}

TEST_F(ErpdbStock, PendingRequestQuantityFollowsTheWriteOffSetting)
{
    const double d = day(10, 3, 2024);
    givenRequest(1, 1, 100, d - 5, 10, "S");
    givenRequest(2, 1, 100, d - 5, 20, "S");
    givenRequest(3, 1, 100, d - 5, 40, "S");
    // Gives each request a different fate: 1 is written off the day before d, 2 the day after, and
    // 3 has no write-off but is tied to order 77 of 2024.
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET DATA_BAIXA = " + sqlNumber(d - 1) +
         " WHERE NUMERO_SOLICITACAO = 1;"
         "UPDATE korta_mat.SOLICITACAO_COMPRA SET DATA_BAIXA = " +
         sqlNumber(d + 1) +
         " WHERE NUMERO_SOLICITACAO = 2;"
         "UPDATE korta_mat.SOLICITACAO_COMPRA SET ANO_PROCESSO = 2024, NUMERO_PROCESSO = 77"
         " WHERE NUMERO_SOLICITACAO = 3");
    givenOrder(2024, 77, 1, d - 2, 'A');
    const std::string call_ =
        "\"korta_mat.pkg_solicitacao_compra.quantidade_solicitacao\"(100, 0, 1, " + sqlNumber(d) +
        ", NULL, NULL)";
    exec("UPDATE korta.CONFIG_KORTA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 1");
    // With the setting on, only the write-off date decides: 20 + 40 = 60.
    EXPECT_EQ(call(call_), 60)
        << "written off by the date: left out; later: counted; orders ignored";
    exec("UPDATE korta.CONFIG_KORTA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 0");
    // The same rows with the setting off: the link to the order decides and the write-off dates do
    // not matter, so 10 + 20 = 30.
    EXPECT_EQ(call(call_), 30) << "write-off ignored; the request in an order left out";
}

TEST_F(ErpdbStock, PendingOrderQuantityIsWhatOpenOrdersStillHaveToDeliver)
{
    givenOrder(2024, 1, 1, day(1, 3, 2024), 'A');
    givenOrder(2024, 2, 1, day(2, 3, 2024), 'E');
    givenOrder(2024, 3, 1, day(3, 3, 2024), 'C');
    givenOrder(2024, 4, 2, day(3, 3, 2024), 'A');
    givenOrderItem(1, 2024, 1, 100, 30, 10, 5.0);
    givenOrderItem(2, 2024, 1, 100, 5, 8, 5.0); // received more than ordered
    givenOrderItem(3, 2024, 2, 100, 40, 0, 5.0);
    givenOrderItem(4, 2024, 3, 100, 80, 0, 5.0);
    givenOrderItem(5, 2024, 4, 100, 160, 0, 5.0);
    givenOrderItem(6, 2024, 1, 200, 320, 0, 5.0);
    // Only the orders in state 'A' count. Item 1 still lacks 30 - 10 = 20. Item 2 received 3 too
    // many and counts as 0; letting it go negative would give 17. The 40 and the 80 belong to
    // orders in states 'E' and 'C'.
    EXPECT_EQ(call("\"korta_mat.pkg_ordem_compra.quantidade_pendente\"(100, 1)"), 20);
    EXPECT_EQ(call("\"korta_mat.pkg_ordem_compra.quantidade_pendente\"(100, 2)"), 160);
}

TEST_F(ErpdbStock, LastPurchaseValueIsTheLatestOrderUpToTheDateExceptCancelled)
{
    givenOrder(2024, 1, 1, day(1, 3, 2024), 'E');
    givenOrder(2024, 2, 1, day(5, 3, 2024), 'A');
    givenOrder(2024, 3, 1, day(8, 3, 2024), 'C');
    givenOrder(2024, 4, 1, day(20, 3, 2024), 'A');
    givenOrder(2024, 5, 2, day(9, 3, 2024), 'A');
    // Every item has its own price, so the value returned identifies the order it came from.
    givenOrderItem(1, 2024, 1, 100, 1, 1, 10.0);
    givenOrderItem(2, 2024, 2, 100, 1, 0, 12.5);
    givenOrderItem(3, 2024, 3, 100, 1, 0, 1.0);
    givenOrderItem(4, 2024, 4, 100, 1, 0, 99.0);
    givenOrderItem(5, 2024, 5, 100, 1, 0, 7.0);
    const std::string f = "\"korta_mat.pkg_solicitacao_compra.valor_ultima_compra\"";
    // Of company 1's orders up to 10 March, the one of 8 March is cancelled, so the one of 5 March
    // gives 12.5. The 99 belongs to a later date and the 7 to company 2.
    EXPECT_EQ(call(f + "(100, " + sqlNumber(day(10, 3, 2024, 9)) + ", 1)"), 12.5);
    EXPECT_EQ(call(f + "(100, " + sqlNumber(day(10, 3, 2024)) + ", 2)"), 7);
    EXPECT_EQ(call(f + "(100, " + sqlNumber(day(5, 3, 2024)) + ", 1)"), 12.5)
        << "the date's whole day";
    // With no earlier order the answer is NULL, not 0, so a missing price cannot pass for a price
    // of zero.
    EXPECT_EQ(number("SELECT " + f + "(100, " + sqlNumber(day(28, 2, 2024)) + ", 1)"),
              std::nullopt);
    EXPECT_EQ(number("SELECT " + f + "(200, " + sqlNumber(day(10, 3, 2024)) + ", 1)"),
              std::nullopt);
}

TEST_F(ErpdbStock, OnlyAccountsWithoutChildrenAreLeaves)
{
    // The last argument names the parent, which makes a chain: 1 is the parent of 2, and 2 the
    // parent of 3. Only 3 has nothing below it.
    givenAccount(1, 1, 3);
    givenAccount(2, 1, 31, 1);
    givenAccount(3, 1, 31101, 2);
    const std::string f = "\"korta_fis.pkg_conta_contabil.possui_filhos\"";
    EXPECT_EQ(call(f + "(1)"), 1);
    EXPECT_EQ(call(f + "(2)"), 1);
    EXPECT_EQ(call(f + "(3)"), 0);
    // An account that does not exist answers 0, just like a leaf; only a NULL argument gives NULL.
    EXPECT_EQ(call(f + "(999)"), 0);
    EXPECT_EQ(number("SELECT " + f + "(NULL)"), std::nullopt);
}
