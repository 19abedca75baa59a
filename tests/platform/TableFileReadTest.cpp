// The CSV reader: encodings, delimiter detection, splitting, line joining and failures.
#include "TableFileTestHelpers.h"
#include "platform/Cp1252.h"
#include "platform/TableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::CsvLoad;
using platform::parseCsv;

using namespace tablefiletest;

TEST(TableFileRead, Encodings)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;
    };
    const QString text = QStringLiteral("Name,Prijs\r\nCafé €,中文\r\n");
    const Rows expected = {{"Name", "Prijs"}, {QStringLiteral("Café €"), QStringLiteral("中文")}};
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), expected},
        {"UTF-16 LE with mark", utf16(text, false), expected},
        {"UTF-16 BE with mark", utf16(text, true), expected},
        {"UTF-8 without mark", text.toUtf8(), expected},
        {"code page: E9 alone", "a,\xE9", {{"a", QStringLiteral("é")}}},
        {"code page: 80..9F",
         "\x80,\x93x\x94,\x81",
         {{QStringLiteral("€"), QStringLiteral("“x”"), QString(QChar(0x81))}}},
        {"code page: UTF-8 lookalike spoilt by one byte",
         "\xC3\xA9,\xE9",
         {{QStringLiteral("Ã©"), QStringLiteral("é")}}},
        {"ASCII", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"only the first mark is dropped", "\xEF\xBB\xBF\xEF\xBB\xBFx,y", {{QStringLiteral("\uFEFFx"), "y"}}},
    };
    for (const Case& c : cases) {
        auto load = parseCsv(c.bytes);
        ASSERT_TRUE(load.ok()) << c.name;
        EXPECT_EQ(rowsOf(*load), c.rows) << c.name;
    }
}

TEST(TableFileRead, CodePageTableTurnsEveryByteBackIntoItself)
{
    QByteArray all;
    // The counter is an int because a char cannot hold 256, so the loop would never end.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = platform::cp1252::toString(all);
    // 80 to 9F is where the code page departs from Latin-1, hence the probes at both ends of that
    // range; E9 has the same number in both.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    EXPECT_EQ(platform::cp1252::fromString(text), all);
    EXPECT_EQ(platform::cp1252::toUtf8(all), text.toUtf8());
    // One character without a code-page byte makes the whole conversion return no value, rather
    // than a substitute for that character.
    EXPECT_FALSE(platform::cp1252::fromString(QStringLiteral("a中")).has_value());
}

TEST(TableFileRead, EachCandidateDelimiterIsDetected)
{
    for (char d : QByteArray(",;#\t|@*-+&")) {
        // The delimiter occurs twice on both lines, so equal counts settle the choice.
        const QByteArray bytes = QByteArray("a") + d + "b" + d + "c\r\n1" + d + "2" + d + "3\r\n";
        auto load = parseCsv(bytes);
        ASSERT_TRUE(load.ok());
        // The number is printed because a tab would be invisible in the message.
        EXPECT_EQ(load->delimiter, d) << int(d);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro
        // argument at the commas inside the braces.
        EXPECT_EQ(rowsOf(*load), (Rows{{"a", "b", "c"}, {"1", "2", "3"}})) << int(d);
        EXPECT_EQ(load->columns, 3);
    }
}

