#pragma once

class QString;
class QThread;

namespace table {

// The worker jobs that are running, so that closing the program can end them cleanly: no thread
// outlives the program and none is left blocked waiting for the user-interface thread.
class RunningJobs
{
public:
    // Registers a started job; it is forgotten when it finishes.
    static void track(QThread* job);
    static int running();
    // True while a job of that object name (its worker class, "thread10") runs.
    static bool running(const QString& objectName);
    // Sets the stop flag (every hand-over then gives up at once) and waits until every job has ended or
    // timeoutMs passed. User-interface thread only. True when no job is left.
    static bool stopAll(int timeoutMs);
};

} // namespace table
