#include "table/ProductTable.h"

#include "platform/ProgramFolder.h"
#include "table/MainForm.h"

#include <QFileInfo>
#include <QSet>

namespace table {

const QColor ProductTable::AttributeColour = QColor(230, 230, 250);

ProductTable::ProductTable(StatusLine* status, QObject* parent)
    : QObject(parent)
    , m_status(status)
{
    m_grid.setFixedRows(1);
    m_grid.setRowCount(1);
    m_grid.setColCount(ProductColumn::Designed);
    m_grid.setEditable(false); // until the first load
    // The shop id is the shop's, never typed; column 0 is the tick box and the stamp.
    m_grid.setCellEditablePredicate(
        [](int column, int) { return column != ProductColumn::Stamp && column != ProductColumn::Id; });
    connect(&m_grid, &platform::StringGrid::userCellsChanged, this, &ProductTable::onUserCellsChanged);
    connect(&m_grid, &platform::StringGrid::userTickChanged, this, &ProductTable::onUserTickChanged);
}

QString ProductTable::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/wc_data.csv"));
}

platform::Result<void> ProductTable::load()
{
    const QString path = filePath();
    if (!m_loadedOnce)
        setCurrentCell(ProductColumn::Stamp, 1); // the first load puts the cursor at the first product
    platform::Result<void> loaded = m_grid.loadFromCSV(path);
    if (!loaded) {
        m_loadFailed = true;
        return loaded;
    }
    m_loadFailed = false;
    m_loadedOnce = true;
    // A 0-byte file leaves the table as it was and reports no change, so nothing is stamped.
    if (QFileInfo(path).size() > 0)
        onLoaded();
    markFilterColumns(m_attributeNames ? m_attributeNames() : QStringList());
    m_grid.setEditable(!m_rowSelect);
    m_grid.addCheckBoxes(1, -1, false);
    emit setupChanged();
    return platform::success();
}

void ProductTable::onLoaded()
{
    // The load reports its cells as changed: the row of the cursor gets a stamp.
    int row = currentRow();
    if (row >= m_grid.rowCount())
        row = m_grid.rowCount() - 1;
    setCurrentCell(m_currentColumn, row);
    stampRow(row);
}

void ProductTable::markFilterColumns(const QStringList& attributeNames)
{
    QSet<QString> names(attributeNames.begin(), attributeNames.end());
    // The attribute list keeps an empty row when it holds nothing; that is no attribute (and would
    // shade column 0, whose name is empty).
    names.remove(QString());
    if (names.isEmpty())
        return;
    for (int column = 0; column < m_grid.colCount(); ++column) {
        if (!names.contains(m_grid.cell(column, 0)))
            continue;
        m_grid.setColumnColour(column, AttributeColour);
        m_grid.setCellColour(column, 0, AttributeColour);
    }
}

void ProductTable::setCurrentCell(int column, int row)
{
    m_currentColumn = column;
    m_currentRow = row;
    m_currentId = m_grid.idOf(row);
}

int ProductTable::currentRow() const
{
    // A sort moves the product, not the cursor's number: follow the product while it is shown.
    if (m_currentId != platform::StringGrid::NoRow) {
        const int row = m_grid.rowOf(m_currentId);
        if (row >= 0)
            return row;
    }
    return m_currentRow;
}

bool ProductTable::mayBecomeCurrent(int column, int)
{
    return column != ProductColumn::Id;
}

QString ProductTable::stampNow() const
{
    return m_stamps.now();
}

void ProductTable::stampRow(int row)
{
    if (row < 1 || row >= m_grid.rowCount())
        return; // never the header row
    m_grid.setCell(ProductColumn::Stamp, row, stampNow());
}

void ProductTable::onUserCellsChanged(int, int top, int, int bottom)
{
    // Every row the user changed gets a stamp, so a paste over many rows marks all of them for
    // "Update Changes"; an edit changes only the row of the cursor.
    if (top < 1 || bottom < top) {
        stampRow(currentRow());
        return;
    }
    const QString stamp = stampNow();
    for (int row = top; row <= bottom && row < m_grid.rowCount(); ++row)
        m_grid.setCell(ProductColumn::Stamp, row, stamp);
}

void ProductTable::onUserTickChanged(int)
{
    if (!m_status)
        return;
    m_status->setProgressPosition(0);
    const int ticked = m_grid.tickedCount();
    m_status->setProgressMaximum(ticked);
    m_status->setStatusText(QString::number(ticked) + QStringLiteral(" rows selected."));
}

ProductTable::EditorKind ProductTable::editorKind(int column) const
{
    if (!m_dropdownEditors)
        return EditorKind::Plain;
    if (column == ProductColumn::Title || column == ProductColumn::ShortDescription
        || column == ProductColumn::Description)
        return EditorKind::Memo;
    if (column == ProductColumn::Category
        || (column >= ProductColumn::FirstAttribute && column <= ProductColumn::LastAttribute))
        return EditorKind::List;
    return EditorKind::Plain;
}

QStringList ProductTable::listEditorValues(const platform::StringGrid& grid, int column)
{
    QStringList values;
    QSet<QByteArray> seen;
    for (int row = grid.fixedRows(); row < grid.rowCount(); ++row) {
        const QByteArrayView value = grid.cellRow(row).utf8(column);
        if (value.isEmpty())
            continue;
        const QByteArray key = value.toByteArray();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        values.append(QString::fromUtf8(key));
    }
    values.append(QString()); // so the cell can be emptied
    return values;
}

void ProductTable::setColumnFilter(int column, const QStringList& accepted)
{
    QList<platform::StringGrid::FilterCondition> conditions = m_grid.filter();
    conditions.removeIf([column](const platform::StringGrid::FilterCondition& c) { return c.column == column; });
    if (!accepted.isEmpty())
        conditions.append({column, accepted});
    // Start from every row, so that accepting more values shows rows again.
    m_grid.removeLastFilter();
    if (conditions.isEmpty())
        return;
    m_grid.setFilter(conditions);
    m_grid.applyFilter();
}

QStringList ProductTable::columnFilter(int column) const
{
    for (const platform::StringGrid::FilterCondition& c : m_grid.filter())
        if (c.column == column)
            return c.accepted;
    return {};
}

void ProductTable::removeLastFilter()
{
    m_grid.removeLastFilter();
}

void ProductTable::sortByColumn(int column, Qt::SortOrder order)
{
    m_grid.sortByColumn(column, order);
}

void ProductTable::setRowSelect(bool on)
{
    m_rowSelect = on;
    if (m_loadedOnce)
        m_grid.setEditable(!on);
    emit setupChanged();
}

} // namespace table
