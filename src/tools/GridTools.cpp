/*
 * Runs the grid tools on the product table and reports through the shared status controls. Most
 * operations first ask refused(), which consults the host's lock test and writes the refusal text,
 * then hand the work to a helper class. The selection tools also keep the status count and the
 * progress maximum in step with the ticks. Everything outside is reached through GridToolsHost, so
 * the table, status and counter it points to must outlive this object.
 */
#include "tools/GridTools.h"

#include "table/MainForm.h"
#include "table/RowJob.h"
#include "table/ProductTable.h"
#include "tools/ColumnTools.h"
#include "tools/HashBuilder.h"
#include "tools/TextTemplate.h"

namespace tools {

const QString GridTools::JobRunningText = QStringLiteral("A job is running: the grid tools wait until it has ended.");

GridToolsHost GridToolsHost::of(table::MainForm& main)
{
    GridToolsHost host;
    host.table = &main.productTable();
    host.status = &main;
    host.rowCounter = &main.rowCounter();
    host.tableLocked = [] { return table::RowJob::tableLocked(); };
    // The lambdas hold the main window by reference and the host holds pointers into it, so no
    // copy of the host may be used after the window is gone.
    host.setDropdownEditors = [&main](bool on) { main.setDropdownEditors(on); };
    host.setRowSelect = [&main](bool on) { main.setRowSelect(on); };
    host.setFilterDropDowns = [&main](bool on) { main.setFilterDropDowns(on); };
    host.setRowKeys = [&main](bool on) { main.setRowKeys(on); };
    return host;
}

GridTools::GridTools(GridToolsHost host)
    : m_host(std::move(host))
{
}

bool GridTools::refused()
{
    // The first test lets a host without a lock function count as never locked; calling an empty
    // std::function would throw.
    if (!m_host.tableLocked || !m_host.tableLocked())
        return false;
    m_host.status->setStatusText(JobRunningText);
    return true;
}

void GridTools::showCount(int count, const QString& text)
{
    m_host.status->setStatusText(QString::number(count) + text);
}

bool GridTools::checkAll()
{
    if (refused())
        return false;
    const int count = GridSelection::tickAll(m_host.table->grid());
    *m_host.rowCounter = count;
    showCount(count, QStringLiteral(" rows selected."));
    m_host.status->setProgressMaximum(count);
    return true;
}

bool GridTools::uncheckAll()
{
    if (refused())
        return false;
    *m_host.rowCounter = 0;
    GridSelection::untickAll(m_host.table->grid());
    showCount(0, QStringLiteral(" rows selected."));
    m_host.status->setProgressMaximum(0);
    return true;
}

bool GridTools::selectByRule(SelectionRule rule)
{
    // uncheckAll() also does the lock check and sets the row counter to 0; the counter is not
    // raised again for the rows ticked here.
    if (!uncheckAll())
        return false;
    const int count = GridSelection::tickWhere(m_host.table->grid(), rule);
    showCount(count, GridSelection::ruleText(rule));
    m_host.status->setProgressMaximum(count);
    return true;
}

bool GridTools::selectChoice(std::optional<SelectionRule> rule)
{
    if (!uncheckAll())
        return false;
    // The label follows the rows examined, so with no product row it keeps Un-check All's text.
    if (!rule || m_host.table->grid().rowCount() < 2)
        return true;
    const int count = GridSelection::tickWhere(m_host.table->grid(), *rule);
    showCount(count, GridSelection::ruleText(*rule));
    m_host.status->setProgressMaximum(count);
    return true;
}

void GridTools::clearFilters()
{
    m_host.table->removeLastFilter();
    m_host.table->setFilterClearText(QStringLiteral("(all)"));
}

bool GridTools::buildHash()
{
    if (refused())
        return false;
    // The number of rows written is dropped: true means that the tool ran, even if no row was
    // ticked or no hash column exists.
    HashBuilder::build(m_host.table->grid());
    return true;
}

bool GridTools::changeFields(const FieldChanger::Change& change)
{
    if (refused())
        return false;
    FieldChanger::apply(m_host.table->grid(), change);
    return true;
}

bool GridTools::renameColumns(const QString& from, const QString& to)
{
    if (refused())
        return false;
    ColumnTools::rename(m_host.table->grid(), from, to);
    return true;
}

bool GridTools::addColumn(const QString& name)
{
    if (refused())
        return false;
    ColumnTools::addColumn(m_host.table->grid(), name);
    return true;
}

// There are three outcomes: nullopt when a job locks the table, an error when a list cannot be
// read, otherwise the number of rows written, which may be 0.
std::optional<platform::Result<int>> GridTools::generate(int column, const QString& editorText,
                                                         const QList<SynonymEntry>& lists, RandomSource& random)
{
    if (refused())
        return std::nullopt;
    platform::StringGrid& grid = m_host.table->grid();
    QStringList names;
    // The names keep the order of `lists`, because the template refers to a list by its index and
    // SynonymFiles looks it up by the same index.
    for (const SynonymEntry& entry : lists)
        names.append(entry.name);
    // Stored templates break lines with CR LF, which the expansion turns into two blanks.
    QString stored = editorText;
    // Expects bare "\n" breaks, as "a\nb" becomes "a\r\nb"; text that already held CR LF would end
    // up with a doubled CR.
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const TextTemplate text(stored, grid.rowCells(0), names);
    SynonymFiles files(lists);
    // Reads each named list up front, so an unreadable file ends the run before any cell is
    // written. SynonymFiles keeps the lines, so the row loop below does not load these files
    // again.
    for (int list : text.namedLists())
        if (!files.lines(list))
            return platform::Result<int>(platform::Error{files.error()});
    int written = 0;
    const int rows = grid.rowCount();
    for (int row = 1; row < rows; ++row) {
        if (!grid.ticked(row))
            continue;
        const platform::CellRow& cells = grid.cellRow(row);
        std::optional<QString> out = text.expand([&cells](int c) { return cells.cell(c); }, files, random);
        if (!out)
            return platform::Result<int>(platform::Error{files.error()});
        // Written only after the whole text is expanded, so a template that uses the target column
        // itself reads its old content.
        grid.setCell(column, row, *out);
        ++written;
    }
    return platform::Result<int>(written);
}

} // namespace tools
