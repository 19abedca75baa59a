/*
 * Drives a GridView over a StringGrid with simulated mouse and key input, then reads the result
 * from the grid's cells and signals and from the view's cursor. Cells are addressed as column,
 * then row, and grid rows count the header as row 0, while the item model's rows start below it:
 * grid row 2 is model row 1. Cursor calls such as setCurrentCell() and currentRow() use grid rows;
 * inherited calls such as rowHeight() and isRowSelected() use model rows. The last test paints the
 * same view twice, with its own delegate and with the style's drawing, and compares the pixels.
 */
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

using platform::GridView;
using platform::StringGrid;

namespace {

// A shown view over a product-like grid: header row, boxes in column 0, column 1 never current.
class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setFixedRows(1);
        grid.setColCount(5);
        grid.appendRow({"stamp", "id", "sku", "category", "title"});
        // The sku runs against the row number, S6 in row 1 down to S1 in row 6, so sorting by it
        // visibly turns the rows round. The category is red in odd rows and blue in even ones,
        // which leaves three rows for a filter on either.
        for (int i = 1; i <= 6; ++i)
            grid.appendRow({QString(), QString::number(100 + i), QStringLiteral("S%1").arg(7 - i),
                            i % 2 ? "red" : "blue", QStringLiteral("t%1").arg(i)});
        grid.addCheckBoxes(1);
        grid.setEditable(true);
        // Being editable and being allowed to become current are separate rules: column 0 can be
        // current but not edited, column 1 neither.
        grid.setCellEditablePredicate([](int c, int) { return c >= 2; });
        view.setObjectName("AdvStringGrid1");
        view.setGrid(&grid);
        view.setMayBecomeCurrent([](int c, int) { return c != 1; });
        view.resize(800, 400);
        view.show();
        // Clicks and grabs depend on the geometry of a shown window, so the tests start only once
        // it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Takes a grid row and returns viewport coordinates, so clicks made with it must go to
    // view.viewport().
    QPoint centre(int column, int row) { return view.visualRect(grid.indexOf(column, row)).center(); }

    // Declared before the view, which keeps a pointer to it: members are destroyed in reverse
    // order, so the grid outlives the view.
    StringGrid grid;
    GridView view;
};

} // namespace

TEST_F(GridViewTest, RowsHaveOneFixedHeightAndTheHeaderIsRowZero)
{
    EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(view.rowHeight(0), view.fixedRowHeight());
    EXPECT_EQ(view.rowHeight(5), view.fixedRowHeight());
    EXPECT_EQ(view.model()->headerData(2, Qt::Horizontal).toString(), "sku");
    // Three widths for five columns: columns 0 to 2 take them in order, and the rest get the
    // second argument, 64.
    view.setColumnWidths({130, 130, 81}, 64);
    EXPECT_EQ(view.columnWidth(1), 130);
    EXPECT_EQ(view.columnWidth(4), 64);
}

TEST_F(GridViewTest, ClickOnTheBoxTicksThroughTheModel)
{
    // Listens to the grid, not the view, so the count shows that the click reached the data. The
    // signal's first argument is the grid row.
    QSignalSpy ticks(&grid, &StringGrid::userTickChanged);
    const QRect box = view.checkBoxRect(3);
    ASSERT_TRUE(box.isValid());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks[0][0].toInt(), 3);
    EXPECT_TRUE(grid.ticked(3));
    // A second click on the same spot takes the tick away and is reported as a change of its own.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(grid.ticked(3));
    EXPECT_EQ(ticks.count(), 2);
}

TEST_F(GridViewTest, ColumnThatMayNotBecomeCurrentIsSkipped)
{
    ASSERT_TRUE(view.setCurrentCell(0, 2));
    // A refused cell returns false and leaves the cursor where it was, at column 0; the key
    // presses below start from there.
    EXPECT_FALSE(view.setCurrentCell(1, 2));
    view.setFocus();
    // The step right from column 0 passes over column 1 and lands on 2, and the step left comes
    // back the same way.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.currentColumn(), 2);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(view.currentColumn(), 0);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentRow(), 3);

    // A click on the barred column changes nothing at all: the row stays 3 too, although the click
    // was in row 4.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1, 4));
    EXPECT_EQ(view.currentColumn(), 0);
    EXPECT_EQ(view.currentRow(), 3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(3, 4));
    EXPECT_EQ(view.currentColumn(), 3);
    EXPECT_EQ(view.currentRow(), 4);
}

