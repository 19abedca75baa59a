/*
 * Joins three attribute cells of each ticked row into one text and writes it to every hash column.
 * Despite the name, nothing is digested: the result is the plain concatenation.
 */
#include "tools/HashBuilder.h"

#include "table/ProductColumn.h"

namespace tools {

int HashBuilder::build(platform::StringGrid& grid)
{
    using namespace table;
    const QList<int> columns = grid.columnsNamed(ProductColumn::HashName);
    if (columns.isEmpty())
        return 0;
    int written = 0;
    const int rows = grid.rowCount();
    for (int row = 1; row < rows; ++row) {
        if (!grid.ticked(row))
            continue;
        const platform::CellRow& cells = grid.cellRow(row);
        // The third, fourth and fifth attributes.
        const QString hash = cells.cell(ProductColumn::attribute(3)) + cells.cell(ProductColumn::attribute(4))
            + cells.cell(ProductColumn::attribute(5));
        for (int column : columns)
            grid.setCell(column, row, hash);
        // Counts rows, not cells: 3 ticked rows with 2 hash columns give 3.
        ++written;
    }
    return written;
}

} // namespace tools
