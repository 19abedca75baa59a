#pragma once

#include "platform/StringGrid.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace feeds {

// The rows of a grid by the text of one column (exact comparison), every row with that text in row order,
// so that a feed applied line by line finds its rows without walking the whole table. Built over the
// shown rows from row 1 at one moment; rebuilt for every action, never kept across one. It keeps a compact
// copy of the key column and of the other columns it is asked to copy, as they were when it was built, so
// that a lookup touches none of the grid's rows.
class SkuIndex {
public:
    SkuIndex(const platform::StringGrid& grid, int column, const QList<int>& copiedColumns = {});

    // The first row with the text (-1 when none), and after a row the next one with the same text.
    int first(QByteArrayView utf8) const;
    int first(const QString& key) const { return first(QByteArrayView(key.toUtf8())); }
    int next(int row) const { return m_next[static_cast<size_t>(row)]; }
    int last(const QString& key) const;
    QList<int> rows(const QString& key) const; // empty when no row has it
    // The UTF-8 of copied column i (in the order given) of a row, as it was when the index was built.
    QByteArrayView copied(int row, int i) const { return piece(row, 1 + i); }

private:
    QByteArrayView piece(int row, int i) const
    {
        const size_t at = static_cast<size_t>(row) * m_pieces + static_cast<size_t>(i) + 1;
        return QByteArrayView(m_bytes.data() + m_ends[at - 1], m_ends[at] - m_ends[at - 1]);
    }
    QByteArrayView keyOf(int row) const { return piece(row, 0); }
    size_t slotOf(QByteArrayView utf8) const;

    size_t m_pieces; // the key and the copied columns
    std::vector<char> m_bytes; // per row the key and the copied columns, back to back
    std::vector<std::uint32_t> m_ends; // where each piece ends, after a leading 0
    std::vector<int> m_slots; // open addressing: the first row of each text, -1 for a free slot
    std::vector<int> m_next; // per row the next row with its text, -1 after the last
    std::vector<int> m_last; // per first row the last row with its text
    size_t m_mask = 0;
};

} // namespace feeds
