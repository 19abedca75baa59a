// The text machine's files: templates that load on their own and are never written over unread, synonym
// lists found, opened and saved by the file the folder scan found, and generation over the ticked rows.
#include "support/ProgramFolderFixture.h"
#include "tools/SynonymLists.h"
#include "tools/TemplateFiles.h"
#include "tools/ToolsFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using fixture::ProgramFolderFixture;
using fixture::ToolsFixture;
using tools::TemplateFiles;

namespace {

TEST(TemplateFiles, EachTemplateLoadsOnItsOwn)
{
    ProgramFolderFixture folder;
    folder.writeLines("settings/templates/title_template.txt", {"$brand $title"});
    folder.writeLines("settings/templates/longs_desc_template.txt", {"Line one", "", "Line $three"});
    TemplateFiles files;
    const platform::Result<QString> shortText = files.load(TemplateFiles::ShortDescription);
    ASSERT_FALSE(shortText.ok());
    EXPECT_TRUE(shortText.message().startsWith("Cannot open file \""
                                               + folder.file("settings/templates/"
                                                             "short_desc_template.txt")))
        << qPrintable(shortText.message());
    EXPECT_EQ(files.load(TemplateFiles::LongDescription).value(), "Line one\n\nLine $three");
    EXPECT_EQ(files.load(TemplateFiles::Title).value(), "$brand $title");

    // The missing one may be created by a save; the others are replaced.
    ASSERT_TRUE(files.save(TemplateFiles::ShortDescription, "Short $size").ok());
    // The trailing line feed does not become an extra blank line: "New\n" is written as one line.
    ASSERT_TRUE(files.save(TemplateFiles::Title, "New\n").ok());
    EXPECT_EQ(folder.read("settings/templates/short_desc_template.txt"), "Short $size\r\n");
    EXPECT_EQ(folder.read("settings/templates/title_template.txt"), "New\r\n");
}

TEST(TemplateFiles, ATemplateThatCouldNotBeReadIsNotWrittenOver)
{
    ProgramFolderFixture folder;
    // A folder where the file should be cannot be read, but it is there.
    QDir(folder.path()).mkpath("settings/templates/title_template.txt");
    TemplateFiles files;
    // The load fails as it does for a missing file, but here something exists under the name. The
    // save has to tell the two apart, or the empty text left by the failed load would replace
    // content that was not read.
    ASSERT_FALSE(files.load(TemplateFiles::Title).ok());
    const platform::Result<void> saved = files.save(TemplateFiles::Title, "");
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.message().contains("title_template.txt")) << qPrintable(saved.message());
    EXPECT_TRUE(QFileInfo(folder.file("settings/templates/title_template.txt")).isDir());
}

TEST(TemplateFiles, ASaveKeepsTheEncodingTheTemplateWasReadIn)
{
    ProgramFolderFixture folder;
    // The literal is cut before "e" because "\x9F" followed by "e" would be read as one longer hex
    // escape. The bytes are a UTF-8 byte order mark and "Größe"; loading drops the mark and the
    // line end, and the save has to bring both back.
    folder.write("settings/templates/longs_desc_template.txt",
                 "\xEF\xBB\xBF"
                 "Gr\xC3\xB6\xC3\x9F"
                 "e\r\n");
    TemplateFiles files;
    ASSERT_EQ(files.load(TemplateFiles::LongDescription).value(), QString::fromUtf8("Größe"));
    ASSERT_TRUE(files.save(TemplateFiles::LongDescription, QString::fromUtf8("Größe $x")).ok());
    EXPECT_EQ(folder.read("settings/templates/longs_desc_template.txt"),
              "\xEF\xBB\xBF"
              "Gr\xC3\xB6\xC3\x9F"
              "e $x\r\n");
    EXPECT_TRUE(folder.filesIn("settings/templates").size() == 1); // no temporary file left behind
}

