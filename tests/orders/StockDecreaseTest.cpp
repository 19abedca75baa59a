// Lowering the local stock of ordered articles in the product table.
#include "orders/StockDecrease.h"

#include <gtest/gtest.h>

using namespace orders;

// Fills a product grid, filters one matching row out of view, lowers the stock of one article code
// and reads the rows again once the filter is gone. Column 2 holds the code, column 5 the stock
// and column 0 the stamp that a lowered row receives.
TEST(StockDecrease, EveryMatchingRowHiddenOnesIncludedSkippingStockThatIsNoWholeNumber)
{
    platform::StringGrid grid;
    grid.setFixedRows(1);
    grid.setColCount(8);
    grid.appendRow({"", "id", "sku", "", "price", "stock", "cat"});
    grid.appendRow({"old", "1", "A#1", "", "", "5", "shown"});
    grid.appendRow({"old", "2", "A#1", "", "", "1", "hidden"});
    grid.appendRow({"old", "3", "A#1", "", "", "2,5", "shown"});
    grid.appendRow({"old", "4", "A#1", "", "", "10", "shown"});
    grid.appendRow({"old", "5", "a#1", "", "", "10", "shown"});
    grid.appendRow({"old", "6", "A#1 ", "", "", "10", "shown"});
    grid.addCheckBoxes(1, -1, true);
    grid.setTicked(1, false);
    grid.setFilter({{6, {"shown"}}});
    grid.applyFilter();
    // The header and five products; row 2 is filtered out.
    ASSERT_EQ(grid.rowCount(), 6);

    const StockDecrease done = decreaseStockBySku(grid, "A#1", 3, "now");
    // 5 becomes 2, the hidden 1 becomes -2 and 10 becomes 7. "2,5" is reported instead, and "a#1"
    // and "A#1 " do not match.
    EXPECT_EQ(done.rowsLowered, 3);
    EXPECT_EQ(done.notWhole, QStringList{"A#1"});
    grid.removeLastFilter();
    const QStringList stock{grid.cell(5, 1), grid.cell(5, 2), grid.cell(5, 3),
                            grid.cell(5, 4), grid.cell(5, 5), grid.cell(5, 6)};
    EXPECT_EQ(stock, (QStringList{"2", "-2", "2,5", "7", "10", "10"}));
    const QStringList stamps{grid.cell(0, 1), grid.cell(0, 2), grid.cell(0, 3), grid.cell(0, 4), grid.cell(0, 5)};
    EXPECT_EQ(stamps, (QStringList{"now", "now", "old", "now", "old"}));
    // Ticks stay as they were.
    EXPECT_FALSE(grid.ticked(1));
    EXPECT_TRUE(grid.ticked(2));
    EXPECT_EQ(grid.cell(2, 0), "sku"); // the header row is no product
}
