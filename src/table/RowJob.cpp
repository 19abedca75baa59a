#include "table/RowJob.h"

#include "platform/Clock.h"
#include "platform/UiBridge.h"
#include "table/MainForm.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"
#include "table/RunningJobs.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace table {

namespace {
// Jobs that have begun and not yet ended, and those of them that lock the table. Two jobs may run at once:
// the table stays locked and the busy indicator runs until the last of them has ended.
std::atomic<int> activeJobs{0};
std::atomic<int> lockingJobs{0};

struct Claims {
    std::mutex mutex;
    std::condition_variable released;
    std::set<std::pair<const void*, platform::StringGrid::RowId>> rows;
};

Claims& claims()
{
    static Claims c;
    return c;
}
} // namespace

bool takesRow(RowChoice choice, const platform::StringGrid& grid, int row, const platform::StampFormat& stamps,
              const QDateTime& now)
{
    const bool hasId = !grid.cell(ProductColumn::Id, row).isEmpty();
    switch (choice) {
    case RowChoice::TickedWithoutId:
        return grid.ticked(row) && !hasId;
    case RowChoice::TickedWithId:
        return grid.ticked(row) && hasId;
    case RowChoice::Ticked:
        return grid.ticked(row);
    case RowChoice::RecentlyChanged: {
        const QString stamp = grid.cell(ProductColumn::Stamp, row);
        if (stamp.isEmpty() || !hasId)
            return false;
        const std::optional<QDateTime> moment = stamps.parse(stamp);
        return moment && qAbs(moment->secsTo(now)) < RecentSeconds;
    }
    }
    return false;
}

QString summaryText(const QString& verb, const JobOutcome& outcome)
{
    return QStringLiteral("%1 %2 %3, %4 failed.")
        .arg(verb)
        .arg(outcome.succeeded)
        .arg(outcome.succeeded == 1 ? QStringLiteral("product") : QStringLiteral("products"))
        .arg(outcome.failed);
}

namespace {
const QLatin1String FirstFailure("First failure: ");
const QLatin1String StoppedAfter("Stopped after ");
} // namespace

bool reportsFailedRows(const QString& status)
{
    return status.contains(FirstFailure) || status.contains(StoppedAfter);
}

QString firstFailureText(const JobOutcome& outcome)
{
    if (outcome.firstFailure.isEmpty())
        return {};
    return FirstFailure + outcome.firstFailure;
}

QString stoppedText(const JobOutcome& outcome)
{
    if (outcome.stoppedFor.isEmpty())
        return {};
    return StoppedAfter
        + QStringLiteral("%1 rows in a row got no answer from the shop (%2); the remaining rows "
                         "were left as they are.")
              .arg(NoAnswerLimit)
              .arg(outcome.stoppedFor);
}

JobEvents* JobEvents::instance()
{
    static JobEvents events;
    return &events;
}

// --- row claims ---------------------------------------------------------------------------------------

bool RowClaims::claim(const void* table, platform::StringGrid::RowId row)
{
    Claims& c = claims();
    std::lock_guard lock(c.mutex);
    return c.rows.insert({table, row}).second;
}

void RowClaims::release(const void* table, platform::StringGrid::RowId row)
{
    Claims& c = claims();
    {
        std::lock_guard lock(c.mutex);
        c.rows.erase({table, row});
    }
    c.released.notify_all();
}

void RowClaims::waitForRelease(const void* table, platform::StringGrid::RowId row)
{
    Claims& c = claims();
    std::unique_lock lock(c.mutex);
    // The stop flag is not signalled through the condition, so look at it now and then.
    while (c.rows.count({table, row}) && !platform::UiBridge::stopping())
        c.released.wait_for(lock, std::chrono::milliseconds(20));
}

bool RowClaims::claimed(const void* table, platform::StringGrid::RowId row)
{
    Claims& c = claims();
    std::lock_guard lock(c.mutex);
    return c.rows.count({table, row}) > 0;
}

// --- the frame ------------------------------------------------------------------------------------------

bool RowJob::tableLocked()
{
    return lockingJobs.load() > 0;
}

RowJob* RowJob::launch(MainForm& main, JobPlan plan)
{
    auto* job = new RowJob(main, std::move(plan));
    // The end runs on the user-interface thread once the worker has finished: an error box there may open
    // its own event loop without a worker waiting on it.
    connect(job, &QThread::finished, job, [job, run = platform::UiBridge::run()] {
        if (platform::UiBridge::run() == run)
            job->finish();
        job->deleteLater();
    });
    RunningJobs::track(job);
    job->start();
    return job;
}

RowJob::RowJob(MainForm& main, JobPlan plan)
    : m_main(main)
    , m_plan(std::move(plan))
{
    setObjectName(m_plan.className);
}

