// Files that are no table, or too wide to be one, are refused with a message and never loaded.
#include "TableFileTestHelpers.h"
#include "platform/TableFile.h"
#include "platform/TextList.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tablefiletest;

namespace {

QByteArray pngHeader()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61");
}

} // namespace

TEST(TableFileRefusal, BytesHoldingNulAreNotATable)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"an image", pngHeader() + QByteArray(200, 'x') + "\r\n,,," + QByteArray(3, '\0')},
        {"only NUL bytes", QByteArray(4096, '\0')},
        {"one NUL in UTF-8 with mark", QByteArray("\xEF\xBB\xBF" "a,b\r\nc,\0d\r\n", 15)},
        {"one NUL in the code page", QByteArray("a,\xE9\r\nb,c\0", 10)},
        {"a NUL character in UTF-16", utf16(QStringLiteral("a,b\r\nc,") + QChar(0) + "d", false)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("wc_data.csv");
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        auto load = platform::loadCsv(path);
        ASSERT_FALSE(load.ok()) << c.name;
        EXPECT_EQ(load.message(), QStringLiteral("\"%1\" is not a text table file.").arg(QDir::toNativeSeparators(path)))
            << c.name;
        EXPECT_EQ(load.error().kind, platform::ErrorKind::File) << c.name;

        platform::TextList list;
        list.setLines({"kept"});
        auto listed = list.loadFromFile(path);
        ASSERT_FALSE(listed.ok()) << c.name;
        EXPECT_TRUE(listed.message().endsWith("is not a text table file.")) << c.name;
        EXPECT_EQ(list.lines(), QStringList{"kept"}) << c.name;
    }
    // UTF-16 is all NUL bytes for Latin text, and is read as ever.
    writeAll(path, utf16(QStringLiteral("a,b\r\nc,d\r\n"), true));
    auto text = platform::loadCsv(path);
    ASSERT_TRUE(text.ok()) << text.message().toStdString();
    EXPECT_EQ(rowsOf(*text), (Rows{{"a", "b"}, {"c", "d"}}));
    platform::TextList list;
    ASSERT_TRUE(list.loadFromFile(path).ok());
    EXPECT_EQ(list.lines(), (QStringList{"a,b", "c,d"}));
}

TEST(TableFileRefusal, AFileWiderThanATableMayBeIsRefusedWithItsWidth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.csv");
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int width; // 0: loads
    };
    QByteArray shortLines;
    for (int i = 0; i < 10000; ++i)
        shortLines += "a,b\r\n";
    const Case cases[] = {
        {"one line of 10,000 commas over short lines", QByteArray(10000, ',') + "\r\n" + shortLines, 10000},
        {"the wide line further down", "a,b\r\nc,d\r\n" + QByteArray(2000, ';') + "," + QByteArray(2000, ',') + "\r\n",
         2001},
        {"the widest line gives the width", "a,b\r\nc,d\r\n" + QByteArray(2500, ',') + "\r\n" + QByteArray(3000, ',') + "\r\n",
         3000},
        {"exactly as wide as allowed", QByteArray(1999, ',') + "x\r\nx,y\r\n", 0},
        {"delimiters inside quotes do not count", "a,b\r\n\"" + QByteArray(5000, ',') + "\",c\r\n", 0},
    };
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        auto load = platform::loadCsv(path);
        if (c.width == 0) {
            ASSERT_TRUE(load.ok()) << c.name << ": " << load.message().toStdString();
            EXPECT_LE(load->columns, platform::MaxTableColumns) << c.name;
            EXPECT_GE(load->columns, 2) << c.name;
            continue;
        }
        ASSERT_FALSE(load.ok()) << c.name;
        EXPECT_EQ(load.message(),
                  QStringLiteral("\"%1\" is %2 columns wide; a table file may have at most 2000 columns. It was not "
                                 "loaded.")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(c.width))
            << c.name << ": " << load.message().toStdString();
    }
}
