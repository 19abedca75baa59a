/*
 * Keeps the price table, a grid with a header in row 0 and one SKU per row below it. Rows are
 * built from the product table, then completed from the best price and stock feeds, which are
 * matched by SKU. The functions of PriceRules judge each row, and their colours, rules and
 * differences are stored here. Ticks mark the rows to act on: the feeds set them where something
 * changed, and writeBack carries the prices of ticked rows into the product table.
 */
#include "feeds/PriceTable.h"

#include "feeds/SkuIndex.h"
#include "platform/ProgramFolder.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

namespace ProductColumn = table::ProductColumn;

namespace feeds {

using table::ProductTable;

PriceTable::PriceTable()
{
    m_grid.setColCount(ColumnCount);
    m_grid.setRowCount(1);
    m_grid.setFixedRows(1);
    m_grid.setRowCells(0, header());
}

QStringList PriceTable::header()
{
    return {QStringLiteral("Timestamp"),     QStringLiteral("SKU"),        QStringLiteral("Price"),
            QStringLiteral("Minimum price"), QStringLiteral("Best price"), QStringLiteral("Stock"),
            QStringLiteral("Difference"),    QStringLiteral("Rule")};
}

QString PriceTable::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/calc_grid.csv"));
}

// The load result is returned last, so that even after a failure the grid has its row 0 and its
// boxes. The loops over the rows start at 1 and count on that header row being there.
platform::Result<void> PriceTable::load(const QString& path)
{
    platform::Result<void> loaded = m_grid.loadFromCSV(path);
    if (m_grid.rowCount() == 0)
        m_grid.setRowCount(1);
    addBoxes();
    return loaded;
}

platform::Result<void> PriceTable::save(const QString& path) const
{
    return m_grid.saveToCSV(path);
}

void PriceTable::addBoxes()
{
    // With the header alone there is no row 1 to put a box on.
    if (m_grid.rowCount() > 1)
        m_grid.addCheckBoxes(1, -1, false);
}

// Row 0 stays but loses its titles too, so a caller that goes on using the table has to set the
// header again, as rebuild does.
void PriceTable::clear()
{
    m_grid.clearRowsAfter(0);
    m_grid.setRowCells(0, QStringList());
}

// Old rows go completely, with their minimum and best prices and their rules. New rows start
// without a minimum price and as excluded, so nothing can be written back until a minimum has come
// in and the rule has been changed.
void PriceTable::rebuild(const platform::StringGrid& products, const QString& now)
{
    clear();
    m_grid.setRowCells(0, header());
    const int productRows = products.rowCount();
    if (productRows > 1) {
        // Each product row goes in directly below the header, so the table ends in reverse order.
        m_grid.setRowCount(productRows);
        for (int j = 1; j < productRows; ++j) {
            QStringList cells(ColumnCount);
            cells[StampColumn] = now;
            cells[SkuColumn] = products.cell(ProductColumn::Sku, j);
            cells[PriceColumn] = products.cell(ProductColumn::Price, j);
            cells[StockColumn] = products.cell(ProductColumn::Stock, j);
            cells[RuleColumn] = QLatin1String(ExcludeRule);
            // With three products productRows is 4: product row 1 lands in row 3, row 2 in row 2
            // and row 3 in row 1. Row 0 is never hit, as j stays below productRows.
            m_grid.setRowCells(productRows - j, cells);
        }
    }
    addBoxes();
}

// Stock and price are replaced without setting a time stamp or a tick, so this refresh does not
// mark rows as changed. The product grid is only read, which lets one index serve the whole loop.
void PriceTable::updateStockAndPrices(const platform::StringGrid& products)
{
    const SkuIndex index(products, ProductColumn::Sku);
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const int product = index.first(m_grid.cellRow(row).utf8(SkuColumn));
        m_grid.setCell(StockColumn, row, products.cell(ProductColumn::Stock, product));
        m_grid.setCell(PriceColumn, row, products.cell(ProductColumn::Price, product));
    }
}

// Each feed line holds the SKU in column 0 and the best price in column 1, and its row 0 is
// skipped as a header. The result is the number of cells changed.
int PriceTable::matchBestPricing(const platform::StringGrid& bestPrices, const QString& now)
{
    // The index is over the same grid the loop writes to. It stays right because the SKU column is
    // not written.
    const SkuIndex index(m_grid, SkuColumn);
    int changed = 0;
    for (int line = 1; line < bestPrices.rowCount(); ++line) {
        const QString best = bestPrices.cell(1, line);
        for (int row = index.first(bestPrices.cellRow(line).utf8(0)); row >= 0; row = index.next(row)) {
            // Prices are compared as text, so "9,5" and "9,50" count as different. A row that
            // already has the value is passed over and the search goes on to the next row with
            // that SKU; after one write the line is used up. If two rows share a SKU, a second
            // line with the same price reaches the second row.
            if (m_grid.cell(BestColumn, row) == best)
                continue;
            m_grid.setCell(BestColumn, row, best);
            m_grid.setCell(StampColumn, row, now);
            m_grid.setTicked(row, true);
            ++changed;
            break;
        }
    }
    return changed;
}

