// The CSV writer: field text, file layout, safe replacement of the old file and round trips.
#include "TableFileTestHelpers.h"
#include "platform/TableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

using platform::CellRow;
using platform::CsvRows;

using namespace tablefiletest;

namespace {

CsvRows toRows(const Rows& rows)
{
    CsvRows out;
    for (const QStringList& r : rows)
        out.emplace_back(r);
    return out;
}

QByteArray saveToBytes(const QString& path, const Rows& rows, int columns)
{
    auto saved = platform::saveCsv(path, toRows(rows), columns);
    EXPECT_TRUE(saved.ok()) << saved.message().toStdString();
    return readAll(path);
}

} // namespace

TEST(TableFileWrite, FieldText)
{
    struct Case
    {
        const char* name;
        QString cell;
        QByteArray field;
        QString readBack; // what loading the field gives
    };
    const Case cases[] = {
        {"plain", "abc", "abc", "abc"},
        {"empty", "", "\"\"", ""},
        {"delimiter", "a,b", "\"a,b\"", "a,b"},
        {"quote", "a\"b", "\"a\"\"b\"", "a\"b"},
        {"CR LF", "a\r\nb",
         "\"a\x0b"
         "b\"",
         "a\r\nb"},
        {"delimiter and CR LF", "a,\r\nb",
         "\"a,\x0b"
         "b\"",
         "a,\r\nb"},
        {"quote and delimiter", "a,b\"c", "\"a,b\"\"c\"", "a,b\"c"},
        {"quote and CR LF: bare LF", "a\"\r\nb", "\"a\"\"\nb\"", "a\"\r\nb"},
        {"trailing blanks stay", "ab  ", "ab  ", "ab  "},
        // The mends.
        {"lone LF", "a\nb",
         "\"a\x0b"
         "b\"",
         "a\r\nb"},
        {"lone CR", "a\rb",
         "\"a\x0b"
         "b\"",
         "a\r\nb"},
        {"lone LF with a quote", "a\"\nb", "\"a\"\"\nb\"", "a\"\r\nb"},
        {"leading blank", " AB1", "\" AB1\"", " AB1"},
        {"only blanks", "   ", "\"   \"", "   "},
        {"enclosed once, by the flag", "\"a,b\"", "\"\"\"a,b\"\"\"", "\"a,b\""},
        {"quotes at both ends, no delimiter", "\"ab\"", "\"\"\"ab\"\"\"", "\"ab\""},
        {"apostrophe", "Men's", "\"Men's\"", "Men's"},
        {"another candidate", "T-Shirt", "\"T-Shirt\"", "T-Shirt"},
    };
    for (const Case& c : cases) {
        const QByteArray field = platform::csvField(c.cell.toUtf8());
        EXPECT_EQ(field, c.field) << c.name << ": " << show(field);
        // As a middle and as a last field.
        auto load = platform::parseCsv("\xEF\xBB\xBF" + field + ",x," + field + "\r\n");
        ASSERT_TRUE(load.ok()) << c.name;
        EXPECT_EQ(load->delimiter, ',') << c.name;
        EXPECT_EQ(rowsOf(*load, 3), (Rows{{c.readBack, "x", c.readBack}})) << c.name;
    }
}

TEST(TableFileWrite, FileLayout)
{
    QTemporaryDir dir;
    // The four-cell row of the format description, and a short row padded to the table's width.
    const QByteArray bytes = saveToBytes(dir.filePath("t.csv"), {{"a,b", "x\"y", "", "l1\r\nl2"}, {"1"}}, 4);
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF\"a,b\",\"x\"\"y\",\"\",\"l1\x0bl2\"\r\n1,\"\",\"\",\"\"\r\n"));

    // Rows come from the source in order; only columnCount fields per line.
    CsvRows rows = toRows({{"h1", "h2", "h3"}, {"a", "b", "c"}});
    auto saved = platform::saveCsv(dir.filePath("s.csv"), 2, 2, [&](int r) -> const CellRow& { return rows[r]; });
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(readAll(dir.filePath("s.csv")), QByteArray("\xEF\xBB\xBFh1,h2\r\na,b\r\n"));

    // A backslash path means the same file.
    ASSERT_TRUE(platform::saveCsv(QString(dir.path() + "/b.csv").replace('/', '\\'), rows, 3).ok());
    EXPECT_TRUE(QFile::exists(dir.filePath("b.csv")));
}

