// The price table's actions over small tables: rebuild, refresh, matches, colours and counters, ticking, rules
// and the write-back into the product table.
#include "feeds/PriceTable.h"

#include "feeds/FeedTestSupport.h"
#include "support/ProgramFolderFixture.h"
#include "table/ProductColumn.h"

#include <gtest/gtest.h>

namespace ProductColumn = table::ProductColumn;

using feeds::PriceTable;
using feedtest::column;
using feedtest::priceRow;
using feedtest::product;
using feedtest::ticks;

namespace {

// Differs from the 1-1-2024 10:00:00 that priceRow() puts in each row, so the stamp column shows
// which rows an action touched.
const QString Now = QStringLiteral("3-3-2024 14:05:09");

// GoogleTest builds a new fixture for each test, so no rows, ticks or files carry over. The folder
// is declared first and is therefore set up before both tables and torn down after them.
class PriceTableTest : public ::testing::Test {
protected:
    PriceTableTest()
    {
        // The write-back test compares a product row's stamp with stampNow(), which takes its
        // format from here.
        products.setStampFormat(platform::StampFormat(QStringLiteral("d-M-yyyy"), QStringLiteral("HH:mm:ss")));
    }
    platform::StringGrid& grid() { return prices.grid(); }

    fixture::ProgramFolderFixture folder; // fixes the clock the product stamps read
    PriceTable prices;
    table::ProductTable products{nullptr};
};

// Rows come out from the last product to the first: prices 1, 2, 3 and the empty row become "", 3,
// 2, 1. Nothing is merged or dropped, so the repeated SKU A and the row without a SKU each get a
// price row. New rows start as EXCLUDE, unticked and without a best price.
TEST_F(PriceTableTest, RebuildListsEveryProductInReverseOrder)
{
    feedtest::fillProducts(
        products, {product("A", "1", "5"), product("B", "2", "6"), product("A", "3", "7"), product("", "", "")});
    // An old row is in place first, to show that rebuilding replaces the contents instead of
    // adding to them.
    feedtest::fillPrices(prices, {priceRow("OLD", "1", "1", "1", "1")});
    prices.rebuild(products.grid(), Now);
    EXPECT_EQ(grid().rowCells(0), PriceTable::header());
    EXPECT_EQ(column(grid(), PriceTable::SkuColumn), (QStringList{"", "A", "B", "A"}));
    EXPECT_EQ(column(grid(), PriceTable::PriceColumn), (QStringList{"", "3", "2", "1"}));
    EXPECT_EQ(column(grid(), PriceTable::StockColumn), (QStringList{"", "7", "6", "5"}));
    EXPECT_EQ(column(grid(), PriceTable::RuleColumn), (QStringList(4, "EXCLUDE")));
    EXPECT_EQ(column(grid(), PriceTable::StampColumn), (QStringList(4, Now)));
    EXPECT_EQ(column(grid(), PriceTable::BestColumn), (QStringList(4, "")));
    for (int row = 1; row < grid().rowCount(); ++row)
        EXPECT_TRUE(grid().hasCheckBox(row) && !grid().ticked(row));

    // With no products only the header stays, and it must still be complete.
    feedtest::fillProducts(products, {});
    prices.rebuild(products.grid(), Now);
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().rowCells(0), PriceTable::header());
}

// Clearing also blanks the header texts, unlike a rebuild from an empty product table, which keeps
// them.
TEST_F(PriceTableTest, ClearLeavesOneEmptyRow)
{
    feedtest::fillPrices(prices, {priceRow("A", "1", "1", "1", "1")});
    prices.clear();
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().rowCells(0).join(QString()), QString());
}

// A occurs twice in the products, with price 1 and stock 5 first, so the later 2 and 6 are
// ignored. Only price and stock are replaced; stamp, minimum, best and rule stay as they were.
TEST_F(PriceTableTest, RefreshTakesTheFirstProductRowOfTheSku)
{
    feedtest::fillProducts(products, {product("A", "1", "5"), product("A", "2", "6"), product("B", "3", "7")});
    feedtest::fillPrices(prices, {priceRow("A", "9", "8", "7", "6"), priceRow("GONE", "9", "8", "7", "6")});
    prices.updateStockAndPrices(products.grid());
    EXPECT_EQ(grid().rowCells(1), priceRow("A", "1", "8", "7", "5"));
    // A SKU the product table lacks gets empty texts, as the lookups give them.
    EXPECT_EQ(grid().rowCells(2), priceRow("GONE", "", "8", "7", ""));
    // Refreshing leaves the ticks alone, whereas the two match actions tick the rows they change.
    EXPECT_EQ(ticks(grid()), (QList<bool>{false, false}));
}

