#pragma once

#include "platform/Result.h"
#include "platform/StampFormat.h"
#include "platform/StringGrid.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <optional>
#include <vector>

namespace table {

class MainForm;

// Which product rows a job takes. Ticks, ids and stamps are read when the job reaches the row.
enum class RowChoice {
    TickedWithoutId, // ticked, column 1 empty
    TickedWithId, // ticked, column 1 not empty (a lone blank counts as an id)
    Ticked, // ticked, with or without id
    RecentlyChanged, // stamp and id not empty, stamp under RecentSeconds from now either way; ticks ignored
};

// How far from the present moment a stamp may lie for "Update Changes" to take its row.
constexpr qint64 RecentSeconds = 300;

// Whether the job takes product row `row` (shown index space) now. A stamp that does not read back as a
// date-time in the table's format makes the row not taken.
bool takesRow(RowChoice choice, const platform::StringGrid& grid, int row, const platform::StampFormat& stamps,
              const QDateTime& now);

// What one row operation does to one row, found by its stable id; the error says why the row failed. It runs
// on the job's worker thread and hands every cell read or write to the user-interface thread itself.
using RowOperation = std::function<platform::Result<void>(platform::StringGrid::RowId row)>;

// What a row operation in phases leaves for the user-interface thread once its shop call is done: the row's
// cells, which say whether the row succeeded, then, back on the worker, what follows from that (may be empty).
struct RowWrite {
    std::function<platform::Result<void>()> onUi;
    std::function<void(const platform::Result<void>& outcome)> then;
    // The next row's call waits until this write and `then` have run and the row is counted: set when the
    // call failed (a shop that does not answer stops the job) or when `then` reports what must come before
    // the next row's request (the event log).
    bool waitForWrite = false;
};

// A row's shop call, on the worker, with what was read of the row.
using RowCall = std::function<platform::Result<RowWrite>()>;

// A row operation in phases, for jobs over many rows. read runs on the user-interface thread in the
// hand-over in which the frame finds and claims the row, and gives the row's call, which runs on the
// worker; the write the call gives back runs on the user-interface thread in the hand-over that looks
// for the next row. So a row costs one hand-over instead of three. While the table is locked the frame
// also reads a row ahead: the write of one row and the reading of the row after the next run while the
// next row's call is on its way, so the worker does not wait for the user-interface thread between rows.
// A call must therefore not rely on the write of the row before it having run.
struct PhasedRowOperation {
    std::function<RowCall(platform::StringGrid::RowId row)> read;
};

struct JobOutcome {
    int succeeded = 0;
    int failed = 0;
    // Set when the job gave up on a shop that did not answer: why the last row failed.
    QString stoppedFor;
    // The first row that failed: its SKU and why ("SKU-4: The shop refused ..."); empty when none failed.
    QString firstFailure;
};

// What the status line adds when rows failed: the first of them with its reason.
QString firstFailureText(const JobOutcome& outcome);

// A job gives up after this many rows in a row failed for want of an answer (no connection, a dropped one,
// a time-out): each such row can take the whole time-out, and a shop that is down would hold the locked
// table for hours. The rows after stay as they are.
constexpr int NoAnswerLimit = 3;

// What the status line adds when a job gave up.
QString stoppedText(const JobOutcome& outcome);

// "<verb> <n> product(s), <m> failed." — what the status line says when a job has ended.
QString summaryText(const QString& verb, const JobOutcome& outcome);

// Whether a status text is a job's summary that names failed rows (so that a later message is added to it
// rather than put in its place).
bool reportsFailedRows(const QString& status);

// One product job: what the frame shows, which rows it takes, what it runs per row and how it ends.
struct JobPlan {
    QString className; // the worker's object name ("thread7")
    QString statusText; // shown while the job runs (the display form: one "&")
    QString doneVerb; // the summary's verb ("Updated")
    // Ticked: stock and prices only; not ticked: everything; none: the update mode stays as it is.
    std::optional<bool> stockAndPricingOnly;
    bool lockTable = false; // disables the table and counts the progress bar
    RowChoice rows = RowChoice::TickedWithId;
    // Called once on the worker before the first row, with the job's update mode; the operation it gives
    // is used for every row and destroyed on the worker when the job ends.
    std::function<RowOperation(bool stockAndPricingOnly)> makeOperation;
    // When set, used instead of makeOperation, in the same way.
    std::function<PhasedRowOperation(bool stockAndPricingOnly)> makePhased;
    // Called on the worker for every row that failed, with the row's SKU and the reason.
    std::function<void(const QString& sku, const QString& reason)> rowFailed;
    // The job's own end, on the user-interface thread, after the frame has restored the status controls
    // and shown the summary (saves, the order poll, the automatic-update status).
    std::function<void(const JobOutcome&)> end;
};

// Tells who listens (tests, the automatic update) that a job has ended; on the user-interface thread.
class JobEvents : public QObject {
    Q_OBJECT

public:
    static JobEvents* instance();

signals:
    void jobEnded(const QString& className, int succeeded, int failed);
};

// The frame every product job shares, on a worker thread of its own: shows the job's status, sets the
// update mode, locks the table and resets the progress where the job says so, walks the product rows from
// the first to the last in order running the row operation on each row it takes, then restores the status
// controls and runs the job's end.
//
// The rows are the table's shown rows when the job begins, remembered by stable row id, so the user may
// sort, filter or insert rows meanwhile; a row deleted or hidden since is passed over. Every look at the
// table or a control is handed to the user-interface thread and waited for (a phased job on a locked table
// waits for a row's write while the next row's call is on its way); only the row operation's shop calls run
// here. While a job changes a row, a second job that reaches the same row waits for it.
// Once the program is closing, the job ends at the next hand-over without touching anything.
class RowJob : public QThread {
    Q_OBJECT

public:
    // Creates the job and starts it; it deletes itself when it has ended and is tracked by RunningJobs.
    static RowJob* launch(MainForm& main, JobPlan plan);
    // True while a job that locks the table runs: tools that change ticks, cells or columns then wait.
    static bool tableLocked();

