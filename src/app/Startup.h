#pragma once

#include <QString>

namespace app {

// The whole start-up: application, style, the eleven windows in order, the start action, the event
// loop. Returns the exit code. The command line is not read.
int runProgram(int argc, char** argv);

} // namespace app
