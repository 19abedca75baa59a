#pragma once

#include "platform/StringGrid.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <vector>

namespace feeds {

// The rows of a grid by the text of one column (exact comparison), every row with that text in row order,
// so that a feed applied line by line finds its rows without walking the whole table. Built over the
// shown rows from row 1 at one moment; rebuilt for every action, never kept across one. It holds no copy
// of the texts but reads them from the grid, so the indexed column must not change while it is used
// (the other columns may).
class SkuIndex {
public:
    SkuIndex(const platform::StringGrid& grid, int column);

    // The first row with the text (-1 when none), and after a row the next one with the same text.
    int first(QByteArrayView utf8) const;
    int first(const QString& key) const { return first(QByteArrayView(key.toUtf8())); }
    int next(int row) const { return m_next[static_cast<size_t>(row)]; }
    int last(const QString& key) const;
    QList<int> rows(const QString& key) const; // empty when no row has it

private:
    QByteArrayView keyOf(int row) const { return m_grid.cellRow(row).utf8(m_column); }
    size_t slotOf(QByteArrayView utf8) const;

    const platform::StringGrid& m_grid;
    int m_column;
    std::vector<int> m_slots; // open addressing: the first row of each text, -1 for a free slot
    std::vector<int> m_next; // per row the next row with its text, -1 after the last
    std::vector<int> m_last; // per first row the last row with its text
    size_t m_mask = 0;
};

} // namespace feeds
