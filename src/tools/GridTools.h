#pragma once

#include "platform/Result.h"
#include "tools/FieldChanger.h"
#include "tools/GridSelection.h"
#include "tools/SynonymLists.h"

#include <QString>
#include <functional>
#include <optional>

namespace table {
class MainForm;
class ProductTable;
class StatusLine;
} // namespace table

namespace tools {

class RandomSource;

// What the grid tools may use of the main window: the product table, the shared status controls, the
// select-all counter, the product table's options and whether a job has the table locked. Start-up fills
// it in from the main window; tests from a table and status controls of their own.
struct GridToolsHost {
    table::ProductTable* table = nullptr;
    table::StatusLine* status = nullptr;
    int* rowCounter = nullptr;
    std::function<bool()> tableLocked; // empty: never locked
    std::function<void(bool)> setDropdownEditors; // "Dropdown filter fields (...)"
    std::function<void(bool)> setRowSelect; // the main window's row-select switch
    std::function<void(bool)> setFilterDropDowns; // "Show Filters in maingrid"
    std::function<void(bool)> setRowKeys; // Del / Ins delete and insert rows

    // Everything from the main window; the lock is the product jobs'.
    static GridToolsHost of(table::MainForm& main);
};

// The grid tools' operations on the product table, with the status texts they write. Every tool that
// changes ticks, cells or columns refuses while a job has the table locked (a "Check All" during a delete
// job would otherwise delete every remaining product from the shop) and says so in the status label.
// None of them marks a row changed.
class GridTools {
public:
    explicit GridTools(GridToolsHost host);

    static const QString JobRunningText;

    const GridToolsHost& host() const { return m_host; }
    // True while a job has the table locked; the status label then says so.
    bool refused();

    // The selection tools; false when refused. Each sets the progress bar's maximum to the rows it ticked.
    bool checkAll();
    bool uncheckAll();
    bool selectByRule(SelectionRule rule);
    // "Select product selection" with the chosen rule; none chosen only unticks.
    bool selectChoice(std::optional<SelectionRule> rule);
    void clearFilters();

    bool buildHash();
    bool changeFields(const FieldChanger::Change& change);
    bool renameColumns(const QString& from, const QString& to);
    bool addColumn(const QString& name);

    // The text machine: the template (lines joined by "\n", as an editor holds it) expanded for every
    // ticked shown row into `column`. Every list the template names is read before any row changes. An
    // unset optional: refused. An error: nothing more was written (rows before keep their new text).
    std::optional<platform::Result<int>> generate(int column, const QString& editorText,
                                                  const QList<SynonymEntry>& lists, RandomSource& random);

private:
    void showCount(int count, const QString& text);

    GridToolsHost m_host;
};

} // namespace tools
