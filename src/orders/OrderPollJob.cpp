#include "orders/OrderPollJob.h"

#include "table/RunningJobs.h"

#include <atomic>

namespace orders {

namespace {
std::atomic<bool> pollRunning{false};
} // namespace

OrderPollJob* OrderPollJob::start(OrderPollLinks links, std::function<void(const OrderPollOutcome&)> ended)
{
    if (pollRunning.exchange(true))
        return nullptr;
    auto* job = new OrderPollJob(std::move(links), std::move(ended));
    connect(job, &QThread::finished, job, [job] {
        if (job->m_ended)
            job->m_ended(job->m_outcome);
        job->deleteLater();
    });
    table::RunningJobs::track(job);
    job->QThread::start();
    return job;
}

bool OrderPollJob::running()
{
    return pollRunning.load();
}

OrderPollJob::OrderPollJob(OrderPollLinks links, std::function<void(const OrderPollOutcome&)> ended)
    : m_links(std::move(links))
    , m_ended(std::move(ended))
{
    setObjectName(QStringLiteral("thread"));
}

void OrderPollJob::run()
{
    {
        OrderPoll poll(m_links);
        m_outcome = poll.run();
    }
    // Here rather than once the user-interface thread learns that the thread ended: a start in between
    // (the end of a full update) must not be ignored.
    pollRunning = false;
}

} // namespace orders
