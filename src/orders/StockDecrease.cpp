/*
 * Walks the grid's table rows once, lowers the stock and writes the stamp in each row whose SKU
 * cell equals the code, and collects the matching rows it has to leave alone.
 */
#include "orders/StockDecrease.h"

#include "table/ProductColumn.h"

namespace orders {

namespace {
constexpr int StampColumn = table::ProductColumn::Stamp;
constexpr int SkuColumn = table::ProductColumn::Sku;
constexpr int StockColumn = table::ProductColumn::Stock;
} // namespace

StockDecrease decreaseStockBySku(platform::StringGrid& grid, const QString& code, int quantity, const QString& stamp)
{
    StockDecrease result;
    const int rows = grid.tableRowCount();
    for (int index = grid.fixedRows(); index < rows; ++index) {
        const platform::StringGrid::RowId id = grid.tableRowId(index);
        if (grid.cellById(id, SkuColumn) != code)
            continue;
        bool whole = false;
        const qint64 stock = grid.cellById(id, StockColumn).toLongLong(&whole);
        // An empty cell or "2.5" fails the conversion and ends here.
        if (!whole) {
            result.notWhole.append(code);
            continue;
        }
        grid.setCellById(id, StampColumn, stamp);
        // Stock 3 lowered by 5 is written as -2.
        grid.setCellById(id, StockColumn, QString::number(stock - quantity));
        ++result.rowsLowered;
    }
    return result;
}

} // namespace orders
