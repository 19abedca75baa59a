// The product table's logic on a real table file: load set-up, stamps, ticks, editors, filters, shading.
#include "table/ProductTable.h"

#include "support/FakeStatusLine.h"
#include "support/ProgramFolderFixture.h"
#include "table/MainForm.h"
#include "table/ProductColumn.h"

#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

using fixture::ProgramFolderFixture;
using table::ProductTable;

namespace {

using FakeStatus = fixture::FakeStatusLine;

// Runs the product table against real files in a temporary-style program folder with a clock the
// tests move by hand. Each test starts from 20 freshly loaded products, acts on the table or on
// its grid, and reads the result back from the cells, the tick count or the fake status line.
// Changes made through setData, pasteBlock and userInsertRow stand for the user and trigger stamps
// or status texts, while setCell and setTicked stand for the program. Rows count from 1 because
// row 0 holds the headers, and grid calls take the column before the row.
class ProductTableTest : public ::testing::Test
{
protected:
    // The files must exist before load reads them. A failed ASSERT here makes GoogleTest skip the
    // test body, so no test runs on a half-loaded table.
    void SetUp() override
    {
        folder.writeStandardFiles(20);
        ASSERT_TRUE(table.load().ok());
    }
    platform::StringGrid& grid() { return table.grid(); }
    // Expected stamps go through the table's own format and count from the fixture's fixed moment,
    // so stamp(30) is the text for 30 seconds after the start. The literal "1-3-2024 10:00:00" in
    // some tests pins the format itself.
    QString stamp(int secondsLater = 0) const
    {
        return table.stampFormat().toText(ProgramFolderFixture::moment.addSecs(secondsLater));
    }
    // Writes the check state through setData, the route of a user's click, because the status line
    // reacts to that route. The status expectations below depend on it.
    void userTick(int row, bool on) { grid().setData(grid().indexOf(0, row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole); }

    ProgramFolderFixture folder;
    // Declared before the table, which holds a pointer to it: members are destroyed in reverse
    // order, so the status line outlives the table.
    FakeStatus status;
    ProductTable table{&status};
};

TEST_F(ProductTableTest, LoadSetsTheTableUp)
{
    // 20 products plus the header row.
    EXPECT_EQ(grid().rowCount(), 21);
    EXPECT_GE(grid().colCount(), Column::Designed);
    EXPECT_TRUE(grid().isEditable());
    EXPECT_EQ(grid().cell(Column::Stamp, 1), stamp()); // the first load stamps row 1
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(grid().tickedCount(), 0);
    // Ticks are lost by every load, and a load with the cursor on row 5 stamps row 5.
    grid().setTicked(4, true);
    table.setCurrentCell(2, 5);
    folder.clock.advance(30);
    ASSERT_TRUE(table.load().ok());
    EXPECT_EQ(grid().tickedCount(), 0);
    EXPECT_EQ(grid().cell(Column::Stamp, 5), stamp(30));
    EXPECT_EQ(grid().cell(Column::Stamp, 1), QStringLiteral("1-3-2024 10:00:00"));
}

// A file of zero bytes counts as a successful load that leaves the table alone. The cursor is on
// row 3 and the clock is 10 seconds on, so a load that stamped would leave 10:00:10 there instead
// of 10:00:00.
TEST_F(ProductTableTest, ZeroByteFileChangesNothingAndStampsNothing)
{
    folder.write("settings/wc_data.csv", {});
    grid().setCell(Column::Title, 3, QStringLiteral("kept"));
    table.setCurrentCell(0, 3);
    folder.clock.advance(10);
    ASSERT_TRUE(table.load().ok());
    EXPECT_EQ(grid().rowCount(), 21);
    EXPECT_EQ(grid().cell(Column::Title, 3), QStringLiteral("kept"));
    EXPECT_EQ(grid().cell(Column::Stamp, 3), QStringLiteral("1-3-2024 10:00:00"));
    EXPECT_FALSE(table.lastLoadFailed());
}

TEST_F(ProductTableTest, FailedLoadKeepsTheTableAndIsRemembered)
{
    // These three bytes are the UTF-8 byte order mark. The file therefore has a size but no text,
    // which is a failure, unlike the zero-byte file above.
    folder.write("settings/wc_data.csv", "\xEF\xBB\xBF");
    const platform::Result<void> loaded = table.load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message(), QStringLiteral("File is empty"));
    EXPECT_TRUE(table.lastLoadFailed());
    // The 20 old products must still be there after the failure, and the next successful load
    // clears the remembered flag.
    EXPECT_EQ(grid().rowCount(), 21);
    folder.writeStandardFiles(2);
    ASSERT_TRUE(table.load().ok());
    EXPECT_FALSE(table.lastLoadFailed());
}

TEST_F(ProductTableTest, UserChangesStampTheirRowsProgramWritesDoNot)
{
    folder.clock.advance(5);
    ASSERT_TRUE(grid().setData(grid().indexOf(7, 12), QStringLiteral("Edited"), Qt::EditRole));
    EXPECT_EQ(grid().cell(Column::Stamp, 12), stamp(5));
    // The clock already stands 5 seconds past the start, so a stamp caused by this write would
    // read 10:00:05. Row 11 has to keep its older text.
    grid().setCell(Column::Title, 11, QStringLiteral("job"));
    EXPECT_EQ(grid().cell(Column::Stamp, 11), QStringLiteral("1-3-2024 10:00:00"));
    // A paste over rows 3 to 5 stamps every row pasted into, not only the cursor's.
    table.setCurrentCell(4, 3);
    folder.clock.advance(5);
    // One column of three values starting at row 3 reaches rows 3, 4 and 5. The clock has now
    // moved twice by 5 seconds, hence stamp(10), and row 6 just below the block must stay without
    // a stamp.
    ASSERT_TRUE(grid().pasteBlock(4, 3, {{"1"}, {"2"}, {"3"}}));
    for (int row = 3; row <= 5; ++row)
        EXPECT_EQ(grid().cell(Column::Stamp, row), stamp(10)) << row;
    EXPECT_EQ(grid().cell(Column::Stamp, 6), QString());
    // A row inserted by the user is stamped and has a box.
    const int inserted = grid().userInsertRow(8);
    EXPECT_EQ(grid().cell(Column::Stamp, inserted), stamp(10));
    EXPECT_TRUE(grid().hasCheckBox(inserted));
    // The header row is never stamped.
    table.setCurrentCell(0, 0);
    // Calls the stamping directly on row 0, so the refusal has to come from stampRow itself and
    // not from its callers.
    table.stampRow(0);
    EXPECT_EQ(grid().cell(Column::Stamp, 0), QString());
}

TEST_F(ProductTableTest, TickCountCountsShownRows)
{
    // A value other than 0, so that the reset of the position by a tick can be seen below.
    status.position = 9;
    for (int row : {2, 3, 4})
        userTick(row, true);
    EXPECT_EQ(status.text, QStringLiteral("3 rows selected."));
    EXPECT_TRUE(status.visible);
    EXPECT_EQ(status.maximum, 3);
    EXPECT_EQ(status.position, 0);
    // With a filter on, hidden ticks are not counted and survive the filter's removal.
    table.setColumnFilter(Column::attribute(1), {"Rood"}); // odd rows
    userTick(1, true);
    EXPECT_EQ(status.text, QStringLiteral("2 rows selected.")); // rows 1 and 3
    table.removeLastFilter();
    // All four ticks are back once the filter is gone: rows 2 and 4 kept theirs while hidden.
    EXPECT_EQ(grid().tickedCount(), 4);
    for (int row : {1, 2, 3, 4})
        userTick(row, false);
    EXPECT_EQ(status.text, QStringLiteral("0 rows selected."));
    EXPECT_EQ(status.maximum, 0);
}

TEST_F(ProductTableTest, EditorKinds)
{
    struct Case
    {
        int column;
        bool dropdowns;
        ProductTable::EditorKind kind;
    };
    using K = ProductTable::EditorKind;
    // The pairs 12 and 13, and 47 and 48, mark both ends of the range of list columns, and column
    // 6 is a list column outside it. Columns 6 and 9 appear with the setting off as well, because
    // both the list and the memo editor fall back to the plain one then.
    const Case cases[] = {{6, true, K::List}, {6, false, K::Plain}, {13, true, K::List}, {47, true, K::List},
        {48, true, K::Plain}, {7, true, K::Memo}, {8, true, K::Memo}, {9, true, K::Memo}, {9, false, K::Plain},
        {2, true, K::Plain}, {4, true, K::Plain}, {12, true, K::Plain}};
    for (const Case& c : cases) {
        table.setDropdownEditors(c.dropdowns);
        EXPECT_EQ(table.editorKind(c.column), c.kind) << c.column << " " << c.dropdowns;
    }
    // The first argument decides here: 1 is refused while its neighbours 0 and 2 are accepted for
    // the same 3.
    EXPECT_FALSE(ProductTable::mayBecomeCurrent(1, 3));
    EXPECT_TRUE(ProductTable::mayBecomeCurrent(0, 3));
    EXPECT_TRUE(ProductTable::mayBecomeCurrent(2, 3));
}

TEST_F(ProductTableTest, ListEditorHoldsEachValueOnceByExactComparison)
{
    // Leaves only the header row, so the list is built from the seven values below and nothing
    // from the files.
    grid().clearRowsAfter(0);
    for (const char* v : {"R17", "17", "", "XL", "R17", "xl", "R1"}) {
        const int row = grid().appendRow();
        grid().setCell(Column::attribute(1), row, QLatin1String(v));
    }
    table.setDropdownEditors(true);
    // Values keep the order in which they first appear, the second "R17" is dropped, and the empty
    // one moves to the end. "17" and "R1" stay although "R17" contains them, and "XL" and "xl" are
    // two values.
    EXPECT_EQ(table.listItems(13), (QStringList{"R17", "17", "XL", "xl", "R1", ""}));
    // No row has a value in column 6, yet the list still offers the empty choice.
    EXPECT_EQ(table.listItems(6), (QStringList{""}));
}

TEST_F(ProductTableTest, AttributeColumnsAreShadedByExactName)
{
    grid().setCell(Column::attribute(2), 0, QStringLiteral("Size"));
    // Differs from the marked name "Size" only in letter case, so column 15 must stay without a
    // colour.
    grid().setCell(Column::attribute(3), 0, QStringLiteral("size"));
    table.markFilterColumns({"Size", "Kleur", ""});
    EXPECT_FALSE(grid().cellColour(0, 3).isValid()); // the empty row of an empty list is no attribute
    // The shading covers the header as well as the product rows below it.
    EXPECT_EQ(grid().cellColour(14, 0), ProductTable::AttributeColour);
    EXPECT_EQ(grid().cellColour(14, 7), ProductTable::AttributeColour);
    EXPECT_EQ(grid().cellColour(13, 20), ProductTable::AttributeColour); // Kleur
    EXPECT_FALSE(grid().cellColour(15, 7).isValid());
    EXPECT_EQ(ProductTable::AttributeColour, QColor(230, 230, 250));
    // The load shades through the attribute list it is given.
    table.setAttributeNamesSource([] { return QStringList{"Merk"}; });
    ASSERT_TRUE(table.load().ok());
    EXPECT_EQ(grid().cellColour(16, 3), ProductTable::AttributeColour);
}

TEST_F(ProductTableTest, FiltersHideAndShowRowsAndLoosenAgain)
{
    table.setColumnFilter(Column::Category, {"Banden"}); // rows 3, 6, ..., 18
    // Six products and the header: rows 3, 6, 9, 12, 15 and 18.
    EXPECT_EQ(grid().rowCount(), 7);
    EXPECT_EQ(table.columnFilter(6), (QStringList{"Banden"}));
    table.setColumnFilter(Column::attribute(1), {"Blauw"}); // and even: 6, 12, 18
    EXPECT_EQ(grid().rowCount(), 4);
    // The colour filter stays on while the category filter widens, so the 10 even rows and the
    // header remain. Rows hidden by the narrower category have to be judged again, not just the
    // rows still shown.
    table.setColumnFilter(Column::Category, {"Banden", "Verlichting"}); // loosening shows rows again
    EXPECT_EQ(grid().rowCount(), 11);
    table.setColumnFilter(Column::attribute(1), {});
    // An empty list takes the filter off its column. With the last one gone, no filter is active.
    table.setColumnFilter(Column::Category, {});
    EXPECT_EQ(grid().rowCount(), 21);
    EXPECT_FALSE(grid().filterActive());
}

TEST_F(ProductTableTest, SortMovesWholeRowsAndKeepsTheHeader)
{
    // The order is by text, not by number: "SKU-9" comes after "SKU-20", so descending order puts
    // it first. The title has to travel with it.
    table.sortByColumn(Column::Sku, Qt::DescendingOrder);
    EXPECT_EQ(grid().cell(Column::Sku, 0), QStringLiteral("sku"));
    EXPECT_EQ(grid().cell(Column::Sku, 1), QStringLiteral("SKU-9"));
    EXPECT_EQ(grid().cell(Column::Title, 1), QStringLiteral("Product 9"));
}

} // namespace
