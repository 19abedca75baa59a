// The main window on the running program: menus, context menu, status line, edits, paste and exit.
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/UiBridge.h"
#include "platform/ui/GridView.h"
#include "support/RunningProgram.h"
#include "table/RunningJobs.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;


namespace {

// Starts the program on 20 standard products. Products in even rows have a shop id of 1000 plus
// their number and no stamp; those in odd rows have a stamp and no id. Many expectations below
// rest on this pattern.
class MainWindow : public fixture::RunningProgram
{
protected:
    void SetUp() override
    {
        folder.writeStandardFiles(20);
        startProgram();
        ASSERT_TRUE(folder.dialogs.errors.isEmpty());
    }
};

// Gives the raw action texts, so a caption shown with one ampersand appears here with two.
// Separators become "-", which lets one list check both the items and their grouping.
QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST_F(MainWindow, MenusHoldTheirItemsInOrderAndShowOneAmpersand)
{
    auto* bar = main->findChild<QMenuBar*>("MainMenu1");
    // Fatal, because the next lines use the pointer.
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (const QAction* a : bar->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"File", "Stock", "Orders", "Revisions", "Data", "Info"}));
    // The position in the bar selects the menu below, in the order just compared.
    const QList<QAction*> menus = bar->actions();
    EXPECT_EQ(captions(menus[0]->menu()), (QStringList{"Shop Settings", "-", "Export Products to Excel", "-",
                                              "Save Product Grid", "-", "Exit Application"}));
    EXPECT_EQ(captions(menus[1]->menu()),
        (QStringList{"Auto Update Stock", "-", "Upsell Products", "-", "Cross Sell Products"}));
    EXPECT_EQ(captions(menus[2]->menu()), (QStringList{"Order XML Settings", "-", "Get Webshop Orders", "-"}));
    EXPECT_EQ(captions(menus[3]->menu()), (QStringList{"Create revision file", "-", "Open revision files"}));
    EXPECT_EQ(captions(menus[4]->menu()),
        (QStringList{"Import New Products", "Export Price List", "REST API  Log", "Local Logs"}));
    EXPECT_EQ(captions(menus[5]->menu()), (QStringList{"Online Help && Updates"}));
    EXPECT_EQ(captions(main->findChild<QMenu*>("PopupMenu3")), (QStringList{"Local Image log", "Local Product Log"}));
    EXPECT_EQ(captions(main->contextMenu()),
        (QStringList{"Insert Selected products", "-", "Update  Filter Attributes", "-", "Update Article Stock && Pricing",
            "-", "Update Images, Descriptions && Upsells", "-", "Delete Selected Products from Shop", "-",
            "Open in browser", "Check Product ID"}));
    // What shows: a doubled ampersand is one "&", and no letter is taken as an access key.
    EXPECT_EQ(action("UpdateArticleStock1")->iconText(), QStringLiteral("Update Article Stock & Pricing"));
    // Without an icon text of its own, an action derives it from its text: a doubled ampersand
    // becomes one, and a single one would vanish.
    EXPECT_EQ(action("OnlineHelpUpdates1")->iconText(), QStringLiteral("Online Help & Updates"));
    // These object names are how other tests and helpers find the actions, so a renamed action
    // shows up here by name.
    for (const char* name : {"SyncLine1", "NewAttributes1", "UpdateArticleStock1", "CheckState1",
             "DeleteSelectedProducts1", "Openinbrowser1", "GetArticleID1", "Settings2", "SaveProductstoExcel1",
             "SaveProductGrid1", "ExitApplication1", "ExportPriceList1", "Openrevisionfolder1", "LocalLogs1"})
        EXPECT_NE(action(name), nullptr) << name;
}

