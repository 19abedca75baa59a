// The grid tools window on the running program: shown by the main window, writing its status label and
// progress bar, and refusing to change ticks while a job has the product table locked.
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/UiBridge.h"
#include "platform/ui/GridView.h"
#include "support/RunningProgram.h"
#include "table/RunningJobs.h"
#include "table/RowJob.h"
#include "tools/GridTools.h"
#include "tools/ui/TForm8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

constexpr int waitMs = 10000;

// Runs the grid tools window against a real main window with 20 products. form8 belongs to the
// program started in SetUp and is not fetched again after a restart, so a test must not use it
// once it has called endProgram.
class GridToolsOnTheProgram : public fixture::RunningProgram {
protected:
    void SetUp() override
    {
        folder.writeStandardFiles(20);
        startProgram();
        form8 = program->windows().form8;
    }
    // Row 0 is the header, so counting starts at 1. The result is in ascending row order, which
    // lets tests compare it with a plain list.
    QList<int> ticked()
    {
        QList<int> out;
        for (int r = 1; r < grid().rowCount(); ++r)
            if (grid().ticked(r))
                out.append(r);
        return out;
    }
    QLabel* label21() { return main->findChild<QLabel*>("Label21"); }

    tools::TForm8* form8 = nullptr;
};

TEST_F(GridToolsOnTheProgram, GridToolsButtonShowsTheWindowWhoseCheckAllWritesTheMainStatus)
{
    main->findChild<QPushButton*>("Button11")->click();
    ASSERT_TRUE(form8->isVisible());
    form8->findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(label21()->text(), "20 rows selected.");
    EXPECT_TRUE(label21()->isVisible());
    EXPECT_EQ(main->findChild<QProgressBar*>("ProgressBar1")->maximum(), 20);
    EXPECT_EQ(main->rowCounter(), 20);
    // None of the standard products has a zero price, so this selection finds nothing and must
    // bring the counter and the maximum down from 20 to 0.
    form8->findChild<QPushButton*>("Button27")->click();
    EXPECT_EQ(label21()->text(), "0 rows selected with 0 price");
    EXPECT_EQ(main->progressMaximum(), 0);
    EXPECT_EQ(main->rowCounter(), 0);
}

TEST_F(GridToolsOnTheProgram, TheGridOptionsAndClearAllFiltersActOnTheMainTable)
{
    form8->show();
    auto* view = main->findChild<platform::GridView*>("AdvStringGrid1");
    auto* checkBox10 = main->findChild<QCheckBox*>("CheckBox10");
    // Looks up the common base class, so the one helper clicks both check boxes and push buttons.
    auto click = [&](const char* name) { form8->findChild<QAbstractButton*>(name)->click(); };

    click("CheckBox2"); // "Row select/ Edit"
    EXPECT_TRUE(checkBox10->isChecked());
    EXPECT_TRUE(view->rowSelect());
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A second click on the same box undoes the first, which tests both directions of the option.
    click("CheckBox2");
    EXPECT_FALSE(checkBox10->isChecked());
    EXPECT_NE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

    click("CheckBox1"); // the cell editor choice reads it
    EXPECT_FALSE(main->productTable().dropdownEditors());
    click("CheckBox9");
    EXPECT_TRUE(main->filterDropDowns());

    // Del removes the current row only while "Remove rows ... DEL key" is ticked.
    main->show();
    // The cell is given as column first, then row: this is row 3, the product with SKU-3.
    ASSERT_TRUE(view->setCurrentCell(2, 3));
    QTest::keyClick(view, Qt::Key_Delete);
    // 21 is the header plus 20 products, so the key press removed nothing.
    EXPECT_EQ(grid().rowCount(), 21);
    click("CheckBox12");
    ASSERT_TRUE(view->setCurrentCell(2, 3));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(grid().rowCount(), 20);

    // The filter keeps the rows whose column 2, the SKU, holds one of the two values. With the
    // header that makes 3 rows.
    grid().setFilter({{2, {"SKU-4", "SKU-5"}}});
    grid().applyFilter();
    ASSERT_EQ(grid().rowCount(), 3);
    click("Button3"); // "Clear All Filters"
    // The header plus 19 products: clearing the filter brings back the hidden rows but not the one
    // deleted above.
    EXPECT_EQ(grid().rowCount(), 20);
    EXPECT_EQ(main->productTable().filterClearText(), "(all)");
}

