#pragma once

#include "platform/Result.h"
#include "platform/StampFormat.h"
#include "platform/StringGrid.h"
#include "table/ProductColumn.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>

namespace table {

class StatusLine;

// The product table: the main window's grid of products (row 0 the column names) with its column
// layout, change stamps, tick count, cell editors, filters and the shading of attribute columns. No
// widgets: the window shows grid() and tells this class where the cell cursor stands.
class ProductTable : public QObject {
    Q_OBJECT

public:
    static const QColor AttributeColour; // $00FAE6E6

    enum class EditorKind { Plain, Memo, List };

    explicit ProductTable(StatusLine* status, QObject* parent = nullptr);

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }

    static QString filePath(); // <program folder>/settings/wc_data.csv

    // LoadProductGrid. On failure the table keeps what it had and stays as it was set up.
    platform::Result<void> load();
    // True after a load that failed, until a load succeeds.
    bool lastLoadFailed() const { return m_loadFailed; }

    // MarkFilterColumns with the shop's attribute names (exact comparison).
    void markFilterColumns(const QStringList& attributeNames);
    void setAttributeNamesSource(std::function<QStringList()> source) { m_attributeNames = std::move(source); }

    // The cell cursor, as the view reports it (grid rows, shown index space). The cursor stays on its
    // product when a sort moves the rows; a row that was deleted or hidden leaves it at its old place.
    int currentRow() const;
    int currentColumn() const { return m_currentColumn; }
    void setCurrentCell(int column, int row);
    // Column 1 (the shop id) can never become the current cell.
    static bool mayBecomeCurrent(int column, int row);

    // The text of a change stamp of the present moment, and writing it (by program).
    QString stampNow() const;
    const platform::StampFormat& stampFormat() const { return m_stamps; }
    void setStampFormat(const platform::StampFormat& format) { m_stamps = format; }
    void stampRow(int row);

    // The editor to open for a cell, and the choices of a list editor.
    EditorKind editorKind(int column) const;
    QStringList listItems(int column) const { return listEditorValues(m_grid, column); }
    void setDropdownEditors(bool on) { m_dropdownEditors = on; }
    bool dropdownEditors() const { return m_dropdownEditors; }
    // The choices of a list editor: each non-empty value of the column once (exact comparison, first
    // seen first, shown rows), then one empty entry.
    static QStringList listEditorValues(const platform::StringGrid& grid, int column);

    // Filters of the column drop-downs. Accepting nothing (an empty list) removes the column's condition.
    void setColumnFilter(int column, const QStringList& accepted);
    QStringList columnFilter(int column) const; // empty: no condition
    void removeLastFilter();
    QString filterClearText() const { return m_filterClearText; }
    void setFilterClearText(const QString& text) { m_filterClearText = text; }

    // Header click sorting.
    void sortByColumn(int column, Qt::SortOrder order);

    // "Row Select": ticked, whole rows are selected and nothing can be edited; unticked, editing is on.
    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }

    int tickCount() const { return m_grid.tickedCount(); }

signals:
    // The status of the table changed in a way the window shows (editing, row select).
    void setupChanged();

private:
    void onUserCellsChanged(int left, int top, int right, int bottom);
    void onUserTickChanged(int row);
    void onLoaded();

    platform::StringGrid m_grid;
    StatusLine* m_status;
    platform::StampFormat m_stamps;
    std::function<QStringList()> m_attributeNames;
    int m_currentRow = 0;
    platform::StringGrid::RowId m_currentId = platform::StringGrid::NoRow; // the product under the cursor
    int m_currentColumn = 0;
    bool m_loadedOnce = false;
    bool m_loadFailed = false;
    bool m_dropdownEditors = true;
    bool m_rowSelect = false;
    QString m_filterClearText = QStringLiteral("(All)");
};

} // namespace table