// Feed columns 0 to 3 are SKU, price, stock and minimum price. As with the best prices, a line
// changes at most one row, the first with its SKU whose stock or minimum differs.
void PriceTable::matchMinimalPrices(const platform::StringGrid& stockFeed, const QString& now)
{
    const SkuIndex index(m_grid, SkuColumn);
    for (int line = 1; line < stockFeed.rowCount(); ++line) {
        const QString price = stockFeed.cell(1, line);
        const QString stock = stockFeed.cell(2, line);
        const QString minimum = stockFeed.cell(3, line);
        for (int row = index.first(stockFeed.cellRow(line).utf8(0)); row >= 0; row = index.next(row)) {
            // A change of price alone is no reason: the price follows the product table.
            if (m_grid.cell(StockColumn, row) == stock && m_grid.cell(MinimumColumn, row) == minimum)
                continue;
            // The price is taken along once stock or minimum has given the reason, so the three
            // values of a row come from the same feed line.
            m_grid.setCell(PriceColumn, row, price);
            m_grid.setCell(StockColumn, row, stock);
            m_grid.setCell(MinimumColumn, row, minimum);
            m_grid.setCell(StampColumn, row, now);
            m_grid.setTicked(row, true);
            break;
        }
    }
}

PriceCells PriceTable::cellsOf(int row) const
{
    return {m_grid.cell(PriceColumn, row), m_grid.cell(MinimumColumn, row), m_grid.cell(BestColumn, row),
            m_grid.cell(StockColumn, row), m_grid.cell(RuleColumn, row)};
}

// Stops at the first row that cannot be judged. The rows above it keep their new colour and rule,
// and the counters are lost with the error.
platform::Result<PriceCounters> PriceTable::colorRows()
{
    PriceCounters counters;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const platform::Result<PriceJudgement> judged = judgePriceRow(cellsOf(row), m_numbers);
        if (!judged)
            return judged.error();
        counters.bestPrices += judged->hasBest;
        counters.bestWithStock += judged->bestWithStock;
        counters.emptyBestWithStock += judged->emptyBestWithStock;
        m_grid.setRowColour(row, judged->colour);
        // The rule is stored because judging can change it: a price of 0 turns the row to
        // "EXCLUDE", which setRuleOfTicked and writeBack then find in the cell.
        m_grid.setCell(RuleColumn, row, judged->rule);
    }
    counters.rows = m_grid.rowCount() - 1;
    return counters;
}

// An unreadable number ends the run at its row; the rows above already show their new difference,
// those below still the old one.
platform::Result<void> PriceTable::calcDifferences()
{
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const platform::Result<QString> difference = priceDifference(cellsOf(row), m_numbers);
        if (!difference)
            return difference.error();
        m_grid.setCell(DifferenceColumn, row, *difference);
    }
    return platform::success();
}

int PriceTable::tickedCount() const
{
    int count = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row)
        count += m_grid.ticked(row);
    return count;
}

// Counts the rows that match, including those ticked before. With onlyStock, rows with stock 0 or
// less are skipped but not unticked, so an earlier tick there survives. A stock that is no whole
// number ends the run with an error, and the ticks set so far remain.
platform::Result<int> PriceTable::selectAll(bool onlyStock)
{
    int count = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        if (onlyStock) {
            const QString stock = m_grid.cell(StockColumn, row);
            const std::optional<qint64> value = m_numbers.toInt(stock);
            if (!value)
                return platform::Error{platform::RegionalNumber::notAnInteger(stock)};
            if (*value <= 0)
                continue;
        }
        m_grid.setTicked(row, true);
        ++count;
    }
    return count;
}

void PriceTable::deselectAll()
{
    for (int row = 1; row < m_grid.rowCount(); ++row)
        m_grid.setTicked(row, false);
}

void PriceTable::setRuleOfTicked(bool include)
{
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        if (!m_grid.ticked(row) || m_grid.cell(SkuColumn, row).isEmpty())
            continue;
        // Only exclusion has a fixed colour, the one judgePriceRow gives it. The colour of an
        // included row depends on its prices, so it is left for colorRows.
        if (include) {
            m_grid.setCell(RuleColumn, row, QLatin1String(IncludeRule));
        } else {
            m_grid.setCell(RuleColumn, row, QLatin1String(ExcludeRule));
            m_grid.setRowColour(row, PriceColour::Salmon);
        }
    }
}

// Needs a tick, a SKU and a minimum price; the empty minimum is sorted out here because
// writeBackPrice would take it as an error. An error part of the way down leaves the product rows
// written so far changed.
platform::Result<int> PriceTable::writeBack(ProductTable& products, bool positiveStockOnly)
{
    const SkuIndex index(products.grid(), ProductColumn::Sku);
    int changed = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const PriceCells cells = cellsOf(row);
        const QString sku = m_grid.cell(SkuColumn, row);
        if (!m_grid.ticked(row) || sku.isEmpty() || cells.minimum.isEmpty())
            continue;
        const platform::Result<std::optional<double>> price = writeBackPrice(cells, m_numbers);
        if (!price)
            return price.error();
        // An empty optional means the rules give this row no price, so the product table is not
        // asked. The count goes up only when a product row was really changed.
        if (*price && updateMainPrice(products, index.rows(sku), m_numbers.general(**price), positiveStockOnly))
            ++changed;
    }
    return changed;
}

// Changes at most one of the given rows: the first whose price text differs and whose stock is
// allowed. A false result means that no row qualified, for instance because the list is empty or
// the price already stands in all of them.
bool updateMainPrice(ProductTable& products, const QList<int>& rows, const QString& price, bool positiveStockOnly)
{
    platform::StringGrid& grid = products.grid();
    for (int row : rows) {
        if (grid.cell(ProductColumn::Price, row) == price)
            continue;
        if (positiveStockOnly) {
            // The stock is judged by its text, "0" or anything with a minus sign, so no number has
            // to be read and this step cannot fail.
            const QString stock = grid.cell(ProductColumn::Stock, row);
            if (stock == QLatin1String("0") || stock.contains(QLatin1Char('-')))
                continue;
        }
        grid.setCell(ProductColumn::Price, row, price);
        products.stampRow(row);
        grid.setTicked(row, true);
        return true;
    }
    return false;
}

} // namespace feeds
