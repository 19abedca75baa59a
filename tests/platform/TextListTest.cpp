// Text-list files: encoding memory, line breaks, reads by line number and failures.
#include "platform/TextList.h"

#include "TableFileTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::TextEncoding;
using platform::TextList;

using namespace tablefiletest;

// Each case loads, saves, appends and saves again on one path with the same list. The first save
// comes before the append so that it shows what loading and saving alone do to the bytes; the
// second shows that the encoding found while loading also governs text added later.
TEST(TextList, EncodingIsRememberedForTheNextSave)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QStringList lines;
        TextEncoding encoding;
        QByteArray written; // after appending "ü€"
    };
    // Both characters exist in the 8-bit code page, as the bytes FC and 80, so adding them never
    // forces a list out of the encoding it was loaded with.
    const QString added = QStringLiteral("ü€");
    const Case cases[] = {
        {"UTF-8 with mark",
         "\xEF\xBB\xBFone\r\nzwei \xC3\xBC\r\n",
         {"one", QStringLiteral("zwei ü")},
         TextEncoding::Utf8Bom,
         "\xEF\xBB\xBFone\r\nzwei \xC3\xBC\r\n" + added.toUtf8() + "\r\n"},
        {"UTF-16 LE with mark",
         utf16("one\r\ntwo\r\n", false),
         {"one", "two"},
         TextEncoding::Utf16LE,
         utf16("one\r\ntwo\r\n" + added + "\r\n", false)},
        {"UTF-16 BE with mark",
         utf16("one\r\ntwo\r\n", true),
         {"one", "two"},
         TextEncoding::Utf16BE,
         utf16("one\r\ntwo\r\n" + added + "\r\n", true)},
        {"a second mark is text",
         "\xEF\xBB\xBF\xEF\xBB\xBFx",
         {QStringLiteral("\uFEFFx")},
         TextEncoding::Utf8Bom,
         "\xEF\xBB\xBF\xEF\xBB\xBFx\r\n" + added.toUtf8() + "\r\n"},
        {"code page", "caf\xE9\r\n", {QStringLiteral("café")}, TextEncoding::EightBit, "caf\xE9\r\n\xFC\x80\r\n"},
        {"UTF-8 without mark: written in the code page",
         "caf\xC3\xA9\r\n",
         {QStringLiteral("café")},
         TextEncoding::EightBit,
         "caf\xE9\r\n\xFC\x80\r\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath("list.txt");
        writeAll(path, c.file);
        TextList list;
        ASSERT_TRUE(list.loadFromFile(path).ok()) << c.name;
        EXPECT_EQ(list.lines(), c.lines) << c.name;
        EXPECT_EQ(list.encoding(), c.encoding) << c.name;
        ASSERT_TRUE(list.saveToFile(path).ok()) << c.name;
        // UTF-8 without a mark is left out: its é arrives as the bytes C3 A9, the list counts as
        // EightBit and the é is saved as the single byte E9, so even the first save differs from
        // the file.
        if (c.encoding != TextEncoding::EightBit || c.file.startsWith("caf\xE9")) {
            EXPECT_EQ(readAll(path), c.file) << c.name << ": unchanged lines give the same bytes";
        }
        list.append(added);
        ASSERT_TRUE(list.saveToFile(path).ok()) << c.name;
        EXPECT_EQ(readAll(path), c.written) << c.name;
    }
}

TEST(TextList, CodePageOnlyWhenEveryCharacterFits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("template.txt");
    TextList list; // never read
    list.setLines({QStringLiteral("Grüße"), QStringLiteral("€ 5")});
    ASSERT_TRUE(list.saveToFile(path).ok());
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the e of Grüße is one.
    EXPECT_EQ(readAll(path),
              QByteArray("Gr\xFC\xDF"
                         "e\r\n\x80 5\r\n"));

    // One line outside the code page moves the whole file to UTF-8 with a mark: ü, ß and € from
    // the earlier lines change their bytes too.
    list.append(QStringLiteral("中文 ✓"));
    ASSERT_TRUE(list.saveToFile(path).ok());
    EXPECT_EQ(readAll(path), "\xEF\xBB\xBF" + QStringLiteral("Grüße\r\n€ 5\r\n中文 ✓\r\n").toUtf8());
    TextList back;
    ASSERT_TRUE(back.loadFromFile(path).ok());
    EXPECT_EQ(back.lines(), list.lines());

    // UTF-8 without mark only when asked for (the order files).
    list.setEncoding(TextEncoding::Utf8);
    EXPECT_EQ(list.encoded(), QStringLiteral("Grüße\r\n€ 5\r\n中文 ✓\r\n").toUtf8());
}