TEST(TableFileWrite, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath("gone/t.csv");
    auto a = platform::saveCsv(missingFolder, toRows({{"a"}}), 1);
    ASSERT_FALSE(a.ok());
    EXPECT_TRUE(a.message().startsWith(QString("Cannot create file \"%1\". ").arg(missingFolder)))
        << a.message().toStdString();
    EXPECT_GT(a.message().size(), QString("Cannot create file \"%1\". ").arg(missingFolder).size());

    QDir(dir.path()).mkdir("folder.csv");
    auto b = platform::saveCsv(dir.filePath("folder.csv"), toRows({{"a"}}), 1);
    ASSERT_FALSE(b.ok());
    EXPECT_TRUE(b.message().startsWith(QString("Cannot create file \"%1\". ").arg(dir.filePath("folder.csv"))));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.csv")).isDir());
}

TEST(TableFileWrite, TornWriteLeavesTheOldFileWhole)
{
    // The disk "fills up" in the middle of a large save: the write fails after the first chunks.
    QTemporaryDir dir;
    const QString path = dir.filePath("wc_data.csv");
    const QByteArray old = "\xEF\xBB\xBFold,file\r\n";
    writeAll(path, old);

    CsvRows rows;
    for (int r = 0; r < 20000; ++r)
        rows.emplace_back(QStringList{QString::number(r), QString(500, 'x')});

    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    auto result = platform::saveCsv(path, rows, 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.message().startsWith(QString("Cannot create file \"%1\". ").arg(path)));
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"wc_data.csv"}); // no leftovers

    // With room again the same save replaces the file.
    ASSERT_TRUE(platform::saveCsv(path, rows, 2).ok());
    auto back = platform::loadCsv(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->rows.size(), rows.size());
}

namespace {

// A table that tries to break the format: quotes, every delimiter candidate, apostrophes, CR LF,
// marks and mark-like characters, leading and trailing blanks, 10,000-character cells, empty rows
// and an empty column.
Rows hostileTable()
{
    const QStringList pieces = {"\"",
                                ",",
                                ";",
                                "#",
                                "\t",
                                "|",
                                "@",
                                "*",
                                "-",
                                "+",
                                "&",
                                "'",
                                "\r\n",
                                " ",
                                "  ",
                                QStringLiteral("\uFEFF"),
                                QStringLiteral("\uFFFE"),
                                QStringLiteral("ï»¿"),
                                QStringLiteral("é"),
                                QStringLiteral("中文"),
                                QStringLiteral("😀"),
                                "\"\"",
                                "\",\"",
                                "abc",
                                "x",
                                "0"};
    std::mt19937 random(12345);
    auto cell = [&](int maxPieces) {
        QString text;
        const int n = int(random() % (maxPieces + 1));
        for (int i = 0; i < n; ++i)
            text += pieces[random() % pieces.size()];
        return text;
    };
    const int columns = 7;
    Rows rows;
    rows.append({"ID", "SKU", "Title", "", "Description", "Price", "Stock"});
    // Column 3 stays empty in every row.
    for (int r = 0; r < 120; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(c == 3 || r % 17 == 5 ? QString() : cell(c == 4 ? 12 : 4));
        if (r % 29 == 7)
            row[4] = cell(3) + QString(10000, QChar(u'w')) + "\",\r\n\"" + QString(10000, QChar(u'é'));
        rows.append(row);
    }
    rows[1] = QStringList{QStringLiteral("\uFEFF\"quoted\""), " AB1", "\"a,b\"", "", "it's \"5\", \r\n ok", "", ""};
    return rows;
}

} // namespace

