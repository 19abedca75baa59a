#pragma once

#include <QString>

class QWidget;

namespace platform {

// The message boxes the program shows, behind a seam so tests can record and answer them.
class Dialogs
{
public:
    enum class Answer { Yes, No, Ok, Cancel };

    virtual ~Dialogs() = default;
    // The platform's default error box.
    virtual void error(QWidget* parent, const QString& message) = 0;
    virtual void information(QWidget* parent, const QString& message) = 0;
    virtual Answer question(QWidget* parent, const QString& message) = 0; // Yes or No

    // The dialogs in use (message boxes unless a test replaced them).
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs); // nullptr restores message boxes
};

} // namespace platform