TEST_F(GridViewTest, CtrlVPastesTheClipboardBlockAsOneUserChange)
{
    QSignalSpy cells(&grid, &StringGrid::userCellsChanged);
    // The line break at the end closes the second row and does not start a third: the reported
    // block is 2 by 2, from cell 2,2 to cell 3,3.
    QApplication::clipboard()->setText("A\tB\nC\tD\n");
    ASSERT_TRUE(view.setCurrentCell(2, 2));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    // Four cells change but one signal comes, so a listener handles the paste as a single edit.
    ASSERT_EQ(cells.count(), 1);
    EXPECT_EQ(cells[0], QVariantList({2, 2, 3, 3}));
    EXPECT_EQ(grid.cell(2, 2), "A");
    EXPECT_EQ(grid.cell(3, 3), "D");

    view.setRowSelect(true); // no paste in row-select mode
    QApplication::clipboard()->setText("X");
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cells.count(), 1);
}

TEST_F(GridViewTest, CtrlCCopiesTheSelectedBlock)
{
    ASSERT_TRUE(view.setCurrentCell(2, 1));
    // Replaces the one-cell selection that setCurrentCell() made with a block two columns wide and
    // two rows high.
    view.selectionModel()->select(QItemSelection(grid.indexOf(2, 1), grid.indexOf(3, 2)),
                                  QItemSelectionModel::ClearAndSelect);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // A tab stands between cells and a line break after each row, the last included. This is the
    // same form the paste test reads.
    EXPECT_EQ(QApplication::clipboard()->text(), "S6\tred\nS5\tblue\n");
}

TEST_F(GridViewTest, EditorKindsAndTheirCommits)
{
    QSignalSpy cells(&grid, &StringGrid::userCellsChanged);
    // Gives each column another editor: memo for 4, closed list for 3, a plain line for the rest.
    view.setEditorKindProvider([](int c, int) {
        return c == 4 ? GridView::EditorKind::Memo : (c == 3 ? GridView::EditorKind::List : GridView::EditorKind::Line);
    });
    int opened = 0;
    view.setListItemsProvider([&](int c, int) {
        // Counts the calls, so that the test can tell that opening the line editor asked for no
        // list and opening the list asked for it once.
        ++opened;
        QStringList items = grid.distinctValues(c, true);
        items << QString();
        return items;
    });

    // Line editor.
    view.setCurrentCell(2, 1);
    view.edit(grid.indexOf(2, 1));
    auto* line = view.findChild<QLineEdit*>("GridLineEditor");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "S6");

    // Closed list, items computed when it opens.
    grid.setCell(3, 6, "green");
    view.setCurrentCell(3, 2);
    view.edit(grid.indexOf(3, 2));
    auto* list = view.findChild<QComboBox*>("GridListEditor");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(list->isEditable());
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, QStringList({"red", "blue", "green", ""}));
    EXPECT_EQ(list->currentText(), "blue");
    list->setCurrentIndex(2);
    // setCurrentIndex() alone does not emit activated(), which Qt sends only for a user's choice;
    // the test emits it by hand to trigger the commit.
    emit list->activated(2);
    EXPECT_EQ(grid.cell(3, 2), "green");
    // Only the choice from the list counts as a user change. The setCell() call above and the line
    // editor opened without typing sent no signal.
    ASSERT_EQ(cells.count(), 1);

    // Memo: CR LF shows as line breaks and goes back as CR LF.
    grid.setCell(4, 3, "one\r\ntwo");
    view.setCurrentCell(4, 3);
    view.edit(grid.indexOf(4, 3));
    auto* memo = view.findChild<QPlainTextEdit*>("GridMemoEditor");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "one\ntwo");
    // The memo opens larger than its cell, over more than two row heights, so that several lines
    // can be seen.
    EXPECT_GT(memo->height(), view.fixedRowHeight() * 2);
    memo->setPlainText("one\ntwo\nthree");
    view.setCurrentCell(2, 5); // leaving the cell commits
    EXPECT_EQ(grid.cell(4, 3), "one\r\ntwo\r\nthree");
    // One signal for the list and one for the memo; filling the memo's cell through setCell()
    // again added none.
    EXPECT_EQ(cells.count(), 2);
}

