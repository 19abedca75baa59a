/*
 * Workbooks are written with writeXls and read back by two separate readers, libfreexl in this
 * process and xlrd in a Python child process, then compared with the table that went in. Both
 * readers fill the same Read structure, so sameCells() can judge either one against expected(). A
 * further script walks the raw records for layout rules that a reader may let pass. Each test has
 * its own temporary folder, and the machine needs /usr/bin/python3 with xlrd installed.
 */
#include "platform/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <freexl.h>
#include <gtest/gtest.h>

using platform::writeXls;

namespace {

using Table = QList<QStringList>;

// The column count comes from the first row, so every row must be at least that long, or the
// callback reads past its end. The callback gets the column before the row, the reverse of the
// table's own indexing. An empty table becomes zero rows and zero columns.
platform::Result<void> write(const QString& path, const Table& table, const QString& sheet = QStringLiteral("Sheet1"))
{
    const int columns = table.isEmpty() ? 0 : int(table.first().size());
    return writeXls(
        path, int(table.size()), columns, [&table](int column, int row) { return table[row][column]; }, sheet);
}

// What a reader should find: Excel's line breaks, and nothing past the last non-empty row or column.
Table expected(Table table)
{
    for (QStringList& row : table) {
        for (QString& cell : row)
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return table;
}

struct Read {
    Table cells;
    QString sheetName;
    QString problem; // empty when the reader found nothing wrong
};

Read readWithFreexl(const QString& path)
{
    Read read;
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Early exits go through here, so that the handle is closed and the caller gets what was read
    // so far together with the reason. The good path closes the handle itself at the end.
    auto fail = [&](const QString& what) {
        read.problem = what;
        freexl_close(handle);
        return read;
    };
    if (opened != FREEXL_OK)
        return fail(QStringLiteral("freexl_open: %1").arg(opened));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_VERSION, &info) != FREEXL_OK || info != FREEXL_BIFF_VER_8)
        return fail(QStringLiteral("BIFF version %1").arg(info));
    if (freexl_get_info(handle, FREEXL_BIFF_CODEPAGE, &info) != FREEXL_OK || info != FREEXL_BIFF_UTF16LE)
        return fail(QStringLiteral("code page %1").arg(info));
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info != 1)
        return fail(QStringLiteral("sheets %1").arg(info));
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK
        || freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return fail(QStringLiteral("no sheet"));
    read.sheetName = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return fail(QStringLiteral("no dimensions"));
    for (unsigned int row = 0; row < rows; ++row) {
        QStringList line;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                return fail(QStringLiteral("cell %1,%2 unreadable").arg(row).arg(column));
            // Text from the shared string table and empty cells are the two kinds accepted. A
            // value such as "007" or "1.5" stored as a number would reach the last branch and be
            // reported by its type.
            if (value.type == FREEXL_CELL_SST_TEXT)
                line << QString::fromUtf8(value.value.text_value);
            else if (value.type == FREEXL_CELL_NULL)
                line << QString();
            else
                return fail(QStringLiteral("cell %1,%2 of type %3").arg(row).arg(column).arg(value.type));
        }
        read.cells << line;
    }
    freexl_close(handle);
    return read;
}