bool RowJob::begin()
{
    return platform::UiBridge::call([this] {
        m_main.setBusy(true);
        m_main.setStatusText(m_plan.statusText);
        if (m_plan.stockAndPricingOnly)
            m_main.setSyncOnlyStockAndPricing(*m_plan.stockAndPricingOnly);
        // The mode is the job's from here on; a later job that sets it otherwise does not change it.
        m_stockAndPricingOnly = m_main.syncOnlyStockAndPricing();
        ++activeJobs;
        if (m_plan.lockTable) {
            ++lockingJobs;
            m_main.setTableLocked(true);
            m_main.setProgressPosition(0);
        }
        const platform::StringGrid& grid = m_main.productTable().grid();
        m_rows.reserve(static_cast<size_t>(qMax(0, grid.rowCount() - 1)));
        for (int row = 1; row < grid.rowCount(); ++row)
            m_rows.push_back(grid.idOf(row));
    });
}

RowJob::Found RowJob::next(platform::StringGrid::RowId& row, bool countDone)
{
    Found found = Found::End;
    const bool handed = platform::UiBridge::call([&] {
        if (countDone)
            m_main.setProgressPosition(m_main.progressPosition() + 1);
        found = scan(row, nullptr, nullptr);
    });
    return handed ? found : Found::End;
}

RowJob::Found RowJob::scan(platform::StringGrid::RowId& row, const PhasedRowOperation* phased, RowCall* call)
{
    const ProductTable& table = m_main.productTable();
    const platform::StringGrid& grid = table.grid();
    const QDateTime now = m_plan.rows == RowChoice::RecentlyChanged ? platform::Clock::current().now() : QDateTime();
    const size_t limit = qMin(m_rows.size(), m_next + ScanChunk);
    while (m_next < limit) {
        const platform::StringGrid::RowId id = m_rows[m_next];
        const int at = grid.rowOf(id); // -1 once deleted or hidden by a filter
        if (at < 1 || !takesRow(m_plan.rows, grid, at, table.stampFormat(), now)) {
            ++m_next;
            continue;
        }
        row = id;
        if (!RowClaims::claim(&grid, id))
            return Found::Busy; // looked at again once the other job lets go of it
        ++m_next;
        if (phased)
            *call = phased->read(id);
        return Found::Row;
    }
    return m_next < m_rows.size() ? Found::More : Found::End;
}

void RowJob::runStep(PhasedStep& step, const PhasedRowOperation& operation)
{
    Pending& written = step.written;
    if (written.call) {
        written.outcome = *written.call ? (*written.call)->onUi() : platform::Result<void>(written.call->error());
        if (!written.outcome)
            written.sku = m_main.productTable().grid().cellById(written.row, ProductColumn::Sku);
        if (m_plan.lockTable)
            m_main.setProgressPosition(m_main.progressPosition() + 1);
        // At once, not when the worker comes back from the next row's call: another job may be waiting.
        RowClaims::release(&m_main.productTable().grid(), written.row);
        written.released = true;
    }
    if (step.search)
        step.found = scan(step.row, &operation, &step.call);
}

RowJob::Walk RowJob::walkOn(Found found, const void* grid, platform::StringGrid::RowId row)
{
    switch (found) {
    case Found::End:
        return Walk::Stop;
    case Found::More:
        return Walk::Again;
    case Found::Busy:
        RowClaims::waitForRelease(grid, row); // looked at again once the other job lets go of it
        return Walk::Again;
    case Found::Row:
        break;
    }
    return Walk::Work;
}

bool RowJob::counted(platform::StringGrid::RowId row, const platform::Result<void>& done, const QString* sku,
                     int& unanswered)
{
    JobOutcome& outcome = m_outcome;
    if (done) {
        ++outcome.succeeded;
    } else {
        ++outcome.failed;
        // The reason is shown with the row's SKU; a row deleted meanwhile has none to show.
        QString read;
        if (!sku)
            platform::UiBridge::call([&] { read = m_main.productTable().grid().cellById(row, ProductColumn::Sku); });
        const QString& shown = sku ? *sku : read;
        if (outcome.firstFailure.isEmpty())
            outcome.firstFailure
                = (shown.isEmpty() ? QStringLiteral("(no SKU)") : shown) + QStringLiteral(": ") + done.message();
        if (m_plan.rowFailed)
            m_plan.rowFailed(shown, done.message());
    }
    unanswered = !done && platform::noAnswer(done.error()) ? unanswered + 1 : 0;
    if (unanswered < NoAnswerLimit)
        return true;
    outcome.stoppedFor = done.message();
    return false;
}

bool RowJob::settle(Pending& written, int& unanswered)
{
    if (!written.call)
        return true;
    const platform::Result<RowWrite> call = std::move(*written.call);
    written.call.reset();
    if (!written.released)
        RowClaims::release(&m_main.productTable().grid(), written.row);
    if (platform::UiBridge::stopping())
        return false; // the write may not have run: nothing more is counted or shown
    if (call && call->then)
        call->then(written.outcome);
    return counted(written.row, written.outcome, written.outcome ? nullptr : &written.sku, unanswered);
}

