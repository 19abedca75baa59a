// The import window on the running program: drops, ticks, the insert into the product table and
// "Update Images".
#include "shop/ui/TForm9.h"

#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/TableFile.h"
#include "platform/XlsWriter.h"
#include "platform/ui/GridView.h"
#include "support/RunningProgram.h"
#include "support/WorkbookPackage.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;
using fixture::ProgramFolderFixture;

namespace {

using Table = QList<QStringList>;

// An import row in the product table's layout, 30 columns as the fixture's table has.
QStringList importRow(const QString& sku, const QString& price = {}, const QString& stock = {})
{
    // Cells not set below stay empty. The old stamp and the id 777 are there to show that an
    // insert does not take them over. Title, hash and EAN contain the SKU, so a row that got mixed
    // up with another gives itself away. With "sku" as the SKU the same function also builds the
    // first row of the test files.
    QStringList row(30);
    row[0] = QStringLiteral("1-1-2020 10:00:00");
    row[1] = QStringLiteral("777");
    row[2] = sku;
    row[4] = price;
    row[5] = stock;
    row[7] = QStringLiteral("Title ") + sku;
    row[13] = QStringLiteral("Groen");
    row[28] = QStringLiteral("hash-") + sku;
    row[29] = QStringLiteral("EAN-") + sku;
    return row;
}

// Runs the whole program on a folder with five products, SKU-1 to SKU-5, so the product table has
// six rows with its header. Tests fill the import grid by dropping files, press the window's
// buttons by object name and then look at both grids, the recorded dialogs and the saved file.
class ImportWindow : public fixture::RunningProgram {
protected:
    void SetUp() override
    {
        // The program loads these files while starting, so they have to be written first.
        folder.writeStandardFiles(5);
        startProgram();
        form = program->windows().form9;
        ASSERT_NE(form, nullptr);
        // Later tests count the error boxes from zero, which holds only if the start showed none.
        ASSERT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    }
    platform::StringGrid& importGrid() { return form->productImport().grid(); }
    platform::StringGrid& products() { return main->productTable().grid(); }
    // Searched from the import window, because the main window has a grid of the same name.
    platform::GridView* view() { return form->findChild<platform::GridView*>(QStringLiteral("AdvStringGrid1")); }
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); }
    QString label12() { return form->findChild<QLabel*>(QStringLiteral("Label12"))->text(); }

    // A real drop: drag enter, then the drop, on the grid's viewport.
    bool drop(QMimeData* mime, QPoint at = {})
    {
        // The view receives drag and drop on its viewport, and positions count from there too.
        QWidget* target = view()->viewport();
        // A null point is (0, 0), so that corner cannot be asked for: it also ends up in the
        // centre.
        if (at.isNull())
            at = target->rect().center();
        // The drop is sent only after the drag was accepted, as a real one would be. sendEvent
        // returns when the event has been handled, so mime data on the caller's stack lives long
        // enough.
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    bool dropFiles(const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        return drop(&mime);
    }
    QString writeImport(const QString& name, const Table& rows)
    {
        folder.writeTable(name, rows);
        return folder.file(name);
    }
    Table gridRows(const platform::StringGrid& grid, int columns)
    {
        Table t;
        for (int row = 0; row < grid.rowCount(); ++row) {
            // Cuts or pads each row to the wanted width, so tables of different widths can be
            // compared and a missing cell equals an empty one.
            QStringList cells = grid.rowCells(row).mid(0, columns);
            while (cells.size() < columns)
                cells << QString();
            t << cells;
        }
        return t;
    }
    void unlockInsert()
    {
        // The insert button stays disabled until this run has been made. A failed check here ends
        // only this helper, not the test that called it.
        button("Button5")->click(); // a dry run: nothing is sent
        ASSERT_TRUE(button("Button1")->isEnabled());
    }

    shop::TForm9* form = nullptr;
};

// --- the window ---

