// The product jobs' frame on the running program with fake row operations: which rows each job takes, the
// status controls during and after a job, the job's end, rows followed by id while the user sorts or
// deletes, two jobs at once, and closing the program mid-job.
#include "app/ui/ShopJobHooks.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/UiBridge.h"
#include "platform/ui/GridView.h"
#include "shop/ui/TForm5.h"
#include "support/RunningProgram.h"
#include "table/ProductColumn.h"
#include "table/RunningJobs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace Column = table::ProductColumn;

using shop::ShopJobKind;
using RowId = platform::StringGrid::RowId;

namespace {

constexpr int waitMs = 10000;
// The column the fake row operations mark "done" (the "info" column, which no job reads).
constexpr int DoneColumn = 3;

// Holds row operations until opened (or the program closes), so a test can look at a job mid-way.
class Gate {
public:
    // The arrival is counted before the wait, so a count of 1 tells the test that an operation is
    // inside and held. Nothing signals the condition variable when the program closes, so the loop
    // wakes every 10 ms to look for that itself.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        while (!m_open && !platform::UiBridge::stopping())
            m_cv.wait_for(lock, std::chrono::milliseconds(10));
    }
    // The gate stays open from here on: operations that arrive later pass straight through.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // Polled by the test's thread while job threads add to the count, so it takes the same lock.
    int arrived()
    {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
    int m_arrived = 0;
};

struct Call {
    ShopJobKind kind;
    bool stockAndPricingOnly;
    QString sku;
};

// Row operations that read the row's SKU by id, fail for chosen SKUs and otherwise mark column 3 "done".
class FakeOperations {
public:
    // Keeps a reference to the program's grid, so no operation may run once the program has gone.
    explicit FakeOperations(platform::StringGrid& grid)
        : m_grid(grid)
    {
    }

    shop::OperationFactory factory()
    {
        return [this](ShopJobKind kind, bool mode) -> table::RowOperation {
            return [this, kind, mode](RowId row) -> platform::Result<void> {
                QString sku;
                if (!platform::UiBridge::call([&] { sku = m_grid.cellById(row, Column::Sku); }))
                    return platform::Error{QStringLiteral("closing")};
                {
                    std::lock_guard lock(m_mutex);
                    m_calls.append({kind, mode, sku});
                }
                enter(sku);
                if (failing.contains(sku))
                    return platform::Error{QStringLiteral("The shop refused the request.")};
                platform::UiBridge::call([&] { m_grid.setCellById(row, DoneColumn, QStringLiteral("done")); });
                return {};
            };
        };
    }

    // The same in phases, as the product updates run: the SKU is read when the job finds the row, the call
    // runs on the worker, the write on the user-interface thread in a later hand-over. Every phase is
    // recorded ("read SKU-2", "call SKU-2", "write SKU-2").
    table::PhasedRowOperation phased()
    {
        table::PhasedRowOperation op;
        op.read = [this](RowId row) -> table::RowCall {
            const QString sku = m_grid.cellById(row, Column::Sku);
            record(QStringLiteral("read ") + sku);
            return [this, row, sku]() -> platform::Result<table::RowWrite> {
                record(QStringLiteral("call ") + sku);
                enter(sku);
                table::RowWrite write;
                write.waitForWrite = failing.contains(sku);
                write.onUi = [this, row, sku]() -> platform::Result<void> {
                    record(QStringLiteral("write ") + sku);
                    if (failing.contains(sku))
                        return platform::Error{QStringLiteral("The shop refused the request.")};
                    m_grid.setCellById(row, DoneColumn, QStringLiteral("done"));
                    return platform::success();
                };
                return write;
            };
        };
        return op;
    }
    QStringList phases()
    {
        std::lock_guard lock(m_mutex);
        return m_phases;
    }

    QStringList skus()
    {
        std::lock_guard lock(m_mutex);
        QStringList out;
        for (const Call& c : m_calls)
            out.append(c.sku);
        return out;
    }
    QList<Call> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    QStringList overlaps()
    {
        std::lock_guard lock(m_mutex);
        return m_overlaps;
    }
    void gateAll(Gate* gate) { m_gate = gate; }
    void gateSku(const QString& sku, Gate* gate) { m_gates.insert(sku, gate); }

