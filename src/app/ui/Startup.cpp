#include "app/ui/Startup.h"

#include "app/ui/Style.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/UiBridge.h"
#include "platform/ui/MessageBoxes.h"
#include "table/RunningJobs.h"

#include <QApplication>

#include <cstdlib>

namespace app {

namespace {
// How long closing waits for running jobs to notice the stop flag.
constexpr int jobEndTimeoutMs = 5000;
} // namespace

Program::Program(const QString& programFolder)
{
    platform::MessageBoxes::install();
    if (!programFolder.isEmpty())
        platform::ProgramFolder::set(programFolder);
    platform::UiBridge::reset();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application && !visualStyleDisabled()) {
        if (platform::Result<void> styled = applyVisualStyle(*application); !styled)
            platform::Dialogs::current().error(nullptr, styled.message());
    }
    Windows& all = createWindows();
    QObject::connect(all.form2, &TForm2::closed, all.form2, [this] {
        m_ended = true;
        if (m_running)
            QCoreApplication::quit();
    });
    all.form2->show();
    all.form2->startAction();
}

Program::~Program()
{
    // No job outlives the windows it reports to.
    table::RunningJobs::stopAll(jobEndTimeoutMs);
    destroyWindows();
}

Windows& Program::windows()
{
    return app::windows();
}

int Program::exec()
{
    if (m_ended)
        return 0;
    m_running = true;
    const int code = QApplication::exec();
    m_running = false;
    return code;
}

int runProgram(int argc, char** argv, const QString& programFolder)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Corvalent"));
    application.setOrganizationName(QStringLiteral("Corvalent"));
    int code = 0;
    {
        Program program(programFolder);
        code = program.exec();
        if (!table::RunningJobs::stopAll(jobEndTimeoutMs)) {
            // A job stuck in a system call: end at once. Every save replaces its file whole, so
            // nothing is left torn.
            std::quick_exit(code);
        }
    }
    return code;
}

int runProgram(int argc, char** argv)
{
    return runProgram(argc, argv, QString());
}

} // namespace app
