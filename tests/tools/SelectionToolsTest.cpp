// The selection tools on the product table: the rules, the counts and status texts, the select-all
// counter, the progress bar maximum, filters, and refusing while a job has the table locked.
#include "tools/ToolsFixture.h"

#include <gtest/gtest.h>

using fixture::ToolsFixture;
using tools::GridTools;
using tools::SelectionRule;

namespace {

// id (1), price (4), stock (5), image (10): "0" only as that one character, an empty stock as stock, a
// "-" anywhere as negative stock, a lone blank as an id.
const QList<fixture::Cells> Rows = {
    {{1, ""}, {4, "0"}, {5, "5"}, {10, ""}}, // 1
    {{1, "7"}, {4, "0.00"}, {5, "3"}, {10, "u"}}, // 2
    {{1, ""}, {4, " 0"}, {5, "0"}, {10, "u"}}, // 3
    {{1, "9"}, {4, ""}, {5, "-3"}, {10, ""}}, // 4
    {{1, ""}, {4, "0"}, {5, "-3"}, {10, "u"}}, // 5
    {{1, ""}, {4, "0"}, {5, ""}, {10, ""}}, // 6
    {{1, "8"}, {4, "12"}, {5, "0"}, {10, ""}}, // 7
    {{1, " "}, {4, "12"}, {5, "4"}, {10, "u"}}, // 8
    {{1, ""}, {4, "0"}, {5, "0"}, {10, "u"}}, // 9
};

// One selection rule with the exact rows it must tick in the nine-row table above, in ascending
// order, and the status text it must leave.
struct RuleCase {
    SelectionRule rule;
    QList<int> ticked;
    QString status;
};

// GoogleTest finds this function by argument lookup, so it has to stay in the same namespace as
// RuleCase. Failures then show the status text instead of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.status.toStdString();
}

std::string ruleName(const ::testing::TestParamInfo<RuleCase>& info)
{
    // Indexed by the number of the rule, so the names must follow the order of the enumeration,
    // and a new rule needs its name at the same position. GoogleTest accepts only letters, digits
    // and underscores here, and each name must be unique.
    const char* names[] = {"WithId",  "ZeroPrice", "StockAndZeroPrice",  "StockWithoutId",
                           "NoImage", "WithImage", "StockNoImagePriced", "StockImagePriced"};
    return names[static_cast<int>(info.param.rule)];
}

class SelectionRules : public ::testing::TestWithParam<RuleCase> { };

// Runs once for each rule, with a new table for each of the two routes, so the ticks of the first
// route cannot help the second.
TEST_P(SelectionRules, TickExactlyTheRowsThatMeetTheRule)
{
    const RuleCase& c = GetParam();
    ToolsFixture f(Rows);
    f.tick({3, 7}); // ticks made by hand before the tool are undone first
    GridTools tools(f.host());
    ASSERT_TRUE(tools.selectByRule(c.rule));
    EXPECT_EQ(f.tickedRows(), c.ticked);
    EXPECT_EQ(f.status.text, c.status);
    EXPECT_TRUE(f.status.visible);
    // The progress bar maximum follows the number of ticks, ready for a job over those rows.
    EXPECT_EQ(f.status.maximum, c.ticked.size());
    EXPECT_EQ(f.rowCounter, 0); // only Check All and Un-check All set it

    // The same rule as a choice of "Select product selection" gives the same ticks and text.
    ToolsFixture g(Rows);
    GridTools choice(g.host());
    ASSERT_TRUE(choice.selectChoice(c.rule));
    EXPECT_EQ(g.tickedRows(), c.ticked);
    EXPECT_EQ(g.status.text, c.status);
    EXPECT_EQ(g.status.maximum, c.ticked.size());
}

// The rules read stock differently. Rows 1, 5, 6 and 9 have the price "0"; StockAndZeroPrice drops
// row 9 for its stock "0" and row 5 for its minus sign, leaving 1 and 6. StockWithoutId keeps row
// 5, because there only "0" means no stock. StockNoImagePriced likewise takes row 4 with "-3" and
// an empty price, since a price other than exactly "0" counts as priced. StockImagePriced drops
// row 3 for its stock, not for its price " 0".
INSTANTIATE_TEST_SUITE_P(
    EachRule, SelectionRules,
    ::testing::Values(RuleCase{SelectionRule::WithId, {2, 4, 7, 8}, "4 rows selected."},
                      RuleCase{SelectionRule::ZeroPrice, {1, 5, 6, 9}, "4 rows selected with 0 price"},
                      RuleCase{SelectionRule::StockAndZeroPrice, {1, 6}, "2 rows selected with stock & no price!"},
                      RuleCase{SelectionRule::StockWithoutId, {1, 5, 6}, "3 rows selected with stock but no ID"},
                      RuleCase{SelectionRule::NoImage, {1, 4, 6, 7}, "4 rows selected with no image."},
                      RuleCase{SelectionRule::WithImage, {2, 3, 5, 8, 9}, "5 rows selected with image"},
                      RuleCase{SelectionRule::StockNoImagePriced, {4}, "1 rows selected with stock & NO image"},
                      RuleCase{SelectionRule::StockImagePriced, {2, 8}, "2 rows selected with stock & image"}),
    ruleName);

