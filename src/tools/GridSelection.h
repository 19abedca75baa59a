#pragma once

#include "platform/StringGrid.h"

#include <QString>

namespace tools {

// The rules by which the selection tools tick product rows. Cells are compared as text: a cell is "0"
// only when it is exactly that one character, empty only when it holds no characters, and a stock
// holding a "-" anywhere is negative.
enum class SelectionRule {
    WithId, // column 1 not empty
    ZeroPrice, // column 4 is "0"
    StockAndZeroPrice, // column 4 is "0", column 5 neither "0" nor negative
    StockWithoutId, // column 5 not "0", column 1 empty
    NoImage, // column 10 empty
    WithImage, // column 10 not empty
    StockNoImagePriced, // column 5 not "0", column 10 empty, column 4 not "0"
    StockImagePriced, // column 5 not "0", column 10 not empty, column 4 not "0"
};

class GridSelection {
public:
    static bool meetsRule(SelectionRule rule, const platform::CellRow& row);
    // The status text that follows the count ("12" + " rows selected with 0 price"), as shown (one "&").
    static QString ruleText(SelectionRule rule);

    // Ticks every shown product row; returns their number.
    static int tickAll(platform::StringGrid& grid);
    static void untickAll(platform::StringGrid& grid);
    // Unticks every shown product row, then ticks those that meet the rule; returns how many it ticked.
    // Rows hidden by a filter keep their ticks.
    static int tickWhere(platform::StringGrid& grid, SelectionRule rule);
};

} // namespace tools