    // Job threads read this set without the lock, so tests fill it between jobs.
    QSet<QString> failing;

private:
    void record(const QString& phase)
    {
        std::lock_guard lock(m_mutex);
        m_phases.append(phase);
    }
    // The shop call of a row: notes two jobs inside one row at once, and waits at the row's gate.
    void enter(const QString& sku)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_inside.contains(sku))
                m_overlaps.append(sku); // two jobs change this row at the same moment
            m_inside.insert(sku);
        }
        if (Gate* gate = m_gates.value(sku, m_gate))
            gate->pass();
        std::lock_guard lock(m_mutex);
        m_inside.remove(sku);
    }

    platform::StringGrid& m_grid;
    std::mutex m_mutex;
    QStringList m_phases;
    QList<Call> m_calls;
    QSet<QString> m_inside;
    QStringList m_overlaps;
    Gate* m_gate = nullptr;
    QHash<QString, Gate*> m_gates;
};

class JobFrame : public fixture::RunningProgram {
protected:
    void SetUp() override
    {
        folder.writeStandardFiles(10);
        startProgram();
        ops = std::make_unique<FakeOperations>(grid());
        app::connectShopJobs(program->windows(), {}, ops->factory());
        // No shop stands behind these jobs: the order poll at the end of a full update does nothing here.
        main->hooks().getOrders = [] {};
        ASSERT_TRUE(folder.dialogs.errors.isEmpty());
    }
    QLabel* label() { return main->findChild<QLabel*>("Label21"); }
    QProgressBar* progress() { return main->findChild<QProgressBar*>("ProgressBar1"); }
    bool tableEnabled() { return main->productGridView()->isEnabled(); }

    void runJob(const char* actionName)
    {
        runToEnd([&] { action(actionName)->trigger(); });
    }
    void clickUpdateChanges()
    {
        runToEnd([&] { main->findChild<QPushButton*>("Button12")->click(); });
    }

    std::unique_ptr<FakeOperations> ops;
};

// The standard rows: odd rows have a stamp and no id, even rows an id and no stamp; SKU-<row>.
TEST_F(JobFrame, EachJobTakesItsRowsInTableOrder)
{
    struct Case {
        const char* action;
        ShopJobKind kind;
        QStringList skus;
    };
    const QList<Case> cases = {
        {"SyncLine1", ShopJobKind::Insert, {"SKU-1", "SKU-3", "SKU-5"}},
        {"NewAttributes1", ShopJobKind::Attributes, {"SKU-2", "SKU-4", "SKU-6"}},
        {"UpdateArticleStock1", ShopJobKind::StockAndPricing, {"SKU-2", "SKU-4", "SKU-6"}},
        {"CheckState1", ShopJobKind::FullUpdate, {"SKU-2", "SKU-4", "SKU-6"}},
        {"DeleteSelectedProducts1", ShopJobKind::Delete, {"SKU-2", "SKU-4", "SKU-6"}},
        {"GetArticleID1", ShopJobKind::CheckId, {"SKU-1", "SKU-2", "SKU-3", "SKU-4", "SKU-5", "SKU-6"}},
    };
    tick({1, 2, 3, 4, 5, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const int before = static_cast<int>(ops->calls().size());
        runJob(c.action);
        QStringList skus;
        const QList<Call> calls = ops->calls();
        for (int i = before; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].kind, c.kind);
            skus.append(calls[i].sku);
        }
        EXPECT_EQ(skus, c.skus);
    }
}

