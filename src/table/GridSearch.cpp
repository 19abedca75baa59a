/*
 * Scans the grid row by row and column by column, comparing raw UTF-8 bytes for an exact-case
 * search and decoded text otherwise.
 */
#include "table/GridSearch.h"

#include "platform/StringGrid.h"

namespace table {

QList<QPoint> findCells(const platform::StringGrid& grid, const QString& text, bool matchCase)
{
    QList<QPoint> found;
    // Each text contains the empty text, so without this every cell would be reported.
    if (text.isEmpty())
        return found;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Encoded once for the whole scan. Comparing bytes is exact because a UTF-8 character never
    // begins inside another one.
    const QByteArray needle = text.toUtf8();
    for (int row = grid.fixedRows(); row < grid.rowCount(); ++row) {
        const platform::CellRow& cells = grid.cellRow(row);
        for (int column = 0; column < grid.colCount(); ++column) {
            const QByteArrayView utf8 = cells.utf8(column);
            if (utf8.size() < needle.size())
                continue;
            // The byte search settles most cells without building a QString.
            if (matchCase ? utf8.contains(needle) : QString::fromUtf8(utf8).contains(text, cs))
                found.append(QPoint(column, row));
        }
    }
    return found;
}

} // namespace table
