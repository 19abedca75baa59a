#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"

#include <QString>
#include <QStringList>

namespace table {
class MainForm;
class ProductTable;
} // namespace table

namespace shop {

// The product import: a second product file dropped on the import grid, cleaned up, rewritten column by
// column and taken into the product table where its SKUs are new. Row 0 of the grid is the file's
// header; rows 1 and on are products in the product table's column layout, each with a check box.
// Belongs to the user-interface thread; the import window shows it.
class ProductImport {
public:
    enum class CaseOption { Upper, Lower, Camel, NoChanges };

    // The "Change Values" request: the column by its row-0 name (every column of that name).
    struct ChangeRequest {
        QString columnName;
        QString from;
        QString to;
        bool fillEmpty = false; // "Fill Emtpy Fileds"
        CaseOption caseOption = CaseOption::NoChanges;
    };

    ProductImport();

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }

    // One dropped file. Unticks every row, then loads a name holding ".CSV" (upper-cased) as CSV and
    // one holding ".XLS" (".XLSX" too) as a workbook read by its content; any other name loads nothing.
    // Every loaded product row gets an unticked box. A file that cannot be read changes no cell.
    platform::Result<void> dropFile(const QString& path);
    // Text dropped or pasted at a cell (tab-separated cells, one line per row), then the clean-up.
    // False when nothing landed (outside the grid or on the header row).
    bool dropText(int column, int row, const QString& text);

    // The clean-up before every insert: a trailing ".000" of a whole stock number goes ("12.000" is
    // "12"), and the decimal point of a plain price becomes a comma ("9.95" is "9,95"). Anything else
    // ("3.0005", "1.234,50", "1.000.000") stays as it is; a second run changes nothing.
    void cleanUp();
    static QString cleanStock(const QString& stock);
    static QString cleanPrice(const QString& price);

    int tickedCount() const { return m_grid.tickedCount(); }
    // Select All / Deselect All; rowCounter is the shared count of the last select tool.
    void selectAll(int& rowCounter);
    void deselectAll(int& rowCounter);
    static QString selectedText(int count); // "<n> rows selected."

    // "Change Values" on the ticked rows; returns the number of cells changed.
    int changeValues(const ChangeRequest& request);
    static QString changeCell(const QString& cell, const ChangeRequest& request);
    static QString camelCase(const QString& text);

    // The product table's column names from column 1 on, empty ones left out ("Change Column").
    static QStringList columnChoices(const platform::StringGrid& productTable);

    // The exclude list ("Exclude Columns"): "ean" and "gip" until settings/exclude_import.txt is read.
    QStringList excludeList() const { return m_excludeList; }
    void setExcludeList(const QStringList& lines) { m_excludeList = lines; }
    static QString excludeFile();
    // Replaces the list with the file's lines; on failure the list keeps its lines.
    platform::Result<void> loadExcludeList();

    // The ticked rows whose SKU the product table lacks, appended to it: the change stamp of now, an
    // empty shop id and the import's cells from column 2 to the width both tables share. Rows with an
    // empty SKU, with "woo_id" in column 1, or whose SKU is in the table (or was appended just before)
    // are passed over. The walk sees every row of the table: the caller removes any filter first.
    int appendNewProducts(table::ProductTable& table);

    // Copies the first image URL (column 10) of each import product row into the product rows of the
    // same SKU that have none, and ticks those rows. Returns the number of rows changed.
    int updateImages(table::ProductTable& table) const;

private:
    platform::StringGrid m_grid;
    QStringList m_excludeList{QStringLiteral("ean"), QStringLiteral("gip")};
};

// The insert as the import window runs it: refused while a job holds the product table; otherwise the
// clean-up, the new rows (filter removed first, so no hidden product is lost or doubled), the product
// table's own save and the start action that reloads it. The number of products added, or why nothing
// was saved (the save's own error box has been shown then; error().message is empty).
platform::Result<int> insertSelectedProducts(ProductImport& import, table::MainForm& main);
// "Update Images" the same way: refused while a job holds the product table.
platform::Result<int> updateProductImages(const ProductImport& import, table::MainForm& main);

// The texts the import window shows.
QString insertedMessage(int count);
QString tableLockedMessage();

} // namespace shop
