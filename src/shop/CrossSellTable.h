#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"
#include "shop/KeyIndex.h"

#include <QString>

namespace shop {

// Cross-sells by "hash" group: each row offers one product (its shop id and SKU) to every product whose
// "hash" value is the row's key. Row 0 is a header no action touches; the rows come from the file, which the
// user prepares. Kept in settings/db/cross_sell_ids.csv; the window TForm11 shows it. User-interface thread
// only.
class CrossSellTable {
public:
    static constexpr const char* RelativePath = "settings/db/cross_sell_ids.csv";
    static constexpr int KeyColumn = 0;
    static constexpr int IdColumn = 1;
    static constexpr int SkuColumn = 2;

    CrossSellTable(); // one empty row of three columns

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }
    static QString filePath();

    // Reads the file (delimiter detected) from row 0; on failure the table stays as it was.
    platform::Result<void> load();
    // Writes the whole table, row 0 included, replacing the file.
    platform::Result<void> save() const;
    // Empties the id of every row from row 1 on.
    void clearIds();
    // Gives every row from row 1 on the shop id of the last product row whose SKU equals the row's SKU exactly
    // (even an empty id); a row whose SKU matches no product keeps its id. A row with an empty SKU names no
    // product and links nothing.
    void fillIdsBySku(const platform::StringGrid& productTable);
    // "Generate Cross-sells": clearIds, then fillIdsBySku.
    void generate(const platform::StringGrid& productTable);

    // CrossSellIds through an index: the product jobs ask it for every row they send.
    QString crossSellIds(const QString& hash) const;

private:
    platform::StringGrid m_grid;
    KeyIndex m_index{m_grid, KeyColumn, 1};
};

} // namespace shop
