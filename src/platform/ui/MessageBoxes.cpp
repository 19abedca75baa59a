/*
 * Shows errors, notices and questions as modal QMessageBox windows and turns the button pressed
 * into an Answer; a result other than the agreeing button counts as a refusal.
 */
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace platform {

namespace {
// Every box names the program, so the user knows who speaks.
QString title()
{
    return QCoreApplication::applicationName();
}
} // namespace

void MessageBoxes::error(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, title(), message);
}

void MessageBoxes::information(QWidget* parent, const QString& message)
{
    QMessageBox::information(parent, title(), message);
}

Dialogs::Answer MessageBoxes::question(QWidget* parent, const QString& message)
{
    return QMessageBox::question(parent, title(), message) == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Dialogs::Answer MessageBoxes::warningOkCancel(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok | QMessageBox::Cancel, parent);
    // Enter and Escape both land on Cancel, so going ahead takes a deliberate Ok.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void MessageBoxes::install()
{
    // Static because setDefault is handed a bare pointer, which has to stay valid after this call
    // returns.
    static MessageBoxes boxes;
    Dialogs::setDefault(&boxes);
}

} // namespace platform