TEST_F(MainWindow, MenuItemsShowTheirWindows)
{
    struct Case
    {
        const char* item;
        int form;
    };
    for (const Case& c : {Case{"Settings2", 3}, Case{"AutoUpdateStock1", 6}, Case{"UpsellProducts1", 10},
             Case{"CrossSellProducts1", 11}, Case{"OrderXMLSettings1", 7}, Case{"ImportNewProducts1", 9},
             Case{"RESTAPILog1", 13}, Case{"LocalImagelog1", 4}, Case{"LocalProductLog1", 5}}) {
        // Windows are fetched by their form number, the second value of each case.
        QWidget* window = app::formWindow(c.form);
        // The window must be hidden first; otherwise its being visible afterwards would not prove
        // that the menu item showed it.
        ASSERT_FALSE(window->isVisible()) << c.item;
        action(c.item)->trigger();
        EXPECT_TRUE(window->isVisible()) << c.item;
        window->hide();
    }
}

TEST_F(MainWindow, ContextMenuEnablingFollowsTheCurrentRow)
{
    // Row 2: shop id 1002, no stamp. Row 3: no id, stamp. Row 5: no id, stamp removed.
    grid().setCell(Column::Stamp, 5, QString());
    grid().setCell(Column::Stamp, 4, QString()); // row 4 has id 1004 and now no stamp
    struct Case
    {
        int row;
        bool insert;  // index 0
        bool others;  // indexes 1 to 10
    };
    // The four combinations of id and stamp. Inserting needs a row with a stamp and no id; the
    // other items need an id. Row 5 has neither, so both groups are off there.
    for (const Case& c : {Case{2, false, true}, Case{4, false, true}, Case{3, true, false}, Case{5, false, false}}) {
        main->productGridView()->setCurrentCell(2, c.row);
        // Runs the handler that sets the enabled states, without opening the menu on screen.
        main->PopupMenu1Popup();
        const QList<QAction*> items = main->contextMenu()->actions();
        // The count includes the separators, and so do the indexes below: 0 is the insert item, 10
        // opens the browser and 11 checks the product id.
        ASSERT_EQ(items.size(), 12);
        EXPECT_EQ(items[0]->isEnabled(), c.insert) << "row " << c.row;
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(items[i]->isEnabled(), c.others) << "row " << c.row << " index " << i;
        EXPECT_TRUE(items[11]->isEnabled()) << "row " << c.row;
    }
}

TEST_F(MainWindow, OpenInBrowserOpensOnlyLoggedWebAddresses)
{
    // The product log is read at creation; start again with one.
    endProgram();
    // Three products with an entry each, of which only the first is a web address. Row 8 has the
    // id 1008 and no entry at all.
    folder.writeTable("settings/db/product_log.csv",
        {{"1002", "https://shop.test/product/two", ""}, {"1004", "javascript:alert(1)", ""},
            {"1006", "file:///etc/passwd", "A"}});
    startProgram();
    // Each row is made current and the action triggered. A refused address must leave no trace in
    // the list of opened ones, so one entry remains out of four attempts.
    for (int row : {2, 4, 6, 8}) {
        main->productGridView()->setCurrentCell(0, row);
        action("Openinbrowser1")->trigger();
    }
    EXPECT_EQ(folder.urls.opened, (QStringList{"https://shop.test/product/two"}));
}

