#pragma once

// The pieces of the shop fault matrices: the ways a shop fails, with the words a status text must use for
// each, and a heartbeat that measures how long the user-interface thread was kept from its events.
#include "support/FakeShop.h"
#include "support/StallWatch.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace testsupport {

// The read time-out of the jobs under test: long enough for a loaded machine, short for a shop that never
// answers.
inline constexpr int FaultReadTimeoutMs = 300;
// The longest the user-interface thread may be kept from its events while a job waits on the shop.
inline constexpr int MaxStallMs = 50;

struct FaultCase {
    const char* name;
    ShopFault fault;
    QStringList reasons; // the text shown holds one of these, the reason of the failure

    bool named(const QString& shown) const
    {
        return std::any_of(reasons.begin(), reasons.end(), [&](const QString& r) { return shown.contains(r); });
    }
};

// Every request of the shop fails: with a server error, a refused key, an HTML page, a cut-off answer, an
// empty answer, a dropped connection, no answer at all.
inline const QList<FaultCase>& faultCases()
{
    using Kind = ShopFault::Kind;
    static const QList<FaultCase> all{
        {"500", ShopFault::of(Kind::Status).withStatus(500), {"500: There has been a critical error on this website."}},
        {"401", ShopFault::of(Kind::Status).withStatus(401), {"401"}},
        {"html page", ShopFault::of(Kind::Html), {"web page"}},
        {"truncated json", ShopFault::of(Kind::Truncated), {"broke off: transfer closed with"}},
        {"cut json body", ShopFault::of(Kind::CutJson), {"answer could not be read"}},
        {"empty body", ShopFault::of(Kind::EmptyBody), {"answer is empty", "answer is not a list of orders"}},
        {"dropped connection", ShopFault::of(Kind::Close), {"broke off: Empty reply from server"}},
        {"no answer", ShopFault::of(Kind::NoAnswer), {"no data for 0.3 s"}},
    };
    return all;
}

// Ticks on the user-interface thread while it lives and keeps the longest time it was kept from ticking.
class Heartbeat {
public:
    Heartbeat() { m_watch.start(); }
    // Whole milliseconds, never below 0.
    qint64 longestStallMs() const
    {
        return std::max<qint64>(0, m_watch.longestGapNs() / 1000000 - StallWatch::IntervalMs);
    }

private:
    StallWatch m_watch;
};

} // namespace testsupport
