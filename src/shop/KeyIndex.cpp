/*
 * Maps the UTF-8 bytes of a key cell to the ids of the rows holding it. Lookups call build, which
 * fills the map only when it is not current; grid signals reach changed, which discards it unless
 * a Hold is alive. During a Hold the owner must report its insert through insertedAtTop, or later
 * lookups would miss the row.
 */
#include "shop/KeyIndex.h"

#include <QThread>

namespace shop {

KeyIndex::KeyIndex(const platform::StringGrid& grid, int keyColumn, int firstRow, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_keyColumn(keyColumn)
    , m_firstRow(firstRow)
{
    using Model = QAbstractItemModel;
    const auto* model = static_cast<const Model*>(&grid);
    // Only this signal carries a cell range, so it alone is filtered by column; the others discard
    // the index whatever they touched.
    connect(model, &Model::dataChanged, this, &KeyIndex::cellsChanged);
    connect(model, &Model::rowsInserted, this, &KeyIndex::changed);
    connect(model, &Model::rowsRemoved, this, &KeyIndex::changed);
    connect(model, &Model::rowsMoved, this, &KeyIndex::changed);
    connect(model, &Model::columnsInserted, this, &KeyIndex::changed);
    connect(model, &Model::columnsRemoved, this, &KeyIndex::changed);
    connect(model, &Model::columnsMoved, this, &KeyIndex::changed);
    connect(model, &Model::layoutChanged, this, &KeyIndex::changed);
    connect(model, &Model::modelReset, this, &KeyIndex::changed);
    connect(&grid, &platform::StringGrid::loaded, this, &KeyIndex::changed);
}

KeyIndex::RowId KeyIndex::first(const QString& key) const
{
    build();
    const auto found = m_rows.constFind(key.toUtf8());
    return found == m_rows.constEnd() || found->isEmpty() ? platform::StringGrid::NoRow : found->first();
}

QList<KeyIndex::RowId> KeyIndex::all(const QString& key) const
{
    build();
    return m_rows.value(key.toUtf8());
}

void KeyIndex::insertedAtTop(RowId id, const QString& key)
{
    // An index not yet built needs nothing, since the next build reads the new row from the grid.
    // Otherwise the id goes in front: a key with rows 8, 3 becomes 12, 8, 3, and first() returns
    // 12.
    if (m_built)
        m_rows[key.toUtf8()].prepend(id);
}

void KeyIndex::invalidate()
{
    m_built = false;
    m_rows.clear();
}

void KeyIndex::changed()
{
    // A count rather than a flag, so with nested Holds the signals stay ignored until the last one
    // ends.
    if (m_holds == 0)
        invalidate();
}

void KeyIndex::cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Edits of other columns (a permalink, the "A" mark) keep every key where it was.
    if (!topLeft.isValid() || !bottomRight.isValid()
        || (topLeft.column() <= m_keyColumn && m_keyColumn <= bottomRight.column()))
        changed();
}

void KeyIndex::build() const
{
    // A lookup builds the index, so even reading belongs to the grid's thread.
    Q_ASSERT_X(QThread::currentThread() == thread(), "KeyIndex", "look up on the user-interface thread");
    if (m_built)
        return;
    m_rows.clear();
    const int rows = m_grid.rowCount();
    m_rows.reserve(rows);
    // Walking downwards keeps each list in top to bottom order, which first() relies on. Ids are
    // stored because row numbers shift when a row is inserted above.
    for (int row = m_firstRow; row < rows; ++row)
        m_rows[m_grid.cellRow(row).utf8(m_keyColumn).toByteArray()].append(m_grid.idOf(row));
    m_built = true;
}

} // namespace shop
