/*
 * Holds the clock in use in an atomic pointer, so it can be swapped while other threads read it.
 */
#include "platform/Clock.h"

#include <atomic>

namespace platform {

namespace {
class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
std::atomic<const Clock*> currentClock{&systemClock};
} // namespace

const Clock& Clock::current()
{
    return *currentClock.load();
}

// A replacement must outlive its use.
void Clock::setCurrent(const Clock* clock)
{
    currentClock.store(clock ? clock : &systemClock);
}

} // namespace platform
