#include "tools/HashBuilder.h"

namespace tools {

int HashBuilder::build(platform::StringGrid& grid)
{
    const QList<int> columns = grid.columnsNamed(QStringLiteral("hash"));
    if (columns.isEmpty())
        return 0;
    int written = 0;
    const int rows = grid.rowCount();
    for (int row = 1; row < rows; ++row) {
        if (!grid.ticked(row))
            continue;
        const platform::CellRow& cells = grid.cellRow(row);
        const QString hash = cells.cell(15) + cells.cell(16) + cells.cell(17);
        for (int column : columns)
            grid.setCell(column, row, hash);
        ++written;
    }
    return written;
}

} // namespace tools