TEST_F(JobFrame, InsertOfThreeTickedRowsOneWithAnIdInsertsTwoAndCountsTwo)
{
    tick({1, 2, 3});
    // The maximum comes from the ticks. Row 2 has an id and is skipped, so the position ends at 2
    // of 3: it counts rows processed, not rows ticked.
    ASSERT_EQ(progress()->maximum(), 3);
    runJob("SyncLine1");
    EXPECT_EQ(ops->skus(), (QStringList{"SKU-1", "SKU-3"}));
    EXPECT_EQ(main->progressPosition(), 2);
    EXPECT_EQ(progress()->value(), 2);
    EXPECT_EQ(label()->text(), "Inserted 2 products, 0 failed.");
}

TEST_F(JobFrame, ABlankIdCountsAsAnId)
{
    grid().setCell(Column::Id, 1, QStringLiteral(" "));
    tick({1, 3});
    runJob("UpdateArticleStock1");
    EXPECT_EQ(ops->skus(), (QStringList{"SKU-1"}));
}

TEST_F(JobFrame, WhileRunningTheStatusShowsTheJobAndTheTableIsLockedWhereTheJobSaysSo)
{
    struct Case {
        const char* action;
        QString text;
        bool locks;
    };
    const QList<Case> cases = {
        {"SyncLine1", "processing data... please wait", true},
        {"NewAttributes1", "Updating product filters, please wait...", true},
        {"UpdateArticleStock1", "Updating product info's, please wait...", true},
        {"CheckState1", "Updating product info's, please wait...", true},
        {"DeleteSelectedProducts1", "Deleting products, please wait...", true},
        {"GetArticleID1", "Checking Product ID's, please wait.", false},
        {"Button12", "Updating stock & pricing, please wait...", false},
    };
    grid().setCell(Column::Stamp, 2, stampAt(-10)); // a recent change with an id for "Update Changes"
    tick({1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Gate gate;
        ops->gateAll(&gate);
        main->setProgressPosition(5);
        QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
        if (QAction* a = action(c.action))
            a->trigger();
        else
            main->findChild<QPushButton*>(c.action)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.arrived() == 1; }, waitMs));
        EXPECT_EQ(label()->text(), c.text);
        EXPECT_TRUE(main->statusVisible());
        EXPECT_TRUE(main->busy());
        EXPECT_EQ(tableEnabled(), !c.locks);
        EXPECT_EQ(main->progressPosition(), c.locks ? 0 : 5);
        gate.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, waitMs));
        EXPECT_TRUE(tableEnabled());
        EXPECT_FALSE(main->busy());
        EXPECT_TRUE(main->statusVisible());
        EXPECT_EQ(main->progressPosition(), c.locks ? 1 : 5);
        ops->gateAll(nullptr);
    }
}

TEST_F(JobFrame, FailedRowsAreCountedAndTheFirstIsNamedInTheEndText)
{
    tick({2, 4, 6, 8});
    ops->failing = {"SKU-4", "SKU-8"};
    runJob("UpdateArticleStock1");
    EXPECT_EQ(label()->text(), "Updated 2 products, 2 failed. First failure: SKU-4: The shop refused the request.");
    EXPECT_TRUE(main->statusVisible());
    EXPECT_EQ(main->progressPosition(), 4); // failed rows were processed too
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());

    ops->failing = {"SKU-2"};
    grid().setData(grid().indexOf(0, 4), Qt::Unchecked, Qt::CheckStateRole);
    grid().setData(grid().indexOf(0, 6), Qt::Unchecked, Qt::CheckStateRole);
    grid().setData(grid().indexOf(0, 8), Qt::Unchecked, Qt::CheckStateRole);
    runJob("DeleteSelectedProducts1");
    EXPECT_EQ(label()->text(), "Deleted 0 products, 1 failed. First failure: SKU-2: The shop refused the request.");
}

