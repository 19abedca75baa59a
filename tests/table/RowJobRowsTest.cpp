// Which product rows each kind of job takes, and the end-of-job summary text.
#include "table/ProductColumn.h"
#include "table/RowJob.h"

#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

namespace {

// Checks which rows a job takes under each of the four row choices, and the wording of the
// summary. Each case gives a tick, an id and a stamp, followed by the four expected answers in the
// order without id, with id, ticked and recent. The cases are first written into one grid, one row
// per case below the header, and then every row is asked about under every choice with the same
// fixed time. The name of a case appears in the message when it fails.
struct RowCase {
    const char* name;
    bool ticked;
    QString id;
    QString stamp;
    bool withoutId, withId, ticked_, recent;
};

// An id counts as present unless it is the empty string, so a single blank is an id. Recently
// changed ignores the tick but needs an id and a readable stamp less than 300 seconds from now, in
// either direction.
TEST(ProductJobRows, TakesRowsByTickIdAndStamp)
{
    const platform::StampFormat stamps(QStringLiteral("d-M-yyyy"), QStringLiteral("HH:mm:ss"));
    // A fixed time keeps the limits exact. Counting back 299 seconds gives 14:00:10, which is
    // still recent, while 300 seconds gives 14:00:09, which is not.
    const QDateTime now(QDate(2024, 3, 3), QTime(14, 5, 9));
    auto at = [&](int seconds) { return stamps.toText(now.addSecs(seconds)); };
    const QList<RowCase> cases = {
        {"ticked, no id", true, "", at(0), true, false, true, false},
        {"ticked, id", true, "12", at(0), false, true, true, true},
        {"ticked, blank id", true, " ", at(0), false, true, true, true},
        {"not ticked, id, recent", false, "12", at(-10), false, false, false, true},
        {"299 s ago", false, "12", at(-299), false, false, false, true},
        {"300 s ago", false, "12", at(-300), false, false, false, false},
        {"299 s ahead", false, "12", at(299), false, false, false, true},
        {"300 s ahead", false, "12", at(300), false, false, false, false},
        {"empty stamp", false, "12", "", false, false, false, false},
        {"unreadable stamp", false, "12", "gisteren", false, false, false, false},
        {"recent, no id", false, "", at(-1), false, false, false, false},
    };
    platform::StringGrid grid;
    // Three columns are enough, because the cases fill only the stamp and the id.
    grid.setColCount(3);
    grid.setRowCount(static_cast<int>(cases.size()) + 1);
    grid.setFixedRows(1);
    grid.addCheckBoxes(1);
    for (int i = 0; i < cases.size(); ++i) {
        // Row 0 is the fixed header row, so case i sits in row i + 1. The checking loop uses the
        // same shift.
        const int row = i + 1;
        grid.setCell(Column::Stamp, row, cases[i].stamp);
        grid.setCell(Column::Id, row, cases[i].id);
        grid.setTicked(row, cases[i].ticked);
    }
    for (int i = 0; i < cases.size(); ++i) {
        const RowCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const int row = i + 1;
        EXPECT_EQ(table::takesRow(table::RowChoice::TickedWithoutId, grid, row, stamps, now), c.withoutId);
        EXPECT_EQ(table::takesRow(table::RowChoice::TickedWithId, grid, row, stamps, now), c.withId);
        EXPECT_EQ(table::takesRow(table::RowChoice::Ticked, grid, row, stamps, now), c.ticked_);
        EXPECT_EQ(table::takesRow(table::RowChoice::RecentlyChanged, grid, row, stamps, now), c.recent);
    }
}

TEST(ProductJobRows, SummarySaysHowManySucceededAndFailed)
{
    // The first number is the successes and the second the failures. Only a success count of
    // exactly 1 gives "product"; 0 takes the plural.
    EXPECT_EQ(table::summaryText("Updated", {997, 3}), "Updated 997 products, 3 failed.");
    EXPECT_EQ(table::summaryText("Inserted", {1, 0}), "Inserted 1 product, 0 failed.");
    EXPECT_EQ(table::summaryText("Deleted", {0, 2}), "Deleted 0 products, 2 failed.");
}

} // namespace