TEST(TableFileWrite, HostileTableComesBackCellForCell)
{
    QTemporaryDir dir;
    const Rows rows = hostileTable();
    const QString path = dir.filePath("hostile.csv");
    const QByteArray first = saveToBytes(path, rows, 7);
    auto load = platform::loadCsv(path);
    ASSERT_TRUE(load.ok()) << load.message().toStdString();
    EXPECT_EQ(load->delimiter, ',');
    ASSERT_EQ(int(load->rows.size()), rows.size());
    const Rows back = rowsOf(*load, 7);
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(back[r], rows[r]) << "row " << r;
    EXPECT_EQ(saveToBytes(path, back, 7), first);
}

TEST(TableFileWrite, SecondPassIsByteForByteTheSame)
{
    // Files from outside: the first pass through the reader and writer may change their bytes, the
    // second must not.
    const QByteArray inputs[] = {
        "a;b;c\nd;e\n",
        "x,\"multi\nline\",\"unclosed\r\nnext,row",
        "\"a\"\"b\",c\rd\x0b"
        "e,f\r\n\r\n g ,h",
        "Name,Info\r\nMen's shirt,\"it's, fine\"\r\nT-Shirt-Blue,A-B-C\r\n",
        "T-Shirt-Blue,12\r\nA-B-C,13\r\n",
        "solo\r\nline\r\n",
        "\xE9t\xE9,caf\xE9\r\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF"
        "a,\"\"\"q\"\"\"\r\n",
        "\r\n\r\n",
        "  lead,\"  lead2\",trail  \r\n",
    };
    QTemporaryDir dir;
    int i = 0;
    for (const QByteArray& input : inputs) {
        auto pass = [&](const QByteArray& bytes) {
            auto load = platform::parseCsv(bytes);
            EXPECT_TRUE(load.ok()) << show(bytes);
            const QString out = dir.filePath(QString("p%1.csv").arg(i++));
            EXPECT_TRUE(platform::saveCsv(out, load->rows, load->columns).ok());
            return readAll(out);
        };
        const QByteArray once = pass(input);
        EXPECT_EQ(pass(once), once) << show(input) << " -> " << show(once);
    }
}

TEST(TableFileWrite, SecondPassOfRandomFilesIsTheSame)
{
    // Random files of the characters that matter. Tables of one row or one column are left out: the
    // reader detects the delimiter of those by plain counts, so a cell with more hyphens than the row
    // has commas can make it choose the hyphen; no writer can prevent that.
    const QByteArray pieces[] = {"\"", ",", ",", ",", ";", "-", "'", "\r", "\n", "\r\n", "\r\n", " ", "a", "b", "\x0b",
        "\xE9", "\xC3\xA9", "\xEF\xBB\xBF", "\t", "#", "|"};
    std::mt19937 random(2026);
    // Every save ends with a flush to disk; in memory the many small saves take no time.
    const bool shm = QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable();
    QTemporaryDir dir(shm ? QStringLiteral("/dev/shm/tablefile-XXXXXX") : QDir::tempPath() + "/tablefile-XXXXXX");
    int checked = 0;
    for (int i = 0; i < 1500; ++i) {
        QByteArray input;
        for (int n = int(random() % 60); n > 0; --n)
            input += pieces[random() % std::size(pieces)];
        auto first = platform::parseCsv(input);
        if (!first.ok() || first->rows.size() < 2 || first->columns < 2)
            continue;
        ++checked;
        ASSERT_TRUE(platform::saveCsv(dir.filePath("a.csv"), first->rows, first->columns).ok());
        const QByteArray once = readAll(dir.filePath("a.csv"));
        auto second = platform::parseCsv(once);
        ASSERT_TRUE(second.ok()) << show(input);
        ASSERT_TRUE(platform::saveCsv(dir.filePath("b.csv"), second->rows, second->columns).ok());
        EXPECT_EQ(readAll(dir.filePath("b.csv")), once) << show(input) << " -> " << show(once);
    }
    EXPECT_GT(checked, 500);
}
