#include "platform/ui/MessageBoxes.h"

#include <QMessageBox>

namespace platform {

void MessageBoxes::error(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QString(), message);
}

void MessageBoxes::information(QWidget* parent, const QString& message)
{
    QMessageBox::information(parent, QString(), message);
}

Dialogs::Answer MessageBoxes::question(QWidget* parent, const QString& message)
{
    return QMessageBox::question(parent, QString(), message) == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Dialogs::Answer MessageBoxes::warningOkCancel(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void MessageBoxes::install()
{
    static MessageBoxes boxes;
    Dialogs::setDefault(&boxes);
}

} // namespace platform