TEST(SelectionTools, CheckAllAndUncheckAllCountOnlyTheShownRowsAndHiddenRowsKeepTheirTicks)
{
    QList<fixture::Cells> rows;
    for (int n = 1; n <= 6; ++n)
        rows.append({{6, n <= 4 ? "shown" : "hidden"}});
    ToolsFixture f(rows);
    // The ticks on rows 5 and 6 are set before the filter hides those rows, so they can show
    // whether a tool reaches hidden rows.
    f.tick({5, 6});
    f.grid().setFilter({{6, {"shown"}}});
    f.grid().applyFilter();
    // Four shown products and the header. The counts below mean nothing if the filter did not
    // work, so the test stops here in that case.
    ASSERT_EQ(f.grid().rowCount(), 5);
    GridTools tools(f.host());

    ASSERT_TRUE(tools.checkAll());
    EXPECT_EQ(f.rowCounter, 4);
    EXPECT_EQ(f.status.text, "4 rows selected.");
    EXPECT_EQ(f.status.maximum, 4);
    EXPECT_EQ(f.tickedRows(), (QList<int>{1, 2, 3, 4}));

    // Unticks rows 1 to 4 and sets the counter back to 0, although two hidden rows still have
    // ticks.
    ASSERT_TRUE(tools.uncheckAll());
    EXPECT_EQ(f.rowCounter, 0);
    EXPECT_EQ(f.status.text, "0 rows selected.");
    EXPECT_EQ(f.status.maximum, 0);
    EXPECT_TRUE(f.tickedRows().isEmpty());

    tools.clearFilters();
    EXPECT_EQ(f.grid().rowCount(), 7);
    EXPECT_EQ(f.table.filterClearText(), "(all)");
    // Rows 5 and 6 come back ticked, so Un-check All did not touch them, and rows 1 to 4 stay
    // unticked.
    EXPECT_EQ(f.tickedRows(), (QList<int>{5, 6}));
}

TEST(SelectionTools, ToolTicksMarkNothingChangedAndDoNotRunTheHandTickReaction)
{
    ToolsFixture f(Rows);
    GridTools tools(f.host());
    ASSERT_TRUE(tools.selectByRule(SelectionRule::ZeroPrice));
    EXPECT_EQ(f.status.writes, 2); // Un-check All's text, then the rule's: nothing from the table itself
    // A tick by hand sets the position to 0, so -1 shows that this reaction did not run.
    EXPECT_EQ(f.status.position, -1);
    // Column 0 holds the change stamp, and it is empty in all nine product rows.
    EXPECT_EQ(f.column(0), QStringList(Rows.size()));
}

TEST(SelectionTools, ATableWithoutProductRowsCountsZero)
{
    ToolsFixture f;
    GridTools tools(f.host());
    // Starts from a value other than 0, so the maximum has to be written even when there is
    // nothing to count.
    f.status.maximum = 50;
    ASSERT_TRUE(tools.checkAll());
    EXPECT_EQ(f.status.text, "0 rows selected.");
    EXPECT_EQ(f.status.maximum, 0);
    ASSERT_TRUE(tools.selectChoice(SelectionRule::NoImage));
    EXPECT_EQ(f.status.text, "0 rows selected."); // no row examined: Un-check All's text stays
}

TEST(SelectionTools, SelectProductSelectionWithoutAChoiceOnlyUnticks)
{
    ToolsFixture f(Rows);
    f.tick({1, 2, 3});
    f.status.maximum = 3;
    GridTools tools(f.host());
    // Without a rule, the call stops after the unticking, so the text and the maximum are those of
    // Un-check All.
    ASSERT_TRUE(tools.selectChoice(std::nullopt));
    EXPECT_TRUE(f.tickedRows().isEmpty());
    EXPECT_EQ(f.status.text, "0 rows selected.");
    EXPECT_EQ(f.status.maximum, 0);
}