TEST(TableFileRead, DelimiterDetectionPasses)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        char delimiter;
    };
    const Case cases[] = {
        {"equal counts: the earlier candidate stays", "a,b;c\r\n1,2;3", ','},
        {"a greater equal count replaces", "a,b;c;d\r\n1,2;3;4", ';'},
        {"first pass skips quoted stretches", "\"x;y;z\",b\r\n\"1;2;3\",c", ','},
        {"semicolons, no quotes", "a;b;c\r\nd;e;f\r\ng", ';'},
        {"second pass: plain counts equal", "\"a;b\"\r\nc;d", ';'},
        {"third pass: a single line", "a;b;c", ';'},
        {"a single line: characters inside quoted fields do not count", "\"|||\",x", ','},
        {"a single line: a quoted cell alone has no delimiter", "\"a|b|c\"", 0},
        {"a single line ending inside quotes counts everything", "a,\"b|c|d", '|'},
        {"two lines: the plain counts of the last pass stay", "\"|||\",x\r\n\"\"", '|'},
        {"third pass: unequal counts", "a;b;c\r\nd;e", ';'},
        {"third pass: the greater of the two lines", "a,b;c;d;e\r\n1,2,3;4", ';'},
        {"third pass: the best becomes the greater count", "a,b;c;d\r\n1,2,3;4", ','},
        {"only lines 1 and 2 count", "a\r\nb\r\nc;d;e", 0},
        {"no delimiter", "abc\r\ndef", 0},
        // An apostrophe opens a stretch like a quote: "it's ... z's" hides a comma of line 2, the
        // comma counts differ, and the hyphen with equal counts wins.
        {"apostrophes hide a comma", "a,b-c,d\r\nx-y,it's,z's", '-'},
        {"a line ending inside a stretch counts everything", "a,b\r\nit's,x", ','},
        {"the other kind inside a stretch is text", "a,b,c\r\n\"it's\",x,y", ','},
    };
    for (const Case& c : cases) {
        auto load = parseCsv(c.bytes);
        ASSERT_TRUE(load.ok()) << c.name;
        EXPECT_EQ(load->delimiter, c.delimiter) << c.name;
    }
    // A fixed delimiter skips detection.
    auto fixed = parseCsv("a;b;c\r\nd;e;f", ',');
    EXPECT_EQ(fixed->delimiter, ',');
    EXPECT_EQ(rowsOf(*fixed), (Rows{{"a;b;c"}, {"d;e;f"}}));
}

TEST(TableFileRead, SplittingFields)
{
    struct Case {
        QByteArray line;
        QStringList fields;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},
        {"  abc,x  ,  y  ", {"abc", "x  ", "y  "}},
        {"   ,x", {"", "x"}},
        {"x,   ", {"x", " "}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"a\"\"\",b", {"a\"", "b"}},
        {"\"\"\"\",b", {"\"", "b"}},
        {"  \"q,r\",s", {"q,r", "s"}},
        {"\"ab\"x,c", {"ab", "c"}},
        {"\"a,b\"", {"a,b"}},
        {"\"x,ab\"\"", {"x,ab\""}},
        {"a\x0b"
         "b,\"c\x0b"
         "d\",e\x0b",
         {"a\r\nb", "c\r\nd", "e\r\n"}},
        {"a\"b,c\"\"d", {"a\"b", "c\"\"d"}},
        {"x,\"a\"\"b\"", {"x", "a\"b"}},
        {"x,\"abc", {"x", "abc"}},
        {"x,\"\"", {"x", ""}},
        {"x,\"", {"x", ""}},
        // No closing quote: the field is empty and the line ends there.
        {"x,\"ab,c", {"x", ""}},
        {"x,\"a\"\"b,c", {"x", ""}},
    };
    for (const Case& c : cases) {
        auto load = parseCsv(c.line, ',');
        ASSERT_TRUE(load.ok()) << show(c.line);
        ASSERT_EQ(load->rows.size(), 1u) << show(c.line);
        EXPECT_EQ(load->rows[0].toStringList(), c.fields) << show(c.line);
    }
    // Without a delimiter each line is one field, its leading blanks and enclosing quotes dropped.
    auto single = parseCsv("  abc\r\n\"q\"\"r\"\r\n");
    EXPECT_EQ(single->delimiter, 0);
    EXPECT_EQ(rowsOf(*single), (Rows{{"abc"}, {"q\"r"}}));
}

