/*
 * Loads a grid from CSV files and saves it again. A load replaces the contents in one model reset
 * and drops a filter, while boxes, ticks and colours stay with the row positions that still exist.
 * Row ids do not survive, so old ids cannot reach the new contents. A file of zero bytes counts as
 * success and changes nothing; a missing file or one with just a byte order mark is an error and
 * leaves the table as it was. Each test has its own grid and temporary folder.
 */
#include "platform/StringGrid.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::StringGrid;

namespace {

class StringGridFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writing the same name again replaces the file, which lets a test load changed versions of
    // one table. The file is closed when this returns, so the bytes are there for the load.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // A loaded table of four rows with boxes, one tick, colours and bold.
    void loadStyled()
    {
        // The fixed row is set first, so the file's first line becomes the header. Boxes and
        // colours come after the load because they belong to rows that must already exist.
        grid.setFixedRows(1);
        grid.setColCount(28);
        ASSERT_TRUE(grid.loadFromCSV(write("t.csv", "h0,h1,h2\r\na,1,x\r\nb,2,y\r\nc,3,z\r\n")).ok());
        grid.addCheckBoxes(1);
        grid.setTicked(2, true);
        // Cell calls take the column first: this is column 2 of row 3, the last row, which a later
        // load removes.
        grid.setCellColour(2, 3, Qt::red);
        grid.setCellBold(1, 2, true);
        grid.setColumnColour(1, Qt::blue);
    }

    QTemporaryDir dir;
    StringGrid grid;
};

} // namespace

TEST_F(StringGridFile, LoadReplacesRowsAndNeverLosesColumns)
{
    loadStyled();
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.colCount(), 28); // a 3-column file in a 28-column table
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal).toString(), "h2");
    EXPECT_EQ(grid.cell(2, 3), "z");

    ASSERT_TRUE(
        grid.loadFromCSV(write("wide.csv", "a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v;w;x;y;z;1;2;3;4\r\n")).ok());
    EXPECT_EQ(grid.rowCount(), 1);
    // 26 letters and four digits make 30 fields, more than the 28 columns, so the table grows to
    // fit.
    EXPECT_EQ(grid.colCount(), 30);
    EXPECT_EQ(grid.cell(29, 0), "4");
}

TEST_F(StringGridFile, BoxesTicksAndColoursStayWithTheRowsThatRemain)
{
    loadStyled();
    // Taken before the load to show that row 2 keeps its tick and yet gets a new id.
    const auto oldId = grid.idOf(2);
    QSignalSpy loaded(&grid, &StringGrid::loaded);
    QSignalSpy reset(&grid, &StringGrid::modelReset);

    // One row fewer: rows 1 and 2 remain, row 3 goes.
    ASSERT_TRUE(grid.loadFromCSV(write("t.csv", "h0,h1,h2\r\nA,10,X\r\nB,20,Y\r\n")).ok());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_TRUE(grid.hasCheckBox(1));
    EXPECT_TRUE(grid.ticked(2));
    EXPECT_TRUE(grid.cellBold(1, 2));
    EXPECT_EQ(grid.cellColour(1, 1), QColor(Qt::blue));
    EXPECT_EQ(grid.cell(1, 2), "20");
    // New contents: a job holding the old row must not write into another product.
    EXPECT_FALSE(grid.exists(oldId));

    // Rows that come back new have no box and no colour of the old last row.
    ASSERT_TRUE(grid.loadFromCSV(write("t.csv", "h0,h1,h2\r\nA,10,X\r\nB,20,Y\r\nC,30,Z\r\n")).ok());
    EXPECT_FALSE(grid.hasCheckBox(3));
    // Row 3 had a red cell here and a blue one in column 1 before it was dropped. A column colour
    // thus belongs to the rows present when it was set and does not reach rows that come later.
    EXPECT_FALSE(grid.cellColour(2, 3).isValid());
    EXPECT_FALSE(grid.cellColour(1, 3).isValid());
}

