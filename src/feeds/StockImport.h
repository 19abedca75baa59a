#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
}
namespace table {
class ProductTable;
}

namespace feeds {

// What applying a stock feed did.
struct StockApply {
    int feedProducts = 0; // lines below the feed's header, changed or not
    int changedRows = 0; // product rows stamped
    QStringList log; // one line per changed product row
};

// Applies a stock feed (column 0 SKU, 1 PRICE, 2 STOCK) to the product table: every product row with the
// line's SKU (exact comparison) whose price or stock differs from the line's gets the line's stock (and its
// price with updatePricing), a fresh change stamp and a tick, and one log line
// "<now> : <SKU>:<STOCK> <price now>". Lines in file order, rows of a SKU in table order, so the last line
// of a repeated SKU wins. The feed's header line is never compared.
StockApply applyStockFeed(const platform::StringGrid& feed, table::ProductTable& products, bool updatePricing,
                          const QString& now);

// "<n> products to update".
QString productsToUpdateText(int feedProducts);

} // namespace feeds