TEST_F(ImportWindow, ShowingFillsTheColumnListAndReadsTheExcludeList)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Import Article Files"));
    EXPECT_FALSE(button("Button1")->isEnabled());
    EXPECT_EQ(button("Button1")->toolTip(), QStringLiteral("If the SKU does not exist, insert new products"));
    auto* memo8 = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo8"));
    // These two names are the list's content while no exclude file has been read.
    EXPECT_EQ(memo8->toPlainText(), QStringLiteral("ean\ngip"));

    // Without the file: the error box, and the list keeps its lines.
    form->show();
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].contains(QStringLiteral("exclude_import.txt")));
    EXPECT_EQ(memo8->toPlainText(), QStringLiteral("ean\ngip"));
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    EXPECT_EQ(combo->count(), 29); // columns 1 to 29, the empty name of column 0 left out
    EXPECT_EQ(combo->itemText(0), QStringLiteral("id"));
    EXPECT_EQ(combo->itemText(28), QStringLiteral("EAN"));

    // Showing a window that is already visible does nothing, so it is hidden first to make the
    // next show read the file.
    form->hide();
    folder.writeLines(QStringLiteral("settings/exclude_import.txt"), {QStringLiteral("EAN"), QStringLiteral("size")});
    form->show();
    // Still the one error of the first show: this time the file was found.
    EXPECT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_EQ(memo8->toPlainText(), QStringLiteral("EAN\nsize"));
    EXPECT_EQ(form->productImport().excludeList(), (QStringList{"EAN", "size"}));
}

// --- file drops ---

TEST_F(ImportWindow, DroppedCsvFillsTheGridUntickedAndUncleaned)
{
    folder.write(QStringLiteral("import.csv"),
                 "\xEF\xBB\xBF"
                 "stamp;woo_id;sku;x;price;stock\r\n;;A-1;;9.95;12.000\r\n;;A-2;;1.5;3\r\n");
    // Ticks a row beforehand, so the count of 0 at the end shows that the drop cleared it.
    importGrid().setTicked(1, true);
    ASSERT_TRUE(dropFiles({folder.file(QStringLiteral("import.csv"))}));
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());
    ASSERT_EQ(importGrid().rowCount(), 3);
    EXPECT_EQ(importGrid().cell(2, 0), QStringLiteral("sku"));
    // Cells 2 to 5 of ";;A-1;;9.95;12.000". A dropped file keeps its numbers as written, whereas
    // dropped text would turn these two into "9,95" and "12".
    EXPECT_EQ(importGrid().rowCells(1).mid(2, 4), (QStringList{"A-1", "", "9.95", "12.000"}));
    EXPECT_TRUE(importGrid().hasCheckBox(1));
    EXPECT_TRUE(importGrid().hasCheckBox(2));
    EXPECT_EQ(importGrid().tickedCount(), 0);
}

