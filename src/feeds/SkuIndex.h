#pragma once

#include "platform/StringGrid.h"

#include <QHash>
#include <QList>
#include <QString>

namespace feeds {

// The rows of a grid by the text of one column (exact comparison), every row with that text in row order,
// so that a feed applied line by line finds its rows without walking the whole table. Built over the
// shown rows from row 1 at one moment; rebuilt for every action, never kept across one.
class SkuIndex {
public:
    SkuIndex(const platform::StringGrid& grid, int column);

    const QList<int>& rows(const QString& key) const; // empty when no row has it
    int first(const QString& key) const { return rows(key).isEmpty() ? -1 : rows(key).first(); }
    int last(const QString& key) const { return rows(key).isEmpty() ? -1 : rows(key).last(); }

private:
    QHash<QString, QList<int>> m_rows;
};

} // namespace feeds
