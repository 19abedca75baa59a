/*
 * Starts the whole program on the fixture's folder, lets a test act on its main window and ends it
 * again. The helpers use `program` and `main` unchecked, so startProgram() must have run before
 * them.
 */
#include "support/RunningProgram.h"

#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/StringGrid.h"
#include "table/RunningJobs.h"
#include "table/RowJob.h"
#include "table/ProductTable.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace fixture {

RunningProgram::RunningProgram()
{
    qputenv("CORVALENT_NO_STYLE", "1");
}

RunningProgram::~RunningProgram()
{
    // Does nothing more when TearDown() has already ended the program.
    endProgram();
    qunsetenv("CORVALENT_NO_STYLE");
}

void RunningProgram::TearDown()
{
    endProgram();
}

void RunningProgram::startProgram()
{
    program = std::make_unique<app::Program>(folder.path());
    main = program->windows().form2;
}

void RunningProgram::endProgram()
{
    // `main` points at a window of the program, so it is cleared before that window is deleted.
    main = nullptr;
    program.reset();
}

app::Windows& RunningProgram::windows() const
{
    return program->windows();
}

platform::StringGrid& RunningProgram::grid() const
{
    return main->productTable().grid();
}

QString RunningProgram::stampAt(int secondsLater) const
{
    return main->productTable().stampFormat().toText(ProgramFolderFixture::moment.addSecs(secondsLater));
}

void RunningProgram::tick(std::initializer_list<int> rows)
{
    for (int row : rows)
        grid().setData(grid().indexOf(0, row), Qt::Checked, Qt::CheckStateRole);
}

QAction* RunningProgram::action(const char* objectName) const
{
    // Null when no action has that name.
    return main->findChild<QAction*>(QLatin1String(objectName));
}

void RunningProgram::runToEnd(const std::function<void()>& trigger, int jobs, int timeoutMs)
{
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    trigger();
    // A time-out is recorded as a failure but does not stop the second wait, so a call can last up
    // to twice timeoutMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() >= jobs; }, timeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, timeoutMs));
}

} // namespace fixture