TEST_F(ImportWindow, DroppedWorkbooksLandAsTheirCsv)
{
    // Our own Excel writer's file, under a name in capitals with the extension in the middle.
    const Table table{importRow(QStringLiteral("sku")), importRow(QStringLiteral("X-1"), QStringLiteral("2.5")),
                      importRow(QStringLiteral("X-2"))};
    const QString xls = folder.file(QStringLiteral("EXPORT.XLS.backup"));
    // The writer asks for cells by column and row, while the table is stored row first, hence the
    // swapped indexes.
    ASSERT_TRUE(platform::writeXls(xls, 3, 30, [&](int c, int r) { return table[r][c]; }));
    ASSERT_TRUE(dropFiles({xls}));
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(gridRows(importGrid(), 30), table);

    // An Office Open XML package zipped here, the same table in inline strings.
    Table other = table;
    // Quotes, angle brackets and the ampersand have to be escaped in XML; the comparison below
    // fails if any of them comes back altered.
    other[2][Column::Sku] = QStringLiteral("Y-2 \"<&>\"");
    const QString xlsx = folder.file(QStringLiteral("export.xlsx"));
    fixture::writeZip(xlsx, fixture::workbookParts(fixture::inlineStringSheet(other)));
    ASSERT_TRUE(dropFiles({xlsx}));
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(gridRows(importGrid(), 30), other);

    // Calc's workbooks and the CSV they were made from fill the grid alike.
    const QString data = QStringLiteral(CORVALENT_TEST_DATA_DIR "/workbooks/");
    ASSERT_TRUE(dropFiles({data + QStringLiteral("import_fixture.csv")}));
    // The grid as the CSV fills it is the yardstick for both workbooks.
    const Table fromCsv = gridRows(importGrid(), 30);
    for (const char* name : {"import_fixture.xls", "import_fixture.xlsx"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(dropFiles({data + QLatin1String(name)}));
        EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(gridRows(importGrid(), 30), fromCsv);
        // A 13-digit number has to arrive with all its digits, not in a rounded or exponent form.
        EXPECT_EQ(importGrid().cell(2, 2), QStringLiteral("8712345678901"));
    }
}

TEST_F(ImportWindow, AFileThatCannotBeReadIsNamedAndChangesNothing)
{
    // Returns nothing if the file cannot be opened. The two checks below catch that, since half of
    // an empty file would test something other than a damaged workbook.
    auto calc = [](const char* name) {
        QFile f(QStringLiteral(CORVALENT_TEST_DATA_DIR "/workbooks/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray xlsx = calc("import_fixture.xlsx");
    const QByteArray xls = calc("import_fixture.xls");
    ASSERT_FALSE(xlsx.isEmpty());
    ASSERT_FALSE(xls.isEmpty());
    // Workbooks cut in half, one with zeroes after its first 512 bytes, plain text under a
    // workbook's name, a CSV holding only the byte order mark, and an empty file, which is passed
    // over without a box.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message; // the start of the error box; null: no box
    } cases[] = {
        {"cut.xlsx", xlsx.left(xlsx.size() / 2), "Cannot read workbook"},
        {"cut.xls", xls.left(xls.size() / 2), "Cannot read workbook"},
        {"zeroes.xls", xls.left(512) + QByteArray(xls.size() - 512, '\0'), "Cannot read workbook"},
        {"prices.xls", "sku;price\r\nA-1;9.95\r\n", "The file"},
        {"mark-only.csv", "\xEF\xBB\xBF", "File is empty"},
        {"nothing.xlsx", "", nullptr},
    };
    // Fills the grid with something worth keeping: a header and one product, which each bad file
    // must leave alone.
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("first.csv"), {importRow("sku"), importRow("K-1")})}));
    const Table before = gridRows(importGrid(), 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.dialogs.errors.clear();
        // Ticked anew for every case, since the previous drop cleared it.
        importGrid().setTicked(1, true);
        folder.write(QLatin1String(c.name), c.bytes);
        // The drop itself is accepted even for an unreadable file; the failure shows up only in
        // the error box.
        ASSERT_TRUE(dropFiles({folder.file(QLatin1String(c.name))}));
        if (c.message) {
            ASSERT_EQ(folder.dialogs.errors.size(), 1);
            EXPECT_TRUE(folder.dialogs.errors[0].startsWith(QLatin1String(c.message)))
                << folder.dialogs.errors[0].toStdString();
            // The mark-only file is exactly 3 bytes long, and its message is not required to name
            // the file. For the longer ones the name must appear.
            if (c.bytes.size() > 3) {
                EXPECT_TRUE(folder.dialogs.errors[0].contains(QLatin1String(c.name)));
            }
        } else {
            EXPECT_TRUE(folder.dialogs.errors.isEmpty());
        }
        EXPECT_EQ(gridRows(importGrid(), 30), before);
        EXPECT_EQ(importGrid().rowCount(), 2);
        EXPECT_FALSE(importGrid().ticked(1)); // every drop unticks
    }
}

TEST_F(ImportWindow, OnlyASingleFileIsTakenAndAnUnknownNameOnlyUnticks)
{
    const QString a = writeImport(QStringLiteral("a.csv"), {importRow("sku"), importRow("A-1"), importRow("A-2")});
    const QString b = writeImport(QStringLiteral("b.csv"), {importRow("sku"), importRow("B-1")});
    ASSERT_TRUE(dropFiles({a}));
    importGrid().setTicked(1, true);
    const Table before = gridRows(importGrid(), 30);

    // Two files at once are ignored altogether: the rows stay, and so does the tick.
    dropFiles({a, b});
    EXPECT_EQ(gridRows(importGrid(), 30), before);
    EXPECT_TRUE(importGrid().ticked(1));

    folder.write(QStringLiteral("notes.txt"), "sku\r\nZ-1\r\n");
    // A single file gets one step further: the ticks are cleared before its name turns out to be
    // of no known kind. Its content is not read into the grid and no box appears.
    dropFiles({folder.file(QStringLiteral("notes.txt"))});
    EXPECT_EQ(gridRows(importGrid(), 30), before);
    EXPECT_FALSE(importGrid().ticked(1));
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());
}