// The check box shows the mode: the full update clears it, stock and pricing sets it, and deleting
// leaves it alone. Each operation must receive the mode that held when its job started.
TEST_F(JobFrame, TheModeIsSetByTheJobAndFixedForItsRows)
{
    auto* checkBox8 = main->findChild<QCheckBox*>("CheckBox8");
    tick({2});
    runJob("CheckState1");
    EXPECT_FALSE(checkBox8->isChecked());
    runJob("DeleteSelectedProducts1"); // leaves the mode as it is
    EXPECT_FALSE(checkBox8->isChecked());
    runJob("UpdateArticleStock1");
    EXPECT_TRUE(checkBox8->isChecked());
    const QList<Call> calls = ops->calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_FALSE(calls[0].stockAndPricingOnly);
    EXPECT_FALSE(calls[1].stockAndPricingOnly);
    EXPECT_TRUE(calls[2].stockAndPricingOnly);

    // A job that starts later with the other mode leaves a running job's mode alone.
    Gate gate;
    // Holds the full update at its first row, so that SKU-4 is still to come when the second job
    // changes the mode.
    ops->gateSku("SKU-2", &gate);
    tick({4});
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    action("CheckState1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.arrived() == 1; }, waitMs));
    action("UpdateArticleStock1")->trigger(); // waits at SKU-2, which the first job holds
    // The check box changes while the first job is still held, so the mode has changed before that
    // job reaches SKU-4.
    EXPECT_TRUE(QTest::qWaitFor([&] { return checkBox8->isChecked(); }, waitMs));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, waitMs));
    QHash<QString, QList<bool>> modes;
    // The first three calls belong to the single-row jobs above.
    for (const Call& c : ops->calls().mid(3))
        modes[c.sku].append(c.stockAndPricingOnly);
    // Which job reaches SKU-4 first is not fixed, so the test looks for one call in each mode and
    // not for an order.
    EXPECT_EQ(modes.value("SKU-4").size(), 2);
    EXPECT_TRUE(modes.value("SKU-4").contains(false)); // the full update's row stayed a full update
    EXPECT_TRUE(modes.value("SKU-4").contains(true));
}

TEST_F(JobFrame, UpdateChangesTakesRowsChangedUnderFiveMinutesAgoEitherWay)
{
    // Row 2.. have ids (even rows) or get one.
    for (int row = 1; row <= 10; ++row)
        grid().setCell(Column::Id, row, QString::number(2000 + row));
    grid().setCell(Column::Stamp, 1, stampAt(-299));
    grid().setCell(Column::Stamp, 2, stampAt(-300));
    grid().setCell(Column::Stamp, 3, stampAt(299));
    grid().setCell(Column::Stamp, 4, stampAt(300));
    grid().setCell(Column::Stamp, 5, QString());
    grid().setCell(Column::Stamp, 6, QStringLiteral("yesterday"));
    grid().setCell(Column::Stamp, 7, stampAt(0));
    grid().setCell(Column::Id, 7, QString()); // no id
    grid().setCell(Column::Stamp, 8, stampAt(-1));
    grid().setCell(Column::Stamp, 9, QStringLiteral("1-3-2024 10:00:00")); // two days old
    grid().setCell(Column::Stamp, 10, QStringLiteral("1-3-2024 10:00:00"));
    tick({9}); // ticks play no part
    main->setProgressPosition(1);
    clickUpdateChanges();
    EXPECT_EQ(ops->skus(), (QStringList{"SKU-1", "SKU-3", "SKU-8"}));
    const QList<Call> calls = ops->calls();
    for (const Call& c : calls) {
        EXPECT_EQ(c.kind, ShopJobKind::RecentChanges);
        EXPECT_TRUE(c.stockAndPricingOnly);
    }
    EXPECT_EQ(main->progressPosition(), 1); // not counted
    EXPECT_EQ(label()->text(), "Updated 3 products, 0 failed.");
    EXPECT_FALSE(main->busy());
}