TEST(TableFileRead, LinesAndJoining)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;
    };
    const Case cases[] = {
        {"CR LF inside quotes", "\"a\r\nb\",c\r\nd,e\r\n", {{"a\r\nb", "c"}, {"d", "e"}}},
        {"lone LF inside quotes", "\"a\nb\",c\nd,e", {{"a\r\nb", "c"}, {"d", "e"}}},
        {"lone CR inside quotes", "\"a\rb\",c\rd,e", {{"a\r\nb", "c"}, {"d", "e"}}},
        {"several lines joined", "\"a\nb\r\nc\rd\",x\r\ny,z", {{"a\r\nb\r\nc\r\nd", "x"}, {"y", "z"}}},
        {"an odd last line stays", "x,y\r\n\"abc", {{"x", "y"}, {"abc"}}},
        {"empty lines are empty rows", "a,b\r\n\r\n\nc,d\r\n", {{"a", "b"}, {}, {}, {"c", "d"}}},
        {"LF CR is two breaks", "a,b\n\rc,d", {{"a", "b"}, {}, {"c", "d"}}},
        {"a final break adds no line", "a,b\r\n", {{"a", "b"}}},
        {"a file of one line break", "\r\n", {{}}},
        // The quote inside an unquoted field counts as well: the next line is joined.
        {"an unquoted quote joins lines", "a\"b,c\r\nd\",e\r\nf,g", {{"a\"b", "c\r\nd\"", "e"}, {"f", "g"}}},
        {"joining goes on while the count is odd", "a\"b\r\nc\r\nd\"\r\ne", {{"a\"b\r\nc\r\nd\""}, {"e"}}},
    };
    for (const Case& c : cases) {
        auto load = parseCsv(c.bytes, ',');
        ASSERT_TRUE(load.ok()) << c.name;
        EXPECT_EQ(rowsOf(*load), c.rows) << c.name;
    }
}

TEST(TableFileRead, ShapeAndSpecifiedEdgeCases)
{
    // Short lines leave their remaining cells empty; columns is the widest line.
    auto load = parseCsv("a,b,c,d\r\n1,2\r\n");
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load->columns, 4);
    // Asking for four cells pads the two-cell row with empty strings.
    EXPECT_EQ(load->rows[1].toStringList(4), (QStringList{"1", "2", "", ""}));

    // The four-cell row of the format description loads back exactly.
    auto four = parseCsv("\xEF\xBB\xBF\"a,b\",\"x\"\"y\",\"\",\"l1\x0bl2\"\r\n");
    ASSERT_TRUE(four.ok());
    EXPECT_EQ(rowsOf(*four), (Rows{{"a,b", "x\"y", "", "l1\r\nl2"}}));

    // A quote and a CR LF but no delimiter: written with a bare LF, joined back on reading.
    auto joined = parseCsv("\xEF\xBB\xBF"
                           "a,\"say \"\"hi\"\"\nthere\"\r\nb,c\r\n");
    ASSERT_TRUE(joined.ok());
    // The first physical line holds five quotes, an odd number, so "there" is joined to it with CR
    // LF.
    EXPECT_EQ(rowsOf(*joined), (Rows{{"a", "say \"hi\"\r\nthere"}, {"b", "c"}}));
}

