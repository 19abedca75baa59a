#include "feeds/SkuIndex.h"

#include "platform/CellRow.h"

#include <QHashFunctions>
#include <algorithm>

namespace feeds {

SkuIndex::SkuIndex(const platform::StringGrid& grid, int column, const QList<int>& copiedColumns)
    : m_pieces(1 + static_cast<size_t>(copiedColumns.size()))
{
    const int rows = std::max(grid.rowCount(), 1);
    // Row 0 (the header) takes empty pieces, so that row r's pieces start at r * m_pieces.
    m_ends.reserve(static_cast<size_t>(rows) * m_pieces + 1);
    m_ends.assign(m_pieces + 1, 0);
    m_bytes.reserve(static_cast<size_t>(rows) * 16 * m_pieces);
    auto add = [this](QByteArrayView utf8) {
        m_bytes.insert(m_bytes.end(), utf8.data(), utf8.data() + utf8.size());
        m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    };
    for (int row = 1; row < grid.rowCount(); ++row) {
        const platform::CellRow& cells = grid.cellRow(row);
        add(cells.utf8(column));
        for (int copiedColumn : copiedColumns)
            add(cells.utf8(copiedColumn));
    }

    size_t capacity = 16;
    while (capacity < static_cast<size_t>(rows) * 2)
        capacity *= 2;
    m_mask = capacity - 1;
    m_slots.assign(capacity, -1);
    m_next.assign(static_cast<size_t>(rows), -1);
    m_last.assign(static_cast<size_t>(rows), -1);
    for (int row = 1; row < grid.rowCount(); ++row) {
        const size_t slot = slotOf(keyOf(row));
        const int firstRow = m_slots[slot];
        if (firstRow < 0) {
            m_slots[slot] = row;
            m_last[static_cast<size_t>(row)] = row;
        } else {
            m_next[static_cast<size_t>(m_last[static_cast<size_t>(firstRow)])] = row;
            m_last[static_cast<size_t>(firstRow)] = row;
        }
    }
}

// The slot that holds the text's first row, or the free slot where it would go.
size_t SkuIndex::slotOf(QByteArrayView utf8) const
{
    size_t slot = qHash(utf8) & m_mask;
    while (m_slots[slot] >= 0 && keyOf(m_slots[slot]) != utf8)
        slot = (slot + 1) & m_mask;
    return slot;
}

int SkuIndex::first(QByteArrayView utf8) const
{
    return m_slots[slotOf(utf8)];
}

int SkuIndex::last(const QString& key) const
{
    const int row = first(key);
    return row < 0 ? -1 : m_last[static_cast<size_t>(row)];
}

QList<int> SkuIndex::rows(const QString& key) const
{
    QList<int> all;
    for (int row = first(key); row >= 0; row = next(row))
        all.append(row);
    return all;
}

} // namespace feeds
