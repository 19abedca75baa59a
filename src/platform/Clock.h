#pragma once

#include <QDateTime>

namespace platform {

// The present moment. Tests set a fixed clock; everything else uses the system clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local time

    // The clock in use (the system clock unless a test replaced it).
    static const Clock& current();
    // Replaces the clock in use; nullptr restores the system clock. The caller keeps ownership.
    static void setCurrent(const Clock* clock);
};

// A clock that stands still until told otherwise (for tests).
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime moment)
        : m_now(std::move(moment))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& moment) { m_now = moment; }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

} // namespace platform