TEST_F(PriceTableTest, BestPriceGoesToTheFirstRowWhoseBestDiffers)
{
    feedtest::fillPrices(prices,
                         {priceRow("A", "10", "", "5", "1"), priceRow("B", "10", "", "", "1"),
                          priceRow("A", "10", "", "", "1"), priceRow("A", "10", "", "", "1")});
    platform::StringGrid best;
    // The line with the SKU text "SKU" must not match the price table's header, and C has no price
    // row. Both are passed over, so only the two lines for A count in the result.
    feedtest::fill(best, {{"SKU", "BEST"}, {"A", "5"}, {"A", "6"}, {"SKU", "1"}, {"C", "1"}});
    EXPECT_EQ(prices.matchBestPricing(best, Now), 2);
    // Row 1 already holds 5, so the line for 5 goes to the next row of A; the line for 6 then to row 1. One row
    // per line, whatever else holds the SKU.
    EXPECT_EQ(column(grid(), PriceTable::BestColumn), (QStringList{"6", "", "5", ""}));
    EXPECT_EQ(ticks(grid()), (QList<bool>{true, false, true, false}));
    // Only changed rows get the new stamp: row 3 received a best price, row 2 did not.
    EXPECT_EQ(grid().cell(PriceTable::StampColumn, 3), Now);
    EXPECT_EQ(grid().cell(PriceTable::StampColumn, 2), QStringLiteral("1-1-2024 10:00:00"));
}

// A difference in stock or minimum triggers a change; a difference in price alone does not. Once
// triggered, the price comes along too: B differs in its minimum, 8 against 9, and also goes from
// price 10 to 12.
TEST_F(PriceTableTest, MinimumPricesFromTheStockFeed)
{
    feedtest::fillPrices(
        prices,
        {priceRow("A", "10", "8", "", "3"), priceRow("A", "10", "8", "", "3"), priceRow("B", "10", "8", "", "3")});
    platform::StringGrid feed;
    // A: stock and minimum equal, only the price differs: nothing changes. B: the minimum differs.
    feedtest::fill(feed, {{"SKU", "PRICE", "STOCK", "MIN PRICE"}, {"A", "11", "3", "8"}, {"B", "12", "3", "9"}});
    prices.matchMinimalPrices(feed, Now);
    EXPECT_EQ(grid().rowCells(1), priceRow("A", "10", "8", "", "3"));
    EXPECT_EQ(grid().rowCells(2), priceRow("A", "10", "8", "", "3"));
    QStringList b = priceRow("B", "12", "9", "", "3");
    // Column 0 is the stamp, which priceRow() fills with its own fixed time; a changed row carries
    // the time passed in.
    b[0] = Now;
    EXPECT_EQ(grid().rowCells(3), b);
    EXPECT_EQ(ticks(grid()), (QList<bool>{false, false, true}));

    // A line whose stock differs changes the first row of the SKU only.
    feedtest::fill(feed, {{"SKU", "PRICE", "STOCK", "MIN PRICE"}, {"A", "11", "4", "8"}});
    // Stock 4 against 3 is enough to trigger. The second row of A stays at 3, and B, which this
    // feed lacks, is untouched.
    prices.matchMinimalPrices(feed, Now);
    EXPECT_EQ(column(grid(), PriceTable::StockColumn), (QStringList{"4", "3", "3"}));
}

