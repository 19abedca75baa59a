/*
 * Exercises a table model of text cells that is addressed in two ways: by grid column and row,
 * where the header is row 0, and by Qt model index, which leaves the header out, so model row 0 is
 * grid row 1. The tests build a grid, change it through the program calls or as a user would
 * through the model, and read back cells, row ids and recorded signals. Filtering only hides rows,
 * and sorting also moves the hidden ones, so several tests lift the filter at the end to see the
 * whole table. No state is shared between tests.
 */
#include "platform/StringGrid.h"

#include <QFont>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::StringGrid;

namespace {

// A header row "A".."D" and rows whose column 1 is the row number as text ("r1".."rN") and column 2 a
// value given per row.
std::unique_ptr<StringGrid> makeGrid(const QStringList& values, int columns = 4)
{
    // values[i] ends up in grid row i + 1, beside the text "r" followed by the same number. That
    // text travels with its row, so later checks can tell which original row stands where. With
    // the default four columns, column 3 stays empty.
    auto g = std::make_unique<StringGrid>();
    g->setFixedRows(1);
    g->setColCount(columns);
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << QString(QChar('A' + c));
    // The table is still empty, so this first append becomes grid row 0, the one row counted as
    // fixed.
    g->appendRow(header);
    for (int i = 0; i < values.size(); ++i)
        g->appendRow({QString(), QStringLiteral("r%1").arg(i + 1), values[i]});
    return g;
}

// Lists one column from top to bottom without the fixed rows. It goes through rowCount, so under a
// filter it gives the shown rows only.
QStringList column(const StringGrid& g, int c)
{
    QStringList out;
    for (int r = g.fixedRows(); r < g.rowCount(); ++r)
        out << g.cell(c, r);
    return out;
}

// Counting starts at construction, so a test creates this after any setup whose signals must not
// count. The four arguments of userCellsChanged are left column, top row, right column, bottom
// row.
struct Spies {
    explicit Spies(StringGrid& g)
        : data(&g, &StringGrid::dataChanged)
        , reset(&g, &StringGrid::modelReset)
        , cells(&g, &StringGrid::userCellsChanged)
        , ticks(&g, &StringGrid::userTickChanged)
    {
    }
    QSignalSpy data, reset, cells, ticks;
};

} // namespace

// --- cells and size ------------------------------------------------------------------------------

TEST(StringGridCells, OutOfRangeReadsEmptyAndWritesAreIgnored)
{
    auto g = makeGrid({"x", "y"});
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->colCount(), 4);
    EXPECT_EQ(g->cell(2, 1), "x");
    EXPECT_EQ(g->cell(9, 1), "");
    EXPECT_EQ(g->cell(0, 99), "");
    EXPECT_EQ(g->cell(-1, 1), "");
    // Writing one cell outside the table does not enlarge it, unlike the whole-row writes in the
    // next test.
    g->setCell(9, 1, "lost");
    g->setCell(0, 99, "lost");
    EXPECT_EQ(g->colCount(), 4);
    EXPECT_EQ(g->rowCount(), 3);
    // The row was appended with three cells; the fourth reads as empty, so a row always comes back
    // as wide as the table.
    EXPECT_EQ(g->rowCells(1), QStringList({"", "r1", "x", ""}));
}