TEST_F(JobFrame, UpdateChangesWhileTheAutomaticUpdateRunsKeepsItsStatusShown)
{
    bool running = true;
    main->hooks().autoUpdateRunning = [&] { return running; };
    grid().setCell(Column::Stamp, 2, stampAt(-5));
    grid().setCell(Column::Stamp, 4, stampAt(-5));
    clickUpdateChanges();
    EXPECT_EQ(label()->text(), "Auto Update stock & pricing active...");
    EXPECT_TRUE(main->statusVisible());
    EXPECT_TRUE(main->busy());

    ops->failing = {"SKU-4"};
    clickUpdateChanges();
    EXPECT_EQ(label()->text(),
              "Auto Update stock & pricing active... Updated 1 product, 1 failed. First failure: SKU-4: "
              "The shop refused the request.");

    running = false;
    clickUpdateChanges();
    EXPECT_EQ(label()->text(), "Updated 1 product, 1 failed. First failure: SKU-4: The shop refused the request.");
    EXPECT_FALSE(main->busy());
}

TEST_F(JobFrame, EndsSaveTheTableAndLogAndTheFullUpdateStartsTheOrderPoll)
{
    int polls = 0;
    main->hooks().getOrders = [&] { ++polls; };
    const QByteArray logBefore = folder.read("settings/db/product_log.csv");

    // The full update with no row taken still starts the order poll.
    runJob("CheckState1");
    EXPECT_TRUE(ops->calls().isEmpty());
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(label()->text(), "Updated 0 products, 0 failed.");

    // Insert: the starter saves the table as it was, the end saves it with the job's changes and the log.
    program->windows().form5->productLog().add(QStringLiteral("77"), QStringLiteral("https://shop.test/p77"));
    tick({1});
    runJob("SyncLine1");
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains("done"));
    EXPECT_NE(folder.read("settings/db/product_log.csv"), logBefore);
    EXPECT_TRUE(folder.read("settings/db/product_log.csv").contains("https://shop.test/p77"));

    // Delete and the id check save the table at their end; stock and pricing leaves it to the next save.
    struct Case {
        const char* action;
        bool savedAtEnd;
    };
    for (const Case& c : {Case{"DeleteSelectedProducts1", true}, Case{"GetArticleID1", true},
                          Case{"UpdateArticleStock1", false}, Case{"NewAttributes1", false}}) {
        SCOPED_TRACE(c.action);
        grid().setCell(DoneColumn, 2, QString());
        tick({2});
        ASSERT_TRUE(main->saveProductGrid());
        runJob(c.action);
        EXPECT_EQ(folder.read("settings/wc_data.csv").count("done"), c.savedAtEnd ? 2 : 1);
        ASSERT_TRUE(main->saveProductGrid());
    }
    EXPECT_EQ(polls, 1);
}

TEST_F(JobFrame, AProductLogThatCannotBeSavedAtTheEndIsReported)
{
    program->windows().form5->productLog().add(QStringLiteral("77"), QStringLiteral("https://shop.test/p77"));
    QFile::remove(folder.file("settings/db/product_log.csv"));
    ASSERT_TRUE(QDir().mkpath(folder.file("settings/db/product_log.csv"))); // a folder where the file goes
    tick({1});
    runJob("SyncLine1");
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains("done")); // the table was saved first
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    // The end text counts rows alone; the log that could not be written is reported by the dialog
    // and changes nothing here.
    EXPECT_EQ(label()->text(), "Inserted 1 product, 0 failed.");
    EXPECT_EQ(program->windows().form5->productLogUrl("77"), "https://shop.test/p77"); // kept for the next save
}

TEST_F(JobFrame, TheStarterSavesTheTableAsItWasBeforeTheJob)
{
    tick({2});
    runJob("UpdateArticleStock1");
    EXPECT_EQ(grid().cell(DoneColumn, 2), "done");
    EXPECT_FALSE(folder.read("settings/wc_data.csv").contains("done"));
}

