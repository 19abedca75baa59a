#pragma once

#include "feeds/PriceRules.h"
#include "platform/RegionalNumber.h"
#include "platform/Result.h"
#include "platform/StringGrid.h"

#include <QString>
#include <QStringList>

namespace table {
class ProductTable;
}

namespace feeds {

// The counters "Color Rows" leaves beside the price table.
struct PriceCounters {
    int rows = 0; // rows below the header
    int bestPrices = 0; // rows with a best price
    int bestWithStock = 0; // ... whose stock is not 0
    int emptyBestWithStock = 0; // rows without best price and with stock above 0
};

// The price table: per SKU the shop price beside the lowest allowed price (from the stock feed) and the
// best competitor price (best-price feed or crawler), judged by colour rules, differences and counters;
// the file settings/calc_grid.csv holds its texts. Row 0 is the header; every search runs over the rows
// from 1 in row order and compares SKUs exactly. Colours, ticks and bold are not saved.
class PriceTable {
public:
    enum Column {
        StampColumn = 0, // the check box stands here too
        SkuColumn = 1,
        PriceColumn = 2,
        MinimumColumn = 3,
        BestColumn = 4,
        StockColumn = 5,
        DifferenceColumn = 6,
        RuleColumn = 7,
        ColumnCount = 8,
    };

    PriceTable();

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }
    static QStringList header();
    static QString filePath(); // <program folder>/settings/calc_grid.csv

    // The file into the table, every row below the header with an unticked box.
    platform::Result<void> load(const QString& path = filePath());
    platform::Result<void> save(const QString& path = filePath()) const;

    // "Clear Data Grid": no text left, header included, one row.
    void clear();
    // "Rebuild Table": one row per product row, the last product first, each stamped now and "EXCLUDE".
    void rebuild(const platform::StringGrid& products, const QString& now);
    // "Update Stock & prices": stock and price of the first product row with the row's SKU (empty without).
    void updateStockAndPrices(const platform::StringGrid& products);
    // "Match Best Pricing": per best-price line the first row of its SKU whose best price differs takes it,
    // is stamped and ticked. Returns the number of rows changed.
    int matchBestPricing(const platform::StringGrid& bestPrices, const QString& now);
    // "Match Mininal prices from stock": per stock feed line the first row of its SKU whose stock or minimum
    // differs takes price, stock and minimum, is stamped and ticked.
    void matchMinimalPrices(const platform::StringGrid& stockFeed, const QString& now);
    // "Color Rows". Stops at the first row with a text that is no number; the rows before keep their colour.
    platform::Result<PriceCounters> colorRows();
    // "Calc differences", stopping the same way.
    platform::Result<void> calcDifferences();

    // --- ticking and rules ---
    int tickedCount() const;
    // "Select All": every row, or with onlyStock the rows whose stock as a whole number is above 0 (the
    // others keep their tick). Returns the count; stops at a stock that is no whole number.
    platform::Result<int> selectAll(bool onlyStock);
    void deselectAll();
    // "SET selected": the rule of every ticked row with a SKU; "EXCLUDE" also colours the row salmon.
    void setRuleOfTicked(bool include);
    // "Update Selected To maingrid": the candidate price of every ticked "INCLUDE" row with SKU and minimum
    // into one product row of its SKU. Returns the product rows changed; stops at a text that is no number
    // (the rows changed before stay changed).
    platform::Result<int> writeBack(table::ProductTable& products, bool positiveStockOnly);

    PriceCells cellsOf(int row) const;
    const platform::RegionalNumber& numbers() const { return m_numbers; }
    void setNumbers(const platform::RegionalNumber& numbers) { m_numbers = numbers; }

private:
    void addBoxes();

    platform::StringGrid m_grid;
    platform::RegionalNumber m_numbers;
};

// UpdateMainPrice: the first product row of the SKU whose price text differs from `price` (with
// positiveStockOnly also passing over rows whose stock is "0" or holds a "-") takes the price, is stamped and
// ticked. rows are the product rows of the SKU in table order. True when a row changed.
bool updateMainPrice(table::ProductTable& products, const QList<int>& rows, const QString& price,
                     bool positiveStockOnly);

} // namespace feeds
