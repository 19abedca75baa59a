#include "shop/CrossSellTable.h"

#include "platform/ProgramFolder.h"
#include "table/ProductColumn.h"

#include <QHash>

namespace shop {

namespace {
} // namespace

CrossSellTable::CrossSellTable()
{
    m_grid.setColCount(3);
    m_grid.setRowCount(1);
}

QString CrossSellTable::filePath()
{
    return platform::ProgramFolder::file(QString::fromLatin1(RelativePath));
}

platform::Result<void> CrossSellTable::load()
{
    return m_grid.loadFromCSV(filePath());
}

platform::Result<void> CrossSellTable::save() const
{
    return m_grid.saveToCSV(filePath());
}

void CrossSellTable::clearIds()
{
    for (int row = 1; row < m_grid.rowCount(); ++row)
        m_grid.setCell(IdColumn, row, QString());
}

void CrossSellTable::fillIdsBySku(const platform::StringGrid& productTable)
{
    // The last product row of a SKU wins, as a walk over all of them for every row would give.
    QHash<QString, QString> idOfSku;
    for (int row = 1; row < productTable.rowCount(); ++row)
        idOfSku.insert(productTable.cell(table::ProductColumn::Sku, row),
                       productTable.cell(table::ProductColumn::Id, row));
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const QString sku = m_grid.cell(SkuColumn, row);
        if (sku.isEmpty())
            continue;
        const auto it = idOfSku.constFind(sku);
        if (it != idOfSku.cend())
            m_grid.setCell(IdColumn, row, *it);
    }
}

QString CrossSellTable::crossSellIds(const QString& hash) const
{
    QStringList ids;
    // The index yields rows only and the id is read from the grid now, so ids rewritten by
    // generate show at once. Rows with ids 5 and 9 give "5,9"; no match gives empty text.
    for (const KeyIndex::RowId row : m_index.all(hash))
        ids.append(m_grid.cellById(row, IdColumn));
    return ids.join(QLatin1Char(','));
}

void CrossSellTable::generate(const platform::StringGrid& productTable)
{
    // Must come first: the fill leaves unmatched rows alone, so ids from an earlier run would
    // otherwise survive.
    clearIds();
    fillIdsBySku(productTable);
}

} // namespace shop