TEST_F(MainWindow, ActionsReadTheRowUnderTheCursorAfterSortFilterAndReload)
{
    // Every product with an id has its page in the product log.
    endProgram();
    QList<QStringList> log;
    // Runs n from 20 down to 2 in steps of 2, giving ids 1020 to 1002. The log's order is thus the
    // reverse of the table's, and a lookup by position instead of by id would open the wrong page.
    for (int n = 20; n >= 2; n -= 2)
        log.append({QString::number(1000 + n), QStringLiteral("https://shop.test/p%1").arg(1000 + n), QString()});
    folder.writeTable("settings/db/product_log.csv", log);
    startProgram();
    platform::GridView* view = main->productGridView();

    struct Case {
        const char* name;
        std::function<void()> change;
        // True where the cursor must move along with its product. Filtering and reloading may put
        // it on another row, and then only the agreement between cursor and actions is checked.
        bool staysOnTheProduct;
    };
    const Case cases[] = {
        {"sort by sku", [&] { emit view->horizontalHeader()->sectionClicked(2); }, true},
        {"sort by sku twice",
            [&] {
                // Emits the header's signal as a click on the SKU column would, once for each of
                // the two clicks.
                emit view->horizontalHeader()->sectionClicked(2);
                emit view->horizontalHeader()->sectionClicked(2);
            },
            true},
        {"sort by stock", [&] { emit view->horizontalHeader()->sectionClicked(5); }, true},
        {"filter", [&] { main->productTable().setColumnFilter(6, {QStringLiteral("Banden")}); }, false},
        {"reload", [&] { main->findChild<QPushButton*>("Button3")->click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list removes the filter that an earlier case may have left, so each case starts
        // with all products visible.
        main->productTable().setColumnFilter(6, {});
        emit view->horizontalHeader()->sectionClicked(0); // back to a known order
        // The product's row is searched for rather than assumed, since it depends on the sort
        // order just made.
        int skuTwo = -1;
        for (int row = 1; row < grid().rowCount(); ++row)
            if (grid().cell(2, row) == "SKU-2")
                skuTwo = row;
        ASSERT_TRUE(view->setCurrentCell(2, skuTwo));
        c.change();
        // Read only after the change, because the row number before it may now belong to another
        // product.
        const int row = view->currentRow();
        ASSERT_GE(row, 1);
        if (c.staysOnTheProduct) {
            EXPECT_EQ(grid().cell(2, row), "SKU-2");
        }
        // The view and the table each report a current row. The actions would work on the wrong
        // product if the two differed.
        EXPECT_EQ(main->productTable().currentRow(), row);

        // The context menu at the cursor's own row, as a right-click there opens it.
        const QRect cell = view->visualRect(grid().indexOf(2, row));
        // The signal carries a position in viewport coordinates, which is what visualRect returns.
        // The menu is hidden again at once so it does not stay open during the test.
        emit view->customContextMenuRequested(cell.center());
        main->contextMenu()->hide();
        main->PopupMenu1Popup();
        const QString id = grid().cell(1, row);
        // Index 2 is enabled only for a row with an id, so its state shows which row the menu
        // looked at.
        EXPECT_EQ(main->contextMenu()->actions().at(2)->isEnabled(), !id.isEmpty());
        // Emptied for every case, so that an address opened in an earlier one cannot satisfy the
        // comparison.
        folder.urls.opened.clear();
        action("Openinbrowser1")->trigger();
        // The address ends in the id of the current row: id 1002 must open the page ending in
        // p1002. A row without an id opens nothing.
        EXPECT_EQ(folder.urls.opened,
            id.isEmpty() ? QStringList() : QStringList{QStringLiteral("https://shop.test/p") + id});
    }
}

TEST_F(MainWindow, OnlineHelpOpensTheConfiguredAddressOnly)
{
    action("OnlineHelpUpdates1")->trigger(); // no setting: nothing
    // The setting is written while the program runs, so the action has to read the file when it is
    // triggered and not just at start-up.
    folder.writeLines("settings/help_url.txt", {"https://help.corvalent.test/start"});
    action("OnlineHelpUpdates1")->trigger();
    folder.writeLines("settings/help_url.txt", {"file:///bin/sh"});
    action("OnlineHelpUpdates1")->trigger();
    // Three triggers, one opened address: a missing setting and a file address are both ignored.
    EXPECT_EQ(folder.urls.opened, (QStringList{"https://help.corvalent.test/start"}));
}

TEST_F(MainWindow, TickCountShowsStatusAndSetsProgressMaximum)
{
    auto* bar = main->findChild<QProgressBar*>("ProgressBar1");
    auto* label = main->findChild<QLabel*>("Label21");
    // Starts the bar at a position other than zero, so that the value 0 below proves a reset.
    main->setProgressPosition(7);
    // Setting the check state through the model is what a click on the box does; setTicked, used
    // at the end, is the program's own way.
    for (int row : {2, 5, 9})
        grid().setData(grid().indexOf(0, row), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(label->text(), QStringLiteral("3 rows selected."));
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(main->progressMaximum(), 3);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 0);
    for (int row : {2, 5, 9})
        grid().setData(grid().indexOf(0, row), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(label->text(), QStringLiteral("0 rows selected."));
    // The logical maximum goes to 0 although the bar itself keeps a range that is not empty.
    EXPECT_EQ(main->progressMaximum(), 0);
    // Qt animates a bar whose range is empty; this one stays a plain, empty bar.
    EXPECT_LT(bar->minimum(), bar->maximum());
    EXPECT_EQ(bar->value(), 0);
    // Ticks by program run no count.
    main->hideStatus();
    grid().setTicked(3, true);
    EXPECT_TRUE(label->isHidden());
}

TEST_F(MainWindow, EditAndPasteStampEveryChangedRow)
{
    // Moves the fixture's clock, so a new stamp can be told from those already in the table.
    folder.clock.advance(60);
    // An edit through the view's model stamps its row.
    ASSERT_TRUE(grid().setData(grid().indexOf(7, 12), QStringLiteral("New title"), Qt::EditRole));
    EXPECT_EQ(grid().cell(Column::Stamp, 12), stampAt(60));
    // A write by program does not.
    grid().setCell(Column::Title, 13, QStringLiteral("By a job"));
    EXPECT_EQ(grid().cell(Column::Stamp, 13), QStringLiteral("1-3-2024 10:00:00"));

    // A paste of three rows from the cursor (row 3, column 4) stamps all three rows pasted into.
    folder.clock.advance(60);
    // Tabs separate columns and line ends separate rows: three rows of two cells.
    QApplication::clipboard()->setText(QStringLiteral("9,95\t12\n8,95\t13\n7,95\t14\n"));
    // Column 4 is the price and column 5 the stock, so the block fills both in rows 3 to 5. Row 4
    // therefore gets the second line's 8,95 and row 5 the third line's 14.
    main->productGridView()->setCurrentCell(4, 3);
    main->productGridView()->setFocus();
    QTest::keySequence(main->productGridView(), QKeySequence::Paste);
    for (int row = 3; row <= 5; ++row)
        EXPECT_EQ(grid().cell(Column::Stamp, row), stampAt(120)) << row;
    EXPECT_EQ(grid().cell(Column::Price, 4), QStringLiteral("8,95"));
    EXPECT_EQ(grid().cell(Column::Stock, 5), QStringLiteral("14"));
    EXPECT_EQ(grid().cell(Column::Stamp, 6), QString()); // not pasted into
}

TEST_F(MainWindow, PasteSkipsTheShopIdAndCursorNeverStandsInIt)
{
    // Pasted from column 0, the three cells line up with the stamp, the shop id and the SKU.
    QApplication::clipboard()->setText(QStringLiteral("x\t9999\tSKU-NEW"));
    main->productGridView()->setCurrentCell(0, 2);
    main->productGridView()->setFocus();
    QTest::keySequence(main->productGridView(), QKeySequence::Paste);
    EXPECT_EQ(grid().cell(Column::Id, 2), QStringLiteral("1002"));
    // The value meant for the shop id is dropped, not moved on to the next column, so the SKU
    // still gets its own cell.
    EXPECT_EQ(grid().cell(Column::Sku, 2), QStringLiteral("SKU-NEW"));

    platform::GridView* view = main->productGridView();
    // A request for the id column is refused and reported as false; the keyboard and the mouse are
    // tried next.
    EXPECT_FALSE(view->setCurrentCell(1, 4));
    ASSERT_TRUE(view->setCurrentCell(0, 4));
    QTest::keyClick(view, Qt::Key_Right); // steps over the shop id
    EXPECT_EQ(main->productTable().currentColumn(), Column::Sku);
    EXPECT_EQ(main->productTable().currentRow(), 4);
    // Clicks the shop id cell of row 6. The cursor must stay in row 4, not merely avoid the
    // column.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid().indexOf(1, 6)).center());
    EXPECT_EQ(main->productTable().currentColumn(), Column::Sku);
    EXPECT_EQ(main->productTable().currentRow(), 4);
}

TEST_F(MainWindow, RowSelectSwitchesEditingOff)
{
    main->setRowSelect(true);
    // Editing is switched off in the model too, and not only in the view's triggers.
    EXPECT_FALSE(grid().isEditable());
    EXPECT_EQ(main->productGridView()->selectionBehavior(), QAbstractItemView::SelectRows);
    main->setRowSelect(false);
    EXPECT_TRUE(grid().isEditable());
    EXPECT_EQ(main->productGridView()->selectionBehavior(), QAbstractItemView::SelectItems);
}

TEST_F(MainWindow, ExitAsksNothingAndSavesNothing)
{
    // The file's bytes are kept from before the edit; the edit must not reach the disk on the way
    // out.
    const QByteArray before = folder.read("settings/wc_data.csv");
    grid().setData(grid().indexOf(7, 2), QStringLiteral("changed"), Qt::EditRole);
    action("ExitApplication1")->trigger();
    EXPECT_TRUE(program->ended());
    EXPECT_FALSE(main->isVisible());
    // Destroys the program before the checks, so that anything written during its end would be
    // seen as well. main must not be used after this.
    program.reset();
    EXPECT_TRUE(folder.dialogs.questions.isEmpty());
    EXPECT_EQ(folder.read("settings/wc_data.csv"), before);
    EXPECT_TRUE(folder.filesIn("settings/revisions").isEmpty());
}

TEST_F(MainWindow, ClosingWhileAJobRunsEndsTheJobCleanly)
{
    // A job that keeps handing steps to the user-interface thread until the program closes.
    std::atomic<int> steps{0};
    std::atomic<bool> refused{false};
    QThread* job = QThread::create([&] {
        // The call runs the step on the user-interface thread and returns false once the bridge
        // takes no more calls. That result is the job's only way out of the loop.
        while (platform::UiBridge::call([&] { main->setProgressPosition(++steps); }))
            QThread::msleep(1);
        refused = true;
    });
    // Registered before it starts, so the closing program knows of the thread and can wait for it.
    table::RunningJobs::track(job);
    job->start();
    // The job's steps run on this thread, so events have to be processed here for the counter to
    // move. Five steps show that the job is well under way.
    while (steps < 5)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QByteArray before = folder.read("settings/wc_data.csv");
    main->close();
    program.reset(); // ends the run: waits for the job without letting it touch the windows
    EXPECT_TRUE(job->wait(2000));
    // Shows that the loop ended through the refused call.
    EXPECT_TRUE(refused);
    EXPECT_EQ(table::RunningJobs::running(), 0);
    EXPECT_EQ(folder.read("settings/wc_data.csv"), before);
    // The caller owns a thread made by QThread::create. It is deleted only after wait, since
    // destroying a running QThread aborts the program.
    delete job;
}

} // namespace

namespace {

// Has no SetUp of its own: each test prepares its files first and then starts the program, because
// what is loaded at start-up is what it tests.
class MainWindowFiles : public fixture::RunningProgram
{
};

TEST_F(MainWindowFiles, SaveIsRefusedAfterAFailedLoadAndSaysSo)
{
    folder.writeStandardFiles(5);
    // Replaces the table with a bare UTF-8 byte order mark: three bytes and no text, which the
    // loader reports as empty.
    folder.write("settings/wc_data.csv", "\xEF\xBB\xBF");
    startProgram();
    ASSERT_EQ(folder.dialogs.errors, (QStringList{"File is empty"}));
    // Saving and making a revision are both tried. Either could otherwise store an empty grid over
    // the user's data.
    main->findChild<QAction*>("SaveProductGrid1")->trigger();
    main->findChild<QAction*>("Createrevisionfile1")->trigger();
    EXPECT_EQ(main->statusText(), table::ProductFile::refusedText());
    EXPECT_TRUE(main->statusVisible());
    // Still only the error from loading: the refusal is told in the status line and opens no
    // dialog.
    EXPECT_EQ(folder.dialogs.errors.size(), 1);
    endProgram();
    // Checked after the program has ended, so that a write during shutdown would be noticed too.
    EXPECT_EQ(folder.read("settings/wc_data.csv"), QByteArray("\xEF\xBB\xBF"));
    EXPECT_TRUE(folder.filesIn("settings/revisions").isEmpty());
}

TEST_F(MainWindowFiles, MenuSaveExportAndRevisionFolder)
{
    folder.writeStandardFiles(8);
    startProgram();
    auto trigger = [this](const char* name) { main->findChild<QAction*>(QLatin1String(name))->trigger(); };

    // Hides part of the products, so the save below runs while a filter is set.
    main->productTable().setColumnFilter(Column::Category, {"Banden"});
    trigger("ExportPriceList1");
    EXPECT_TRUE(folder.exists("exports/export_0.csv"));
    trigger("SaveProductGrid1");
    // The header plus 8 products: after saving, the grid holds the full table in spite of the
    // filter.
    EXPECT_EQ(main->productTable().grid().rowCount(), 9);
    // Saving from the menu also puts one copy into the revisions folder.
    EXPECT_EQ(folder.filesIn("settings/revisions").size(), 1);
    EXPECT_EQ(main->findChild<QLabel*>("Label3")->text(), main->productFile().lastRevisionText());
    EXPECT_NE(main->productFile().lastRevisionText(), QStringLiteral("11-9-2020 14:00:00"));
    trigger("Openrevisionfolder1");
    EXPECT_EQ(folder.folders.opened, (QStringList{folder.file("settings/revisions")}));
    // A missing folder opens nothing; a failing export says why.
    QDir(folder.file("settings/revisions")).removeRecursively();
    QDir(folder.file("exports")).removeRecursively();
    trigger("Openrevisionfolder1");
    // The count has not grown, so the second trigger opened nothing.
    EXPECT_EQ(folder.folders.opened.size(), 1);
    trigger("ExportPriceList1");
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].startsWith("Cannot create file"));
}

} // namespace