TEST_F(StringGridFile, ZeroByteFileChangesNothingAndReportsNothing)
{
    loadStyled();
    // Two of the three data rows match, so with the header three rows are shown, and the same
    // three must be there after the load.
    grid.setFilter({{0, {"a", "c"}}});
    grid.applyFilter();
    QSignalSpy reset(&grid, &StringGrid::modelReset);
    QSignalSpy loaded(&grid, &StringGrid::loaded);
    EXPECT_TRUE(grid.loadFromCSV(write("empty.csv", {})).ok());
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(grid.filterActive());
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST_F(StringGridFile, FailedLoadKeepsTheTable)
{
    loadStyled();
    const auto missing = grid.loadFromCSV(dir.filePath("missing.csv"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().startsWith("Cannot open file \"")) << missing.message().toStdString();
    // Three bytes and no text: not a zero-byte file, so this is reported as an error.
    const auto bomOnly = grid.loadFromCSV(write("bom.csv", "\xEF\xBB\xBF"));
    ASSERT_FALSE(bomOnly.ok());
    EXPECT_EQ(bomOnly.message(), "File is empty");
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(2, 3), "z");
    EXPECT_TRUE(grid.ticked(2));
}

TEST_F(StringGridFile, LoadDiscardsAFilter)
{
    loadStyled();
    grid.setFilter({{0, {"b"}}});
    grid.applyFilter();
    ASSERT_EQ(grid.rowCount(), 2);
    ASSERT_TRUE(grid.loadFromCSV(write("t.csv", "h0,h1,h2\r\na,1,x\r\nb,2,y\r\nc,3,z\r\nd,4,w\r\n")).ok());
    EXPECT_FALSE(grid.filterActive());
    EXPECT_TRUE(grid.filter().isEmpty());
    EXPECT_EQ(grid.rowCount(), 5); // no hidden rows come back beside the new ones
    EXPECT_EQ(grid.tableRowCount(), 5);
}

TEST_F(StringGridFile, SaveWritesTheShownRowsAndRoundTrips)
{
    grid.setFixedRows(1);
    grid.setColCount(3);
    // The shown rows carry what CSV has to quote or keep: a comma, a line break inside a cell, a
    // leading blank and non-ASCII letters. The row marked "hide" must not reach the file.
    grid.appendRow({"h0", "h1", "h2"});
    grid.appendRow({"keep", "a,b", "two\r\nlines"});
    grid.appendRow({"hide", "\"q\"", ""});
    grid.appendRow({"keep", " lead", "é中"});
    grid.setFilter({{0, {"keep"}}});
    grid.applyFilter();
    const QString path = dir.filePath("out.csv");
    ASSERT_TRUE(grid.saveToCSV(path).ok());
    const QByteArray bytes = read(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains("hide"));

    // The new grid starts without columns, so their number comes from the file.
    StringGrid back;
    back.setFixedRows(1);
    ASSERT_TRUE(back.loadFromCSV(path).ok());
    // The header and the two "keep" rows.
    ASSERT_EQ(back.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(back.rowCells(r), grid.rowCells(r)) << r;
}

TEST_F(StringGridFile, FixedDelimiterSkipsDetection)
{
    grid.setFixedRows(1);
    const QString path = write("log.csv", "id;x;link\r\n1;2;a,b\r\n");
    // With the comma given, "1;2;a,b" splits into "1;2;a" and "b". When the delimiter is detected,
    // the semicolon wins and the same line gives "1", "2" and "a,b".
    ASSERT_TRUE(grid.loadFromCSV(path, ',').ok());
    EXPECT_EQ(grid.cell(0, 1), "1;2;a");
    EXPECT_EQ(grid.cell(1, 1), "b");
    ASSERT_TRUE(grid.loadFromCSV(path).ok());
    EXPECT_EQ(grid.cell(0, 1), "1");
    EXPECT_EQ(grid.cell(2, 1), "a,b");
}
