#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// How an outside program run ended. Only a program that started and ended by itself has an output to
// read; every other way carries the reason to show.
struct ProgramOutcome {
    enum class End {
        Finished, // ended by itself (any exit code); output holds what it printed
        NotStarted, // missing, not executable, or refused by the system
        TimedOut, // killed when its time ran out
        TooMuchOutput, // killed once its output passed the cap
        Crashed, // ended by a signal it did not ask for
        Cancelled, // killed because the caller gave up (the program is closing)
    };
    End end = End::NotStarted;
    QByteArray output; // standard output and standard error together, in the order written
    QString reason; // empty when Finished
    bool finished() const { return end == End::Finished; }
};

struct ProgramLimits {
    int timeoutMs = 60000;
    qint64 maxOutputBytes = 1024 * 1024;
    // Asked several times a second while the program runs; true kills it.
    std::function<bool()> cancelled;
};

// Runs program (an absolute path) with exactly the given arguments, each handed over as it stands: no
// command interpreter sees them, so no blank, quote, ";" or "$(...)" in them has any meaning. Standard
// input is empty, the working folder is workFolder, the environment is this program's. Waits for the end
// on the calling thread; a program that outlives its limits is killed together with whatever it started.
ProgramOutcome runProgram(const QString& program, const QStringList& arguments, const QString& workFolder,
                          const ProgramLimits& limits = {});

} // namespace platform
