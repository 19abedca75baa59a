#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"
#include "shop/KeyIndex.h"

#include <QString>

namespace shop {

// Per product of the product table, the shop ids of the other products that share its "hash" value: the
// upsells the product update sends. Row 0 names the columns; row n belongs to product row n at the last
// generate. Kept in settings/db/upsell_ids.csv; the window TForm10 shows it. User-interface thread only.
class UpsellTable {
public:
    static constexpr const char* RelativePath = "settings/db/upsell_ids.csv";
    static constexpr int IdColumn = 0;
    static constexpr int UpsellIdsColumn = 1;

    UpsellTable(); // one empty row of two columns

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }
    static QString filePath();

    // Reads the file (delimiter detected) from row 0; on failure the table stays as it was.
    platform::Result<void> load();
    // Writes the whole table, row 0 included, replacing the file.
    platform::Result<void> save() const;
    // Removes every row but row 0.
    void clear();
    // Rebuilds the table from the product table (its shown rows, in their order): one row per product with its
    // shop id and LinkedIdsByHash. Saves nothing.
    void generate(const platform::StringGrid& productTable);

    // The shop ids (column 1) of the product rows whose "hash" cell equals hash exactly, that have an id and
    // not ownId, in row order, joined with ",". An empty hash forms no group: a product without hash value
    // has no upsells (otherwise every such product would offer all the others). Empty without a "hash" column.
    // UpsellIds through an index: the product jobs ask it for every row they send.
    QString upsellIds(const QString& id) const;

    static QString LinkedIdsByHash(const platform::StringGrid& productTable, const QString& ownId, const QString& hash);

private:
    platform::StringGrid m_grid;
    KeyIndex m_index{m_grid, IdColumn, 1};
};

} // namespace shop
