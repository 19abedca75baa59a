/*
 * Builds and keeps a two-column table that gives, for a product id, the ids of the other products
 * with the same hash. generate groups the product rows by hash and writes one row per product, and
 * upsellIds later finds an id's row through m_index. What generate and clear change stays in
 * memory until save writes the CSV file.
 */
#include "shop/UpsellTable.h"

#include "platform/ProgramFolder.h"
#include "table/ProductColumn.h"

#include <QHash>

namespace shop {

namespace {

int hashColumn(const platform::StringGrid& productTable)
{
    return productTable.findColumn(table::ProductColumn::HashName);
}

// The ids of one group, those of rows without id left out.
QString joinedWithout(const QStringList& ids, const QString& ownId)
{
    // Drops every entry equal to ownId; the others keep their order and any repeats. Ids 11, 12,
    // 13 with ownId 12 give "11,13", and a group holding only ownId gives an empty string.
    QString out;
    for (const QString& id : ids) {
        if (id == ownId)
            continue;
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += id;
    }
    return out;
}

} // namespace

UpsellTable::UpsellTable()
{
    m_grid.setColCount(2);
    m_grid.setRowCount(1);
}

QString UpsellTable::filePath()
{
    return platform::ProgramFolder::file(QString::fromLatin1(RelativePath));
}

platform::Result<void> UpsellTable::load()
{
    return m_grid.loadFromCSV(filePath());
}

platform::Result<void> UpsellTable::save() const
{
    return m_grid.saveToCSV(filePath());
}

void UpsellTable::clear()
{
    m_grid.clearRowsAfter(0);
}

void UpsellTable::generate(const platform::StringGrid& productTable)
{
    m_grid.clearRowsAfter(0);
    if (m_grid.rowCount() == 0)
        m_grid.setRowCount(1);
    m_grid.setCell(0, 0, QStringLiteral("Woo_ID"));
    m_grid.setCell(1, 0, QStringLiteral("Upsell Woo_ID"));

    // One pass gathers each group's ids in row order; the same lists as asking LinkedIdsByHash per row.
    const int column = hashColumn(productTable);
    const int rows = productTable.rowCount();
    // Example: products 5, 7 and 9 with hashes a, a and b form the groups a = 5, 7 and b = 9. Row
    // 5 then gets "7", row 7 gets "5" and row 9 gets an empty cell.
    QHash<QString, QStringList> groups;
    if (column >= 0) {
        for (int row = 1; row < rows; ++row) {
            const QString hash = productTable.cell(column, row);
            const QString id = productTable.cell(table::ProductColumn::Id, row);
            if (!hash.isEmpty() && !id.isEmpty())
                groups[hash].append(id);
        }
    }
    // Product row n is written to row n here, so the sizes match; a product table without rows
    // still leaves the heading row.
    m_grid.setRowCount(rows < 1 ? 1 : rows);
    for (int row = 1; row < rows; ++row) {
        const QString id = productTable.cell(table::ProductColumn::Id, row);
        const QString hash = column >= 0 ? productTable.cell(column, row) : QString();
        // cend stands for "no group": an empty hash, no hash column, or a hash whose rows all lack
        // an id.
        const auto group = hash.isEmpty() ? groups.cend() : groups.constFind(hash);
        m_grid.setRowCells(row, {id, group == groups.cend() ? QString() : joinedWithout(*group, id)});
    }
}

QString UpsellTable::upsellIds(const QString& id) const
{
    // generate also writes a row for a product without id, so an empty id is stopped here before
    // it could match such a row.
    if (id.isEmpty())
        return {};
    const KeyIndex::RowId row = m_index.first(id);
    return row == platform::StringGrid::NoRow ? QString() : m_grid.cellById(row, UpsellIdsColumn);
}

QString UpsellTable::LinkedIdsByHash(const platform::StringGrid& productTable, const QString& ownId,
                                     const QString& hash)
{
    const int column = hashColumn(productTable);
    if (column < 0 || hash.isEmpty())
        return {};
    QStringList ids;
    for (int row = 1; row < productTable.rowCount(); ++row) {
        if (productTable.cell(column, row) != hash)
            continue;
        const QString id = productTable.cell(table::ProductColumn::Id, row);
        if (!id.isEmpty())
            ids.append(id);
    }
    return joinedWithout(ids, ownId);
}

} // namespace shop
