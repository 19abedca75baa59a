#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {
std::atomic<bool> stopFlag{false};
std::atomic<int> runCount{0};
std::atomic<qint64> stepCount{0};
std::atomic<qint64> stepNanoseconds{0};
std::atomic<qint64> longestStep{0};
std::atomic<qint64> queuedNanoseconds{0};
std::atomic<qint64> resumeNanoseconds{0};

using SteadyClock = std::chrono::steady_clock;

qint64 nanosecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

// Every hand-over waits on one condition: a step that ended, or the stop flag, wakes the workers.
std::mutex handOverMutex;
std::condition_variable handOverChanged;

// One step handed over. A worker that gave up (the program is closing) leaves it Abandoned, and the
// user-interface thread then never runs it: its captures may be gone with the worker's stack.
struct HandOver {
    enum class State { Pending, Running, Done, Abandoned };
    State state = State::Pending;
    bool ran = false;
    SteadyClock::time_point started; // when the user-interface thread began the step
    SteadyClock::time_point ended;
};

void countStep(SteadyClock::time_point start, SteadyClock::time_point end)
{
    const qint64 ns = nanosecondsBetween(start, end);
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
    // The step runs in the user-interface thread's event loop while this thread waits for it to end, or
    // for the stop flag: a closing program's user-interface thread need not turn its loop for a job to end.
    auto handOver = std::make_shared<HandOver>();
    const std::function<void()>* pending = &step;
    const SteadyClock::time_point posted = SteadyClock::now();
    QMetaObject::invokeMethod(
        app,
        [handOver, pending] {
            {
                std::lock_guard lock(handOverMutex);
                if (handOver->state != HandOver::State::Pending || stopFlag.load()) {
                    handOver->state = HandOver::State::Done;
                    handOverChanged.notify_all();
                    return;
                }
                handOver->state = HandOver::State::Running;
            }
            const SteadyClock::time_point start = SteadyClock::now();
            (*pending)();
            const SteadyClock::time_point end = SteadyClock::now();
            countStep(start, end);
            std::lock_guard lock(handOverMutex);
            handOver->started = start;
            handOver->ended = end;
            handOver->state = HandOver::State::Done;
            handOver->ran = true;
            handOverChanged.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handOverMutex);
    handOverChanged.wait(lock, [&] {
        return handOver->state == HandOver::State::Done
            || (handOver->state == HandOver::State::Pending && stopFlag.load());
    });
    if (handOver->state == HandOver::State::Pending)
        handOver->state = HandOver::State::Abandoned; // read only under the lock, so never run now
    if (handOver->ran) {
        queuedNanoseconds += nanosecondsBetween(posted, handOver->started);
        resumeNanoseconds += nanosecondsBetween(handOver->ended, SteadyClock::now());
    }
    return handOver->ran;
}

bool UiBridge::stopping()
{
    return stopFlag.load();
}

void UiBridge::requestStop()
{
    // Under the lock, so that no worker misses the wake-up between its look at the flag and its wait.
    std::lock_guard lock(handOverMutex);
    stopFlag.store(true);
    handOverChanged.notify_all();
}

void UiBridge::reset()
{
    stopFlag.store(false);
    ++runCount;
}

int UiBridge::run()
{
    return runCount.load();
}

UiBridge::Totals UiBridge::totals()
{
    return {stepCount.load(), stepNanoseconds.load(), longestStep.load(), queuedNanoseconds.load(),
            resumeNanoseconds.load()};
}

void UiBridge::resetTotals()
{
    stepCount = 0;
    stepNanoseconds = 0;
    longestStep = 0;
    queuedNanoseconds = 0;
    resumeNanoseconds = 0;
}

} // namespace platform
