#pragma once

// What the grid's files share: the rows as they are held, and the grid's private state. Only the
// grid's own files include this.

#include "platform/StringGrid.h"

#include <QFont>
#include <QThread>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::grid {

// Colours and bold are rare compared with cells, so a row carries them only when it has any.
struct RowStyle {
    struct CellColour {
        int column;
        QColor colour; // invalid: the default background, set on purpose
    };
    // A row or column colour stands for "every cell of the row/column got this colour at that moment";
    // whichever was set later wins. Per-cell colours are removed when a row or column colour is set, so a
    // per-cell colour is always the newest.
    quint32 rowColourStamp = 0; // 0: none
    QColor rowColour;
    std::vector<CellColour> colours;
    std::vector<int> boldColumns;

    bool empty() const { return rowColourStamp == 0 && colours.empty() && boldColumns.empty(); }
};

struct Row {
    CellRow cells;
    StringGrid::RowId id = StringGrid::NoRow;
    quint32 born = 0; // style stamp at creation: a column colour set before the row existed is not its
    bool hasBox = false;
    bool ticked = false;
    bool hidden = false;
    std::unique_ptr<RowStyle> style;
};

struct ColumnColour {
    quint32 stamp = 0; // 0: none
    QColor colour;
};

inline std::string_view sv(QByteArrayView v)
{
    return std::string_view(v.data(), static_cast<std::size_t>(v.size()));
}

inline const CellRow& emptyCellRow()
{
    static const CellRow empty;
    return empty;
}

inline void assertUiThread([[maybe_unused]] const QObject* o)
{
    Q_ASSERT_X(QThread::currentThread() == o->thread(), "StringGrid", "grids belong to the user-interface thread");
}

} // namespace platform::grid

namespace platform {

using grid::ColumnColour;
using grid::Row;
using grid::RowStyle;

struct StringGrid::Impl {
    std::vector<Row> rows; // table order, hidden rows included
    int cols = 0;
    int fixed = 0;

    bool filterActive = false;
    QList<FilterCondition> conditions;
    std::vector<int> shown; // table indices of the shown rows, only while filterActive

    RowId nextId = 1;
    quint32 stamp = 0;
    std::vector<ColumnColour> columnColours;

    // Row id to table index, as stored + indexBias: a row inserted at the top moves every other row down
    // by one, which the bias says at once instead of a rebuild of the whole hash (the logs grow at the top).
    mutable QHash<RowId, int> indexOfId;
    mutable int indexBias = 0;
    mutable bool idsDirty = false;

    bool editable = false;
    std::function<bool(int, int)> editablePredicate;

    QFont boldFont;

    int shownCount() const { return filterActive ? static_cast<int>(shown.size()) : static_cast<int>(rows.size()); }
    int tableIndex(int row) const
    {
        if (row < 0 || row >= shownCount())
            return -1;
        return filterActive ? shown[row] : row;
    }
    int shownIndex(int table) const
    {
        if (!filterActive)
            return table;
        const auto it = std::lower_bound(shown.begin(), shown.end(), table);
        return (it != shown.end() && *it == table) ? static_cast<int>(it - shown.begin()) : -1;
    }
    Row* rowAt(int row)
    {
        const int t = tableIndex(row);
        return t < 0 ? nullptr : &rows[t];
    }
    const Row* rowAt(int row) const
    {
        const int t = tableIndex(row);
        return t < 0 ? nullptr : &rows[t];
    }

    Row newRow()
    {
        Row r;
        r.id = nextId++;
        r.born = stamp;
        return r;
    }
    quint32 nextStamp() { return ++stamp; }

    void rebuildShown()
    {
        if (!filterActive) {
            shown.clear();
            return;
        }
        shown.clear();
        for (int t = 0; t < static_cast<int>(rows.size()); ++t)
            if (!rows[t].hidden)
                shown.push_back(t);
    }
    void dropFilter()
    {
        for (Row& r : rows)
            r.hidden = false;
        filterActive = false;
        conditions.clear();
        shown.clear();
    }

    void ensureIds() const
    {
        if (!idsDirty)
            return;
        indexOfId.clear();
        indexOfId.reserve(static_cast<qsizetype>(rows.size()));
        indexBias = 0;
        for (int t = 0; t < static_cast<int>(rows.size()); ++t)
            indexOfId.insert(rows[t].id, t);
        idsDirty = false;
    }
    int tableIndexOf(RowId id) const
    {
        if (id == NoRow)
            return -1;
        ensureIds();
        const auto found = indexOfId.constFind(id);
        return found == indexOfId.cend() ? -1 : *found + indexBias;
    }
    void rowAppended()
    {
        if (!idsDirty)
            indexOfId.insert(rows.back().id, static_cast<int>(rows.size()) - 1 - indexBias);
    }
    void rowPrepended()
    {
        if (idsDirty)
            return;
        ++indexBias;
        indexOfId.insert(rows.front().id, -indexBias);
    }

    bool isFixedTable(int table) const { return table < fixed; }

    QColor colourOf(const Row& r, int table, int column) const
    {
        quint32 best = 0;
        QColor colour;
        if (r.style) {
            for (const auto& c : r.style->colours)
                if (c.column == column)
                    return c.colour;
            if (r.style->rowColourStamp) {
                best = r.style->rowColourStamp;
                colour = r.style->rowColour;
            }
        }
        if (column >= 0 && column < static_cast<int>(columnColours.size()) && !isFixedTable(table)) {
            const ColumnColour& cc = columnColours[column];
            if (cc.stamp > best && cc.stamp > r.born)
                colour = cc.colour;
        }
        return colour;
    }
    static bool boldOf(const Row& r, int column)
    {
        if (!r.style)
            return false;
        const auto& b = r.style->boldColumns;
        return std::find(b.begin(), b.end(), column) != b.end();
    }
    static RowStyle& styleOf(Row& r)
    {
        if (!r.style)
            r.style = std::make_unique<RowStyle>();
        return *r.style;
    }
    static void pruneStyle(Row& r)
    {
        if (r.style && r.style->empty())
            r.style.reset();
    }
};

} // namespace platform
