/*
 * Linear searches over string grids that turn a key in one column into the text of another. Four
 * of the five lookups return the value of the first matching row through valueOfFirst and
 * firstRowWith; CrossSellIds walks the grid itself because it gathers every match. The functions
 * keep no state, so a result reflects the grid as it stands during the call.
 */
#include "shop/LocalLookups.h"

#include "platform/StringGrid.h"

namespace shop {

namespace {

// Compares UTF-8 bytes in place: the tables grow with the catalogue and a QString per cell would cost a
// decode on every row. Equal UTF-8 bytes mean equal text.
int firstRowWith(const platform::StringGrid& grid, int keyColumn, const QString& key, int fromRow)
{
    const QByteArray wanted = key.toUtf8();
    const int rows = grid.rowCount();
    for (int row = fromRow; row < rows; ++row) {
        if (grid.cellRow(row).utf8(keyColumn) == QByteArrayView(wanted))
            return row;
    }
    return -1;
}

QString valueOfFirst(const platform::StringGrid& grid, int keyColumn, int valueColumn, const QString& key, int fromRow)
{
    const int row = firstRowWith(grid, keyColumn, key, fromRow);
    // cell takes the column before the row. The row is tested first, so -1 never reaches the grid.
    return row < 0 ? QString() : grid.cell(valueColumn, row);
}

} // namespace

QString ProductLogUrl(const platform::StringGrid& productLog, const QString& id)
{
    return valueOfFirst(productLog, 0, 1, id, 0);
}

QString ImageIdByUrl(const platform::StringGrid& imageIds, const QString& url)
{
    return valueOfFirst(imageIds, 1, 0, url, 0);
}

QString TagIdByName(const platform::StringGrid& tags, const QString& name)
{
    if (name.isEmpty())
        return QString();
    return valueOfFirst(tags, 0, 1, name, 0);
}

QString UpsellIds(const platform::StringGrid& upsells, const QString& id)
{
    if (id.isEmpty())
        return QString();
    return valueOfFirst(upsells, 0, 1, id, 1);
}

QString CrossSellIds(const platform::StringGrid& crossSells, const QString& hash)
{
    const QByteArray wanted = hash.toUtf8();
    QByteArray joined;
    // A flag rather than a test on joined: after a first match with an empty value joined is still
    // empty, yet the values "" and "7" must give ",7".
    bool any = false;
    const int rows = crossSells.rowCount();
    for (int row = 1; row < rows; ++row) {
        const platform::CellRow& cells = crossSells.cellRow(row);
        if (cells.utf8(0) != QByteArrayView(wanted))
            continue;
        if (any)
            joined += ',';
        joined += cells.utf8(1);
        any = true;
    }
    return QString::fromUtf8(joined);
}

} // namespace shop
