#pragma once

#include <QList>
#include <QPoint>
#include <QString>

namespace platform {
class StringGrid;
}

namespace table {

// The search bar's finder: every product cell (shown rows, row 0 excluded) that contains the text, in
// reading order, as (column, row) points.
QList<QPoint> findCells(const platform::StringGrid& grid, const QString& text, bool matchCase);

} // namespace table