TEST_F(GridViewTest, RowSelectSelectsRowsAndAllowsNoEditing)
{
    view.setRowSelect(true);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Column 2 is editable and a double click would normally be a way into it, so a missing editor
    // here is due to row selection alone.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(view.findChild<QLineEdit*>("GridLineEditor"), nullptr);
    // Grid row 2 is model row 1, because the header row is not one of the model's rows.
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, {}));
    view.setRowSelect(false);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_NE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(GridViewTest, HeaderClickSortsOnlyWhenSwitchedOn)
{
    QHeaderView* header = view.horizontalHeader();
    // A point 5 pixels inside the left edge of the sku section, in coordinates of the header's
    // viewport, where the clicks go.
    const QPoint sku(header->sectionViewportPosition(2) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sku);
    // Still the first row as filled: without the switch a click on the header leaves the order
    // alone.
    EXPECT_EQ(grid.cell(2, 1), "S6");

    view.setHeaderSorting(true);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sku);
    // The first click sorts upwards, so S1 comes to the top, and the next one turns the order
    // round. Row 0 holds the header texts and takes no part in the sorting.
    EXPECT_EQ(grid.cell(2, 1), "S1");
    EXPECT_EQ(grid.cell(0, 0), "stamp");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sku);
    EXPECT_EQ(grid.cell(2, 1), "S6");
}

TEST_F(GridViewTest, CursorStaysWhereItStoodOverAReset)
{
    ASSERT_TRUE(view.setCurrentCell(3, 5));
    grid.setFilter({{3, {"red"}}});
    // Rows 1, 3 and 5 are red, so the grid shrinks to rows 1 to 3. The cursor stood on row 5,
    // which no longer exists, and ends on the last row left, in the same column.
    grid.applyFilter(); // 3 rows left
    EXPECT_EQ(view.currentRow(), 3);
    EXPECT_EQ(view.currentColumn(), 3);
    grid.removeLastFilter();
    // Taking the filter away does not send the cursor back to row 5; it keeps the row number it
    // has now.
    EXPECT_EQ(view.currentRow(), 3);
}

TEST_F(GridViewTest, RowKeysInsertAndDeleteWhenSwitchedOn)
{
    QSignalSpy cells(&grid, &StringGrid::userCellsChanged);
    int currentAtSignal = -1;
    // Records the cursor's row at the moment of the signal, which a check after the key press
    // could not tell apart from a later move.
    QObject::connect(&grid, &StringGrid::userCellsChanged, &view, [&] { currentAtSignal = view.currentRow(); });
    ASSERT_TRUE(view.setCurrentCell(2, 2));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Insert);
    // Header plus six rows: the Insert key did nothing while the row keys were off.
    EXPECT_EQ(grid.rowCount(), 7);
    view.setRowKeys(true);
    QTest::keyClick(&view, Qt::Key_Insert);
    ASSERT_EQ(grid.rowCount(), 8);
    // The new row goes in at the cursor, so it is row 2 itself that is empty and the old row 2
    // moves down to 3. It has a check box like its neighbours.
    EXPECT_EQ(grid.cell(2, 2), "");
    EXPECT_TRUE(grid.hasCheckBox(2));
    EXPECT_EQ(view.currentRow(), 2);
    EXPECT_EQ(cells.count(), 1);
    EXPECT_EQ(currentAtSignal, 2); // the window stamps the new row
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(grid.rowCount(), 7);
    // Delete removed the inserted row, and the former row 2 is back in its place.
    EXPECT_EQ(grid.cell(2, 2), "S5");
}