TEST(TextList, LineBreaks)
{
    struct Case
    {
        QByteArray file;
        QStringList lines;
        bool finalBreak;
        QByteArray written;
    };
    // Loading accepts CR LF, LF and CR, even mixed, and saving writes CR LF for each. The final
    // break is kept apart from the lines: the first two cases have the same lines and differ in
    // finalLineBreak(). A lone break is one empty line, while an empty file has no lines and stays
    // empty.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, true, "a\r\nb\r\n"},
        {"a\r\nb", {"a", "b"}, false, "a\r\nb"},
        {"a\nb\rc\n\nd", {"a", "b", "c", "", "d"}, false, "a\r\nb\r\nc\r\n\r\nd"},
        {"a\n", {"a"}, true, "a\r\n"},
        {"\r\n", {""}, true, "\r\n"},
        {"", {}, false, ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("l.txt");
    for (const Case& c : cases) {
        writeAll(path, c.file);
        TextList list;
        ASSERT_TRUE(list.loadFromFile(path).ok());
        EXPECT_EQ(list.lines(), c.lines) << c.file.toStdString();
        EXPECT_EQ(list.finalLineBreak(), c.finalBreak) << c.file.toStdString();
        ASSERT_TRUE(list.saveToFile(path).ok());
        EXPECT_EQ(readAll(path), c.written) << c.file.toStdString();
    }
    // A line the system appends ends with a break.
    writeAll(path, "a\r\nb");
    TextList list;
    ASSERT_TRUE(list.loadFromFile(path).ok());
    // The loaded text had no final break. Appending puts one after b and one after c, so that
    // state does not survive an append.
    list.append("c");
    EXPECT_EQ(list.encoded(), QByteArray("a\r\nb\r\nc\r\n"));
}

TEST(TextList, LinesByNumber)
{
    TextList list;
    // line() returns at most 4096 UTF-16 units. The third line has 4095 + 2 = 4097, and a cut at
    // 4096 would keep half of the emoji's surrogate pair, so the result stops at 4095.
    list.setText(QString("first\r\n") + QString(5000, 'x') + "\r\n" + QString(4095, 'y') + QStringLiteral("😀"));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.line(0), "first");
    EXPECT_EQ(list.line(1), QString(4096, 'x'));
    EXPECT_EQ(list.lines().at(1).size(), 5000); // the list itself keeps the whole line
    EXPECT_EQ(list.line(2), QString(4095, 'y')); // no half character
    EXPECT_EQ(list.line(3), "");
    EXPECT_EQ(list.line(-1), "");
    list.setLine(5, "six");
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list.line(4), "");
    EXPECT_EQ(list.line(5), "six");
}

TEST(TextList, Failures)
{
    QTemporaryDir dir;
    TextList list;
    // The list is filled first so that the failed load has something to lose: it must leave the
    // lines as they were, and the last save below writes them.
    list.setLines({"kept"});
    const QString missing = dir.filePath("none.txt");
    auto load = list.loadFromFile(missing);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.message(), QString("Cannot open file \"%1\". No such file or directory").arg(missing));
    EXPECT_EQ(list.lines(), QStringList{"kept"});

    auto noFolder = list.saveToFile(dir.filePath("gone/x.txt"));
    ASSERT_FALSE(noFolder.ok());
    EXPECT_TRUE(noFolder.message().startsWith(QString("Cannot create file \"%1\". ").arg(dir.filePath("gone/x.txt"))));

    QDir(dir.path()).mkdir("d.txt");
    auto isFolder = list.saveToFile(dir.filePath("d.txt"));
    ASSERT_FALSE(isFolder.ok());
    EXPECT_TRUE(isFolder.message().startsWith("Cannot create file \""));
    EXPECT_TRUE(QFileInfo(dir.filePath("d.txt")).isDir());

    // Backslashes in a path are separators.
    ASSERT_TRUE(list.saveToFile(QString(dir.path() + "/ok.txt").replace('/', '\\')).ok());
    EXPECT_EQ(readAll(dir.filePath("ok.txt")), QByteArray("kept\r\n"));
}
