#pragma once

#include "platform/StringGrid.h"

#include <QString>
#include <QStringList>

namespace orders {

// What lowering the stock of one article did.
struct StockDecrease {
    int rowsLowered = 0;
    // The SKUs of matching rows whose stock is no whole number: left as they are.
    QStringList notWhole;
};

// Lowers the stock (column 5) of every product row whose SKU (column 2) is exactly the code, hidden rows
// included, by quantity, and writes the stamp into column 0 of each lowered row (its tick stays). A
// negative result stays. A row whose stock is no whole number keeps its stock and stamp; the rest are
// still lowered. User-interface thread only.
StockDecrease decreaseStockBySku(platform::StringGrid& grid, const QString& code, int quantity, const QString& stamp);

} // namespace orders