void RowJob::runPhased(const PhasedRowOperation& operation)
{
    const void* grid = &m_main.productTable().grid();
    // Rows are read ahead only while the table is locked: there the user cannot edit, untick or delete a row
    // between its reading and its call. Elsewhere ("Update Changes" runs while the user edits) a row is read
    // in the hand-over just before its call.
    const bool readAhead = m_plan.lockTable;
    int unanswered = 0;
    Pending written; // the row called last, until its write has run
    platform::StringGrid::RowId ready = platform::StringGrid::NoRow; // claimed and read, not yet called
    RowCall readyCall;
    auto release = [grid](platform::StringGrid::RowId row) {
        if (row != platform::StringGrid::NoRow)
            RowClaims::release(grid, row);
    };
    for (;;) {
        const bool writeFirst = written.call && (!*written.call || (*written.call)->waitForWrite);
        // Call the ready row now, unless the row called before must be written and counted first; beside
        // the call, while reading ahead, the hand-over writes the row called before and reads the one after.
        const bool callNow = ready != platform::StringGrid::NoRow && (!written.call || (readAhead && !writeFirst));
        const bool handOver = !callNow || readAhead;
        auto step = std::make_shared<PhasedStep>();
        platform::UiBridge::Posted posted;
        if (handOver) {
            step->written = std::exchange(written, Pending{});
            step->search = callNow || ready == platform::StringGrid::NoRow;
            posted = platform::UiBridge::post([this, step, &operation] { runStep(*step, operation); });
        }
        platform::StringGrid::RowId called = platform::StringGrid::NoRow;
        std::optional<platform::Result<RowWrite>> result;
        if (callNow) {
            called = std::exchange(ready, platform::StringGrid::NoRow);
            result = std::exchange(readyCall, nullptr)();
        }
        if ((handOver && !posted.wait()) || !settle(step->written, unanswered)) {
            release(step->written.call && !step->written.released ? step->written.row : platform::StringGrid::NoRow);
            release(ready);
            release(called);
            if (step->found == Found::Row)
                release(step->row);
            return;
        }
        if (called != platform::StringGrid::NoRow) {
            written.row = called; // written was handed over or held no row
            written.call = std::move(result);
        }
        if (!step->search)
            continue;
        if (step->found == Found::Row) {
            ready = step->row;
            readyCall = std::move(step->call);
            continue;
        }
        // A busy row is looked at again once the other job lets go of it, but never waited for while this job
        // holds a row; nor does the walk end while one is still to be written.
        const bool holding = written.call || ready != platform::StringGrid::NoRow;
        if (!holding && walkOn(step->found, grid, step->row) == Walk::Stop)
            return;
    }
}

void RowJob::run()
{
    if (!begin())
        return; // the program is closing: nothing was shown, nothing to restore
    m_begun = true;
    if (m_plan.makePhased)
        runPhased(m_plan.makePhased(m_stockAndPricingOnly));
    else
        runRows(m_plan.makeOperation ? m_plan.makeOperation(m_stockAndPricingOnly) : RowOperation());
    --activeJobs;
    if (m_plan.lockTable)
        --lockingJobs;
}

// The operation (and its shop session) is destroyed at the end, on this thread.
void RowJob::runRows(RowOperation operation)
{
    const void* grid = &m_main.productTable().grid();
    bool countDone = false;
    int unanswered = 0; // rows in a row that failed for want of an answer
    for (;;) {
        platform::StringGrid::RowId row = platform::StringGrid::NoRow;
        const Found found = next(row, countDone);
        countDone = false;
        const Walk walk = walkOn(found, grid, row);
        if (walk == Walk::Stop)
            break;
        if (walk == Walk::Again)
            continue;
        const platform::Result<void> done
            = operation ? operation(row) : platform::Error{QStringLiteral("No row operation.")};
        RowClaims::release(grid, row);
        countDone = m_plan.lockTable;
        if (!counted(row, done, nullptr, unanswered)) {
            if (countDone)
                platform::UiBridge::call([this] { m_main.setProgressPosition(m_main.progressPosition() + 1); });
            break;
        }
    }
}

void RowJob::finish()
{
    if (!m_begun || platform::UiBridge::stopping())
        return; // nothing was shown, or the windows are going
    if (m_plan.lockTable && lockingJobs.load() == 0)
        m_main.setTableLocked(false);
    m_main.setBusy(activeJobs.load() > 0);
    // Failures stay visible: the summary stays on screen until the next status text.
    QString status = summaryText(m_plan.doneVerb, m_outcome);
    if (!m_outcome.stoppedFor.isEmpty())
        status += QLatin1Char(' ') + stoppedText(m_outcome);
    else if (!m_outcome.firstFailure.isEmpty())
        status += QLatin1Char(' ') + firstFailureText(m_outcome);
    m_main.setStatusText(status);
    if (m_plan.end)
        m_plan.end(m_outcome);
    emit JobEvents::instance()->jobEnded(m_plan.className, m_outcome.succeeded, m_outcome.failed);
}

} // namespace table
