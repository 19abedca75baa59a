/*
 * Runs one outside program on the calling thread and enforces limits on time, output size and
 * cancellation. runProgram checks the path, starts the child in its own process group, then polls
 * in short slices, draining the output and testing the limits in each. A breached limit goes
 * through killGroup before the outcome is returned.
 */
#include "platform/ProgramRun.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace platform {

namespace {

constexpr int PollMs = 50;

// The program and everything it started form one process group of their own, so a kill reaches them all.
void killGroup(QProcess& process)
{
    const qint64 pid = process.processId();
    // processId is 0 once the process has ended, and signalling group 0 would hit this program's
    // own group.
    if (pid > 0)
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

ProgramOutcome runProgram(const QString& program, const QStringList& arguments, const QString& workFolder,
                          const ProgramLimits& limits)
{
    // The end defaults to NotStarted, so the early returns below set only the reason.
    ProgramOutcome outcome;
    const QFileInfo info(program);
    if (!info.isAbsolute() || !info.isFile()) {
        outcome.reason = QStringLiteral("%1 does not exist").arg(program);
        return outcome;
    }
    if (!info.isExecutable()) {
        outcome.reason = QStringLiteral("%1 is not executable").arg(program);
        return outcome;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before the program is executed; the new group's id equals the child's pid,
    // which killGroup negates.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        outcome.reason = QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
        return outcome;
    }

    // Begins after a successful start, so launch time is not counted.
    const QDeadlineTimer deadline(limits.timeoutMs);
    auto stopWith = [&](ProgramOutcome::End end, const QString& reason) {
        killGroup(process);
        outcome.end = end;
        outcome.reason = reason;
    };
    for (;;) {
        // waitForFinished also returns false for a process that has already ended, so the state is
        // tested as well.
        const bool ended = process.waitForFinished(PollMs) || process.state() == QProcess::NotRunning;
        outcome.output += process.readAll();
        // Tested before ended, so a program that exits after printing too much still gets
        // TooMuchOutput; exactly maxOutputBytes is allowed.
        if (outcome.output.size() > limits.maxOutputBytes) {
            outcome.output.truncate(limits.maxOutputBytes);
            stopWith(ProgramOutcome::End::TooMuchOutput,
                     QStringLiteral("printed more than %1 bytes").arg(limits.maxOutputBytes));
            return outcome;
        }
        if (ended)
            break;
        if (limits.cancelled && limits.cancelled()) {
            stopWith(ProgramOutcome::End::Cancelled, QStringLiteral("stopped because the program is closing"));
            return outcome;
        }
        if (deadline.hasExpired()) {
            stopWith(ProgramOutcome::End::TimedOut,
                     QStringLiteral("gave no answer within %1 s").arg(limits.timeoutMs / 1000.0));
            return outcome;
        }
    }
    // A non-zero exit code is no crash and still counts as Finished.
    if (process.exitStatus() == QProcess::CrashExit) {
        outcome.end = ProgramOutcome::End::Crashed;
        outcome.reason = QStringLiteral("crashed");
        return outcome;
    }
    outcome.end = ProgramOutcome::End::Finished;
    return outcome;
}

} // namespace platform
