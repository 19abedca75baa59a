#pragma once

#include "platform/Dialogs.h"

namespace platform {

// The dialogs of a running program: the platform's message boxes.
class MessageBoxes : public Dialogs {
public:
    void error(QWidget* parent, const QString& message) override;
    void information(QWidget* parent, const QString& message) override;
    Answer question(QWidget* parent, const QString& message) override;
    Answer warningOkCancel(QWidget* parent, const QString& message) override;

    // Makes message boxes the default dialogs for the rest of the run.
    static void install();
};

} // namespace platform
