/*
 * Starts a function on its own thread and lets the thread's finished signal drive what follows:
 * the caller's callback and the deletion of the job.
 */
#include "shop/WizardJob.h"

#include "table/RunningJobs.h"

namespace shop {

WizardJob* WizardJob::launch(const QString& name, std::function<void()> work, QObject* context,
                             std::function<void()> ended)
{
    auto* job = new WizardJob(std::move(work));
    job->setObjectName(name);
    QObject::connect(job, &QThread::finished, context, [ended = std::move(ended)] {
        if (ended)
            ended();
    });
    QObject::connect(job, &QThread::finished, job, &QObject::deleteLater);
    table::RunningJobs::track(job);
    // Comes last, so work that ends at once still finds both connections made and the job tracked.
    job->start();
    return job;
}

WizardJob::WizardJob(std::function<void()> work)
    : m_work(std::move(work))
{
}

void WizardJob::run()
{
    if (m_work)
        m_work();
}

} // namespace shop
