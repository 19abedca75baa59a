/*
 * Keeps one process-wide list of worker threads, held as weak pointers, so that shutdown can
 * interrupt and await them. The queries and track first drop ended jobs; stopAll does so at its
 * end, through running(). The list has no lock, so its callers must share one thread.
 */
#include "table/RunningJobs.h"

#include "platform/UiBridge.h"

#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QThread>

namespace table {

namespace {
QList<QPointer<QThread>>& jobs()
{
    static QList<QPointer<QThread>> list;
    return list;
}

void forgetEnded()
{
    // A QPointer turns null when its thread object is deleted, so the null test must come before
    // isFinished().
    jobs().removeIf([](const QPointer<QThread>& job) { return job.isNull() || job->isFinished(); });
}
} // namespace

void RunningJobs::track(QThread* job)
{
    forgetEnded();
    jobs().append(job);
}

int RunningJobs::running()
{
    forgetEnded();
    return static_cast<int>(jobs().size());
}

bool RunningJobs::running(const QString& objectName)
{
    forgetEnded();
    for (const QPointer<QThread>& job : jobs())
        if (job && job->objectName() == objectName)
            return true;
    return false;
}

bool RunningJobs::stopAll(int timeoutMs)
{
    platform::UiBridge::requestStop();
    for (const QPointer<QThread>& job : jobs())
        if (job)
            job->requestInterruption();
    // A job waiting in a hand-over gives up at the stop flag, so nothing here has to answer it.
    QDeadlineTimer deadline(timeoutMs);
    // The deadline is shared: with 3000 ms, if the first job takes 2000, the others have 1000 left
    // together.
    for (const QPointer<QThread>& job : jobs())
        if (job)
            job->wait(deadline);
    return running() == 0;
}

} // namespace table