TEST(SelectionTools, EveryToolThatChangesTheTableRefusesWhileAJobHasItLocked)
{
    ToolsFixture f(Rows, {});
    // Gives buildHash a column to fill. Without one, the table would stay the same even if the
    // tool ran.
    f.grid().setCell(20, 0, "hash");
    f.tick({2, 4});
    f.locked = true;
    // The counter and the maximum get values that checkAll and uncheckAll would both replace, so a
    // refusal that comes too late is noticed.
    f.rowCounter = 2;
    f.status.maximum = 2;
    GridTools tools(f.host());
    tools::FieldChanger::Change change;
    change.column = "c4";
    change.clear = true;
    fixture::ScriptedRandom random;
    // The calls are stored and run later in the loop, with the locals captured by reference. Each
    // one is reduced to a bool, which for generate means whether it returned a value.
    const QList<std::function<bool()>> attempts = {
        [&] { return tools.checkAll(); },
        [&] { return tools.uncheckAll(); },
        [&] { return tools.selectByRule(SelectionRule::WithImage); },
        [&] { return tools.selectChoice(SelectionRule::NoImage); },
        [&] { return tools.buildHash(); },
        [&] { return tools.changeFields(change); },
        [&] { return tools.renameColumns("c4", "price"); },
        [&] { return tools.addColumn("EAN"); },
        [&] { return tools.generate(7, "x", {}, random).has_value(); },
    };
    // Copies every row, header included, before the first attempt. The lambda is called on the
    // spot, so the copy can be const.
    const QList<QStringList> before = [&] {
        QList<QStringList> rows;
        for (int r = 0; r < f.grid().rowCount(); ++r)
            rows.append(f.grid().rowCells(r));
        return rows;
    }();
    for (int i = 0; i < attempts.size(); ++i) {
        // Cleared before each attempt, so every tool has to write the refusal itself and cannot
        // pass on the text of the one before.
        f.status.text.clear();
        EXPECT_FALSE(attempts[i]()) << "tool " << i;
        EXPECT_EQ(f.status.text, GridTools::JobRunningText) << "tool " << i;
    }
    EXPECT_EQ(f.tickedRows(), (QList<int>{2, 4}));
    EXPECT_EQ(f.rowCounter, 2);
    EXPECT_EQ(f.status.maximum, 2);
    // Checked apart from the cells, because addColumn would change the width of the table.
    EXPECT_EQ(f.grid().colCount(), ToolsFixture::Columns);
    for (int r = 0; r < f.grid().rowCount(); ++r)
        EXPECT_EQ(f.grid().rowCells(r), before[r]) << "row " << r;

    // The same tools object works again as soon as the lock is off, so the lock is asked for at
    // each call and not kept from construction.
    f.locked = false;
    EXPECT_TRUE(tools.checkAll());
    EXPECT_EQ(f.status.text, "9 rows selected.");
}

TEST(HashBuilder, EveryColumnNamedHashOfTheTickedRowsGetsColumns15To17Joined)
{
    // Row 1 joins "red", "XL" and "2" into "redXL2" with nothing between them. Row 2 is not ticked
    // and keeps its text. Row 3 is ticked but empty in columns 15 to 17, so its old hash is
    // replaced by an empty one.
    ToolsFixture f({{{15, "red"}, {16, "XL"}, {17, "2"}, {20, "old"}, {21, "old"}, {22, "old"}},
                    {{15, "blue"}, {16, "S"}, {20, "keep"}},
                    {{20, "old"}}});
    f.grid().setCell(20, 0, "hash");
    // Differs in letter case only, so this column must keep "old", while columns 20 and 22 are
    // both filled.
    f.grid().setCell(21, 0, "Hash");
    f.grid().setCell(22, 0, "hash");
    f.tick({1, 3});
    GridTools tools(f.host());
    ASSERT_TRUE(tools.buildHash());
    EXPECT_EQ(f.column(20), (QStringList{"redXL2", "keep", ""}));
    EXPECT_EQ(f.column(21), (QStringList{"old", "", ""}));
    EXPECT_EQ(f.column(22), (QStringList{"redXL2", "", ""}));
    EXPECT_EQ(f.column(0), QStringList(3)); // no change stamp
    // Building the hash leaves the status line alone, unlike the selection tools.
    EXPECT_EQ(f.status.writes, 0);
}

} // namespace
