#pragma once

#include "platform/StringGrid.h"

namespace tools {

// Fills the "hash" columns, by which upsells, cross-sells and shop tags group products, from the third,
// fourth and fifth attribute columns.
class HashBuilder {
public:
    // For every ticked shown product row, every column headed exactly "hash" becomes the texts of columns
    // 15, 16 and 17 joined without separator. Returns the number of rows written.
    static int build(platform::StringGrid& grid);
};

} // namespace tools
