#include "platform/WorkbookReader.h"

#include "platform/StringGrid.h"
#include "platform/TableFile.h"
#include "platform/XlsWriter.h"
#include "support/WorkbookPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using platform::CsvLoad;
using platform::readWorkbook;
using fixture::workbookParts;
using fixture::writeZip;
using fixture::xml;

namespace {

using Table = QList<QStringList>;

QString dataFile(const QString& name)
{
    return QStringLiteral(CORVALENT_TEST_DATA_DIR "/workbooks/") + name;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every row as `columns` texts, so a row cut after its last non-empty cell compares with a full one.
Table cells(const CsvLoad& load, int columns)
{
    Table t;
    for (const platform::CellRow& row : load.rows)
        t << row.toStringList(columns);
    return t;
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// --- our own writer's files ---

TEST_F(WorkbookReaderTest, XlsOfOurWriterLoadsAsTheCsvOfTheSameTable)
{
    const Table table{
        {QStringLiteral("stamp"), QStringLiteral("woo_id"), QStringLiteral("sku"), QStringLiteral("price"), QString(),
         QStringLiteral("title")},
        {QString(), QStringLiteral("812"), QStringLiteral("SKU-1"), QStringLiteral("9,95"), QString(),
         QStringLiteral("Red, \"big\" bike")},
        {QString(), QString(), QStringLiteral("Größe-ß"), QString(), QString(), QStringLiteral("two\r\nlines")},
        {QString(), QString(), QString(), QString(), QString(), QString()}, // trailing empty row: not part of the sheet
    };
    ASSERT_TRUE(platform::writeXls(path("own.xls"), int(table.size()), 6,
                                   [&](int column, int row) { return table[row][column]; }));
    ASSERT_TRUE(platform::saveCsv(path("own.csv"), platform::CsvRows(table.begin(), table.end() - 1), 6));

    const auto book = readWorkbook(path("own.xls"));
    ASSERT_TRUE(book) << book.message().toStdString();
    const auto csv = platform::loadCsv(path("own.csv"));
    ASSERT_TRUE(csv);
    EXPECT_EQ(book->rows.size(), 3u);
    EXPECT_EQ(book->columns, 6);
    EXPECT_EQ(cells(*book, 6), cells(*csv, 6));
    EXPECT_EQ(cells(*book, 6), table.mid(0, 3));
}

// --- a package zipped here: every kind of cell ---

TEST_F(WorkbookReaderTest, XlsxCellsReadAsExcelShowsThem)
{
    const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<si><t>sku</t></si>"
                               "<si><t xml:space=\"preserve\"> leading blank</t></si>"
                               "<si><r><t>Rich </t></r><r><rPr><b/></rPr><t>text</t></r><rPh><t>ignored</t></rPh></si>"
                               "<si><t>a_x000D_\nb</t></si>"
                               "<si><t> </t></si>"
                               "</sst>";
    const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
                              "<numFmt numFmtId=\"165\" formatCode=\"&quot;day &quot;0.00\"/></numFmts>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                              "<xf numFmtId=\"21\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>";
    const QByteArray sheet
        = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"D1\" t=\"s\"><v>1</v></c></row>"
          "<row r=\"2\"><c r=\"A2\"><v>9.95</v></c><c r=\"B2\"><v>12</v></c><c r=\"C2\"><v>0.30000000000000004</v></c>"
          "<c r=\"D2\"><v>8712345678901</v></c><c r=\"E2\"><v>1E+20</v></c><c r=\"F2\"><v>1.5E-7</v></c></row>"
          // row 3 is absent: it stays an empty row
          "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"b\"><v>1</v></c>"
          "<c t=\"e\"><v>#N/A</v></c><c t=\"str\"><f>A1</f><v>sku</v></c><c r=\"G4\" t=\"s\"><v>2</v></c></row>"
          "<row><c r=\"A5\" s=\"1\"><v>46386</v></c><c r=\"B5\" s=\"2\"><v>46386.5</v></c><c r=\"C5\" s=\"3\">"
          "<v>0.75</v></c><c r=\"D5\" s=\"4\"><v>3</v></c><c r=\"E5\" t=\"s\"><v>3</v></c><c r=\"F5\" t=\"s\"><v>4</v>"
          "</c></row>"
          "<row r=\"6\"><c r=\"A6\"/><c r=\"B6\" t=\"s\"/></row>" // cells without value: nothing after row 5
          "</sheetData></worksheet>";
    writeZip(path("made.xlsx"), workbookParts(sheet, strings, styles));

    const auto book = readWorkbook(path("made.xlsx"));
    ASSERT_TRUE(book) << book.message().toStdString();
    EXPECT_EQ(book->columns, 7);
    const Table expected{
        {"sku", "", "", " leading blank", "", "", ""},
        {"9.95", "12", "0.3", "8712345678901", "1E+20", "1.5E-07", ""},
        {"", "", "", "", "", "", ""},
        {"", "inline", "TRUE", "#N/A", "sku", "", "Rich text"},
        {"2026-12-30", "2026-12-30 12:00:00", "18:00:00", "3", "a\r\nb", " ", ""},
    };
    EXPECT_EQ(cells(*book, 7), expected);
}

TEST_F(WorkbookReaderTest, XlsxWithPrefixedNamesAnd1904DatesReads)
{
    // Some writers (the .NET packaging classes) put every element under a prefix.
    const QByteArray sheet = "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<x:sheetData><x:row r=\"1\"><x:c r=\"B1\" s=\"1\"><x:v>0</x:v></x:c>"
                             "<x:c r=\"C1\" t=\"inlineStr\"><x:is><x:t>Blue</x:t></x:is></x:c></x:row>"
                             "</x:sheetData></x:worksheet>";
    const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    writeZip(path("prefixed.xlsx"), workbookParts(sheet, {}, styles, "<workbookPr date1904=\"1\"/>"));
    const auto book = readWorkbook(path("prefixed.xlsx"));
    ASSERT_TRUE(book) << book.message().toStdString();
    EXPECT_EQ(cells(*book, 3), (Table{{"", "1904-01-01", "Blue"}}));
}

// --- files another program wrote ---

TEST_F(WorkbookReaderTest, WorkbooksSavedByCalcLoadAsTheirSourceCsv)
{
    const auto csv = platform::loadCsv(dataFile(QStringLiteral("import_fixture.csv")));
    ASSERT_TRUE(csv);
    ASSERT_EQ(csv->columns, 10);
    for (const QString& name : {QStringLiteral("import_fixture.xls"), QStringLiteral("import_fixture.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const auto book = readWorkbook(dataFile(name));
        ASSERT_TRUE(book) << book.message().toStdString();
        EXPECT_EQ(book->columns, 10);
        EXPECT_EQ(cells(*book, 10), cells(*csv, 10));
    }
}

TEST_F(WorkbookReaderTest, XlsxSheetReadsBackTheSameFromItsTableFile)
{
    // A vertical tab is a line break in a table file, as is a lone LF in a number that is none; the widest
    // sheet a table may hold.
    writeZip(path("tab.xlsx"),
             workbookParts("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                           "<c r=\"B1\"><v>4\n5</v></c>"
                           "<c r=\"BXX1\" t=\"inlineStr\"><is><t>far</t></is></c></row></sheetData></worksheet>",
                           "<sst><si><t>up_x000B_down</t></si></sst>"));
    const auto book = readWorkbook(path("tab.xlsx"));
    ASSERT_TRUE(book) << book.message().toStdString();
    ASSERT_EQ(book->columns, platform::MaxTableColumns);
    EXPECT_EQ(book->rows[0].utf8(0), "up\r\ndown");
    EXPECT_EQ(book->rows[0].utf8(1), "4\r\n5");
    ASSERT_TRUE(platform::saveCsv(path("tab.csv"), book->rows, book->columns));
    const auto again = platform::loadCsv(path("tab.csv"));
    ASSERT_TRUE(again) << again.message().toStdString();
    EXPECT_EQ(cells(*again, book->columns), cells(*book, book->columns));
}

// --- what cannot be read ---

TEST_F(WorkbookReaderTest, BrokenWorkbooksGiveTheirReasonAndLeaveTheGridAlone)
{
    const QByteArray calcXlsx = fileBytes(dataFile(QStringLiteral("import_fixture.xlsx")));
    const QByteArray calcXls = fileBytes(dataFile(QStringLiteral("import_fixture.xls")));
    ASSERT_FALSE(calcXlsx.isEmpty());
    ASSERT_FALSE(calcXls.isEmpty());
    writeZip(path("no-workbook.xlsx"), {{QStringLiteral("_rels/.rels"), xml("<Relationships/>")}});
    writeZip(path("bad-xml.xlsx"), workbookParts("<worksheet><sheetData><row><c><v>1</v></row></sheetData>"));
    writeZip(path("bad-index.xlsx"),
             workbookParts("<worksheet><sheetData><row><c t=\"s\"><v>7</v></c></row></sheetData></worksheet>",
                           "<sst><si><t>only</t></si></sst>"));
    writeZip(path("bad-ref.xlsx"),
             workbookParts("<worksheet><sheetData><row r=\"1\"><c r=\"A99999999\"><v>1</v></c></row></sheetData>"
                           "</worksheet>"));
    writeZip(path("empty-sheet.xlsx"), workbookParts("<worksheet><sheetData/></worksheet>"));
    // Saved back as a table file, every row would be padded to the widest.
    writeZip(path("wide.xlsx"),
             workbookParts("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"BXY1\"><v>2</v></c>"
                           "</row></sheetData></worksheet>"));
    writeBytes(path("half.xlsx"), calcXlsx.left(calcXlsx.size() / 2));
    // The end of the package is whole, but an entry's data is not what its checksum says.
    QByteArray flipped = calcXlsx;
    const qsizetype sheetData = flipped.indexOf("xl/worksheets/sheet1.xml") + 40;
    flipped[sheetData] = char(flipped[sheetData] ^ 0x55);
    writeBytes(path("flipped.xlsx"), flipped);
    writeBytes(path("half.xls"), calcXls.left(calcXls.size() / 2));
    writeBytes(path("header-only.xls"), calcXls.left(512));
    writeBytes(path("text.xls"), "sku;price\r\nA;1\r\n");

    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"no-workbook.xlsx", "The part \"xl/workbook.xml\" is missing."},
        {"bad-xml.xlsx", "The part \"xl/worksheets/sheet1.xml\" is damaged"},
        {"bad-index.xlsx", "A cell refers to a text the workbook does not hold."},
        {"bad-ref.xlsx", "The cell reference \"A99999999\" is damaged."},
        {"empty-sheet.xlsx", "The first sheet of workbook"},
        {"wide.xlsx", "is 2001 columns wide; a table file may have at most 2000 columns. It was not loaded."},
        {"half.xlsx", "The file is damaged or incomplete."},
        {"flipped.xlsx", "Cannot read workbook"},
        {"half.xls", "Cannot read workbook"},
        {"header-only.xls", "Cannot read workbook"},
        {"text.xls", "is no Excel workbook."},
        {"missing.xlsx", "Cannot open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        platform::StringGrid grid;
        grid.setColCount(2);
        grid.setRowCount(2);
        grid.setCell(1, 1, QStringLiteral("kept"));
        const auto loaded = grid.loadFromWorkbook(path(QString::fromLatin1(c.file)));
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.message().contains(QString::fromUtf8(c.message))) << loaded.message().toStdString();
        EXPECT_TRUE(loaded.message().contains(QDir::toNativeSeparators(path(QString::fromLatin1(c.file)))))
            << loaded.message().toStdString();
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.cell(1, 1), QStringLiteral("kept"));
    }
}

TEST_F(WorkbookReaderTest, EmptyFileChangesNothing)
{
    writeBytes(path("empty.xlsx"), {});
    const auto book = readWorkbook(path("empty.xlsx"));
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->emptyFile);
}

TEST(GeneralNumberText, ShowsWhatTheGeneralFormatShows)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {-3.0, "-3"},
        {9.95, "9.95"},
        {0.1 + 0.2, "0.3"},
        {1234.5, "1234.5"},
        {8712345678901.0, "8712345678901"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {0.00001, "1E-05"},
        {0.0001, "0.0001"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::generalNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