TEST_F(JobFrame, AJobFollowsItsRowsWhileTheUserSortsAndDeletes)
{
    Gate gate;
    ops->gateSku("SKU-2", &gate);
    tick({2, 4, 6, 8});
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    action("GetArticleID1")->trigger(); // leaves the table enabled
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.arrived() == 1; }, waitMs));
    grid().sortByColumn(Column::Sku, Qt::DescendingOrder); // SKU-9 ... SKU-1, SKU-10
    for (int row = 1; row < grid().rowCount(); ++row)
        if (grid().cell(Column::Sku, row) == "SKU-6")
            grid().removeRow(row);
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, waitMs));
    EXPECT_EQ(ops->skus(), (QStringList{"SKU-2", "SKU-4", "SKU-8"}));
    for (int row = 1; row < grid().rowCount(); ++row) {
        const QString sku = grid().cell(Column::Sku, row);
        const bool done = sku == "SKU-2" || sku == "SKU-4" || sku == "SKU-8";
        EXPECT_EQ(grid().cell(DoneColumn, row), done ? "done" : "") << sku.toStdString();
    }
}

TEST_F(JobFrame, TwoJobsNeverChangeOneRowAtOnceAndTheTableStaysLockedUntilBothEnd)
{
    // Two locking jobs: the first holds SKU-4; the second reaches SKU-4 meanwhile, then holds a row added
    // after the first began (which the first therefore never takes).
    Gate first;
    Gate second;
    ops->gateSku("SKU-4", &first);
    ops->gateSku("SKU-NEW", &second);
    tick({2, 4});
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    action("UpdateArticleStock1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.arrived() == 1; }, waitMs));
    QStringList added(grid().colCount());
    added[Column::Id] = QStringLiteral("1999");
    added[Column::Sku] = QStringLiteral("SKU-NEW");
    const int addedRow = grid().appendRow(added);
    grid().addCheckBox(addedRow, true);
    action("DeleteSelectedProducts1")->trigger(); // SKU-2, then SKU-4 once the first job lets go of it
    ASSERT_TRUE(QTest::qWaitFor([&] { return ops->skus().count("SKU-2") == 2; }, waitMs));
    // The second job waits for the row instead of entering it (it would get there within moments).
    EXPECT_FALSE(QTest::qWaitFor([&] { return first.arrived() > 1; }, 500));
    EXPECT_EQ(ops->skus().count("SKU-4"), 1);

    first.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1 && second.arrived() == 1; }, waitMs));
    EXPECT_EQ(ended.at(0).at(0).toString(), "thread7"); // the first job has ended ...
    EXPECT_EQ(ops->skus().count("SKU-4"), 2); // ... and the second took SKU-4 after it
    // ... while the second still runs: the table stays locked and the busy indicator on.
    EXPECT_FALSE(tableEnabled());
    EXPECT_TRUE(main->busy());
    EXPECT_EQ(table::RunningJobs::running(), 1);

    second.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, waitMs));
    EXPECT_TRUE(ops->overlaps().isEmpty()) << ops->overlaps().join(',').toStdString();
    EXPECT_TRUE(tableEnabled());
    EXPECT_FALSE(main->busy());
}

table::JobPlan phasedPlan(FakeOperations& ops, const char* className)
{
    table::JobPlan plan;
    plan.className = QLatin1String(className);
    plan.statusText = QStringLiteral("Updating product info's, please wait...");
    plan.doneVerb = QStringLiteral("Updated");
    plan.lockTable = true;
    plan.rows = table::RowChoice::TickedWithId;
    plan.makePhased = [&ops](bool) { return ops.phased(); };
    return plan;
}

