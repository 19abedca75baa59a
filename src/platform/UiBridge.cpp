#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>

namespace platform {

namespace {
std::atomic<bool> stopFlag{false};
std::atomic<qint64> stepCount{0};
std::atomic<qint64> stepNanoseconds{0};
std::atomic<qint64> longestStep{0};

void countStep(std::chrono::steady_clock::time_point start)
{
    const qint64 ns
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    ++stepCount;
    stepNanoseconds += ns;
    qint64 longest = longestStep.load();
    while (ns > longest && !longestStep.compare_exchange_weak(longest, ns)) { }
}
} // namespace

bool UiBridge::call(const std::function<void()>& step)
{
    if (stopFlag.load())
        return false;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QThread::currentThread() == app->thread()) {
        step();
        return true;
    }
    // A blocking queued call: the step runs in the user-interface thread's event loop and this thread
    // waits. The stop check inside the step keeps a closing program from running late steps.
    bool ran = false;
    QMetaObject::invokeMethod(
        app,
        [&] {
            if (stopFlag.load())
                return;
            const auto start = std::chrono::steady_clock::now();
            step();
            ran = true;
            countStep(start);
        },
        Qt::BlockingQueuedConnection);
    return ran;
}

bool UiBridge::stopping()
{
    return stopFlag.load();
}

void UiBridge::requestStop()
{
    stopFlag.store(true);
}

void UiBridge::reset()
{
    stopFlag.store(false);
}

UiBridge::Totals UiBridge::totals()
{
    return {stepCount.load(), stepNanoseconds.load(), longestStep.load()};
}

void UiBridge::resetTotals()
{
    stepCount = 0;
    stepNanoseconds = 0;
    longestStep = 0;
}

} // namespace platform
