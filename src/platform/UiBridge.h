#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// How a worker thread touches a control or a table: the step runs on the user-interface thread and the
// worker waits for it. Once the program is closing, call() runs nothing and returns false at once, so a
// worker can end without the user-interface thread.
class UiBridge {
public:
    // Runs step on the user-interface thread and waits. Runs it directly when already there.
    static bool call(const std::function<void()>& step);

    // A step handed over with post(): the worker goes on meanwhile and waits for it later. Waiting (or
    // letting go of the handle) returns once the step has run, or at once when the program is closing and
    // the step has not begun: it then never runs, and its captures are destroyed on the waiting thread.
    class Posted {
    public:
        Posted() = default;
        Posted(Posted&&) noexcept = default;
        Posted& operator=(Posted&& other) noexcept;
        Posted(const Posted&) = delete;
        Posted& operator=(const Posted&) = delete;
        ~Posted();
        // True when the step ran.
        bool wait();

        struct State; // the bridge's own

    private:
        friend class UiBridge;
        std::shared_ptr<State> m_state;
        bool m_ran = false;
    };
    // Hands step over without waiting for it; runs it at once when already on the user-interface thread.
    static Posted post(std::function<void()> step);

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
        qint64 postedWaitNanoseconds = 0; // how long workers waited for posted steps
    };
    static Totals totals();
    static void resetTotals();
};

} // namespace platform
