#pragma once

// Small tables for the feed tests: a product table, feed grids and a price table from rows of text, with a
// decimal comma as the region's separator.
#include "feeds/PriceTable.h"
#include "platform/StringGrid.h"
#include "table/ProductTable.h"

#include <QList>
#include <QLocale>
#include <QStringList>

namespace feedtest {

inline platform::RegionalNumber commaNumbers()
{
    return platform::RegionalNumber(QLocale(QLocale::Dutch, QLocale::Netherlands));
}

// Rows into a grid whose row 0 is the header, every further row with an unticked box.
inline void fill(platform::StringGrid& grid, const QList<QStringList>& rows)
{
    grid.clear();
    grid.setFixedRows(0);
    for (const QStringList& row : rows)
        grid.appendRow(row);
    if (!rows.isEmpty())
        grid.setFixedRows(1);
    if (grid.rowCount() > 1)
        grid.addCheckBoxes(1);
}

// A product row: stamp, id, SKU, (unused), price, stock.
inline QStringList product(const QString& sku, const QString& price, const QString& stock, const QString& id = {})
{
    return {QString(), id, sku, QString(), price, stock};
}

inline QStringList productHeader()
{
    return {QStringLiteral(""),  QStringLiteral("ID"),    QStringLiteral("SKU"),
            QStringLiteral("x"), QStringLiteral("Price"), QStringLiteral("Stock")};
}

inline void fillProducts(table::ProductTable& products, const QList<QStringList>& rows)
{
    QList<QStringList> all{productHeader()};
    all += rows;
    fill(products.grid(), all);
}

// A price row: SKU, price, minimum, best, stock, rule.
inline QStringList priceRow(const QString& sku, const QString& price, const QString& minimum, const QString& best,
                            const QString& stock, const QString& rule = QStringLiteral("INCLUDE"))
{
    return {QStringLiteral("1-1-2024 10:00:00"), sku, price, minimum, best, stock, QString(), rule};
}

inline void fillPrices(feeds::PriceTable& prices, const QList<QStringList>& rows)
{
    QList<QStringList> all{feeds::PriceTable::header()};
    all += rows;
    fill(prices.grid(), all);
    prices.setNumbers(commaNumbers());
}

inline QStringList column(const platform::StringGrid& grid, int column)
{
    QStringList cells;
    for (int row = 1; row < grid.rowCount(); ++row)
        cells << grid.cell(column, row);
    return cells;
}

inline QList<bool> ticks(const platform::StringGrid& grid)
{
    QList<bool> all;
    for (int row = 1; row < grid.rowCount(); ++row)
        all << grid.ticked(row);
    return all;
}

} // namespace feedtest