TEST_F(ImportWindow, ANarrowerSecondFileLeavesTheExtraColumnsEmpty)
{
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("wide.csv"), {importRow("sku"), importRow("W-1")})}));
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("narrow.csv"), {{"a", "b", "sku"}, {"", "", "N-1"}})}));
    // The grid does not shrink to the three columns of the second file. Cell 28 would still read
    // "hash-W-1" if the old content were not wiped.
    EXPECT_EQ(importGrid().colCount(), 30);
    EXPECT_EQ(importGrid().rowCount(), 2);
    EXPECT_EQ(importGrid().cell(2, 1), QStringLiteral("N-1"));
    EXPECT_EQ(importGrid().cell(28, 1), QString());
}

// --- text drops ---

TEST_F(ImportWindow, DroppedTextLandsAtTheCellAndIsCleanedUp)
{
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"),
                                       {importRow("sku"), importRow("A-1", "1", "1"), importRow("A-2", "2", "2")})}));
    folder.writeLines(QStringLiteral("settings/exclude_import.txt"), {QStringLiteral("ean")});
    // The exclude file is read on showing, and the window must be laid out before the position of
    // a cell can be asked.
    form->show();
    const QRect cell = view()->visualRect(importGrid().indexOf(Column::Price, 1));
    QMimeData mime;
    // Tabs part the cells and line breaks the rows, so this is a block of two by two that starts
    // at the price in row 1 and also covers the stock and row 2.
    mime.setText(QStringLiteral("9.95\t12.000\n1.234,50\t3.0005"));
    ASSERT_TRUE(drop(&mime, cell.center()));
    // "9.95" gets a decimal comma and "12.000" loses its zero decimals. In the next row
    // "1.234,50", which already has a comma, and "3.0005" stay as they are.
    EXPECT_EQ(importGrid().rowCells(1).mid(4, 2), (QStringList{"9,95", "12"}));
    EXPECT_EQ(importGrid().rowCells(2).mid(4, 2), (QStringList{"1.234,50", "3.0005"}));
}

// --- the grid's own tools ---

TEST_F(ImportWindow, TheGridSortsUnderItsHeaderFindsCellsAndBoxesInsertedRows)
{
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"),
                                       {importRow("sku"), importRow("C-3"), importRow("A-1"), importRow("B-2")})}));
    importGrid().setTicked(1, true); // C-3
    form->show();
    QHeaderView* header = view()->horizontalHeader();
    // Clicks just inside the left edge of the SKU heading, halfway down, as a user would to sort
    // by that column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Column::Sku) + 5, header->height() / 2));
    // Row 0 holds the column names and must not be sorted in among the products.
    EXPECT_EQ(importGrid().cell(Column::Sku, 0), QStringLiteral("sku"));
    QStringList skus;
    for (int row = 1; row < importGrid().rowCount(); ++row)
        skus << importGrid().cell(Column::Sku, row);
    EXPECT_EQ(skus, (QStringList{"A-1", "B-2", "C-3"}));
    EXPECT_TRUE(importGrid().ticked(3)); // the tick went along with its row

    auto* find = form->findChild<QLineEdit*>(QStringLiteral("FindText"));
    ASSERT_NE(find, nullptr);
    find->setText(QStringLiteral("B-2"));
    // Return starts the search and moves the cursor to the hit, row 2 after sorting. The Insert
    // key below works from that position.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(view()->currentIndex(), importGrid().indexOf(Column::Sku, 2));

    QTest::keyClick(view(), Qt::Key_Insert);
    // Four rows become five. The new one takes row 2, pushes B-2 down, and starts blank but with a
    // check box.
    ASSERT_EQ(importGrid().rowCount(), 5);
    EXPECT_TRUE(importGrid().hasCheckBox(2));
    EXPECT_EQ(importGrid().cell(Column::Sku, 2), QString());
}

// --- Change Values ---