TEST_F(GridToolsOnTheProgram, ChangedCellsAndAnAddedColumnReachTheTableFileWithItsNextSaveWithoutStamps)
{
    const QByteArray before = folder.read("settings/wc_data.csv");
    form8->show();
    // Takes the column's name from the header row, because the field changer is given its column
    // by name.
    const QString header = grid().cell(13, 0);
    // Copies the stamps before anything changes, for comparison after the restart. Row r is stored
    // at index r - 1.
    const QStringList stamps = [&] {
        QStringList out;
        for (int r = 1; r < grid().rowCount(); ++r)
            out.append(grid().cell(0, r));
        return out;
    }();
    // Only rows 1 and 2 are ticked. Row 3 stays unticked, and its unchanged "Rood" at the end
    // shows that the changer respects the ticks.
    grid().setTicked(1, true);
    grid().setTicked(2, true);
    form8->findChild<QComboBox*>("ComboBox1")->setEditText(header);
    form8->findChild<QRadioButton*>("RadioButton11")->click(); // "Uppercase"
    form8->findChild<QPushButton*>("Button20")->click();
    form8->findChild<QLineEdit*>("Edit2")->setText("EAN");
    form8->findChild<QPushButton*>("Button34")->click(); // the dialog hook answers OK
    const int columns = grid().colCount();
    EXPECT_EQ(grid().cell(columns - 1, 0), "EAN");
    EXPECT_EQ(folder.read("settings/wc_data.csv"), before) << "nothing is saved before the table is";

    // The save has to be explicit, because the changes made so far live only in memory.
    ASSERT_TRUE(main->saveProductGrid(false));
    endProgram();
    // A second start reads the table back from disk, so the checks below see what was really
    // written and not what the first program held.
    startProgram();
    ASSERT_EQ(grid().colCount(), columns);
    EXPECT_EQ(grid().cell(columns - 1, 0), "EAN");
    EXPECT_EQ(grid().cell(13, 1), "ROOD");
    EXPECT_EQ(grid().cell(13, 2), "BLAUW");
    EXPECT_EQ(grid().cell(13, 3), "Rood");
    // Neither the changed cells in rows 1 and 2 nor the added column may alter a stamp, so all
    // rows are compared.
    for (int r = 1; r < grid().rowCount(); ++r)
        EXPECT_EQ(grid().cell(0, r), stamps[r - 1]) << "row " << r;
}

TEST_F(GridToolsOnTheProgram, CheckAllDuringAJobThatLocksTheTableChangesNoTick)
{
    grid().setTicked(2, true);
    grid().setTicked(4, true);
    // Both flags are shared between the job's thread and the test, hence atomic. arrived tells the
    // test that the job is inside a row, and open lets the job go on.
    std::atomic<bool> arrived{false};
    std::atomic<bool> open{false};
    table::JobPlan spec;
    spec.className = QStringLiteral("thread9");
    spec.statusText = QStringLiteral("Deleting products, please wait...");
    spec.doneVerb = QStringLiteral("Deleted");
    spec.lockTable = true;
    spec.rows = table::RowChoice::Ticked;
    spec.makeOperation = [&](bool) -> table::RowOperation {
        return [&](platform::StringGrid::RowId) -> platform::Result<void> {
            arrived = true;
            // Holds the job inside its row until the test opens the gate. The second condition
            // lets the thread leave when the program is stopping, so it cannot hold up the
            // shutdown.
            while (!open && !platform::UiBridge::stopping())
                QThread::msleep(5);
            return {};
        };
    };
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    table::RowJob::launch(*main, spec);
    // Waits until the job is truly at work on a row, so the click below happens while the lock is
    // in force.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.load(); }, waitMs));
    ASSERT_TRUE(table::RowJob::tableLocked());

    form8->show();
    form8->findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(label21()->text(), tools::GridTools::JobRunningText);
    // The refused click must leave the ticks as they were: neither more rows ticked nor the two
    // existing ticks lost.
    EXPECT_EQ(ticked(), (QList<int>{2, 4}));

    // From here a row returns at once, so the remaining ticked row passes without waiting.
    open = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, waitMs));
    EXPECT_FALSE(table::RowJob::tableLocked());
    // The same button works again once the lock is gone, which shows that the refusal came from
    // the job and not from the window's state.
    form8->findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(label21()->text(), "20 rows selected.");
}

} // namespace
