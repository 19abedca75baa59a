#pragma once

#include "platform/UiBridge.h"
#include "table/RunningJobs.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

namespace feeds {

// Runs work (an HTTP call, a child process: nothing that touches a control or a table) on a worker thread
// of its own, then done(result) on the user-interface thread, as long as context still exists and the
// program is not closing. The thread is tracked, so closing the program waits for it.
template <typename T> QThread* runInBackground(QObject* context, std::function<T()> work, std::function<void(T&)> done)
{
    auto result = std::make_shared<std::optional<T>>();
    QThread* thread = QThread::create([result, work = std::move(work)] { result->emplace(work()); });
    QObject::connect(thread, &QThread::finished, context, [result, done = std::move(done)] {
        if (!platform::UiBridge::stopping() && result->has_value())
            done(**result);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    table::RunningJobs::track(thread);
    thread->start();
    return thread;
}

} // namespace feeds