TEST_F(GridViewTest, RowUnderTheMouseAndCurrentRowAreTinted)
{
    // Reads one pixel 3 to the left of the cell's right edge at half height, where the short sku
    // text does not reach, so it shows the background.
    auto background = [&](int row) {
        const QRect r = view.visualRect(grid.indexOf(2, row));
        return view.viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    };
    // Row 5 is never current nor under the mouse in this test, so its colour serves as the
    // reference before and after highlighting is switched on.
    const QColor plain = background(5);
    view.setRowHighlight(true);
    ASSERT_TRUE(view.setCurrentCell(3, 2));
    QTest::mouseMove(view.viewport(), centre(4, 4));
    EXPECT_EQ(view.hoveredRow(), 4);
    EXPECT_NE(background(4), plain);
    EXPECT_NE(background(2), plain);
    // The two tints must differ, so that the cursor's row can be told from the row the mouse
    // merely passes over.
    EXPECT_NE(background(2), background(4));
    EXPECT_EQ(background(5), plain);
    // The mouse is still over row 4, so the row's own colour and the hover tint compete for the
    // same pixel.
    grid.setRowColour(4, Qt::yellow); // a colour of the table wins
    EXPECT_EQ(background(4), QColor(Qt::yellow));
}

TEST_F(GridViewTest, ColumnWidthsReachColumnsAddedLater)
{
    // Seven widths for five columns: the last two, 67 and 96, have no column yet and must be
    // remembered.
    view.setColumnWidths({130, 130, 81, 55, 76, 67, 96}, 64);
    EXPECT_EQ(view.columnWidth(4), 76);
    // Columns 5 to 7 are new. Column 5 takes the remembered 67, while column 7 lies beyond the
    // list and gets 64.
    grid.setColCount(8);
    EXPECT_EQ(view.columnWidth(5), 67);
    EXPECT_EQ(view.columnWidth(7), 64);
}

// The windows stamp the row the cursor stands on when an edit ends: it must still be the edited row.
TEST_F(GridViewTest, AnEditEndsBeforeTheCursorMovesAway)
{
    // Holds the cursor's row as seen by a listener while the change is being reported, which is
    // the value this test is about.
    int currentAtSignal = -1;
    QObject::connect(&grid, &StringGrid::userCellsChanged, &view, [&] { currentAtSignal = view.currentRow(); });
    ASSERT_TRUE(view.setCurrentCell(2, 2));
    view.edit(grid.indexOf(2, 2));
    auto* line = view.findChild<QLineEdit*>("GridLineEditor");
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText("clicked away");
    // The click ends the edit and moves the cursor in one go. The signal must come in between: it
    // still sees row 2, though the cursor ends on row 5.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(3, 5));
    EXPECT_EQ(grid.cell(2, 2), "clicked away");
    EXPECT_EQ(currentAtSignal, 2);
    EXPECT_EQ(view.currentRow(), 5);

    view.edit(grid.indexOf(3, 5));
    // An item view deletes its editors later, through the event loop, so the first one may still
    // be found under the same name. Only the visible one belongs to the edit just opened.
    line = nullptr;
    for (auto* l : view.findChildren<QLineEdit*>("GridLineEditor"))
        if (l->isVisible())
            line = l;
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText("arrowed away");
    // Sent to the editor, not to the view: Up in a line editor commits the text and then moves the
    // cursor from row 5 to 4.
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(grid.cell(3, 5), "arrowed away");
    EXPECT_EQ(currentAtSignal, 5);
    EXPECT_EQ(view.currentRow(), 4);
}

namespace {

// The style's own drawing of every cell, with the grid delegate's texts (line break marks): what the
// grid showed before it drew its cells itself.
class StyleDrawnCells : public QStyledItemDelegate {
public:
    explicit StyleDrawnCells(QStyledItemDelegate* grid)
        : m_grid(grid)
    {
    }
    // Borrows the texts from the grid's delegate, so that both pictures show the same characters
    // and can differ only in how they are painted.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return m_grid->displayText(value, locale);
    }

private:
    // Not owned; it must live as long as this delegate paints.
    QStyledItemDelegate* m_grid;
};