TEST_F(ImportWindow, ChangeValuesRewritesEveryColumnOfTheNameInTheTickedRows)
{
    // Columns 13 and 15 share the name "colour", while 14 is "Colour". Column names are matched by
    // exact case, so 14 must stay untouched throughout.
    QStringList header(16);
    header[Column::Sku] = QStringLiteral("sku");
    header[13] = header[15] = QStringLiteral("colour");
    header[14] = QStringLiteral("Colour");
    auto row = [](const char* sku, const char* a, const char* b, const char* c) {
        QStringList r(16);
        r[Column::Sku] = QLatin1String(sku);
        r[13] = QLatin1String(a);
        r[14] = QLatin1String(b);
        r[15] = QLatin1String(c);
        return r;
    };
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"), {header, row("A-1", "groen BLAUW", "groen", ""),
                                                                 row("A-2", "groen", "groen", "oe")})}));
    importGrid().setTicked(1, true);
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("colour"));
    form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("OE"));
    form->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("ee"));
    form->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->setChecked(true);
    button("Button7")->click();
    // The search ignores case, so "OE" finds the "oe" in "groen" and makes it "green"; the case
    // option then turns "green BLAUW" into "Green Blauw". The empty cell contains nothing to
    // replace and stays empty.
    EXPECT_EQ(importGrid().rowCells(1).mid(13, 3), (QStringList{"Green Blauw", "groen", ""}));
    EXPECT_EQ(importGrid().rowCells(2).mid(13, 3), (QStringList{"groen", "groen", "oe"})); // not ticked

    // Fill mode: only the empty cell takes the value, and the case option still goes over every cell.
    form->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
    form->findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->setChecked(true);
    button("Button7")->click();
    // The filled cell keeps its words and is only put into capitals. The empty one takes "ee",
    // which then becomes "EE".
    EXPECT_EQ(importGrid().rowCells(1).mid(13, 3), (QStringList{"GREEN BLAUW", "groen", "EE"}));
}

// --- ticks ---

TEST_F(ImportWindow, SelectAndDeselectAllShowTheCount)
{
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"),
                                       {importRow("sku"), importRow("A-1"), importRow("A-2"), importRow("A-3")})}));
    button("Button8")->click();
    // Three ticks for four rows: the header row is not counted.
    EXPECT_EQ(importGrid().tickedCount(), 3);
    EXPECT_EQ(main->rowCounter(), 3);
    EXPECT_EQ(label12(), QStringLiteral("3 rows selected."));

    // A user's click on a box counts again.
    ASSERT_TRUE(importGrid().setData(importGrid().indexOf(0, 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(label12(), QStringLiteral("2 rows selected."));

    button("Button9")->click();
    EXPECT_EQ(importGrid().tickedCount(), 0);
    EXPECT_EQ(main->rowCounter(), 0);
    EXPECT_EQ(label12(), QStringLiteral("0 rows selected."));
}

// --- the insert ---

TEST_F(ImportWindow, InsertTakesTheTickedNewSkusOnceAndReloadsTheTable)
{
    // The heading's own text in the id cell bars this row from the insert, although its SKU is
    // new.
    QStringList blocked = importRow("W-1");
    blocked[1] = QStringLiteral("woo_id");
    // Of the rows below the header, 1, 5 and 8 go in. SKU-2 exists already, row 3 has no SKU, row
    // 4 is the barred one, row 6 repeats N-1 and row 7 is unticked. The SKU "sku-3" counts as new
    // beside SKU-3, because case matters.
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"),
                                       {importRow("sku"), importRow("N-1", "9.95", "12.000"), importRow("SKU-2"),
                                        importRow(""), blocked, importRow("N-2", "1.234,50", "3.0005"),
                                        importRow("N-1"), importRow("N-3"), importRow("sku-3")})}));
    unlockInsert();
    button("Button8")->click();
    importGrid().setTicked(7, false); // N-3 stays out
    // The table and its view each have a cursor, so both are put on row 3 for the stamp check
    // after the reload.
    main->productTable().setCurrentCell(Column::Title, 3);
    main->findChild<platform::GridView*>(QStringLiteral("AdvStringGrid1"))->setCurrentCell(Column::Title, 3);

    button("Button1")->click();
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(folder.dialogs.informations.size(), 1);
    EXPECT_EQ(folder.dialogs.informations[0],
              QStringLiteral("3 products succesfully added to the maingrid. Make Sure You upload them to Your "
                             "Woocommerce Shop as well."));

    // The file holds the five products and the three new ones, and the table was reloaded from it.
    const auto saved = platform::loadCsv(folder.file(QStringLiteral("settings/wc_data.csv")));
    ASSERT_TRUE(saved);
    // The header, five old products and three new ones. The check is fatal because rows 6 to 8 are
    // read below.
    ASSERT_EQ(saved->rows.size(), 9u);
    EXPECT_EQ(products().rowCount(), 9);
    // The program's clock stands at the fixture's moment, so the expected stamp can be worked out
    // here in the table's own format.
    const QString stamp = main->productTable().stampFormat().toText(ProgramFolderFixture::moment);
    // Prices and stock are cleaned on the way in, as with dropped text: "9.95" becomes "9,95" and
    // "12.000" becomes "12". The other two numbers stay unchanged.
    const struct {
        int row;
        const char* sku;
        const char* price;
        const char* stock;
    } added[] = {{6, "N-1", "9,95", "12"}, {7, "N-2", "1.234,50", "3.0005"}, {8, "sku-3", "", ""}};
    for (const auto& a : added) {
        SCOPED_TRACE(a.sku);
        const QStringList row = saved->rows[a.row].toStringList(30);
        EXPECT_EQ(row[Column::Stamp], stamp);
        EXPECT_EQ(row[Column::Id], QString()); // the file's shop id is not taken over
        EXPECT_EQ(row[Column::Sku], QLatin1String(a.sku));
        EXPECT_EQ(row[Column::Price], QLatin1String(a.price));
        EXPECT_EQ(row[Column::Stock], QLatin1String(a.stock));
        EXPECT_EQ(row[13], QStringLiteral("Groen"));
        EXPECT_EQ(row[28], QStringLiteral("hash-") + QLatin1String(a.sku)); // beyond column 27 by position
        EXPECT_EQ(row[29], QStringLiteral("EAN-") + QLatin1String(a.sku));
        // The table on screen must match the saved row cell by cell, as it was reloaded from that
        // file.
        EXPECT_EQ(products().rowCells(a.row), row);
    }
    EXPECT_EQ(products().tickedCount(), 0);
    // The reload, as every load, stamps the row under the cursor, which stays where it stood.
    EXPECT_EQ(main->productTable().currentRow(), 3);
    EXPECT_EQ(products().cell(Column::Stamp, 3), stamp);
    // The stamp of row 3 was renewed by the reload, after the save, so the file still has the old
    // one.
    EXPECT_NE(saved->rows[3].cell(Column::Stamp), stamp);
    EXPECT_EQ(products().rowCells(2), saved->rows[2].toStringList(30));
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Corvalent  1.1 ->")));
    EXPECT_TRUE(folder.filesIn(QStringLiteral("settings/revisions")).isEmpty()); // saved directly
    // The import grid keeps its ticks.
    EXPECT_EQ(importGrid().tickedCount(), 7);
}