// xlrd logs every inconsistency of the container or the records it meets; the script fails on any.
Read readWithXlrd(const QString& path)
{
    // xlrd's log is collected in a string and returned as data next to the cells. The set of cell
    // types goes along because the JSON values alone would not tell a date from a number.
    static const char script[] = R"(
import json, sys, io, xlrd
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], logfile=log)
sheet = book.sheet_by_index(0)
types = sorted({sheet.cell_type(r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)})
json.dump({"name": sheet.name, "log": log.getvalue(), "types": types, "biff": book.biff_version,
           "rows": [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]}, sys.stdout)
)";
    Read read;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        read.problem = QStringLiteral("xlrd failed: ") + QString::fromUtf8(python.readAllStandardError());
        return read;
    }
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    read.sheetName = answer[QStringLiteral("name")].toString();
    if (!answer[QStringLiteral("log")].toString().isEmpty())
        read.problem = QStringLiteral("xlrd says: ") + answer[QStringLiteral("log")].toString();
    else if (answer[QStringLiteral("biff")].toInt() != 80)
        read.problem = QStringLiteral("BIFF version %1").arg(answer[QStringLiteral("biff")].toInt());
    // A number would become an empty string in toString() below and show up as a puzzling
    // difference, or as none where an empty cell is wanted. Checking the types gives the real
    // reason.
    for (const QJsonValue type : answer[QStringLiteral("types")].toArray()) {
        if (type.toInt() != 0 && type.toInt() != 1) // empty, text
            read.problem = QStringLiteral("a cell of type %1").arg(type.toInt());
    }
    for (const QJsonValue row : answer[QStringLiteral("rows")].toArray()) {
        QStringList line;
        for (const QJsonValue cell : row.toArray())
            line << cell.toString();
        read.cells << line;
    }
    return read;
}