TEST(TableFileRead, EmptyFilesAndFailures)
{
    auto zero = parseCsv(QByteArray());
    ASSERT_TRUE(zero.ok());
    // No bytes at all is a successful load with the flag set, unlike a file holding only a mark,
    // which fails below.
    EXPECT_TRUE(zero->emptyFile);
    EXPECT_TRUE(zero->rows.empty());

    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        auto markOnly = parseCsv(bytes);
        ASSERT_FALSE(markOnly.ok());
        EXPECT_EQ(markOnly.message(), "File is empty");
    }

    QTemporaryDir dir;
    // The "settings" folder is not created either, so the path fails at its directory.
    const QString missing = dir.filePath("settings/none.csv");
    auto notThere = platform::loadCsv(missing);
    ASSERT_FALSE(notThere.ok());
    EXPECT_EQ(notThere.message(), QString("Cannot open file \"%1\". No such file or directory").arg(missing));

    QDir(dir.path()).mkdir("folder.csv");
    auto folder = platform::loadCsv(dir.filePath("folder.csv"));
    ASSERT_FALSE(folder.ok());
    // Only the start is compared, which leaves the wording of the reason for a directory open.
    EXPECT_TRUE(folder.message().startsWith(QString("Cannot open file \"%1\". ").arg(dir.filePath("folder.csv"))))
        << folder.message().toStdString();

    QFile empty(dir.filePath("empty.csv"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    auto emptyLoad = platform::loadCsv(dir.filePath("empty.csv"));
    ASSERT_TRUE(emptyLoad.ok());
    EXPECT_TRUE(emptyLoad->emptyFile);

    // A path written with "\" means the same file.
    QFile file(dir.filePath("t.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a,b\r\n");
    // Closing writes out the buffered bytes before loadCsv opens the file separately.
    file.close();
    auto backslash = platform::loadCsv(QString(dir.path() + "/t.csv").replace('/', '\\'));
    ASSERT_TRUE(backslash.ok()) << backslash.message().toStdString();
    EXPECT_EQ(rowsOf(*backslash), (Rows{{"a", "b"}}));
}

TEST(TableFileRead, AOneRowTableReadsBackAsWritten)
{
    // One line only: the delimiter detection has nothing but its last pass, which must not let the
    // characters of a quoted cell out-vote the delimiter between the cells.
    const Rows tables[] = {
        {{"|||", "x"}},
        {{"a;b;c;d", "e"}},
        {{"a-b-c", "x-y", "z"}},
        {{"a|b|c"}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("one.csv");
    for (const Rows& table : tables) {
        platform::CsvRows rows;
        for (const QStringList& cells : table)
            rows.emplace_back(cells);
        ASSERT_TRUE(platform::saveCsv(path, rows, int(table.first().size())).ok());
        for (int generation = 0; generation < 2; ++generation) {
            auto back = platform::loadCsv(path);
            ASSERT_TRUE(back.ok()) << back.message().toStdString();
            EXPECT_EQ(rowsOf(*back), table) << show(readAll(path)) << " generation " << generation;
            ASSERT_TRUE(platform::saveCsv(path, back->rows, back->columns).ok());
        }
    }
}

// A large file is read in pieces; wherever a piece ends (inside a quoted field, between the CR and LF
// of a break, inside a multi-byte letter, in a line longer than a piece), the load is the whole read's.
TEST(TableFileRead, ReadingInPiecesGivesWhatReadingWholeGives)
{
    const QByteArray longLine = "\"" + QByteArray(300, 'x') + "\r\n" + QByteArray(90, 'y') + "\",z\r\n";
    const QList<QByteArray> files{
        "a,b,c\r\n1,\"two\r\nlines\",3\r\n4,\"lone\nbreak\",6\r\n7,\"cr\rbreak\",9\r\n",
        "\xEF\xBB\xBFsku;title\r\nA1;cr\xC3\xA8me \xE4\xB8\xAD\xE6\x96\x87\r\nB2;\"x;y\"\r",
        "sku,title\nA1,caf\xC3\xA9\nB2,\xF0\x9F\x98\x80 smile\n\n",
        "sku,title\r\nA1,caf\xE9 in the code page\r\nB2,\x80uro\r\n",
        "sku,title\r\nA1,unclosed \"quote\r\nB2,goes on\r\n",
        "one line only, \"with a quoted | cell\"",
        "a,b\r\n" + longLine + "c,d\r\n",
        "a,b\r\nc,\0d\r\n",
        "a,b\r\nbroken \xC3 letter,x\r\n",
        tablefiletest::utf16(QStringLiteral("a;b\r\nc;d\r\n"), false),
        "\r\n\r\n\r",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    for (const QByteArray& bytes : files) {
        writeAll(path, bytes);
        const auto whole = platform::loadCsv(path);
        for (qsizetype piece : {4, 5, 7, 16, 61}) {
            const auto pieces = platform::loadCsv(path, std::nullopt, platform::CsvPieces{0, piece});
            ASSERT_EQ(pieces.ok(), whole.ok()) << show(bytes) << " in pieces of " << piece;
            if (!whole.ok()) {
                EXPECT_EQ(pieces.message(), whole.message());
                continue;
            }
            EXPECT_EQ(rowsOf(*pieces), rowsOf(*whole)) << show(bytes) << " in pieces of " << piece;
            EXPECT_EQ(pieces->columns, whole->columns);
            EXPECT_EQ(pieces->delimiter, whole->delimiter);
        }
    }
}
