#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform {

namespace {
std::atomic<bool> stopFlag{false};
}

bool UiBridge::call(const std::function<void()>& step)
{
    if (stopFlag.load())
        return false;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QThread::currentThread() == app->thread()) {
        step();
        return true;
    }
    // A blocking queued call: the step runs in the user-interface thread's event loop and this thread
    // waits. The stop check inside the step keeps a closing program from running late steps.
    bool ran = false;
    QMetaObject::invokeMethod(
        app,
        [&] {
            if (stopFlag.load())
                return;
            step();
            ran = true;
        },
        Qt::BlockingQueuedConnection);
    return ran;
}

bool UiBridge::stopping()
{
    return stopFlag.load();
}

void UiBridge::requestStop()
{
    stopFlag.store(true);
}

void UiBridge::reset()
{
    stopFlag.store(false);
}

} // namespace platform