    // Rows examined per hand-over while looking for the next taken row, so that a long table without
    // taken rows never holds the user-interface thread for long.
    static constexpr int ScanChunk = 2000;

protected:
    void run() override;

private:
    RowJob(MainForm& main, JobPlan plan);

    enum class Found { Row, Busy, More, End };
    // What the walk does with what next() found: stop, look again (after a busy row is let go), or work.
    enum class Walk { Stop, Again, Work };
    static Walk walkOn(Found found, const void* grid, platform::StringGrid::RowId row);
    // A phased row whose call is done: its write runs in a later hand-over.
    struct Pending {
        platform::StringGrid::RowId row = platform::StringGrid::NoRow;
        std::optional<platform::Result<RowWrite>> call; // set while a row waits for its write
        platform::Result<void> outcome = platform::success();
        QString sku; // of a failed row
        bool released = false; // the claim on the row, let go of once the write has run
    };
    // One hand-over of a phased walk: the write of the row called last, when there is one, then, when
    // asked, the search for the next row, which is claimed and read when found.
    struct PhasedStep {
        Pending written;
        bool search = false;
        Found found = Found::End;
        platform::StringGrid::RowId row = platform::StringGrid::NoRow;
        RowCall call; // the found row's
    };
    bool begin();
    // Finds the next row the job takes, after counting the progress of the row before.
    Found next(platform::StringGrid::RowId& row, bool countDone);
    // On the user-interface thread: finds and claims the next row the job takes, and reads it for a phased
    // job.
    Found scan(platform::StringGrid::RowId& row, const PhasedRowOperation* phased, RowCall* call);
    // On the user-interface thread: what a phased step does.
    void runStep(PhasedStep& step, const PhasedRowOperation& operation);
    // Back on the worker after a phased step: lets go of the written row and counts it. False when the
    // job is to stop.
    bool settle(Pending& written, int& unanswered);
    // Counts a row's outcome; false when the job is to stop (rows in a row without answer).
    bool counted(platform::StringGrid::RowId row, const platform::Result<void>& done, const QString* sku,
                 int& unanswered);
    void runRows(RowOperation operation);
    void runPhased(const PhasedRowOperation& operation);
    // Restores the status controls, shows the summary and runs the job's end: on the user-interface thread,
    // after the worker has finished.
    void finish();

    MainForm& m_main;
    JobPlan m_plan;
    bool m_stockAndPricingOnly = true;
    std::vector<platform::StringGrid::RowId> m_rows;
    size_t m_next = 0;
    bool m_begun = false;
    JobOutcome m_outcome;
};

// The rows running jobs are changing right now, shared by all jobs, so two jobs never change one row at
// the same moment. Safe from any thread.
class RowClaims {
public:
    // False when another job holds the row.
    static bool claim(const void* table, platform::StringGrid::RowId row);
    static void release(const void* table, platform::StringGrid::RowId row);
    // Returns once the row is free or the program is closing.
    static void waitForRelease(const void* table, platform::StringGrid::RowId row);
    static bool claimed(const void* table, platform::StringGrid::RowId row);
};

} // namespace table