// Cells of every kind the grids show: boxes ticked and not, colours of cell, row and column, bold,
// a selected block, long texts that are cut, line breaks, other scripts, empty cells.
void fillPaintCases(StringGrid& grid)
{
    grid.setFixedRows(1);
    grid.setColCount(7);
    grid.appendRow({"stamp", "sku", "title", "description", "price", "x", "attr"});
    const QStringList texts{
        "Stevig katoen, waterdicht en zacht; lang genoeg om afgesneden te worden",
        "crème Ærø AVATAR Tęczowy \"extra\" 12,50 €",
        "Line one\r\nline two\nline three",
        "дизайн и Ελληνικά, с кернингом: Г. Т. У.",
        "<p>设计 mixed 设计 text</p>",
        "WAVY Type, To Yo Va",
        "",
        "i",
        "trailing spaces   ",
    };
    // Columns 3 and 6 take the same texts shifted by 3 and 5 places, so each row mixes different
    // kinds: the first data row shows texts 0, 3 and 5. The remainder wraps the index round at the
    // end of the list.
    for (int i = 0; i < texts.size(); ++i)
        grid.appendRow({QStringLiteral("21-12-2026 10:0%1").arg(i), QStringLiteral("SKU-%1").arg(1000 + i * 37),
                        texts[i], texts[(i + 3) % texts.size()], QStringLiteral("%1,99").arg(i * 7),
                        i % 2 ? QString() : QStringLiteral("v%1").arg(i), texts[(i + 5) % texts.size()]});
    grid.addCheckBoxes(1);
    grid.setTicked(2, true);
    grid.setTicked(5, true);
    grid.setCellColour(2, 3, QColor(255, 220, 200));
    // Row 6 and column 6 are both coloured and cross in cell 6,6, so the picture also covers which
    // of the two wins.
    grid.setRowColour(6, QColor(210, 240, 210));
    grid.setColumnColour(6, QColor(230, 230, 250));
    grid.setCellBold(3, 4, true);
}

} // namespace

// Plain, and under a style sheet like the program's own.
class GridViewPaint : public ::testing::TestWithParam<const char*> {};

// The empty string runs the test with no style sheet; the other value adds colours for the
// background, grid lines, selection and hover.
INSTANTIATE_TEST_SUITE_P(Sheets, GridViewPaint,
                         ::testing::Values("", "QTableView { background: #ffffff; gridline-color: #e2d8ee; "
                                               "selection-background-color: #c9b2e6; selection-color: #1e1230; } "
                                               "QTableView::item:hover { background: #efe7f8; }"));

TEST_P(GridViewPaint, CellsLookAsTheStyleDrawsThem)
{
    StringGrid grid;
    fillPaintCases(grid);
    GridView view;
    view.setStyleSheet(QString::fromLatin1(GetParam()));
    view.setGrid(&grid);
    view.setColumnWidths({130, 81, 97, 157, 55, 40, 70}, 64);
    view.resize(700, 300);
    // The block takes in the coloured cell 2,3 and the bold cell 3,4, so selection is compared on
    // top of both.
    view.selectionModel()->select(QItemSelection(grid.indexOf(1, 3), grid.indexOf(3, 5)), QItemSelectionModel::Select);
    auto* own = qobject_cast<QStyledItemDelegate*>(view.itemDelegate());
    ASSERT_NE(own, nullptr);
    // Both pictures come from the same view with the same size, selection and data; only the
    // delegate changes between them.
    const QImage ours = view.viewport()->grab().toImage();
    StyleDrawnCells style(own);
    view.setItemDelegate(&style);
    const QImage theirs = view.viewport()->grab().toImage();
    // setItemDelegate() does not take ownership, and style is destroyed before the view because it
    // was declared later. The view gets its own delegate back before that happens.
    view.setItemDelegate(own);
    ASSERT_EQ(ours.size(), theirs.size());
    // Every pixel, up to the rounding of a box copied onto its background.
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
            // The largest difference among red, green and blue decides, so a shift in one channel
            // is not averaged away.
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            // A difference of 2 passes and 3 counts. The counter is raised only for a pixel that
            // counts, and its old value 0 marks the first of them, whose place goes into the
            // message.
            if (d > 2 && differing++ == 0)
                first = QPoint(x, y);
        }
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}
