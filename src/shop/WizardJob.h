#pragma once

#include <QThread>
#include <functional>

namespace shop {

// A worker thread of the catalogue wizard: runs its work (shop calls here, every control, table and file
// step handed to the user-interface thread) and deletes itself when done. Tracked, so that closing the
// program ends it cleanly; `ended` then runs on the user-interface thread while `context` lives.
class WizardJob : public QThread {
    Q_OBJECT

public:
    static WizardJob* launch(const QString& name, std::function<void()> work, QObject* context,
                             std::function<void()> ended);

protected:
    void run() override;

private:
    explicit WizardJob(std::function<void()> work);
    std::function<void()> m_work;
};

} // namespace shop
