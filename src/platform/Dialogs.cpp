#include "platform/Dialogs.h"

#include <QDebug>

namespace platform {

namespace {
// Until the start-up installs message boxes (and in tests that answer nothing), a message is logged
// and every question is answered No, so no code path can hang on a box nobody sees.
class LoggedDialogs : public Dialogs
{
public:
    void error(QWidget*, const QString& message) override { qWarning().noquote() << "error:" << message; }
    void information(QWidget*, const QString& message) override { qInfo().noquote() << message; }
    Answer question(QWidget*, const QString& message) override
    {
        qInfo().noquote() << "question answered No:" << message;
        return Answer::No;
    }
};

LoggedDialogs loggedDialogs;
Dialogs* defaultDialogs = &loggedDialogs;
Dialogs* currentDialogs = nullptr;
} // namespace

Dialogs& Dialogs::current()
{
    return currentDialogs ? *currentDialogs : *defaultDialogs;
}

void Dialogs::setCurrent(Dialogs* dialogs)
{
    currentDialogs = dialogs;
}

void Dialogs::setDefault(Dialogs* dialogs)
{
    defaultDialogs = dialogs ? dialogs : &loggedDialogs;
}

} // namespace platform
