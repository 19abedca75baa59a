#pragma once

#include "platform/StringGrid.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

namespace shop {

// Finds the rows of a grid whose key cell equals a text, without walking the grid on every lookup: the
// product jobs look up every row they send, and the lookup tables grow with the catalogue.
//
// The answers are those of a walk from `firstRow` down (exact comparison of the whole cell). The index is
// built on the first lookup and thrown away by any change that could alter the answer: a key cell edited,
// rows inserted, removed, moved or sorted, a load or reset. The owner's own top-row inserts keep it current
// through insertedAtTop() inside a Hold, so a job that adds entries does not rebuild it on every row.
class KeyIndex : public QObject {
    Q_OBJECT

public:
    using RowId = platform::StringGrid::RowId;

    KeyIndex(const platform::StringGrid& grid, int keyColumn, int firstRow = 0, QObject* parent = nullptr);

    // The topmost row whose key cell equals key; StringGrid::NoRow when there is none.
    RowId first(const QString& key) const;
    // Every such row, top to bottom.
    QList<RowId> all(const QString& key) const;

    // While a Hold lives, the grid's change signals leave the index alone; the owner states what changed.
    class Hold {
    public:
        explicit Hold(KeyIndex& index)
            : m_index(index)
        {
            ++m_index.m_holds;
        }
        ~Hold() { --m_index.m_holds; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        KeyIndex& m_index;
    };
    // Row `id` now stands at firstRow, above every other row, with this key.
    void insertedAtTop(RowId id, const QString& key);
    void invalidate();

private:
    void changed();
    void cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void build() const;

    const platform::StringGrid& m_grid;
    int m_keyColumn;
    int m_firstRow;
    int m_holds = 0;
    mutable bool m_built = false;
    mutable QHash<QByteArray, QList<RowId>> m_rows;
};

} // namespace shop