#include "table/ui/FindBar.h"

#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

// Leaves the start to the test, like the file tests above.
class MainWindowSearch : public fixture::RunningProgram
{
};

TEST_F(MainWindowSearch, FindBarWalksTheMatchesAndCountsThem)
{
    folder.writeStandardFiles(20);
    startProgram();
    auto* bar = main->findChild<table::FindBar*>("FindBar");
    ASSERT_NE(bar, nullptr);
    main->findChild<QLineEdit*>("FindText")->setText(QStringLiteral("product 1"));
    bar->findNext(); // Product 1, Product 10 ... Product 19: 11 titles
    EXPECT_EQ(bar->resultText(), QStringLiteral("(1 of 11)"));
    EXPECT_EQ(main->productTable().currentRow(), 1);
    EXPECT_EQ(main->productTable().currentColumn(), Column::Title);
    bar->findNext();
    EXPECT_EQ(main->productTable().currentRow(), 10);
    // Two steps back from row 10: the first returns to row 1, the second wraps round to the last
    // match, number 11 in row 19.
    bar->findPrevious();
    bar->findPrevious();
    EXPECT_EQ(bar->resultText(), QStringLiteral("(11 of 11)"));
    EXPECT_EQ(main->productTable().currentRow(), 19);
}

TEST_F(MainWindow, TheFindBarNeverMakesTheShopIdCurrent)
{
    platform::GridView* view = main->productGridView();
    // A value that occurs nowhere else, so the shop id cell is the single match.
    grid().setCell(Column::Id, 4, QStringLiteral("77123"));
    auto* bar = main->findChild<table::FindBar*>("FindBar");
    main->findChild<QLineEdit*>("FindText")->setText(QStringLiteral("77123"));
    // The bar is tried with and without highlighting, since the cursor rule must hold either way.
    for (bool highlight : {false, true}) {
        SCOPED_TRACE(highlight);
        // Puts the cursor back in row 1, so the second round has to move it again and cannot pass
        // on the first round's position.
        view->setCurrentCell(Column::Title, 1);
        bar->findChild<QCheckBox*>()->setChecked(highlight); // "Highlight"
        bar->findNext();
        EXPECT_EQ(bar->resultText(), QStringLiteral("(1 of 1)"));
        EXPECT_EQ(view->currentRow(), 4);
        EXPECT_NE(view->currentColumn(), Column::Id);
        EXPECT_NE(main->productTable().currentColumn(), Column::Id);
        EXPECT_TRUE(view->selectionModel()->isSelected(grid().indexOf(Column::Id, 4))); // the find is shown
    }
}