TEST(StringGridCells, RowWritesWidenTheTableButNeverLoseCells)
{
    auto g = makeGrid({"x"});
    g->appendRow({"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(g->colCount(), 6);
    g->setRowCells(1, {"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(g->colCount(), 7);
    EXPECT_EQ(g->cell(6, 1), "7");
    // addColumn returns the index of the new column: with seven columns there, the new one is 7
    // and the count becomes 8.
    EXPECT_EQ(g->addColumn(), 7);
    EXPECT_EQ(g->colCount(), 8);
    // Narrowing cuts the cells of all rows for good: a to f shrinks to a, b, and widening again
    // adds empty cells.
    g->setColCount(2);
    EXPECT_EQ(g->rowCells(2), QStringList({"a", "b"}));
    g->setColCount(4);
    EXPECT_EQ(g->cell(2, 2), ""); // dropped cells do not come back
}

TEST(StringGridCells, HeaderRowIsTheModelsHorizontalHeader)
{
    auto g = makeGrid({"x", "y"});
    // The two rowCount overloads count differently: without an argument the header is included and
    // gives 3, with a parent index it is the model's own count and gives 2.
    EXPECT_EQ(g->rowCount(QModelIndex()), 2);
    EXPECT_EQ(g->columnCount(), 4);
    EXPECT_EQ(g->headerData(2, Qt::Horizontal).toString(), "C");
    EXPECT_EQ(g->data(g->index(0, 2)).toString(), "x");
    EXPECT_EQ(g->indexOf(2, 1), g->index(0, 2));
    // A header cell has no model index, so whoever uses indexOf on row 0 gets an invalid one.
    EXPECT_FALSE(g->indexOf(2, 0).isValid());
    EXPECT_EQ(g->gridRow(g->index(1, 0)), 2);
    EXPECT_EQ(g->headerData(0, Qt::Vertical).toString(), "1");

    // Since no index exists for the header, a write to row 0 must be announced as
    // headerDataChanged; dataChanged could not name the cell.
    QSignalSpy header(g.get(), &StringGrid::headerDataChanged);
    g->setCell(1, 0, "Id");
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(g->headerData(1, Qt::Horizontal).toString(), "Id");
    EXPECT_EQ(g->findColumn("Id"), 1);
    EXPECT_EQ(g->findColumn("id"), -1); // exact, case counts
}

TEST(StringGridCells, FindColumnAndColumnsNamed)
{
    auto g = makeGrid({}, 6);
    g->setRowCells(0, {"x", "hash", "y", "hash", "EAN", "hash "});
    EXPECT_EQ(g->findColumn("hash"), 1);
    // The second argument is where the search begins. From 2 the match in column 1 is passed over
    // and 3 is found; from 4 only the name with a trailing blank is left, which is not equal.
    EXPECT_EQ(g->findColumn("hash", 2), 3);
    EXPECT_EQ(g->findColumn("hash", 4), -1);
    EXPECT_EQ(g->columnsNamed("hash"), QList<int>({1, 3}));
    EXPECT_TRUE(g->columnsNamed("nothing").isEmpty());
}

TEST(StringGridCells, LongCellsShowCutButEditWhole)
{
    auto g = makeGrid({QString(5000, QChar(0x00E9))});
    const QModelIndex i = g->indexOf(2, 1);
    // An editor must get the whole text, or closing it would write the shortened text back into
    // the cell.
    EXPECT_EQ(g->data(i, Qt::EditRole).toString().size(), 5000);
    // The limit counts the characters kept; the one extra is the mark that follows the cut.
    EXPECT_EQ(g->data(i, Qt::DisplayRole).toString().size(), StringGrid::DisplayLimit + 1);
    EXPECT_EQ(g->cell(2, 1).size(), 5000);
}

TEST(StringGridCells, HugeColumnNamesShowCutOnOneLine)
{
    auto g = makeGrid({});
    // The header measures what it shows: a name of millions of characters or thousands of lines must
    // show as a bounded single line, and the whole name stays in the cell.
    QString lines;
    for (int i = 0; i < 3000; ++i)
        lines += QStringLiteral("line\r\n");
    g->setRowCells(0, {QString(3'000'000, QChar('a')), lines, QString(3000, QChar(0x4E2D)), "SKU"});
    const QString shown = g->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shown.size(), StringGrid::DisplayLimit + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    const QString breaks = g->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
    // Only the absence of breaks and the upper bound are fixed here, not what a line break is
    // replaced with.
    EXPECT_FALSE(breaks.contains('\n') || breaks.contains('\r'));
    EXPECT_LE(breaks.size(), StringGrid::DisplayLimit + 1);
    // The limit counts QString characters, not bytes: these take three bytes each in UTF-8 and
    // still DisplayLimit of them are shown.
    EXPECT_EQ(g->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString(StringGrid::DisplayLimit, QChar(0x4E2D)) + QChar(0x2026));
    EXPECT_EQ(g->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "SKU");
    EXPECT_EQ(g->cell(0, 0).size(), 3'000'000);
    EXPECT_EQ(g->cell(1, 0), lines);
}

// --- rows and ids --------------------------------------------------------------------------------

TEST(StringGridRows, InsertRemoveClearKeepTheModelInStep)
{
    auto g = makeGrid({"a", "b", "c"});
    QSignalSpy inserted(g.get(), &StringGrid::rowsInserted);
    QSignalSpy removed(g.get(), &StringGrid::rowsRemoved);
    g->insertRow(2);
    ASSERT_EQ(inserted.count(), 1);
    // Argument 0 of rowsInserted is the parent and argument 1 the first new row.
    EXPECT_EQ(inserted[0][1].toInt(), 1); // model row = grid row - 1
    EXPECT_EQ(column(*g, 2), QStringList({"a", "", "b", "c"}));
    g->removeRow(1);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(column(*g, 2), QStringList({"", "b", "c"}));
    // The row named is kept: header and row 1 remain, rows 2 and 3 go.
    g->clearRowsAfter(1);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->rowCount(QModelIndex()), 1);
    g->setRowCount(5);
    EXPECT_EQ(g->rowCount(QModelIndex()), 4);
    EXPECT_FALSE(g->hasCheckBox(4));
    // clear drops the header and the columns as well, so a table used again needs its column count
    // set anew.
    g->clear();
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(g->colCount(), 0);
}

TEST(StringGridRows, IdsAreStableNeverReusedAndFollowTheirRow)
{
    auto g = makeGrid({"c", "a", "b"});
    const auto idA = g->idOf(2);
    const auto idB = g->idOf(3);
    const auto idC = g->idOf(1);
    EXPECT_NE(idA, StringGrid::NoRow);
    EXPECT_EQ(g->idOf(99), StringGrid::NoRow);

    // The values c, a, b become a, b, c, so the rows of idA, idB and idC move from 2, 3, 1 to 1,
    // 2, 3 while their ids stay.
    g->sortByColumn(2);
    EXPECT_EQ(g->rowOf(idA), 1);
    EXPECT_EQ(g->rowOf(idB), 2);
    EXPECT_EQ(g->rowOf(idC), 3);

    g->insertRow(1);
    EXPECT_EQ(g->rowOf(idA), 2);
    const auto idNew = g->idOf(1);
    g->removeRow(1);
    EXPECT_EQ(g->rowOf(idNew), -1);
    EXPECT_FALSE(g->exists(idNew));
    EXPECT_EQ(g->rowOf(idA), 1);

    // A deleted id is never handed out again.
    QSet<StringGrid::RowId> seen{idA, idB, idC, idNew};
    // Each new row is removed at once, so an id freed in one round would come back in a later
    // round if ids were recycled; the set would then already hold it.
    for (int i = 0; i < 50; ++i) {
        const int row = g->appendRow({});
        EXPECT_FALSE(seen.contains(g->idOf(row)));
        seen.insert(g->idOf(row));
        g->removeRow(row);
    }
    g->clear();
    EXPECT_FALSE(g->exists(idA));
}

TEST(StringGridRows, RowsInsertedAtTheTopKeepEveryIdOnItsRow)
{
    // The logs grow at the top: ids must find their rows after top inserts mixed with appends and removals.
    StringGrid g;
    // No fixed rows are set here, so row 0 is an ordinary row and can be inserted before.
    g.setColCount(1);
    QList<StringGrid::RowId> ids;
    // Goes from row to id and back for the whole table, so one wrong shift anywhere in the id
    // lookup shows up with its row.
    auto check = [&](const char* step) {
        for (int row = 0; row < g.rowCount(); ++row)
            EXPECT_EQ(g.rowOf(g.idOf(row)), row) << step << " row " << row;
    };
    for (int n = 0; n < 3; ++n)
        g.appendRow({QString::number(n)});
    for (int n = 0; n < 4; ++n) {
        g.insertRow(0);
        g.appendRow({QStringLiteral("end")});
    }
    check("top inserts and appends");
    // Four top inserts put the three first rows at 4 to 6, so row 5 lies in the middle of them and
    // its removal leaves rows with older ids on both sides.
    const StringGrid::RowId gone = g.idOf(5);
    g.removeRow(5);
    EXPECT_EQ(g.rowOf(gone), -1);
    g.insertRow(0);
    check("after a removal");
    g.clear();
    g.setColCount(1);
    g.insertRow(0);
    g.insertRow(0);
    check("after a clear");
}

TEST(StringGridRows, ByIdCallsReachHiddenRows)
{
    auto g = makeGrid({"keep", "hide"});
    g->addCheckBoxes(1);
    const auto hidden = g->idOf(2);
    g->setFilter({{2, {"keep"}}});
    g->applyFilter();
    // rowOf gives -1 for a hidden row as well as for a deleted one; exists is what tells the two
    // apart.
    EXPECT_EQ(g->rowOf(hidden), -1);
    EXPECT_TRUE(g->exists(hidden));
    EXPECT_EQ(g->cellById(hidden, 2), "hide");

    Spies s(*g);
    g->setCellById(hidden, 3, "written");
    g->setTickedById(hidden, true);
    EXPECT_EQ(s.data.count(), 0); // nothing shown changed
    EXPECT_TRUE(g->tickedById(hidden));
    // tickedCount counts shown rows only, so the tick just set on the hidden row is not in it
    // although tickedById reports it.
    EXPECT_EQ(g->tickedCount(), 0);

    g->removeLastFilter();
    EXPECT_EQ(g->rowOf(hidden), 2);
    EXPECT_EQ(g->cell(3, 2), "written");
    EXPECT_TRUE(g->ticked(2));
}

// --- program writes versus user edits ----------------------------------------------------------

TEST(StringGridSignals, ProgramWritesRepaintOneCellAndFireNoUserSignal)
{
    auto g = makeGrid({"a", "b", "c"});
    g->addCheckBoxes(1);
    // Created after addCheckBoxes, which sends a dataChanged of its own and would spoil the counts
    // below.
    Spies s(*g);

    g->setCell(3, 2, "new");
    ASSERT_EQ(s.data.count(), 1);
    // Top left and bottom right are the same index, so a view repaints this one cell and not the
    // row.
    EXPECT_EQ(s.data[0][0].toModelIndex(), g->indexOf(3, 2));
    EXPECT_EQ(s.data[0][1].toModelIndex(), g->indexOf(3, 2));

    g->setCell(3, 2, "new"); // unchanged: nothing
    EXPECT_EQ(s.data.count(), 1);

    g->setTicked(3, true);
    ASSERT_EQ(s.data.count(), 2);
    // A tick belongs to the row but is drawn in column 0, so that cell is the one announced, with
    // the check state as its only changed role.
    EXPECT_EQ(s.data[1][0].toModelIndex(), g->indexOf(0, 3));
    EXPECT_EQ(s.data[1][2].value<QList<int>>(), QList<int>({Qt::CheckStateRole}));

    g->setCellColour(2, 1, Qt::red);
    g->setCellBold(2, 1, true);
    ASSERT_EQ(s.data.count(), 4);
    EXPECT_EQ(s.data[3][0].toModelIndex(), g->indexOf(2, 1));
    EXPECT_EQ(s.data[3][1].toModelIndex(), g->indexOf(2, 1));

    // A reset would make attached views drop their selection and current cell, so single writes
    // must do without one.
    EXPECT_EQ(s.reset.count(), 0);
    EXPECT_EQ(s.cells.count(), 0);
    EXPECT_EQ(s.ticks.count(), 0);
}

TEST(StringGridSignals, UserEditThroughTheModelFiresUserCellsChanged)
{
    auto g = makeGrid({"a", "b"});
    Spies s(*g);
    const QModelIndex i = g->indexOf(2, 2);
    EXPECT_FALSE(g->setData(i, "x")); // editing is off
    EXPECT_FALSE(g->flags(i) & Qt::ItemIsEditable);

    g->setEditable(true);
    EXPECT_TRUE(g->flags(i) & Qt::ItemIsEditable);
    // Column 0 is closed to editing until a predicate is set. The predicate below replaces that
    // default, so column 0 then becomes editable and column 1 does not.
    EXPECT_FALSE(g->flags(g->indexOf(0, 2)) & Qt::ItemIsEditable); // column 0 by default
    EXPECT_TRUE(g->setData(i, "x"));
    EXPECT_EQ(g->cell(2, 2), "x");
    ASSERT_EQ(s.cells.count(), 1);
    EXPECT_EQ(s.cells[0], QVariantList({2, 2, 2, 2}));
    ASSERT_EQ(s.data.count(), 1);
    EXPECT_EQ(s.data[0][0].toModelIndex(), i);

    // An unchanged text is accepted, hence true, but reported to nobody: the count stays at 1.
    EXPECT_TRUE(g->setData(i, "x")); // closed without change
    EXPECT_EQ(s.cells.count(), 1);

    g->setCellEditablePredicate([](int c, int) { return c != 1; });
    EXPECT_TRUE(g->isCellEditable(0, 2));
    // The predicate is asked on the write itself too, not only when flags are read, so a direct
    // setData cannot get round it.
    EXPECT_FALSE(g->setData(g->indexOf(1, 2), "id"));
    EXPECT_EQ(g->cell(1, 2), "r2");
    EXPECT_EQ(s.reset.count(), 0);
}

TEST(StringGridSignals, UserTickFiresUserTickChangedProgramTickDoesNot)
{
    auto g = makeGrid({"a", "b", "c"});
    Spies s(*g);
    EXPECT_FALSE(g->setData(g->indexOf(0, 2), Qt::Checked, Qt::CheckStateRole)); // no box yet
    g->addCheckBoxes(1);
    EXPECT_TRUE(g->flags(g->indexOf(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(g->flags(g->indexOf(1, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(g->data(g->indexOf(0, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Editing was never switched on in this test: ticking a box does not depend on setEditable.
    EXPECT_TRUE(g->setData(g->indexOf(0, 2), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(s.ticks.count(), 1);
    // The signal carries the grid row, 2, not the model row, 1.
    EXPECT_EQ(s.ticks[0][0].toInt(), 2);
    EXPECT_TRUE(g->ticked(2));
    EXPECT_EQ(g->data(g->indexOf(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);

    g->setTicked(3, true);
    g->setAllTicked(true);
    EXPECT_EQ(s.ticks.count(), 1);
    EXPECT_EQ(g->tickedCount(), 3);
    // The box takes its tick with it, so the count falls from 3 to 2.
    g->removeCheckBox(3);
    EXPECT_FALSE(g->ticked(3));
    EXPECT_EQ(g->tickedCount(), 2);
    EXPECT_EQ(s.cells.count(), 0);
}

TEST(StringGridSignals, PasteIsOneUserChangeOverTheWholeRange)
{
    auto g = makeGrid({"a", "b", "c", "d"}, 5);
    g->setEditable(true);
    g->setCellEditablePredicate([](int c, int) { return c != 0 && c != 1; });
    Spies s(*g);

    // Starts in column 1 (skipped), runs past the last column and the last row.
    const QList<QStringList> block{{"x1", "y1", "z1", "w1", "v1"}, {"x2", "y2"}, {"x3", "y3", "z3"}, {"x4"}, {"x5"}};
    EXPECT_TRUE(g->pasteBlock(1, 2, block));
    ASSERT_EQ(s.cells.count(), 1);
    // The reported range is the pasted block cut to the table, columns 1 to 4 and rows 2 to 4. It
    // includes column 1 although nothing was written there.
    EXPECT_EQ(s.cells[0], QVariantList({1, 2, 4, 4}));
    ASSERT_EQ(s.data.count(), 1);
    EXPECT_EQ(s.data[0][0].toModelIndex(), g->indexOf(1, 2));
    EXPECT_EQ(s.data[0][1].toModelIndex(), g->indexOf(4, 4));
    // A skipped cell is dropped, not moved along: x1 belongs to the closed column 1, y1 still
    // lands in column 2, and v1 would need column 5, which does not exist.
    EXPECT_EQ(g->rowCells(2), QStringList({"", "r2", "y1", "z1", "w1"}));
    // A short block row changes only the cells it has; the rest of the grid row keeps its content.
    EXPECT_EQ(g->rowCells(3), QStringList({"", "r3", "y2", "", ""}));
    EXPECT_EQ(g->rowCells(4), QStringList({"", "r4", "y3", "z3", ""}));
    // x4 and x5 would need rows 5 and 6; a paste adds no rows, so they are lost.
    EXPECT_EQ(g->rowCount(), 5);

    // Only uneditable cells: nothing pasted, nothing reported.
    EXPECT_FALSE(g->pasteBlock(1, 1, {{"only the id"}}));
    g->setEditable(false);
    EXPECT_FALSE(g->pasteBlock(2, 1, {{"off"}}));
    EXPECT_EQ(s.cells.count(), 1);
    EXPECT_EQ(g->cell(2, 1), "a");
}

TEST(StringGridSignals, UserInsertRowGivesABoxWhenTheTableHasBoxes)
{
    auto g = makeGrid({"a", "b"});
    Spies s(*g);
    // A refused insert returns -1 and otherwise the result is the grid row of the new row.
    EXPECT_EQ(g->userInsertRow(2), -1); // editing off
    g->setEditable(true);
    g->addCheckBoxes(1);
    EXPECT_EQ(g->userInsertRow(2), 2);
    EXPECT_TRUE(g->hasCheckBox(2));
    EXPECT_FALSE(g->ticked(2));
    ASSERT_EQ(s.cells.count(), 1);
    // A new row is reported over its full width: columns 0 to 3 of row 2.
    EXPECT_EQ(s.cells[0], QVariantList({0, 2, 3, 2}));
}

// --- filters -------------------------------------------------------------------------------------

TEST(StringGridFilter, HidesRowsShowsOnlyMatchesAndRestoresTableOrder)
{
    auto g = makeGrid({"red", "blue", "red", "green", "red"});
    g->addCheckBoxes(1);
    g->setTicked(2, true); // blue, will be hidden
    g->setTicked(3, true); // red
    g->setCellColour(2, 2, Qt::yellow);
    Spies s(*g);

    // A row must have one of the listed values in every listed column. Row r2 fails on both, the
    // other four pass both.
    g->setFilter({{2, {"red", "green"}}, {1, {"r1", "r3", "r4", "r5"}}});
    g->applyFilter();
    EXPECT_TRUE(g->filterActive());
    EXPECT_EQ(s.reset.count(), 1);
    EXPECT_EQ(column(*g, 1), QStringList({"r1", "r3", "r4", "r5"}));
    EXPECT_EQ(g->rowCount(QModelIndex()), 4);
    EXPECT_EQ(g->cell(2, 0), "C"); // the header row is never filtered
    // Two rows are ticked, but r2 is hidden, so only r3 counts until the filter is lifted.
    EXPECT_EQ(g->tickedCount(), 1);
    EXPECT_EQ(g->filter().size(), 2);

    g->removeLastFilter();
    EXPECT_FALSE(g->filterActive());
    // One call drops the conditions of both columns together.
    EXPECT_TRUE(g->filter().isEmpty());
    EXPECT_EQ(column(*g, 1), QStringList({"r1", "r2", "r3", "r4", "r5"}));
    EXPECT_TRUE(g->ticked(2));
    EXPECT_EQ(g->cellColour(2, 2), QColor(Qt::yellow));
    EXPECT_EQ(g->tickedCount(), 2);
}

TEST(StringGridFilter, ComparisonIsExact)
{
    auto g = makeGrid({"R17", "17", "", "XL", "R17", "r17", "17 "});
    g->setFilter({{2, {"17"}}});
    g->applyFilter();
    EXPECT_EQ(column(*g, 1), QStringList({"r2"}));
    g->setFilter({{2, {""}}});
    g->applyFilter();
    // r3 was hidden by the previous filter, so a new filter is matched against the whole table,
    // not against the rows still shown. An empty text is a value like any other.
    EXPECT_EQ(column(*g, 1), QStringList({"r3"}));
    // The values come from hidden rows too, in the order first met and each once: the second R17
    // in r5 adds nothing. Passing true leaves the empty text out.
    EXPECT_EQ(g->distinctValues(2), QStringList({"R17", "17", "", "XL", "r17", "17 "}));
    EXPECT_EQ(g->distinctValues(2, true), QStringList({"R17", "17", "XL", "r17", "17 "}));
}

TEST(StringGridFilter, ShownRowsAreTheRowsForEveryCall)
{
    auto g = makeGrid({"a", "b", "a", "b"});
    g->setFilter({{2, {"b"}}});
    g->applyFilter();
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->cell(1, 2), "r4");
    // With r1 and r3 hidden, grid row 1 is r2, so row numbers must be taken afresh after a filter;
    // only ids stay put.
    g->setCell(3, 1, "on r2");
    g->insertRow(2); // before r4 in the table, so after the hidden r3
    g->appendRow({"", "new"});
    // The two new rows are shown although their column 2 is empty and does not match b: rows added
    // after applyFilter are not tested against it.
    EXPECT_EQ(column(*g, 1), QStringList({"r2", "", "r4", "new"}));
    g->removeRow(3); // r4
    EXPECT_EQ(column(*g, 1), QStringList({"r2", "", "new"}));
    g->removeLastFilter();
    EXPECT_EQ(column(*g, 1), QStringList({"r1", "r2", "r3", "", "new"}));
    EXPECT_EQ(g->cell(3, 2), "on r2");
}

// --- sorting -------------------------------------------------------------------------------------

TEST(StringGridSort, StableAndMovesWholeRows)
{
    auto g = makeGrid({"b", "a", "b", "a", "c"});
    g->addCheckBoxes(1);
    // The marks are spread over different rows, so each check below shows that its own kind of
    // mark moved with the row and not just the text.
    g->setTicked(3, true); // r3 "b"
    g->setCellColour(3, 4, Qt::green); // r4 "a"
    g->setRowColour(5, Qt::blue); // r5 "c"
    g->setCellBold(2, 2, true); // r2 "a"
    g->removeCheckBox(1); // r1 "b"
    const auto id3 = g->idOf(3);

    g->sortByColumn(2, Qt::AscendingOrder);
    // The two a rows come first in their old order, r2 and r4, then the b rows r1 and r3, then r5.
    EXPECT_EQ(column(*g, 1), QStringList({"r2", "r4", "r1", "r3", "r5"}));
    EXPECT_EQ(g->cell(2, 0), "C");
    EXPECT_TRUE(g->cellBold(2, 1));
    EXPECT_EQ(g->cellColour(3, 2), QColor(Qt::green));
    EXPECT_FALSE(g->hasCheckBox(3));
    EXPECT_TRUE(g->ticked(4));
    EXPECT_EQ(g->rowOf(id3), 4);
    EXPECT_EQ(g->cellColour(0, 5), QColor(Qt::blue));

    // Descending is therefore not the ascending list read backwards: r1 stays before r3 and r2
    // before r4.
    g->sortByColumn(2, Qt::DescendingOrder); // equal keys keep their order
    EXPECT_EQ(column(*g, 1), QStringList({"r5", "r1", "r3", "r2", "r4"}));
}

TEST(StringGridSort, SortWhileFilteredSortsEveryRow)
{
    auto g = makeGrid({"3", "1", "2", "0"});
    g->setCell(3, 2, "hide");
    g->setFilter({{3, {""}}});
    g->applyFilter();
    g->sortByColumn(2);
    EXPECT_EQ(column(*g, 2), QStringList({"0", "2", "3"}));
    // The hidden r2, holding 1, turns up between 0 and 2, so lifting a filter calls for no second
    // sort.
    g->removeLastFilter();
    EXPECT_EQ(column(*g, 2), QStringList({"0", "1", "2", "3"}));
}

TEST(StringGridSort, CurrentCellOfAViewFollowsItsRow)
{
    auto g = makeGrid({"b", "a", "c"});
    // A persistent index stands in for the current cell of a view: the sort has to move such
    // indexes along, or the cursor would end on another row.
    QPersistentModelIndex current = g->indexOf(3, 1); // r1 "b"
    g->sortByColumn(2);
    EXPECT_EQ(g->gridRow(current), 2);
    EXPECT_EQ(current.column(), 3);
}

// less is the expected answer for a before b. False covers both equal and greater, which is why
// the equal prices are listed in both directions.
struct LessCase {
    const char* a;
    const char* b;
    bool less;
};

class StringGridLessThan : public ::testing::TestWithParam<LessCase> { };

TEST_P(StringGridLessThan, Order)
{
    const LessCase& c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(StringGrid::lessThan(a, b), c.less) << c.a << " < " << c.b;
    // When a comes first, b must not come first as well; a false case says nothing about the
    // reverse, since both may be false.
    if (c.less) {
        EXPECT_FALSE(StringGrid::lessThan(b, a)) << c.b << " < " << c.a;
    }
}

// The cases cover three ranks: empty, then numbers by value, then texts. Texts compare with case
// folded, and only a tie goes to the bytes: abC and aBc fold alike, then at the second character B
// is byte 0x42 and b is 0x62, so aBc comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringGridLessThan,
    ::testing::Values(LessCase{"9", "10", true}, // numbers as numbers
                      LessCase{"-5", "3", true}, // negative stock
                      LessCase{"2,5", "10", true}, // decimal comma
                      LessCase{"2.5", "2,75", true}, // point and comma mix
                      LessCase{"12,99", "12.99", false}, // the same price
                      LessCase{"12.99", "12,99", false}, //
                      LessCase{" 7 ", "8", true}, // blanks around
                      LessCase{"+3", "-4", false}, //
                      LessCase{"1.234,5", "2", false}, // thousands mark: text
                      LessCase{"1e5", "2", false}, // no exponent: text
                      LessCase{"", "0", true}, // empty first
                      LessCase{"", "", false}, //
                      LessCase{"999", "a", true}, // numbers before texts
                      LessCase{"10", "9a", true}, //
                      LessCase{"2", "1a", true}, // (keeps the order total)
                      LessCase{"apple", "Banana", true}, // case ignored
                      LessCase{"B", "b", true}, // then code points
                      LessCase{"Éclair", "éclair", true}, //
                      LessCase{"éa", "Éb", true}, // non-ASCII, case ignored
                      LessCase{"abc", "abcd", true}, //
                      LessCase{"R17", "R2", true}, // text, not number
                      LessCase{"z", "ä", true}, // code points beyond ASCII
                      LessCase{".5", "1", true}, //
                      LessCase{"-", "0", false}, // a lone sign is text
                      LessCase{"1.2.3", "2", false}, // two separators: text
                      LessCase{"Abc", "abc", true}, // short texts: by case
                      LessCase{"abC", "aBc", false}, //
                      LessCase{"abc", "ABD", true}, //
                      LessCase{"<p>same sixteen bytesQ", "<p>same sixteen bytesq", true},
                      LessCase{"<p>same sixteen b", "<p>same sixteen a", false},
                      LessCase{"<p>same sixteen bytes", "<p>SAME SIXTEEN BYTES!", true},
                      LessCase{"<p>crème brûlée", "<p>creme", false}, // è after e
                      LessCase{"<p>CRÈME", "<p>crème", true},
                      // Past the first 32 bytes, and non-ASCII inside them.
                      LessCase{"<p>thirty-two bytes of the same.Z", "<p>thirty-two bytes of the same.a", false},
                      LessCase{"<p>thirty-two bytes of the same.a", "<p>thirty-two bytes of the same.Z", true},
                      LessCase{"<p>twenty-six bytes alike Q", "<p>twenty-six bytes alike q", true},
                      LessCase{"<p>twenty-six bytes alike é", "<p>twenty-six bytes alike f", false},
                      LessCase{"<p>twenty-six bytes alike É", "<p>twenty-six bytes alike é", true}));

// The short ways through the comparison (folded prefixes, capitals masks) must give what the plain
// definition gives: texts compared after case folding, then by their bytes.
TEST(StringGridSort, ShortWaysAgreeWithThePlainOrder)
{
    // Two-, three- and four-byte characters, one that folds to ASCII (the Kelvin sign) and texts that end
    // before, at and after the folded prefix.
    const QStringList alphabet{"a",
                               "A",
                               "b",
                               "B",
                               "z",
                               "Z",
                               " ",
                               "é",
                               "<",
                               "p",
                               ">",
                               "É",
                               QStringLiteral("\u212A"),
                               QStringLiteral("\u03A9"),
                               QStringLiteral("\u03C9"),
                               QStringLiteral("\U0001D538"),
                               "k"};
    // The fixed seed gives the same texts on each run, so a failing pair can be reproduced.
    QRandomGenerator rng(12345);
    auto text = [&] {
        QString s = QStringLiteral("<p>same start for many, and then some more of the same start, ");
        // The random cut leaves none, part or all of a common beginning, so two texts can part
        // early, late or not at all before the random tail.
        s.truncate(static_cast<int>(rng.bounded(66)));
        const int n = static_cast<int>(rng.bounded(30));
        for (int i = 0; i < n; ++i)
            s += alphabet[static_cast<int>(rng.bounded(alphabet.size()))];
        return s;
    };
    // Has no rule for numbers and needs none: neither the common beginning nor the alphabet holds
    // a digit, so no generated text reads as a number.
    auto plainLess = [](const QString& a, const QString& b) {
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() && !b.isEmpty();
        // This compares UTF-16 units, which matches code point order here because the alphabet has
        // no character between the surrogates and U+FFFF.
        const int c = a.toCaseFolded().compare(b.toCaseFolded());
        // The bytes decide only between texts that fold alike: k and the Kelvin sign tie, then
        // 0x6B sorts before 0xE2.
        return c != 0 ? c < 0 : a.toUtf8() < b.toUtf8();
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = text();
        // One round in four derives b from a, as capitals or with one letter added. Independent
        // texts would seldom tie after folding or be the beginning of one another.
        const QString b = rng.bounded(4) ? text() : (rng.bounded(2) ? a.toUpper() : a + "x");
        ASSERT_EQ(StringGrid::lessThan(a, b), plainLess(a, b)) << a.toStdString() << " | " << b.toStdString();
    }
}

TEST(StringGridSort, OrderIsTotalOverMixedCells)
{
    const QStringList cells{"2",
                            "10",
                            "1a",
                            "",
                            "B",
                            "b",
                            "a",
                            "-1",
                            "1,5",
                            "1.5",
                            "éa",
                            "Éb",
                            "R17",
                            "17",
                            "Abc",
                            "aBC",
                            "abcdefghijklmnopQ",
                            "abcdefghijklmnopq",
                            "ABCDEFGHIJKLMNOPq",
                            "abcdefghijklmnopé",
                            "abcdefghijklmno",
                            "ABCDEFGHIJKLMNOP",
                            "é",
                            "É",
                            "z",
                            "abcdefghijklmnopqrstuvwxyz012345Q",
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345q",
                            "abcdefghijklmnopqrstuvwxyz012345",
                            "abcdefghijklmnopqrstuvwxyzé",
                            "abcdefghijklmnopqrstuvwxyzE"};
    for (const QString& a : cells)
        for (const QString& b : cells)
            for (const QString& c : cells)
                if (StringGrid::lessThan(a, b) && StringGrid::lessThan(b, c)) {
                    // Sorting needs this. If numbers were compared with texts as text, 2 would
                    // come before 10 by value, 10 before 1a and 1a before 2 by characters: a
                    // circle with no first element.
                    EXPECT_TRUE(StringGrid::lessThan(a, c)) << a.toStdString() << b.toStdString() << c.toStdString();
                }
}

// --- styles --------------------------------------------------------------------------------------

TEST(StringGridStyle, LaterColourWinsAndNewRowsAreNotShadedByEarlierColumnColours)
{
    auto g = makeGrid({"a", "b"});
    const QColor lavender(230, 230, 250);
    // Colours the data rows present at this moment; a row appended later starts without the
    // colour, as checked further down.
    g->setColumnColour(2, lavender);
    EXPECT_EQ(g->cellColour(2, 1), lavender);
    EXPECT_FALSE(g->cellColour(2, 0).isValid()); // fixed rows excluded
    EXPECT_EQ(g->data(g->indexOf(2, 1), Qt::BackgroundRole).value<QColor>(), lavender);

    g->setRowColour(1, Qt::white);
    EXPECT_EQ(g->cellColour(2, 1), QColor(Qt::white));
    g->setColumnColour(2, lavender);
    EXPECT_EQ(g->cellColour(2, 1), lavender);
    EXPECT_EQ(g->cellColour(3, 1), QColor(Qt::white));
    // An invalid colour clears the cell altogether; the white of the row set earlier does not come
    // back from underneath.
    g->setCellColour(2, 1, QColor());
    EXPECT_FALSE(g->cellColour(2, 1).isValid());
    EXPECT_FALSE(g->data(g->indexOf(2, 1), Qt::BackgroundRole).isValid());

    const int row = g->appendRow({"", "new"});
    EXPECT_FALSE(g->cellColour(2, row).isValid());

    g->setCellColour(1, 0, lavender); // the header row is coloured cell by cell
    EXPECT_EQ(g->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), lavender);

    g->setCellBold(3, 2, true);
    EXPECT_TRUE(g->data(g->indexOf(3, 2), Qt::FontRole).value<QFont>().bold());
    g->setCellBold(3, 2, false);
    // Without bold there is no font value at all, which leaves the view to use its own font.
    EXPECT_FALSE(g->data(g->indexOf(3, 2), Qt::FontRole).isValid());
}

// --- size at scale -------------------------------------------------------------------------------

TEST(StringGridScale, HundredThousandRowsBuildSortAndFilter)
{
    StringGrid g;
    g.setFixedRows(1);
    g.setColCount(48);
    g.setRowCount(100001);
    for (int r = 1; r < g.rowCount(); ++r) {
        // 7919 shares no factor with 100000, so the 100,000 data rows get different numbers in
        // mixed order. The largest product, 791,900,000, still fits an int.
        g.setCell(2, r, QStringLiteral("SKU%1").arg((r * 7919) % 100000));
        // Row 612 gets 112,12. The texts repeat every 500 rows, so the sort meets 500 different
        // keys with 200 equal rows each.
        g.setCell(4, r, QStringLiteral("%1,%2").arg(r % 500).arg(r % 100));
        g.setCell(13, r, QStringLiteral("v%1").arg(r % 10));
    }
    QSignalSpy repaints(&g, &StringGrid::dataChanged);
    g.addCheckBoxes(1);
    g.setColumnColour(13, Qt::cyan);
    EXPECT_EQ(repaints.count(), 2); // one each, not one per row
    const auto id = g.idOf(500);
    g.setTicked(500, true);
    g.sortByColumn(4);
    EXPECT_TRUE(g.ticked(g.rowOf(id)));
    // Compares a sample of neighbours. Equal keys are common here, so the check is that a row is
    // not less than the one above, not that it is greater.
    for (int r = 2; r < g.rowCount(); r += 997) {
        EXPECT_FALSE(StringGrid::lessThan(g.cell(4, r), g.cell(4, r - 1)));
    }
    g.setFilter({{13, {"v3", "v7"}}});
    g.applyFilter();
    // Each of the ten values in column 13 is held by 10,000 rows, so two of them leave 20,000 rows
    // plus the header.
    EXPECT_EQ(g.rowCount(), 20001);
    EXPECT_EQ(g.distinctValues(13).size(), 10);
    g.removeLastFilter();
    EXPECT_EQ(g.rowCount(), 100001);
}
