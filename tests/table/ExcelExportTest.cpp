// "Export Products to Excel": the table as shown, read back from lists/testje.xls with libfreexl.
#include "support/ProgramFolderFixture.h"
#include "table/ProductColumn.h"
#include "table/ProductFile.h"
#include "table/ProductTable.h"

#include <QDir>
#include <QFile>
#include <freexl.h>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

using fixture::ProgramFolderFixture;

namespace {

// Every cell of the first sheet as text; a problem text when the file does not read as a workbook.
struct Workbook
{
    QList<QStringList> cells;
    QString problem;
};

Workbook readWorkbook(const QString& path)
{
    Workbook book;
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        book.problem = QStringLiteral("not a workbook");
        freexl_close(handle);
        return book;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        book.problem = QStringLiteral("no sheet");
    for (unsigned int row = 0; row < rows && book.problem.isEmpty(); ++row) {
        QStringList line;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) {
                book.problem = QStringLiteral("cell %1,%2 unreadable").arg(row).arg(column);
                break;
            }
            if (value.type == FREEXL_CELL_SST_TEXT || value.type == FREEXL_CELL_TEXT)
                line << QString::fromUtf8(value.value.text_value);
            else if (value.type == FREEXL_CELL_NULL)
                line << QString();
            else
                book.problem = QStringLiteral("cell %1,%2 is no text (type %3)").arg(row).arg(column).arg(value.type);
        }
        book.cells << line;
    }
    freexl_close(handle);
    return book;
}

TEST(ExcelExport, TheTableAsShownComesBackCellForCell)
{
    ProgramFolderFixture folder;
    QList<QStringList> rows = ProgramFolderFixture::productRows(12);
    rows[1][7] = QStringLiteral("Crème brûlée für Größe, \"quoted\"; déjà vu");
    rows[3][7] = QStringLiteral("Ωmega Ελληνικά 中文字符 عربي Кириллица");
    rows[5][9] = QStringLiteral("é").repeated(2000) + QString(8000, QLatin1Char('x')); // 10,000 characters
    rows[7][2] = QStringLiteral("007");                                               // stays text
    rows[9][7] = QStringLiteral("=HYPERLINK(\"http://x.invalid\")");                  // never a formula
    folder.writeLines("settings/settings.qzr", {});
    folder.writeTable("settings/wc_data.csv", rows);
    table::ProductTable productTable(nullptr);
    table::ProductFile file(productTable);
    ASSERT_TRUE(productTable.load().ok());
    // Only the odd rows are shown (the colour of column 13), as the export takes the table as shown.
    productTable.setColumnFilter(Column::attribute(1), {"Rood"});
    const platform::StringGrid& grid = productTable.grid();
    ASSERT_EQ(grid.rowCount(), 7);

    ASSERT_TRUE(file.exportExcel().ok());
    const Workbook book = readWorkbook(folder.file("lists/testje.xls"));
    ASSERT_TRUE(book.problem.isEmpty()) << book.problem.toStdString();
    ASSERT_EQ(book.cells.size(), grid.rowCount());
    for (int row = 0; row < grid.rowCount(); ++row) {
        ASSERT_EQ(book.cells[row].size(), grid.colCount()) << row;
        for (int column = 0; column < grid.colCount(); ++column)
            EXPECT_EQ(book.cells[row][column], grid.cell(column, row)) << "row " << row << " column " << column;
    }
    EXPECT_EQ(book.cells[3][9].size(), 10000); // file row 5 is the third shown product
    EXPECT_EQ(book.cells[4][2], QStringLiteral("007"));
    EXPECT_EQ(book.cells[5][7], rows[9][7]);
    EXPECT_EQ(book.cells[2][7], rows[3][7]);

    // A second export replaces the file; without the lists folder nothing is written and the error says so.
    productTable.removeLastFilter();
    ASSERT_TRUE(file.exportExcel().ok());
    EXPECT_EQ(readWorkbook(folder.file("lists/testje.xls")).cells.size(), 13);
    QDir(folder.file("lists")).removeRecursively();
    const platform::Result<void> failed = file.exportExcel();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.message().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(folder.file("lists/testje.xls"))))
        << failed.message().toStdString();
    EXPECT_FALSE(folder.exists("lists/testje.xls"));
}

} // namespace