// A job in phases on a locked table reads a row ahead while the row before is still on its way; each row
// is still read before its call and written after it, in table order, and counted once.
TEST_F(JobFrame, APhasedJobKeepsEachRowsReadCallAndWriteInOrder)
{
    tick({2, 4, 6, 8, 10});
    ops->failing = {"SKU-6"};
    runToEnd([&] { table::RowJob::launch(*main, phasedPlan(*ops, "thread7")); });
    EXPECT_EQ(label()->text(), "Updated 4 products, 1 failed. First failure: SKU-6: The shop refused the request.");
    EXPECT_EQ(progress()->value(), 5);
    const QStringList phases = ops->phases();
    QStringList calls;
    for (const QString& phase : phases)
        if (phase.startsWith("call "))
            calls.append(phase.mid(5));
    EXPECT_EQ(calls, (QStringList{"SKU-2", "SKU-4", "SKU-6", "SKU-8", "SKU-10"}));
    for (const QString& sku : calls) {
        SCOPED_TRACE(sku.toStdString());
        EXPECT_EQ(phases.count("read " + sku), 1);
        EXPECT_EQ(phases.count("write " + sku), 1);
        EXPECT_LT(phases.indexOf("read " + sku), phases.indexOf("call " + sku));
        EXPECT_LT(phases.indexOf("call " + sku), phases.indexOf("write " + sku));
    }
    // A failed row is written and counted before the next row's call goes out.
    EXPECT_LT(phases.indexOf("write SKU-6"), phases.indexOf("call SKU-8"));
    for (int row = 2; row <= 10; row += 2)
        EXPECT_EQ(grid().cell(DoneColumn, row), row == 6 ? "" : "done") << row;
    for (int row = 1; row < grid().rowCount(); ++row)
        EXPECT_FALSE(table::RowClaims::claimed(&grid(), grid().idOf(row))) << row;
}

// Two jobs in phases over the same rows: the one reading ahead holds two rows at most, never waits for a
// row while it holds one, and the other waits for each row it reaches until the first lets go of it.
TEST_F(JobFrame, TwoPhasedJobsNeverChangeOneRowAtOnceNorWaitForEachOther)
{
    Gate gate;
    ops->gateSku("SKU-4", &gate);
    tick({2, 4, 6, 8});
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    table::RowJob::launch(*main, phasedPlan(*ops, "thread7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.arrived() == 1; }, waitMs));
    table::RowJob::launch(*main, phasedPlan(*ops, "thread8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ops->phases().count("call SKU-2") == 2; }, waitMs));
    EXPECT_FALSE(QTest::qWaitFor([&] { return gate.arrived() > 1; }, 300)); // the second waits for SKU-4
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, waitMs));
    for (const char* sku : {"SKU-2", "SKU-4", "SKU-6", "SKU-8"})
        EXPECT_EQ(ops->phases().count(QStringLiteral("write ") + sku), 2) << sku;
    EXPECT_TRUE(ops->overlaps().isEmpty()) << ops->overlaps().join(',').toStdString();
    EXPECT_EQ(label()->text(), "Updated 4 products, 0 failed.");
    EXPECT_TRUE(tableEnabled());
}

TEST_F(JobFrame, TheEndRunsOnTheUserInterfaceThreadAfterTheWorkerHasFinished)
{
    tick({1});
    table::JobPlan spec;
    spec.className = QStringLiteral("thread7");
    spec.statusText = QStringLiteral("Updating product info's, please wait...");
    spec.doneVerb = QStringLiteral("Updated");
    spec.rows = table::RowChoice::Ticked;
    spec.makeOperation = [](bool) { return [](platform::StringGrid::RowId) { return platform::success(); }; };
    QPointer<table::RowJob> job;
    bool onUi = false;
    bool workerFinished = false;
    spec.end = [&](const table::JobOutcome&) {
        onUi = QThread::currentThread() == QCoreApplication::instance()->thread();
        workerFinished = job && job->isFinished();
    };
    runToEnd([&] { job = table::RowJob::launch(*main, spec); });
    EXPECT_TRUE(onUi);
    EXPECT_TRUE(workerFinished);
    EXPECT_EQ(label()->text(), "Updated 1 product, 0 failed.");
}

TEST_F(JobFrame, ClosingTheProgramMidJobEndsItCleanly)
{
    Gate gate;
    ops->gateAll(&gate);
    tick({2, 4, 6});
    action("UpdateArticleStock1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.arrived() == 1; }, waitMs));
    const QByteArray before = folder.read("settings/wc_data.csv");
    EXPECT_EQ(table::RunningJobs::running(), 1);
    main->close();
    program.reset(); // stops the job and waits for it, bounded
    EXPECT_EQ(table::RunningJobs::running(), 0);
    EXPECT_EQ(ops->skus(), (QStringList{"SKU-2"}));
    EXPECT_EQ(folder.read("settings/wc_data.csv"), before);
}

} // namespace
