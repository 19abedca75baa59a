/*
 * Opens one empty titled main window and returns the exit code of its event loop.
 */
#include "app/Startup.h"

#include <QApplication>
#include <QMainWindow>

namespace app {

int runProgram(int argc, char** argv)
{
    // The application object comes first, since no widget can be built before it.
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Corvalent  1.1 ->");
    window.show();
    return application.exec();
}

} // namespace app
