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

} // namespace
