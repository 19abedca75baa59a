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
std::atomic<qint64> postedWaitNanoseconds{0};

using SteadyClock = std::chrono::steady_clock;

qint64 nanosecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

// Every hand-over waits on one condition: a step that ended, or the stop flag, wakes the workers.
std::mutex handOverMutex;
std::condition_variable handOverChanged;

void countStep(SteadyClock::time_point start, SteadyClock::time_point end)
{
    const qint64 ns = nanosecondsBetween(start, end);
    ++stepCount;
    stepNanoseconds += ns;
    qint64 longest = longestStep.load();
    while (ns > longest && !longestStep.compare_exchange_weak(longest, ns)) { }
}
} // namespace

// One step handed over. A worker that gave up (the program is closing) leaves it Abandoned, and the
// user-interface thread then never runs it: its captures may be gone with the worker's stack.
struct UiBridge::Posted::State {
    enum class Phase { Pending, Running, Done, Abandoned };
    Phase phase = Phase::Pending;
    bool ran = false;
    const std::function<void()>* borrowed = nullptr; // call(): the caller's step, alive while it waits
    std::function<void()> owned; // post(): the step itself
    SteadyClock::time_point started; // when the user-interface thread began the step
    SteadyClock::time_point ended;
};

namespace {
using HandOver = UiBridge::Posted::State;

// Queues the step in the user-interface thread's event loop; it runs there unless it was abandoned first.
void handOver(QCoreApplication* app, const std::shared_ptr<HandOver>& state)
{
    QMetaObject::invokeMethod(
        app,
        [state] {
            std::function<void()> dropped; // a step not run is destroyed here, after the lock
            {
                std::lock_guard lock(handOverMutex);
                if (state->phase != HandOver::Phase::Pending || stopFlag.load()) {
                    state->phase = HandOver::Phase::Done;
                    dropped = std::move(state->owned);
                    handOverChanged.notify_all();
                    return;
                }
                state->phase = HandOver::Phase::Running;
            }
            const SteadyClock::time_point start = SteadyClock::now();
            if (state->borrowed)
                (*state->borrowed)();
            else
                state->owned();
            const SteadyClock::time_point end = SteadyClock::now();
            countStep(start, end);
            std::function<void()> done = std::move(state->owned); // its captures go here, not on the worker
            std::lock_guard lock(handOverMutex);
            state->started = start;
            state->ended = end;
            state->phase = HandOver::Phase::Done;
            state->ran = true;
            handOverChanged.notify_all();
        },
        Qt::QueuedConnection);
}

// Waits until the step has run, or has not begun and the program is closing; then it never runs.
void awaitHandOver(HandOver& state)
{
    std::function<void()> dropped;
    std::unique_lock lock(handOverMutex);
    handOverChanged.wait(lock, [&] {
        return state.phase == HandOver::Phase::Done || (state.phase == HandOver::Phase::Pending && stopFlag.load());
    });
    if (state.phase == HandOver::Phase::Pending) {
        state.phase = HandOver::Phase::Abandoned; // read only under the lock, so never run now
        dropped = std::move(state.owned);
    }
    lock.unlock();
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
    auto state = std::make_shared<HandOver>();
    state->borrowed = &step;
    const SteadyClock::time_point posted = SteadyClock::now();
    handOver(app, state);
    awaitHandOver(*state);
    if (state->ran) {
        queuedNanoseconds += nanosecondsBetween(posted, state->started);
        resumeNanoseconds += nanosecondsBetween(state->ended, SteadyClock::now());
    }
    return state->ran;
}

UiBridge::Posted UiBridge::post(std::function<void()> step)
{
    Posted posted;
    if (stopFlag.load())
        return posted;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return posted;
    if (QThread::currentThread() == app->thread()) {
        step();
        posted.m_ran = true;
        return posted;
    }
    posted.m_state = std::make_shared<HandOver>();
    posted.m_state->owned = std::move(step);
    handOver(app, posted.m_state);
    return posted;
}

bool UiBridge::Posted::wait()
{
    if (m_state) {
        const SteadyClock::time_point from = SteadyClock::now();
        awaitHandOver(*m_state);
        postedWaitNanoseconds += nanosecondsBetween(from, SteadyClock::now());
        m_ran = m_state->ran;
        m_state.reset();
    }
    return m_ran;
}

UiBridge::Posted& UiBridge::Posted::operator=(Posted&& other) noexcept
{
    if (this != &other) {
        wait();
        m_state = std::move(other.m_state);
        m_ran = other.m_ran;
    }
    return *this;
}

UiBridge::Posted::~Posted()
{
    wait();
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
    return {stepCount.load(),         stepNanoseconds.load(),   longestStep.load(),
            queuedNanoseconds.load(), resumeNanoseconds.load(), postedWaitNanoseconds.load()};
}

void UiBridge::resetTotals()
{
    stepCount = 0;
    stepNanoseconds = 0;
    longestStep = 0;
    queuedNanoseconds = 0;
    resumeNanoseconds = 0;
    postedWaitNanoseconds = 0;
}

} // namespace platform