// The main window with the visual style on: what the screen shows.
class StyledMainWindow : public fixture::RunningProgram {
protected:
    void SetUp() override
    {
        // Must come before startProgram: the variable is looked at while the program starts, and
        // the style sheet is checked right after.
        qunsetenv("CORVALENT_NO_STYLE"); // the program's own look
        folder.writeStandardFiles(20);
        startProgram();
        ASSERT_FALSE(qApp->styleSheet().isEmpty());
        view = main->productGridView();
        main->resize(1400, 700);
        main->show();
        // The tests below read pixels and cell positions, which need a window that is laid out and
        // on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    platform::GridView* view = nullptr;
};

TEST_F(StyledMainWindow, TheStatusLabelKeepsItsLargeFont)
{
    auto* label = main->findChild<QLabel*>("Label21");
    // Applies the style sheet to the label now. Until a widget is polished, which normally happens
    // when it is first shown, its font can still be the default one.
    label->ensurePolished();
    EXPECT_EQ(label->font().pixelSize(), 27);
}

TEST_F(StyledMainWindow, AnAttributeColumnIsShadedInTheHeaderRowToo)
{
    const int shaded = Column::attribute(1);
    const int plain = Column::attribute(2);
    // The headers are named first, because markFilterColumns finds its columns by their header
    // text.
    grid().setCell(shaded, 0, QStringLiteral("Kleur"));
    grid().setCell(plain, 0, QStringLiteral("Maat"));
    main->productTable().markFilterColumns({QStringLiteral("Kleur")});
    // Brings the column into view, since the header picture shows only the sections currently
    // visible.
    view->scrollTo(grid().indexOf(shaded, 1));
    QHeaderView* header = view->horizontalHeader();
    const QImage shot = header->grab().toImage();
    const auto colourOf = [&](int column) {
        // Takes a point just inside the section's top left corner, clear of the caption. The
        // viewport position already allows for the scrolling.
        return QColor(shot.pixel(header->sectionViewportPosition(column) + 2, 2));
    };
    EXPECT_EQ(colourOf(shaded), table::ProductTable::AttributeColour);
    EXPECT_NE(colourOf(plain), table::ProductTable::AttributeColour);
}

TEST_F(StyledMainWindow, TheCurrentRowAndTheRowUnderTheMouseAreHighlighted)
{
    ASSERT_TRUE(view->setCurrentCell(Column::Sku, 3));
    const QRect under = view->visualRect(grid().indexOf(Column::Stock, 7));
    // A move with no button pressed, sent straight to the viewport, stands in for hovering and
    // leaves the real mouse pointer alone.
    QMouseEvent move(QEvent::MouseMove, QPointF(under.center()), QPointF(view->viewport()->mapToGlobal(under.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    // Makes sure the view noticed the move before its colours are judged.
    ASSERT_EQ(view->hoveredRow(), 7);
    // The picture is taken of the viewport, so the rectangles from visualRect fit it without
    // conversion.
    const QImage shot = view->viewport()->grab().toImage();
    // Beside the short title, away from the cursor's and the mouse's own cells.
    const auto colourOf = [&](int row) {
        const QRect cell = view->visualRect(grid().indexOf(Column::Title, row));
        return QColor(shot.pixel(cell.right() - 3, cell.center().y()));
    };
    // Row 5 is neither current nor under the mouse. Rows 3, 5 and 7 are all odd, so alternating
    // row colours could not cause a difference.
    const QColor plain = colourOf(5);
    EXPECT_NE(colourOf(3), plain);
    EXPECT_NE(colourOf(7), plain);
    // The two highlights must also differ from each other, so the user can tell the current row
    // from the hovered one.
    EXPECT_NE(colourOf(7), colourOf(3));
}

} // namespace
