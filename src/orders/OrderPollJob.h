#pragma once

#include "orders/OrderPoll.h"

#include <QThread>
#include <functional>

namespace orders {

// The completed-order poll on a worker thread of its own. At most one runs at a time: a start while one
// runs is ignored (its orders are taken by the running poll or the next one). The job deletes itself when
// it ends and is tracked so that closing the program ends it.
class OrderPollJob : public QThread {
    Q_OBJECT

public:
    // Starts a poll and returns at once; null when one is running already. ended runs on the
    // user-interface thread once the poll is over.
    static OrderPollJob* start(OrderPollLinks links, std::function<void(const OrderPollOutcome&)> ended = {});
    static bool running();

protected:
    void run() override;

private:
    OrderPollJob(OrderPollLinks links, std::function<void(const OrderPollOutcome&)> ended);

    OrderPollLinks m_links;
    std::function<void(const OrderPollOutcome&)> m_ended;
    OrderPollOutcome m_outcome;
};

} // namespace orders