TEST(SynonymLists, TheScanFindsTextFilesInAlphabeticalOrderAndNamesThemWithoutTxt)
{
    ProgramFolderFixture folder;
    // Two names must be left out of the scan: notes.md lacks the extension, and the last one
    // contains a backslash, which is a path separator on Windows and a plain character in file
    // names elsewhere.
    for (const char* name : {"b.txt", "A.TXT", "c.txt.txt", "notes.md", "..\\escape.txt"})
        folder.writeLines(QStringLiteral("settings/textfiles/") + name, {"x"});
    const auto scanned = tools::SynonymLists::scan(tools::SynonymLists::folder());
    ASSERT_TRUE(scanned.ok());
    QStringList entries;
    QStringList paths;
    for (const tools::SynonymEntry& e : *scanned) {
        entries.append(e.entry + "=" + e.name);
        paths.append(QFileInfo(e.path).fileName());
    }
    // "c.txt.txt" gives "c": both extensions are taken off the entry, while the path keeps the
    // real file name. An entry alone is therefore not enough to find its file again.
    EXPECT_EQ(entries, (QStringList{"$A=A", "$b=b", "$c=c"}));
    EXPECT_EQ(paths, (QStringList{"A.TXT", "b.txt", "c.txt.txt"}));

    const auto missing = tools::SynonymLists::scan(folder.file("settings/nothing"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains("settings/nothing"));
}

TEST(SynonymLists, AnOpenListIsSavedToTheFileItWasOpenedFrom)
{
    ProgramFolderFixture folder;
    folder.writeLines("settings/textfiles/Colour.TXT", {"red", "", "blue"});
    const auto scanned = tools::SynonymLists::scan(tools::SynonymLists::folder());
    ASSERT_EQ(scanned->size(), 1);
    tools::OpenSynonymList list;
    EXPECT_FALSE(list.isOpen());
    // With no list opened there is no file to write to, so the save fails instead of choosing a
    // place.
    EXPECT_FALSE(list.save("lost").ok());
    ASSERT_EQ(list.open(scanned->at(0)).value(), "red\n\nblue");
    ASSERT_TRUE(list.save("red\n\nblue\ngreen").ok());
    EXPECT_EQ(folder.read("settings/textfiles/Colour.TXT"), "red\r\n\r\nblue\r\ngreen\r\n");
    EXPECT_EQ(folder.filesIn("settings/textfiles"), QStringList{"Colour.TXT"});
    // The three lines are "a", an empty one and "b". The blank line counts, as an empty line is a
    // valid synonym, but the line feed at the end does not start a fourth.
    EXPECT_EQ(tools::SynonymLists::editorLines("a\n\nb\n").size(), 3);
}

// Runs GridTools directly on a table, without the window. Row 3 is ticked and then filtered out by
// "hide" in column 6, which leaves rows 1 and 2 in view and row 1 as the one row to generate. The
// ticks are set before the filter, while row 3 can still be reached by its number.
class Generation : public ::testing::Test {
protected:
    Generation()
        : f({{{3, "Kamri"}, {7, "Lamp"}, {9, "old 1"}},
             {{3, "Velo"}, {7, "Bike"}, {9, "old 2"}},
             {{3, "Hidden"}, {7, "Ghost"}, {9, "old 3"}, {6, "hide"}}},
            {"", "id", "sku", "brand", "price", "stock", "group", "title", "short", "long", ""})
    {
        folder.writeLines("settings/textfiles/colour.txt", {"red", "blue"});
        folder.writeLines("settings/textfiles/size.txt", {"S"});
        lists = *tools::SynonymLists::scan(tools::SynonymLists::folder());
        f.tick({1, 3});
        f.grid().setFilter({{6, {""}}});
        f.grid().applyFilter();
    }

    ProgramFolderFixture folder;
    ToolsFixture f;
    QList<tools::SynonymEntry> lists;
};

TEST_F(Generation, TickedRowsGetTheTemplateFromTheirCellsAsTheyWereBeforeTheRun)
{
    tools::GridTools tools(f.host());
    fixture::ScriptedRandom random({1});
    QSignalSpy writes(&f.grid(), &platform::StringGrid::dataChanged);
    // Column 7 is both the source of "$title" and the target, so "Lamp" has to be read before the
    // cell is overwritten. The line feed becomes two blanks, and the single draw, 1, picks "blue".
    const auto written = tools.generate(7, "$brand $title\n$COLOUR", lists, random);
    EXPECT_EQ(writes.count(), 1); // each target cell is written once, with its finished text
    ASSERT_TRUE(written.has_value());
    ASSERT_TRUE(written->ok()) << qPrintable(written->message());
    // One row, not two: row 3 is ticked but filtered out. The filter is then removed so that
    // column() can show its title "Ghost" untouched.
    EXPECT_EQ(written->value(), 1);
    f.grid().removeLastFilter();
    EXPECT_EQ(f.column(7), (QStringList{"Kamri Lamp  blue", "Bike", "Ghost"}));
    EXPECT_EQ(f.column(9), (QStringList{"old 1", "old 2", "old 3"}));
    EXPECT_EQ(f.column(0), QStringList(3)); // no change stamp
    EXPECT_EQ(f.status.writes, 0);
}

TEST_F(Generation, AMissingListStopsTheRunBeforeAnyRowChanges)
{
    QFile::remove(folder.file("settings/textfiles/size.txt"));
    tools::GridTools tools(f.host());
    fixture::ScriptedRandom random;
    // The lists were scanned in the fixture, so "$size" is still known although its file is gone.
    // "$colour" could be read, but the empty random.asked below shows that no synonym is drawn
    // when another named list fails to load.
    const auto written = tools.generate(9, "$colour $size", lists, random);
    ASSERT_TRUE(written.has_value());
    ASSERT_FALSE(written->ok());
    EXPECT_TRUE(written->message().startsWith("Cannot open file \"" + folder.file("settings/textfiles/size.txt")))
        << qPrintable(written->message());
    EXPECT_EQ(f.column(9), (QStringList{"old 1", "old 2"}));
    EXPECT_TRUE(random.asked.isEmpty());
}

} // namespace