// Compares cell for cell, naming the first difference instead of printing megabytes.
::testing::AssertionResult sameCells(const Table& want, const Read& got)
{
    // This has to come first: after a problem the cells may be missing or incomplete, and
    // comparing them would hide the cause.
    if (!got.problem.isEmpty())
        return ::testing::AssertionFailure() << got.problem.toStdString();
    if (got.cells.size() != want.size())
        return ::testing::AssertionFailure() << "rows " << got.cells.size() << " instead of " << want.size();
    for (qsizetype row = 0; row < want.size(); ++row) {
        if (got.cells[row].size() != want[row].size())
            return ::testing::AssertionFailure() << "row " << row << " has " << got.cells[row].size() << " columns";
        for (qsizetype column = 0; column < want[row].size(); ++column) {
            const QString& a = want[row][column];
            const QString& b = got.cells[row][column];
            // QString treats null and empty strings as equal, so an empty cell matches whether a
            // reader gave QString() or "".
            if (a != b) {
                return ::testing::AssertionFailure()
                    << "cell " << row << "," << column << ": " << b.left(60).toStdString() << " (" << b.size()
                    << ") instead of " << a.left(60).toStdString() << " (" << a.size() << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Picks single UTF-16 units, so an alphabet with an emoji in it can yield lone halves of a
// surrogate pair. RecordsFollowTheFormat can use one because it checks the layout and not the
// text; a test that compares cells needs an alphabet without such pairs.
QString randomText(QRandomGenerator& random, int length, const QString& alphabet)
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

class XlsWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name = QStringLiteral("testje.xls")) const { return m_dir.filePath(name); }

    void expectBothReadersFind(const Table& table, const QString& file)
    {
        const Table want = expected(table);
        EXPECT_TRUE(sameCells(want, readWithFreexl(file))) << "libfreexl";
        EXPECT_TRUE(sameCells(want, readWithXlrd(file))) << "xlrd";
        // The lower bound is 512 + 4096 + 1024 = 5632 bytes, or eleven sectors. It holds for a
        // sheet without cells too: a stream under 4096 bytes would belong in the mini stream, so
        // the Workbook stream has to reach that size however little it contains.
        const qint64 size = QFileInfo(file).size();
        EXPECT_EQ(size % 512, 0) << "a compound file is whole sectors";
        EXPECT_GE(size, 512 + 4096 + 1024) << "header, a stream beyond the mini stream cut-off, directory, FAT";
    }

    QTemporaryDir m_dir;
};

TEST_F(XlsWriterTest, EveryKindOfTextComesBackCellForCell)
{
    const QString emoji = QStringLiteral("🔑");
    Table table;
    table << QStringList{QStringLiteral("ChangeStamp"), QStringLiteral("id"),    QStringLiteral("sku"),
                         QStringLiteral("price"),       QStringLiteral("title"), QStringLiteral("description")};
    const QStringList samples = {QStringLiteral("élève ünïcödé ß ñ ÿ"),
                                 QStringLiteral("Ελληνικά γράμματα"),
                                 QStringLiteral("中文字符 日本語"),
                                 QStringLiteral("العربية"),
                                 QStringLiteral("key ") + emoji + QStringLiteral("😀"),
                                 QString(),
                                 QStringLiteral("007"),
                                 QStringLiteral("=HYPERLINK(\"http://x\")"),
                                 QStringLiteral("1.5"),
                                 QStringLiteral("3-3-2024 14:05:09"),
                                 QStringLiteral("two\nlines"),
                                 QStringLiteral("windows\r\nlines"),
                                 QStringLiteral("  blanks  "),
                                 QStringLiteral("\"quoted\", with; delimiters"),
                                 QStringLiteral("€ œ Ÿ")};
    // 7 and the 15 samples share no factor, so within fifteen rows a column goes through all of
    // them. The row number makes the texts of column 1 differ and keeps that column filled where
    // the empty sample falls: row 1 takes sample (7 + 3) % 15 = 10 and gets "two\nlines1".
    for (int row = 1; row <= 300; ++row) {
        QStringList line;
        for (int column = 0; column < 6; ++column)
            line << samples[(row * 7 + column * 3) % samples.size()] + (column == 1 ? QString::number(row) : QString());
        table << line;
    }
    table[5][5] = QString(10000, u'a'); // compressed text over a CONTINUE record
    table[6][5] = QString(10000, u'b');
    table[7][5] = QString(4000, u'x') + QStringLiteral("中") + QString(3999, u'y'); // two-byte text
    table[8][5] = emoji.repeated(2000); // surrogate pairs across record borders, at either parity
    table[9][5] = QStringLiteral("x") + emoji.repeated(2000);
    table[12][5] = QStringLiteral("x") + emoji.repeated(2000); // the same text again: one shared string
    table[10] = QStringList(6, QString()); // an empty row
    for (int row = 13; row < 40; ++row)
        table[row][5] = QString(3000 + row, QChar(u'a' + row % 26)); // many texts crossing record borders

    ASSERT_TRUE(write(path(), table).ok());
    expectBothReadersFind(table, path());
}

// libfreexl 1.0.6 follows a shared string into one CONTINUE record only (about 16,000 Latin-1 or 8,000
// other characters), so longer texts are checked with xlrd alone.
TEST_F(XlsWriterTest, LongTwoByteTextsComeBackWhole)
{
    const QString emoji = QStringLiteral("🔑");
    Table table{{QStringLiteral("sku"), QStringLiteral("description")}};
    // At two bytes a character these 10,000 characters take 20,000 bytes. Two records hold at most
    // 2 × 8224 = 16,448, so the text has to run on into a second CONTINUE record. The texts here
    // stay below the cell limit of 32,767 characters, so none is cut.
    table << QStringList{QStringLiteral("A1"), QString(5000, u'x') + QStringLiteral("中") + QString(4999, u'y')};
    table << QStringList{QStringLiteral("A2"), emoji.repeated(5000)};
    table << QStringList{QStringLiteral("A3"), QStringLiteral("x") + emoji.repeated(5000)};
    table << QStringList{QStringLiteral("A4"), QString(20000, u'a')};
    table << QStringList{QStringLiteral("A5"), QStringLiteral("Ελληνικά ").repeated(3000)};
    table << QStringList{QStringLiteral("A6"), QStringLiteral("short")};
    ASSERT_TRUE(write(path(), table).ok());
    EXPECT_TRUE(sameCells(expected(table), readWithXlrd(path())));
}

TEST_F(XlsWriterTest, LargeWorkbookNeedsManyFatSectorsAndDifat)
{
    // About 8 MB: more than the 109 FAT sectors the header can list.
    QRandomGenerator random(4711);
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz ,.;\"'\nABCDEFGé");
    const QString other = QStringLiteral("αβγδεζηθ中文字符عربي");
    Table table;
    for (int row = 0; row < 2000; ++row) {
        QStringList line;
        line << QString::number(row);
        // Four texts of 900 to 1199 characters in 2000 rows come to roughly 8 million characters,
        // while each stays short enough for libfreexl. In every tenth row the last column has
        // characters outside Latin-1, so both widths occur.
        for (int column = 1; column < 5; ++column)
            line << randomText(random, 900 + random.bounded(300), column == 4 && row % 10 == 0 ? other : latin);
        table << line;
    }
    ASSERT_TRUE(write(path(), table).ok());
    // A FAT sector lists 128 sectors of 512 bytes, so 109 of them cover 7,143,424 bytes. A file
    // above that size needs DIFAT sectors for the rest of the list. If the texts above are ever
    // shortened, this check tells that the test no longer gets there.
    EXPECT_GT(QFileInfo(path()).size(), 109 * 128 * 512);
    expectBothReadersFind(table, path());
}

// Walks the records of the Workbook stream and checks what the readers above do not look at: record
// sizes, the shared string table's counts and CONTINUE layout, the EXTSST offsets and the cell formats.
QString structureProblems(const QString& path)
{
    // Collects records up to the second end-of-file record, the sheet's, since padding may follow.
    // Then it walks the shared strings: the 3-byte header of a string must lie within one record,
    // while its characters may run on into a CONTINUE record, which then starts with an option
    // byte that sets the width anew. A string that begins at the start of a record has no such
    // byte. Each start is noted as a position in the stream and in its record, and the EXTSST
    // entries must equal the starts of strings 0, bucket, 2 × bucket and so on.
    static const char script[] = R"(
import struct, sys
from xlrd import compdoc
data = compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr).get_named_stream('Workbook')
records, pos = [], 0
while pos + 4 <= len(data):
    kind, size = struct.unpack_from('<HH', data, pos)
    records.append((kind, pos, data[pos + 4:pos + 4 + size]))
    pos += 4 + size
    if kind == 0x000A and len([r for r in records if r[0] == 0x000A]) == 2:
        break
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)
check(all(len(body) <= 8224 for _, _, body in records), 'record over 8224 bytes')
check(records[0][0] == 0x0809 and struct.unpack_from('<HH', records[0][2])[1] == 5, 'no workbook BOF')
sheet = [struct.unpack_from('<I', b)[0] for k, _, b in records if k == 0x0085]
check(len(sheet) == 1 and struct.unpack_from('<HHHH', data, sheet[0])[0::3] == (0x0809, 0x0010), 'sheet offset')
xfs = [struct.unpack_from('<HHH', b)[2] for k, _, b in records if k == 0x00E0]
check(len(xfs) >= 16 and sum(1 for f in xfs if f & 4) >= 15, 'style formats')
cells = [struct.unpack_from('<HHHI', b) for k, _, b in records if k == 0x00FD]
check(all(xf < len(xfs) and not xfs[xf] & 4 for _, _, xf, _ in cells), 'cells of a style format')
i = next(n for n, r in enumerate(records) if r[0] == 0x00FC)
chain = [records[i]]
while records[i + len(chain)][0] == 0x003C:
    chain.append(records[i + len(chain)])
