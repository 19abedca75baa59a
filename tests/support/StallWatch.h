#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace testsupport {

// How long the user-interface thread is kept from its events while it runs: the largest gap between ticks
// of a 5 ms timer on it. The fault matrices and the job benchmarks watch their jobs with it.
class StallWatch {
public:
    static constexpr int IntervalMs = 5;

    StallWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(IntervalMs);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_sinceTick.start();
        m_ticker.start();
    }
    // Counts the gap since the last tick too.
    void stop()
    {
        m_ticker.stop();
        tick();
    }
    qint64 longestGapNs() const { return m_longestGapNs; }
    // The longest gap beyond the timer's own interval.
    double longestStallMs() const { return m_longestGapNs / 1e6 - IntervalMs; }

private:
    void tick()
    {
        m_longestGapNs = std::max(m_longestGapNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapNs = 0;
};

} // namespace testsupport
