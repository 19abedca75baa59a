// The field changer's text rules and its walk over the ticked rows, and the column tools.
#include "tools/FieldChanger.h"

#include "tools/ColumnTools.h"
#include "tools/ToolsFixture.h"

#include <gtest/gtest.h>

using fixture::ToolsFixture;
using tools::FieldChanger;
using Case = tools::FieldChanger::LetterCase;

namespace {

// Checks the text rules for a single cell, the walk that applies them to the grid, and the tools
// that rename, add and list columns. Each cell case holds a starting text, the settings of a
// change and the expected result, and is run through changedCell without a grid. The walk and
// column tests build a small table from given cells and headers instead, and compare whole columns
// or rows afterwards.
struct CellCase {
    const char* what;
    QString cell;
    bool clear;
    bool onlyEmpty;
    QString from;
    QString to;
    Case letterCase;
    QString expected;
};

// The steps build on each other: trim, clear, replace or fill, then letter case. Clear with
// only-empty turns "anything" into "" and then fills in "y", and three blanks trim to "" and are
// filled with "n/a". Letter case comes last, so it also works on text just filled in or replaced.
TEST(FieldChangerCell, EachSettingChangesTheCellAsTheOperatorExpects)
{
    // Some literals are split after a \x escape on purpose. A hex escape takes in every hex digit
    // that follows, so "\x01abc" written in one piece would read the letters a, b and c as part of
    // the number.
    const QList<CellCase> cases = {
        {"empty Change only trims", "  red  ", false, false, "", "blue", Case::Unchanged, "red"},
        {"replace ignores letter case", "red car RED", false, false, "red", "blue", Case::Unchanged, "blue car blue"},
        {"clear with only-empty fills", "anything", true, true, "x", "y", Case::Unchanged, "y"},
        {"clear alone empties", "anything", true, false, "x", "y", Case::Unchanged, ""},
        {"only-empty fills an empty cell", "", false, true, "x", "y", Case::Unchanged, "y"},
        {"only-empty still replaces", "axb", false, true, "x", "y", Case::Unchanged, "ayb"},
        {"a cell of blanks counts as empty", "   ", false, true, "", "n/a", Case::Unchanged, "n/a"},
        {"control characters are trimmed",
         "\t\x01"
         "abc\x01\r\n",
         false, false, "", "", Case::Unchanged, "abc"},
        {"no-break spaces stay",
         QString::fromUtf8("\xC2\xA0"
                           "abc"),
         false, false, "", "", Case::Unchanged,
         QString::fromUtf8("\xC2\xA0"
                           "abc")},
        {"upper case only for a to z", QString::fromUtf8("crème brûlée"), false, false, "", "", Case::Upper,
         QString::fromUtf8("CRèME BRûLéE")},
        {"lower case only for A to Z", QString::fromUtf8("ÉCOLE Rouge"), false, false, "", "", Case::Lower,
         QString::fromUtf8("École rouge")},
        {"camel case after the replace", "red car RED", false, false, "red", "blue", Case::Camel, "Blue Car Blue"},
        {"case on the filled text", "", false, true, "", "new value", Case::Upper, "NEW VALUE"},
    };
    for (const CellCase& c : cases) {
        FieldChanger::Change change;
        change.clear = c.clear;
        change.onlyEmpty = c.onlyEmpty;
        change.from = c.from;
        change.to = c.to;
        change.letterCase = c.letterCase;
        EXPECT_EQ(FieldChanger::changedCell(c.cell, change), c.expected) << c.what;
    }
}

// A word begins at the start of the text or after a blank; a bracket, hyphen or tab does not begin
// one. The first character is raised only if it is a to z, so "élan" stays as it is, and the other
// letters A to Z are lowered, as in "hELLO".
TEST(FieldChangerCell, CamelCaseUpperCasesOnlyLettersThatBeginAWordAfterABlank)
{
    const QList<std::pair<QString, QString>> cases = {
        {"hELLO wORLD", "Hello World"},
        {"(red) blue", "(red) Blue"},
        {"a-b c", "A-b C"},
        {"two  blanks", "Two  Blanks"},
        {"tab\tseparated", "Tab\tseparated"},
        {" leading", " Leading"},
        {QString::fromUtf8("élan vital"), QString::fromUtf8("élan Vital")},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FieldChanger::camelCase(in), out) << qPrintable(in);
}

TEST(FieldChangerCell, AnEmptyPatternNeverInsertsTheReplacement)
{
    // An empty pattern would otherwise match between all characters. The text comes back
    // unchanged.
    EXPECT_EQ(FieldChanger::replacedIgnoringCase("abc", "", "X"), "abc");
    EXPECT_EQ(FieldChanger::replacedIgnoringCase("aAa", "a", "b"), "bbb");
}

TEST(FieldChangerWalk, ChangesOnlyTheTickedShownRowsOfEveryColumnWithThatExactHeader)
{
    // Rows 1 and 2 are in group A and row 3 is in group B. With rows 1 and 3 ticked and only group
    // A shown, row 1 is the one row that is both ticked and shown.
    ToolsFixture f(
        {{{3, "red"}, {4, "red"}, {6, "A"}}, {{3, "red"}, {4, "red"}, {6, "A"}}, {{3, "red"}, {4, "red"}, {6, "B"}}},
        {"", "id", "sku", "colour", "colour", "Colour", "group"});
    // Puts a matching text under "Colour" in the ticked, shown row, so only the comparison of the
    // header can keep it from changing.
    f.grid().setCell(5, 1, "red");
    f.tick({1, 3});
    f.grid().setFilter({{6, {"A"}}});
    f.grid().applyFilter(); // row 3 is ticked but hidden

    tools::GridTools tools(f.host());
    FieldChanger::Change change;
    change.column = "colour";
    change.from = "red";
    change.to = "blue";
    ASSERT_TRUE(tools.changeFields(change));
    // Brings row 3 back, so the columns below show all three rows. Its "red" proves that a hidden
    // tick is passed over.
    f.grid().removeLastFilter();
    EXPECT_EQ(f.column(3), (QStringList{"blue", "red", "red"}));
    EXPECT_EQ(f.column(4), (QStringList{"blue", "red", "red"}));
    EXPECT_EQ(f.column(5), (QStringList{"red", "", ""})); // "Colour" is another header
    EXPECT_EQ(f.grid().cell(3, 0), "colour"); // the header row is never changed
    EXPECT_EQ(f.column(0), QStringList(3)); // no change stamp

    change.column = "COLOUR";
    // Returns 0 because no header is spelled this way, although row 1 is still ticked.
    EXPECT_EQ(FieldChanger::apply(f.grid(), change), 0);
}

TEST(ColumnTools, RenameNamesEveryColumnWithThatExactHeader)
{
    ToolsFixture f({}, {"", "id", "Maat", "maat", "Maat"});
    // The result is the number of columns renamed. "maat" differs in case and keeps its name.
    EXPECT_EQ(tools::ColumnTools::rename(f.grid(), "Maat", "Size"), 2);
    EXPECT_EQ(f.grid().rowCells(0), (QStringList{"", "id", "Size", "maat", "Size"}));
    // An empty new name is accepted and blanks the headers.
    EXPECT_EQ(tools::ColumnTools::rename(f.grid(), "Size", ""), 2);
    EXPECT_EQ(f.grid().rowCells(0), (QStringList{"", "id", "", "maat", ""}));
}

// The table already has a column with an empty header, at position 2. It must stay empty, so the
// new name goes to the column added at the end and not to whichever column has no name. The
// product row gains an empty cell there.
TEST(ColumnTools, AddColumnNamesOnlyTheNewColumn)
{
    ToolsFixture f({{{1, "5"}}}, {"", "id", "", "sku"});
    tools::GridTools tools(f.host());
    ASSERT_TRUE(tools.addColumn("EAN"));
    EXPECT_EQ(f.grid().rowCells(0), (QStringList{"", "id", "", "sku", "EAN"}));
    EXPECT_EQ(f.grid().rowCells(1), (QStringList{"", "5", "", "", ""}));
}

TEST(ColumnTools, TheColumnListsTakeTheirRangesAndLeaveOutEmptyHeaders)
{
    // Headers h0 to h39 are wider than each range tested, so a list that starts or stops one
    // column off shows up as a wrong name.
    QStringList header;
    for (int c = 0; c < 40; ++c)
        header.append(QStringLiteral("h%1").arg(c));
    header[5] = "";
    // The exact name "hash" is left out of the development list, while "Hash" next to it stays in.
    header[14] = "hash";
    header[15] = "Hash";
    header[20] = "";
    ToolsFixture f({}, header);
    // Columns 3 to 12, without the empty header at 5.
    QStringList changer;
    for (int c = 3; c <= 12; ++c)
        if (c != 5)
            changer.append(header[c]);
    // Columns 13 to 35, without "hash" at 14 and the empty header at 20.
    QStringList development;
    for (int c = 13; c <= 35; ++c)
        if (c != 14 && c != 20)
            development.append(header[c]);
    // From column 3 to the last one, each with a "$" in front. "hash" is kept here; only empty
    // headers drop out.
    QStringList variables;
    for (int c = 3; c < 40; ++c)
        if (!header[c].isEmpty())
            variables.append("$" + header[c]);
    EXPECT_EQ(tools::ColumnTools::fieldChangerColumns(f.grid()), changer);
    EXPECT_EQ(tools::ColumnTools::developmentColumns(f.grid()), development);
    EXPECT_EQ(tools::ColumnTools::columnVariables(f.grid()), variables);
}

} // namespace
