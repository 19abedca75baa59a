#pragma once

#include <QString>

class QWidget;

namespace platform {

// The message boxes the program shows, behind a seam so tests can record and answer them.
class Dialogs {
public:
    enum class Answer { Yes, No, Ok, Cancel };

    virtual ~Dialogs() = default;
    // The platform's default error box.
    virtual void error(QWidget* parent, const QString& message) = 0;
    virtual void information(QWidget* parent, const QString& message) = 0;
    virtual Answer question(QWidget* parent, const QString& message) = 0; // Yes or No
    // A warning with OK and Cancel before something that cannot be undone: Cancel is the default button
    // and Esc answers Cancel. Ok or Cancel; dialogs that do not ask answer Cancel.
    virtual Answer warningOkCancel(QWidget* parent, const QString& message)
    {
        (void)parent;
        (void)message;
        return Answer::Cancel;
    }

    // The dialogs in use: the default unless a test replaced them.
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs); // nullptr restores the default
    // The start-up installs message boxes (platform/ui/MessageBoxes) here; without them messages are
    // logged and questions answered No. nullptr restores that.
    static void setDefault(Dialogs* dialogs);
};

} // namespace platform
