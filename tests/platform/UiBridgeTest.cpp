// The hand-over of a step from a worker to the user-interface thread, and the stop flag that ends it.
#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class UiBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UiBridge::reset(); }
    void TearDown() override { platform::UiBridge::reset(); }
};

TEST_F(UiBridgeTest, AStepRunsOnTheUserInterfaceThreadWhileTheWorkerWaits)
{
    QThread* ui = QThread::currentThread();
    std::atomic<bool> done{false};
    bool onUi = false;
    bool handed = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        handed = platform::UiBridge::call([&] { onUi = QThread::currentThread() == ui; });
        done = true;
    }));
    worker->start();
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(handed);
    EXPECT_TRUE(onUi);
}

TEST_F(UiBridgeTest, AWaitingHandOverGivesUpAtTheStopFlagAndItsStepNeverRuns)
{
    std::atomic<bool> waiting{false};
    std::atomic<int> ran{0};
    bool handed = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        waiting = true;
        handed = platform::UiBridge::call([&] { ++ran; });
    }));
    worker->start();
    while (!waiting)
        QThread::msleep(1);
    QThread::msleep(20); // the step is queued; this thread does not turn its event loop
    platform::UiBridge::requestStop();
    ASSERT_TRUE(worker->wait(5000)) << "the worker still waits for the user-interface thread";
    EXPECT_FALSE(handed);
    QCoreApplication::processEvents(); // the queued step comes too late and runs nothing
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(platform::UiBridge::call([&] { ++ran; })); // nothing at all once the program is closing
    EXPECT_EQ(ran.load(), 0);
}

// A posted step: the worker goes on at once and collects the step later.
TEST_F(UiBridgeTest, APostedStepRunsOnTheUserInterfaceThreadWhileTheWorkerGoesOn)
{
    QThread* ui = QThread::currentThread();
    std::atomic<bool> wentOn{false};
    std::atomic<bool> ranBeforeWentOn{false};
    std::atomic<bool> done{false};
    bool onUi = false;
    bool ran = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        platform::UiBridge::Posted posted = platform::UiBridge::post([&] {
            onUi = QThread::currentThread() == ui;
            ranBeforeWentOn = !wentOn.load();
        });
        wentOn = true;
        ran = posted.wait();
        done = true;
    }));
    worker->start();
    while (!wentOn) // this thread turns no event loop yet: the worker must not wait for it
        QThread::msleep(1);
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onUi);
    EXPECT_FALSE(ranBeforeWentOn.load());
}

// Closing the program: a posted step not yet begun never runs, and what it holds is let go of by the worker
// (whose stack its captures may point into).
TEST_F(UiBridgeTest, APostedStepNotBegunAtTheStopNeverRunsAndIsDroppedByTheWorker)
{
    struct Witness {
        explicit Witness(std::atomic<Qt::HANDLE>* on)
            : droppedOn(on)
        {
        }
        ~Witness() { droppedOn->store(QThread::currentThreadId()); }
        std::atomic<Qt::HANDLE>* droppedOn;
    };
    std::atomic<Qt::HANDLE> droppedOn{nullptr};
    std::atomic<Qt::HANDLE> workerId{nullptr};
    std::atomic<bool> posted{false};
    std::atomic<int> ran{0};
    bool handed = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        workerId = QThread::currentThreadId();
        auto witness = std::make_shared<Witness>(&droppedOn);
        platform::UiBridge::Posted step = platform::UiBridge::post([&ran, witness] { ++ran; });
        witness.reset();
        posted = true;
        handed = step.wait();
    }));
    worker->start();
    while (!posted)
        QThread::msleep(1);
    QThread::msleep(20);
    platform::UiBridge::requestStop();
    ASSERT_TRUE(worker->wait(5000)) << "the worker still waits for the user-interface thread";
    EXPECT_FALSE(handed);
    EXPECT_EQ(droppedOn.load(), workerId.load());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(platform::UiBridge::post([&] { ++ran; }).wait());
    EXPECT_EQ(ran.load(), 0);
}

} // namespace