// A and B have a best price, and their stocks of 5 and -2 both count as stock, hence 2 and 2. C
// has stock 3 but no best price, the single emptyBestWithStock. D has neither.
TEST_F(PriceTableTest, ColoursAndCountersOverTheTable)
{
    feedtest::fillPrices(prices,
                         {priceRow("A", "10", "12", "9", "5"), priceRow("B", "10", "", "12", "-2"),
                          priceRow("C", "10", "8", "", "3"), priceRow("D", "0", "", "", "0")});
    const platform::Result<feeds::PriceCounters> counters = prices.colorRows();
    ASSERT_TRUE(counters.ok());
    EXPECT_EQ(counters->rows, 4);
    EXPECT_EQ(counters->bestPrices, 2);
    EXPECT_EQ(counters->bestWithStock, 2);
    EXPECT_EQ(counters->emptyBestWithStock, 1);
    // cellColour() takes the column first, then the row, like cell().
    EXPECT_EQ(grid().cellColour(3, 1), feeds::PriceColour::Salmon);
    EXPECT_EQ(grid().cellColour(3, 2), feeds::PriceColour::Gold);
    EXPECT_EQ(grid().cellColour(3, 3), feeds::PriceColour::PowderBlue);
    // Colouring is not only display: it writes the judged rule back, so D with price 0 turns from
    // INCLUDE to EXCLUDE.
    EXPECT_EQ(grid().cell(PriceTable::RuleColumn, 4), QStringLiteral("EXCLUDE"));
}

// Both actions work from the top and stop at the first bad row without undoing anything. Rows
// above keep their new colour or difference, rows below stay as they were, even when they are
// valid themselves.
TEST_F(PriceTableTest, ColouringStopsAtTheFirstRowThatIsNoNumber)
{
    feedtest::fillPrices(
        prices,
        {priceRow("A", "10", "", "10", "2"), priceRow("B", "10", "", "", ""), priceRow("C", "10", "", "10", "2")});
    const platform::Result<feeds::PriceCounters> counters = prices.colorRows();
    ASSERT_FALSE(counters.ok());
    EXPECT_EQ(counters.message(), QStringLiteral("'' is not a valid floating point value"));
    EXPECT_EQ(grid().cellColour(0, 1), feeds::PriceColour::PaleGreen);
    EXPECT_FALSE(grid().cellColour(0, 3).isValid());

    // Row C alone would give 12,50 - 11 = 1,5. Its cell stays empty because the "x" in row B ends
    // the run before it.
    feedtest::fillPrices(prices,
                         {priceRow("A", "12,50", "11", "12,35", "2"), priceRow("B", "x", "1", "", "1"),
                          priceRow("C", "12,50", "11", "", "2")});
    EXPECT_EQ(prices.calcDifferences().message(), QStringLiteral("'x' is not a valid floating point value"));
    EXPECT_EQ(column(grid(), PriceTable::DifferenceColumn), (QStringList{"0,15", "", ""}));
}

// The returned number counts the rows that qualify, not the rows ticked afterwards: A and D give
// 2, although B's earlier tick makes three. Stock must be above 0, so -1 does not qualify here.
TEST_F(PriceTableTest, SelectAllWithOnlyStock)
{
    feedtest::fillPrices(prices,
                         {priceRow("A", "1", "", "", "5"), priceRow("B", "1", "", "", "0"),
                          priceRow("C", "1", "", "", "-1"), priceRow("D", "1", "", "", "2")});
    grid().setTicked(2, true);
    EXPECT_EQ(*prices.selectAll(true), 2);
    EXPECT_EQ(ticks(grid()), (QList<bool>{true, true, false, true})); // rows that do not qualify keep their tick
    prices.deselectAll();
    EXPECT_EQ(prices.tickedCount(), 0);
    // Without the stock condition every row is ticked, whatever its stock.
    EXPECT_EQ(*prices.selectAll(false), 4);

    prices.deselectAll();
    // This action reads stock as a whole number, so "3,0" is an error although the comma is the
    // decimal sign. A was ticked before the stop and stays ticked; D, with stock 2, is not
    // reached.
    grid().setCell(PriceTable::StockColumn, 2, QStringLiteral("3,0"));
    EXPECT_EQ(prices.selectAll(true).message(), QStringLiteral("'3,0' is not a valid integer value"));
    EXPECT_EQ(ticks(grid()), (QList<bool>{true, false, false, false}));
}

