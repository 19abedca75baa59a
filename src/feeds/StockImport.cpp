#include "feeds/StockImport.h"

#include "feeds/SkuIndex.h"
#include "platform/StringGrid.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

namespace ProductColumn = table::ProductColumn;

namespace feeds {

using table::ProductTable;

StockApply applyStockFeed(const platform::StringGrid& feed, ProductTable& products, bool updatePricing,
                          const QString& now)
{
    StockApply result;
    platform::StringGrid& grid = products.grid();
    const SkuIndex index(grid, ProductColumn::Sku);
    result.feedProducts = std::max(feed.rowCount() - 1, 0);
    for (int line = 1; line < feed.rowCount(); ++line) {
        const QString sku = feed.cell(0, line);
        const QList<int>& rows = index.rows(sku);
        if (rows.isEmpty())
            continue;
        const QString price = feed.cell(1, line);
        const QString stock = feed.cell(2, line);
        for (int row : rows) {
            if (grid.cell(ProductColumn::Price, row) == price && grid.cell(ProductColumn::Stock, row) == stock)
                continue;
            if (updatePricing)
                grid.setCell(ProductColumn::Price, row, price);
            grid.setCell(ProductColumn::Stock, row, stock);
            grid.setCell(ProductColumn::Stamp, row, now);
            grid.setTicked(row, true);
            ++result.changedRows;
            result.log.append(now + QStringLiteral(" : ") + sku + QLatin1Char(':') + stock + QLatin1Char(' ')
                              + grid.cell(ProductColumn::Price, row));
        }
    }
    return result;
}

QString productsToUpdateText(int feedProducts)
{
    return QString::number(feedProducts) + QStringLiteral(" products to update");
}

} // namespace feeds
