#include "feeds/SkuIndex.h"

namespace feeds {

SkuIndex::SkuIndex(const platform::StringGrid& grid, int column)
{
    const int rows = grid.rowCount();
    m_rows.reserve(rows);
    for (int row = 1; row < rows; ++row)
        m_rows[grid.cell(column, row)].append(row);
}

const QList<int>& SkuIndex::rows(const QString& key) const
{
    static const QList<int> none;
    const auto it = m_rows.constFind(key);
    return it == m_rows.constEnd() ? none : *it;
}

} // namespace feeds
