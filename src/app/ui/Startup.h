#pragma once

#include <QString>

namespace app {

struct Windows;

// One run of the program on an existing application object: the visual style, the eleven windows in
// start-up order, the start action. Ending it (the destructor) stops running jobs and deletes the
// windows. Tests start the real program this way, offscreen, on a program folder of their own.
class Program
{
public:
    // programFolder empty: the default program folder.
    explicit Program(const QString& programFolder = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Windows& windows();
    // The window event loop, until the main window closes; returns the exit code.
    int exec();
    // True once the main window was closed.
    bool ended() const { return m_ended; }

private:
    bool m_ended = false;
    bool m_running = false;
};

// The whole start-up: application, style, the eleven windows in order, the start action, the event
// loop. Returns the exit code. The command line is not read.
int runProgram(int argc, char** argv);
// The same on a given program folder.
int runProgram(int argc, char** argv, const QString& programFolder);

} // namespace app
