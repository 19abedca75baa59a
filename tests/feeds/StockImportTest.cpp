// Applying a stock feed to the product table: which rows change, what they get, and the log lines.
#include "feeds/StockImport.h"

#include "feeds/FeedTestSupport.h"
#include "table/ProductColumn.h"

#include <gtest/gtest.h>

namespace ProductColumn = table::ProductColumn;

using feedtest::column;
using feedtest::product;
using feedtest::ticks;
using table::ProductTable;

namespace {

// Passed in as text, so stamps and log lines can be compared exactly without fixing a clock.
const QString Now = QStringLiteral("3-3-2024 14:05:09");

class StockImportTest : public ::testing::Test {
protected:
    // Puts the header in row 0, so the given lines start at row 1. fill() clears the grid first,
    // so a second call would replace the feed, not extend it.
    void feedOf(const QList<QStringList>& lines)
    {
        QList<QStringList> all{{"SKU", "PRICE", "STOCK", "MIN PRICE"}};
        all += lines;
        feedtest::fill(feed, all);
    }
    platform::StringGrid feed;
    ProductTable products{nullptr};
};

// Feed and product cells are compared as text, with case and blanks significant. Passing false
// means that a price difference still marks the row as changed while the product keeps its own
// price.
TEST_F(StockImportTest, RowsWhosePriceOrStockDifferTakeTheFeed)
{
    feedtest::fillProducts(products,
                           {product("A", "10", "5"), product("B", "12,50", "3"), product("C", "7", "1"),
                            product("a", "1", "1"), product("A ", "1", "1"), product("SKU", "1", "1"),
                            product("A", "11", "5")});
    feedOf({{"A", "10", "6", "8"}, {"B", "12.50", "3", "9"}, {"C", "7", "1", "1"}});
    const feeds::StockApply applied = feeds::applyStockFeed(feed, products, false, Now);
    // A: stock differs in both rows of the SKU. B: 12.50 is not 12,50, so it is stamped with the same stock.
    // C: equal, untouched. "a", "A " and the header's "SKU" match nothing.
    EXPECT_EQ(column(products.grid(), ProductColumn::Stock), (QStringList{"6", "3", "1", "1", "1", "1", "6"}));
    EXPECT_EQ(column(products.grid(), ProductColumn::Price), (QStringList{"10", "12,50", "7", "1", "1", "1", "11"}));
    EXPECT_EQ(ticks(products.grid()), (QList<bool>{true, true, false, false, false, false, true}));
    EXPECT_EQ(column(products.grid(), ProductColumn::Stamp), (QStringList{Now, Now, "", "", "", "", Now}));
    // The log follows the feed lines and, within a line, the product rows from top to bottom. It
    // shows the price that the row holds afterwards, so the second A logs 11, not the feed's 10.
    EXPECT_EQ(applied.log, (QStringList{Now + " : A:6 10", Now + " : A:6 11", Now + " : B:3 12,50"}));
    // The two counts agree by coincidence: feedProducts counts the lines A, B and C, changedRows
    // counts two rows of A and one of B.
    EXPECT_EQ(applied.feedProducts, 3);
    EXPECT_EQ(applied.changedRows, 3);
    EXPECT_EQ(feeds::productsToUpdateText(applied.feedProducts), QStringLiteral("3 products to update"));
}

TEST_F(StockImportTest, PricesOnlyWithUpdatePricing)
{
    feedtest::fillProducts(products, {product("A", "10", "5")});
    feedOf({{"A", "9,95", "5", "8"}});
    feeds::applyStockFeed(feed, products, true, Now);
    // mid(2, 4) takes SKU, the unused column, price and stock, leaving out stamp and id.
    EXPECT_EQ(products.grid().rowCells(1).mid(2, 4), (QStringList{"A", "", "9,95", "5"}));
    // Applying the same feed again changes nothing, because price and stock now equal the feed's
    // texts.
    EXPECT_EQ(feeds::applyStockFeed(feed, products, true, Now).changedRows, 0);
}

// Lines are applied in turn, so A goes from 5 to 7 and then to 8, with a log line for each step.
// The line for B has only a SKU; its missing cells count as empty texts and overwrite both price
// and stock.
TEST_F(StockImportTest, LaterLineOfARepeatedSkuWinsAndShortLinesGiveEmptyTexts)
{
    feedtest::fillProducts(products, {product("A", "10", "5"), product("B", "10", "5")});
    feedOf({{"A", "10", "7"}, {"A", "10", "8"}, {"B"}});
    const feeds::StockApply applied = feeds::applyStockFeed(feed, products, true, Now);
    EXPECT_EQ(column(products.grid(), ProductColumn::Stock), (QStringList{"8", ""}));
    EXPECT_EQ(column(products.grid(), ProductColumn::Price), (QStringList{"10", ""}));
    EXPECT_EQ(applied.log, (QStringList{Now + " : A:7 10", Now + " : A:8 10", Now + " : B: "}));
}

// The header row is not counted as a product and leaves no log line.
TEST_F(StockImportTest, HeaderOnlyFeedChangesNothing)
{
    feedtest::fillProducts(products, {product("A", "10", "5")});
    feedOf({});
    const feeds::StockApply applied = feeds::applyStockFeed(feed, products, false, Now);
    EXPECT_EQ(applied.feedProducts, 0);
    EXPECT_TRUE(applied.log.isEmpty());
}

} // namespace
