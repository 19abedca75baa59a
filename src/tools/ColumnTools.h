#pragma once

#include "platform/StringGrid.h"

#include <QStringList>

namespace tools {

// The column lists of the grid tools window and the development tools that rename and add columns.
class ColumnTools {
public:
    // The field changer's choices: the non-empty headers of columns 3 to 12, in column order.
    static QStringList fieldChangerColumns(const platform::StringGrid& grid);
    // The development choices: the non-empty headers of columns 13 to 35 other than "hash".
    static QStringList developmentColumns(const platform::StringGrid& grid);
    // The column variables of the text machine: "$" and the header of each column from 3 on whose
    // header is not empty.
    static QStringList columnVariables(const platform::StringGrid& grid);

    // Every column headed exactly `from` gets `to` (which may be empty); returns how many.
    static int rename(platform::StringGrid& grid, const QString& from, const QString& to);
    // A new empty column after the last one, headed `name`; returns its index. No other column is
    // renamed, whatever its header.
    static int addColumn(platform::StringGrid& grid, const QString& name);
};

} // namespace tools
