#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace platform {

namespace {
// Every box names the program, so the user knows who speaks.
QString title()
{
    return QCoreApplication::applicationName();
}

class MessageBoxes : public Dialogs {
public:
    void error(QWidget* parent, const QString& message) override { QMessageBox::critical(parent, title(), message); }
    void information(QWidget* parent, const QString& message) override
    {
        QMessageBox::information(parent, title(), message);
    }
    Answer question(QWidget* parent, const QString& message) override
    {
        return QMessageBox::question(parent, title(), message) == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
};

MessageBoxes messageBoxes;
Dialogs* currentDialogs = &messageBoxes;
} // namespace

Dialogs& Dialogs::current()
{
    return *currentDialogs;
}

void Dialogs::setCurrent(Dialogs* dialogs)
{
    currentDialogs = dialogs ? dialogs : &messageBoxes;
}

} // namespace platform
