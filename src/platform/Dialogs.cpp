/*
 * Shows messages through Qt's modal boxes until another Dialogs object is put in their place.
 */
#include "platform/Dialogs.h"

#include <QMessageBox>

namespace platform {

namespace {
class MessageBoxes : public Dialogs
{
public:
    void error(QWidget* parent, const QString& message) override
    {
        QMessageBox::critical(parent, QString(), message);
    }
    void information(QWidget* parent, const QString& message) override
    {
        QMessageBox::information(parent, QString(), message);
    }
    Answer question(QWidget* parent, const QString& message) override
    {
        // Closing the box without choosing counts as No.
        return QMessageBox::question(parent, QString(), message) == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
};

MessageBoxes messageBoxes;
Dialogs* currentDialogs = &messageBoxes;
} // namespace

Dialogs& Dialogs::current()
{
    return *currentDialogs;
}

// Only the pointer is kept: the caller owns the object and must restore the default before
// destroying it.
void Dialogs::setCurrent(Dialogs* dialogs)
{
    currentDialogs = dialogs ? dialogs : &messageBoxes;
}

} // namespace platform