TEST_F(ImportWindow, InsertWithAFilterKeepsTheHiddenProductsAndTheirSkus)
{
    main->productTable().setColumnFilter(Column::Category, {QStringLiteral("Banden")}); // shows SKU-3 only
    // The header and the one product that passes the filter.
    ASSERT_EQ(products().rowCount(), 2);
    // SKU-1 is hidden at this moment but still exists, so it must be recognised and left out. Only
    // N-9 is new.
    ASSERT_TRUE(
        dropFiles({writeImport(QStringLiteral("a.csv"), {importRow("sku"), importRow("SKU-1"), importRow("N-9")})}));
    unlockInsert();
    button("Button8")->click();
    button("Button1")->click();
    ASSERT_EQ(folder.dialogs.informations.size(), 1);
    EXPECT_TRUE(folder.dialogs.informations[0].startsWith(QStringLiteral("1 products")));
    const auto saved = platform::loadCsv(folder.file(QStringLiteral("settings/wc_data.csv")));
    ASSERT_TRUE(saved);
    // The save has to write the hidden products as well: one header, five products and one
    // addition make seven rows.
    ASSERT_EQ(saved->rows.size(), 7u); // header, SKU-1 .. SKU-5 once each, N-9
    EXPECT_EQ(saved->rows[6].cell(Column::Sku), QStringLiteral("N-9"));
}

TEST_F(ImportWindow, AFailedSaveShowsWhyAndNeitherReloadsNorReports)
{
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"), {importRow("sku"), importRow("N-1")})}));
    unlockInsert();
    button("Button8")->click();
    // A folder where the file should be: it cannot be replaced.
    const QString file = folder.file(QStringLiteral("settings/wc_data.csv"));
    // The products were loaded at the start, so taking the file away now affects nothing but the
    // save.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    button("Button1")->click();
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].contains(QStringLiteral("wc_data.csv")));
    EXPECT_TRUE(folder.dialogs.informations.isEmpty());
    // Six rows before and one added. A reload would have replaced this content, so the extra row
    // also shows that none took place.
    EXPECT_EQ(products().rowCount(), 7); // the new row stays on screen, unsaved
    EXPECT_EQ(products().cell(Column::Sku, 6), QStringLiteral("N-1"));
}