// A row needs both a tick and a SKU. Row 2 is ticked but has no SKU, row 3 has one but is
// unticked, so only row 1 changes.
TEST_F(PriceTableTest, SetSelectedSetsTheRuleOfTickedRowsWithSku)
{
    feedtest::fillPrices(prices,
                         {priceRow("A", "1", "", "", "5", "EXCLUDE"), priceRow("", "1", "", "", "5", ""),
                          priceRow("C", "1", "", "", "5", "EXCLUDE")});
    prices.selectAll(false);
    grid().setTicked(3, false);
    prices.setRuleOfTicked(true);
    EXPECT_EQ(column(grid(), PriceTable::RuleColumn), (QStringList{"INCLUDE", "", "EXCLUDE"}));
    EXPECT_FALSE(grid().cellColour(0, 1).isValid()); // the colour waits for the next "Color Rows"
    prices.setRuleOfTicked(false);
    EXPECT_EQ(column(grid(), PriceTable::RuleColumn), (QStringList{"EXCLUDE", "", "EXCLUDE"}));
    // Excluding colours the row at once, unlike including, which changes the rule text alone.
    EXPECT_EQ(grid().cellColour(0, 1), feeds::PriceColour::Salmon);
}

// B's target is 12,5 and its product holds "12,50": equal in value but not in text, so the row is
// rewritten and ticked. C fails on the lower-case rule, D has a best price but no minimum and is
// left alone, and E has no product. That leaves A and B, hence 2.
TEST_F(PriceTableTest, WriteBackChangesOneProductRowPerPriceRow)
{
    feedtest::fillProducts(products,
                           {product("A", "10,5", "1"), product("A", "9", "0"), product("A", "9", "-1"),
                            product("A", "9", ""), product("B", "12,50", "1"), product("C", "1", "1"),
                            product("D", "1", "1")});
    feedtest::fillPrices(prices,
                         {priceRow("A", "", "10,50", "9,99", "1"), priceRow("B", "", "10", "12,5", "1"),
                          priceRow("C", "", "10", "12", "1", "include"), priceRow("D", "", "", "12", "1"),
                          priceRow("E", "", "1", "2", "1")});
    prices.selectAll(false);
    const platform::Result<int> changed = prices.writeBack(products, true);
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(*changed, 2);
    // A: the first row already holds 10,5; rows with stock 0 and -1 are passed over; the empty stock is taken.
    EXPECT_EQ(column(products.grid(), ProductColumn::Price), (QStringList{"10,5", "9", "9", "10,5", "12,5", "1", "1"}));
    EXPECT_EQ(ticks(products.grid()), (QList<bool>{false, false, false, true, true, false, false}));
    // Comparing with a second stampNow() call works because the folder fixture holds the clock
    // still. Row 1 already had the right price, so its stamp stays empty.
    EXPECT_EQ(products.grid().cell(0, 4), products.stampNow());
    EXPECT_EQ(products.grid().cell(0, 1), QString());
}

// Price rows are written one by one with no rollback: A's product already has its 5 when the "x"
// of B ends the run.
TEST_F(PriceTableTest, WriteBackStopsAtATextThatIsNoNumber)
{
    feedtest::fillProducts(products, {product("A", "1", "1"), product("B", "1", "1")});
    feedtest::fillPrices(prices, {priceRow("A", "", "5", "", "1"), priceRow("B", "", "5", "x", "1")});
    prices.selectAll(false);
    EXPECT_EQ(prices.writeBack(products, false).message(), QStringLiteral("'x' is not a valid floating point value"));
    EXPECT_EQ(column(products.grid(), ProductColumn::Price), (QStringList{"5", "1"}));
}

// The row is ticked when saved and comes back with an unticked box, so the selection does not
// survive a save and load. Loading into a second table makes sure that the texts come from the
// file.
TEST_F(PriceTableTest, FileKeepsTextsAndLoadsUnticked)
{
    feedtest::fillPrices(prices, {priceRow("A", "1", "2", "3", "4")});
    prices.selectAll(false);
    const QString path = folder.file("settings/calc_grid.csv");
    ASSERT_TRUE(prices.save(path).ok());
    PriceTable again;
    ASSERT_TRUE(again.load(path).ok());
    EXPECT_EQ(again.grid().rowCells(1), priceRow("A", "1", "2", "3", "4"));
    EXPECT_TRUE(again.grid().hasCheckBox(1));
    EXPECT_FALSE(again.grid().ticked(1));
    // A file that does not exist gives a failed result, not an empty table.
    EXPECT_FALSE(again.load(folder.file("settings/none.csv")).ok());
}

} // namespace
