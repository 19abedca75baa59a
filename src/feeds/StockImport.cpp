#include "feeds/StockImport.h"

#include "feeds/SkuIndex.h"
#include "platform/CellRow.h"
#include "platform/StringGrid.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <vector>

namespace ProductColumn = table::ProductColumn;

namespace feeds {

using table::ProductTable;

StockApply applyStockFeed(const platform::StringGrid& feed, ProductTable& products, bool updatePricing,
                          const QString& now)
{
    StockApply result;
    platform::StringGrid& grid = products.grid();
    // The index holds the prices and stocks as they were, so that an unchanged line reads no product row;
    // a row this feed has already changed is compared with the table itself.
    const SkuIndex index(grid, ProductColumn::Sku, {ProductColumn::Price, ProductColumn::Stock});
    std::vector<bool> changed(static_cast<size_t>(std::max(grid.rowCount(), 0)), false);
    result.feedProducts = std::max(feed.rowCount() - 1, 0);
    for (int line = 1; line < feed.rowCount(); ++line) {
        // Compared as the UTF-8 the grids hold, so that an unchanged line costs no text conversion.
        const platform::CellRow& feedLine = feed.cellRow(line);
        int row = index.first(feedLine.utf8(0));
        if (row < 0)
            continue;
        const QByteArrayView priceUtf8 = feedLine.utf8(1);
        const QByteArrayView stockUtf8 = feedLine.utf8(2);
        bool decoded = false;
        QString sku;
        QString price;
        QString stock;
        for (; row >= 0; row = index.next(row)) {
            if (!changed[static_cast<size_t>(row)]) {
                if (index.copied(row, 0) == priceUtf8 && index.copied(row, 1) == stockUtf8)
                    continue;
            } else {
                const platform::CellRow& product = grid.cellRow(row);
                if (product.utf8(ProductColumn::Price) == priceUtf8 && product.utf8(ProductColumn::Stock) == stockUtf8)
                    continue;
            }
            changed[static_cast<size_t>(row)] = true;
            if (!decoded) {
                decoded = true;
                sku = feedLine.cell(0);
                price = feedLine.cell(1);
                stock = feedLine.cell(2);
            }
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
