/*
 * Holds the contacts as grid rows, moves them to and from one CSV file, and finds a contact by
 * scanning the rows, so edits count before they are saved.
 */
#include "orders/ContactTable.h"

#include "platform/ProgramFolder.h"

namespace orders {

ContactTable::ContactTable(QObject* parent)
    : QObject(parent)
{
    m_grid.setFixedRows(1);
    m_grid.setColCount(Columns);
    m_grid.setRowCount(2);
    m_grid.setEditable(true);
    m_grid.setCellEditablePredicate([](int column, int) { return column > 0; });
}

QString ContactTable::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/woo_contacts.csv"));
}

platform::Result<void> ContactTable::load()
{
    return m_grid.loadFromCSV(filePath());
}

platform::Result<void> ContactTable::save() const
{
    return m_grid.saveToCSV(filePath());
}

Contact ContactTable::lookup(const QString& customerId) const
{
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        if (m_grid.cell(CustomerIdColumn, row) != customerId)
            continue;
        // The values fill Contact in the order its fields are declared, so both must change
        // together; column 2 is skipped because it is the search key.
        auto at = [&](int column) { return m_grid.cell(column, row); };
        return {at(1), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10)};
    }
    return {};
}

} // namespace orders
