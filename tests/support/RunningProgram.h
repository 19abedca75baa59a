#pragma once

#include "app/ui/Startup.h"
#include "support/ProgramFolderFixture.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

class QAction;

namespace app {
class TForm2;
struct Windows;
} // namespace app

namespace platform {
class StringGrid;
} // namespace platform

namespace fixture {

// The whole program started offscreen on a temporary program folder of its own, in the plain look (no
// style sheet), with message boxes, clock, browser and file manager recorded by `folder`. A fixture
// derived from it writes the folder's files (and starts its fakes), then calls startProgram().
// TearDown ends the program before the derived fixture's members (a fake shop, a feed server) go away;
// a derived TearDown calls RunningProgram::TearDown() first.
class RunningProgram : public ::testing::Test
{
protected:
    RunningProgram();
    ~RunningProgram() override;
    void TearDown() override;

    // Starts the program on `folder` as it stands; `main` is its main window.
    void startProgram();
    // Ends the program: stops its jobs and deletes its windows.
    void endProgram();

    app::Windows& windows() const;
    platform::StringGrid& grid() const; // the main window's product table
    // The product table's stamp of the fixture's moment, `secondsLater`.
    QString stampAt(int secondsLater = 0) const;
    // Ticks rows as the user does, through the table's model (the tick count sets the progress maximum).
    void tick(std::initializer_list<int> rows);
    QAction* action(const char* objectName) const; // a main-window action
    // Calls `trigger` and waits until `jobs` jobs have ended and none runs; the end signal is watched
    // before the trigger so that no end is missed.
    void runToEnd(const std::function<void()>& trigger, int jobs = 1, int timeoutMs = 10000);

    ProgramFolderFixture folder;
    std::unique_ptr<app::Program> program;
    app::TForm2* main = nullptr;
};

} // namespace fixture