total, unique = struct.unpack_from('<II', chain[0][2])
check(total == len(cells), 'total count')
starts, r, at, n = [], 0, 8, 0
while n < unique:
    kind, offset, body = chain[r]
    if at >= len(body):
        r, at = r + 1, 0
        continue
    check(at + 3 <= len(body), 'string header split')
    starts.append((offset + 4 + at, 4 + at))
    count, flags = struct.unpack_from('<HB', body, at)
    at += 3
    width = 2 if flags & 1 else 1
    while count:
        if at >= len(chain[r][2]):
            r, at = r + 1, 0
            flags = chain[r][2][0]
            check(flags in (0, 1), 'continued string without its option byte')
            width = 2 if flags & 1 else 1
            at = 1
        take = min(count, (len(chain[r][2]) - at) // width)
        count -= take
        at += take * width
    n += 1
check(r == len(chain) - 1 and at == len(chain[r][2]), 'bytes after the last string')
check(max([idx for *_, idx in cells] or [-1]) < unique, 'a cell beyond the strings')
ext = records[i + len(chain)]
check(ext[0] == 0x00FF, 'no EXTSST after the strings')
bucket = struct.unpack_from('<H', ext[2])[0]
entries = [struct.unpack_from('<IH', ext[2], 2 + 8 * k) for k in range((len(ext[2]) - 2) // 8)]
check(bucket >= 8 and len(entries) == (unique + bucket - 1) // bucket and len(entries) <= 128, 'EXTSST buckets')
check(entries == [starts[k * bucket] for k in range(len(entries))], 'EXTSST offsets')
print('; '.join(problems))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("script failed: ") + QString::fromUtf8(python.readAllStandardError());
    // xlrd's remarks on the container go to the error output and are joined to the script's own
    // findings, so an empty result means that neither had anything to report.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(python.readAllStandardError()).trimmed();
}

TEST_F(XlsWriterTest, RecordsFollowTheFormat)
{
    QRandomGenerator random(17);
    const QString alphabet = QStringLiteral("abcdefghij KLMNOP é中🔑");
    // The size is the number of cells, ten to a row. The script wants at least 8 strings in a
    // bucket and at most 128 buckets, so buckets of 8 are enough for 1024 strings. 40,000 cells,
    // nine in ten of them random, give about 36,000 different strings, and the bucket has to grow
    // to about 280.
    for (int size : {10, 3000, 40000}) { // one bucket of strings, many buckets, more than 128 buckets
        Table table;
        for (int row = 0; row < size / 10; ++row) {
            QStringList line;
            for (int column = 0; column < 10; ++column) {
                const int length = random.bounded(20) == 0 ? 5000 + random.bounded(12000) : random.bounded(200);
                // The repeated text makes the text cells outnumber the different strings, so a
                // total count that holds the number of different strings would be noticed.
                line << (column == 3 ? QStringLiteral("same") : randomText(random, length, alphabet));
            }
            table << line;
        }
        ASSERT_TRUE(write(path(), table).ok());
        EXPECT_EQ(structureProblems(path()).toStdString(), "") << size;
    }
}

TEST_F(XlsWriterTest, LimitsOfTheFormat)
{
    // The last row Excel 97-2003 has is still written.
    const auto lastRow = writeXls(path(), 65536, 1, [](int, int row) {
        // The 65,534 rows between the first and the last are empty. They must still count, or the
        // last text would not be found at index 65535.
        return row == 65535 || row == 0 ? QStringLiteral("r%1").arg(row) : QString();
    });
    ASSERT_TRUE(lastRow.ok());
    const Read read = readWithFreexl(path());
    ASSERT_EQ(read.problem, QString());
    ASSERT_EQ(read.cells.size(), 65536);
    EXPECT_EQ(read.cells[65535][0], QStringLiteral("r65535"));
    EXPECT_EQ(read.cells[0][0], QStringLiteral("r0"));

    // Beyond: a clear error, and the file there stays as it was.
    const QByteArray before = [&] {
        // Taken before the two refused writes, while path() still holds the workbook of 65,536
        // rows. The comparison at the end then shows that a refused write leaves those bytes
        // alone.
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto tooManyRows = writeXls(path(), 65537, 1, [](int, int) { return QStringLiteral("x"); });
    ASSERT_FALSE(tooManyRows.ok());
    EXPECT_EQ(tooManyRows.message(), QStringLiteral("Too many rows for an Excel 97-2003 workbook"));
    const auto tooManyColumns = writeXls(path(), 1, 257, [](int, int) { return QStringLiteral("x"); });
    ASSERT_FALSE(tooManyColumns.ok());
    EXPECT_EQ(tooManyColumns.message(), QStringLiteral("Too many columns for an Excel 97-2003 workbook"));
    QFile after(path());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(XlsWriterTest, CellsBeyondTheTextLimitAreCutAndNothingElseLost)
{
    const QString emoji = QStringLiteral("😀");
    // A cell holds at most 32,767 UTF-16 units, and the first text is cut there. The second has
    // 32,766 + 2 + 1 = 32,769; a cut at 32,767 would leave half the emoji, so it ends at 32,766.
    // The third is exactly at the limit and stays whole. The second column shows that the texts
    // next to and after a cut one still come back.
    Table table{
        {QString(40000, u'a'), QStringLiteral("next")},
        {QString(32766, u'b') + emoji + QStringLiteral("c"), QString(256 * 5, u'é')}, // the cut would split the pair
        {QString(32767, u'中'), QStringLiteral("last")}};
    ASSERT_TRUE(write(path(), table).ok());
    Table want = table;
    want[0][0] = QString(32767, u'a');
    want[1][0] = QString(32766, u'b');
    EXPECT_TRUE(sameCells(want, readWithXlrd(path())));
}

TEST_F(XlsWriterTest, WideAndEmptySheets)
{
    // Even columns are filled in row 0 and odd ones in row 1, so filled cells in a row have a gap
    // between them. Row 0 has its last text in column 254, yet both readers must report 256
    // columns for it.
    Table wide{QStringList(256, QString()), QStringList(256, QString())};
    for (int column = 0; column < 256; ++column)
        wide[column % 2][column] = QStringLiteral("c%1").arg(column);
    ASSERT_TRUE(write(path(), wide).ok());
    expectBothReadersFind(wide, path());

    ASSERT_TRUE(write(path(QStringLiteral("empty.xls")), {}).ok());
    expectBothReadersFind({}, path(QStringLiteral("empty.xls")));
    const Table blank{QStringList(3, QString()), QStringList(3, QString())};
    ASSERT_TRUE(write(path(QStringLiteral("blank.xls")), blank).ok());
    // This table has rows and columns but no text. The size the sheet then reports is left open;
    // xlrd just has to read it without complaint.
    EXPECT_TRUE(readWithXlrd(path(QStringLiteral("blank.xls"))).problem.isEmpty());
}

TEST_F(XlsWriterTest, SheetNamesAreMadeValid)
{
    // The seven characters that a sheet name may not contain each become an underscore, 40
    // characters are cut to 31, and an empty name falls back to Sheet1. Letters outside ASCII pass
    // unchanged.
    const struct {
        QString given;
        QString written;
    } cases[] = {
        {QStringLiteral("Sheet1"), QStringLiteral("Sheet1")},
        {QStringLiteral("Producten é"), QStringLiteral("Producten é")},
        {QStringLiteral("a/b:c?d*e[f]g\\h"), QStringLiteral("a_b_c_d_e_f_g_h")},
        {QString(40, u'n'), QString(31, u'n')},
        {QString(), QStringLiteral("Sheet1")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write(path(), {{QStringLiteral("x")}}, c.given).ok());
        EXPECT_EQ(readWithFreexl(path()).sheetName, c.written);
        EXPECT_EQ(readWithXlrd(path()).sheetName, c.written);
    }
}

TEST_F(XlsWriterTest, ReplacesTheOldFileAndCreatesNothingWhereItCannotWrite)
{
    ASSERT_TRUE(write(path(), {{QStringLiteral("old")}}).ok());
    ASSERT_TRUE(write(path(), {{QStringLiteral("new"), QStringLiteral("row")}}).ok());
    EXPECT_TRUE(sameCells({{QStringLiteral("new"), QStringLiteral("row")}}, readWithFreexl(path())));
    // The listing shows that no temporary file stays behind next to the replaced workbook.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("testje.xls")});

    const QString missing = m_dir.filePath(QStringLiteral("lists/testje.xls"));
    const auto result = write(missing, {{QStringLiteral("x")}});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(missing)))
        << result.message().toStdString();
    // A message longer than its fixed beginning also carries a reason. The check after it shows
    // that the failed write did not create the missing folder.
    EXPECT_GT(result.message().size(), QStringLiteral("Cannot create file \"%1\". ").arg(missing).size());
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("lists"))).exists());
}

} // namespace
