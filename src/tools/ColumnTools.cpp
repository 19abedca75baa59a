/*
 * Reads and writes column headers, which are the cells of row 0. The three list functions share
 * headers(), which walks a column range and skips empty headers, while rename and addColumn change
 * row 0 directly.
 */
#include "tools/ColumnTools.h"

#include "table/ProductColumn.h"

namespace tools {

namespace {
QStringList headers(const platform::StringGrid& grid, int first, int last, const QString& prefix = {})
{
    QStringList out;
    // Clamps the range to the grid: with 10 columns, 3 to 12 becomes 3 to 9. A grid with too few
    // columns gives an empty list. Equal headers are kept, one entry per column.
    last = qMin(last, grid.colCount() - 1);
    for (int column = first; column <= last; ++column) {
        const QString header = grid.cell(column, 0);
        if (!header.isEmpty())
            out.append(prefix + header);
    }
    return out;
}
} // namespace

QStringList ColumnTools::fieldChangerColumns(const platform::StringGrid& grid)
{
    return headers(grid, 3, 12);
}

QStringList ColumnTools::developmentColumns(const platform::StringGrid& grid)
{
    QStringList out = headers(grid, 13, 35);
    out.removeAll(table::ProductColumn::HashName);
    return out;
}

QStringList ColumnTools::columnVariables(const platform::StringGrid& grid)
{
    return headers(grid, 3, grid.colCount() - 1, QStringLiteral("$"));
}

int ColumnTools::rename(platform::StringGrid& grid, const QString& from, const QString& to)
{
    const QList<int> columns = grid.columnsNamed(from);
    // The column numbers were collected beforehand, so renaming one column cannot disturb the
    // search for the others.
    for (int column : columns)
        grid.setCell(column, 0, to);
    return static_cast<int>(columns.size());
}

int ColumnTools::addColumn(platform::StringGrid& grid, const QString& name)
{
    const int column = grid.addColumn();
    grid.setCell(column, 0, name);
    return column;
}

} // namespace tools