TEST_F(ImportWindow, ALockedProductTableRefusesInsertAndImages)
{
    // Gives both buttons something to do: SKU-1 lacks an image that the import has, and N-1 is a
    // new product. Without the lock, either click would change the table.
    QStringList withImage = importRow("SKU-1");
    withImage[Column::FirstImage] = QStringLiteral("https://cdn.test/1.jpg");
    ASSERT_TRUE(dropFiles({writeImport(QStringLiteral("a.csv"), {importRow("sku"), withImage, importRow("N-1")})}));
    // Has to happen before the locking, since a click on a disabled button does nothing and the
    // refusal would not be reached.
    unlockInsert();
    button("Button8")->click();
    const QByteArray before = folder.read(QStringLiteral("settings/wc_data.csv"));
    main->setTableLocked(true);
    button("Button1")->click();
    button("Button4")->click();
    ASSERT_EQ(folder.dialogs.errors.size(), 2);
    EXPECT_EQ(folder.dialogs.errors[0], shop::tableLockedMessage());
    EXPECT_EQ(folder.dialogs.errors[1], shop::tableLockedMessage());
    EXPECT_TRUE(folder.dialogs.informations.isEmpty());
    // Still the header and five products, and the file on disk must be unchanged down to the byte.
    EXPECT_EQ(products().rowCount(), 6);
    EXPECT_EQ(products().cell(Column::FirstImage, 1), QString());
    EXPECT_EQ(folder.read(QStringLiteral("settings/wc_data.csv")), before);
    main->setTableLocked(false);
}

// --- Update Images ---

TEST_F(ImportWindow, UpdateImagesFillsOnlyMissingFirstImagesAndTicksThoseRows)
{
    // Product 2 gets an image of its own, which the import's image for SKU-2 must not replace.
    products().setCell(Column::FirstImage, 2, QStringLiteral("https://own.test/2.jpg"));
    products().setCell(Column::Sku, 5, QString()); // a product without SKU is no import row's product
    auto withImage = [](const QString& sku, const QString& url) {
        QStringList row = importRow(sku);
        row[Column::FirstImage] = url;
        return row;
    };
    // The header row names "SKU-4" and an image: it is no product and is never compared.
    ASSERT_TRUE(dropFiles(
        {writeImport(QStringLiteral("a.csv"),
                     {withImage("SKU-4", "image1"), withImage("SKU-1", "https://cdn.test/1.jpg"),
                      withImage("SKU-2", "https://cdn.test/2.jpg"), withImage("SKU-3", ""),
                      withImage("SKU-1", "https://cdn.test/1b.jpg"), withImage("N-1", "https://cdn.test/n.jpg"),
                      withImage("", "https://cdn.test/none.jpg")})}));
    // Taken before the update, to show afterwards that filling in an image does not renew the
    // product's stamp.
    const QString stamp = products().cell(Column::Stamp, 1);
    button("Button4")->click(); // ticked or not
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());
    // Two import rows carry SKU-1. Once the first has filled the cell it is no longer missing an
    // image, so "1b.jpg" comes too late.
    EXPECT_EQ(products().cell(Column::FirstImage, 1), QStringLiteral("https://cdn.test/1.jpg")); // the first wins
    EXPECT_EQ(products().cell(Column::FirstImage, 2), QStringLiteral("https://own.test/2.jpg"));
    EXPECT_EQ(products().cell(Column::FirstImage, 3), QString());
    EXPECT_EQ(products().cell(Column::FirstImage, 4), QString());
    // Product 5 and the last import row both have an empty SKU, which must not count as a match.
    EXPECT_EQ(products().cell(Column::FirstImage, 5), QString());
    EXPECT_FALSE(products().ticked(5));
    // Only the product that received an image is ticked. Product 2 already had one, and SKU-4
    // appears only in the header row.
    EXPECT_TRUE(products().ticked(1));
    EXPECT_FALSE(products().ticked(2));
    EXPECT_FALSE(products().ticked(4));
    // N-1 has an image but no product, and this button adds none.
    EXPECT_EQ(products().rowCount(), 6);
    EXPECT_EQ(products().cell(Column::Stamp, 1), stamp); // no new stamp
}

} // namespace
