#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

namespace platform {

// How a worker thread touches a control or a table: the step runs on the user-interface thread and the
// worker waits for it. Once the program is closing, call() runs nothing and returns false at once, so a
// worker can end without the user-interface thread.
class UiBridge {
public:
    // Runs step on the user-interface thread and waits. Runs it directly when already there.
    static bool call(const std::function<void()>& step);

    // The stop flag every transfer and job checks.
    static bool stopping();
    static void requestStop();
    static void reset(); // a new run of the program (tests start several)
    // Which run this is: a step queued in one run (a job's end) does nothing in a later one.
    static int run();

    // How long handed-over steps kept the user-interface thread, and what the hand-overs cost the workers
    // besides: the wait until the user-interface thread began a step, and until the worker ran again after
    // it (measurements; cheap to keep).
    struct Totals {
        qint64 steps = 0;
        qint64 nanoseconds = 0;
        qint64 longestNanoseconds = 0;
        qint64 queuedNanoseconds = 0;
        qint64 resumeNanoseconds = 0;
    };
    static Totals totals();
    static void resetTotals();
};

} // namespace platform
