/*
 * Turns a widget into a separate top-level window that survives closing, and names it after its
 * class without the namespace, so app::TForm2 becomes "TForm2".
 */
#include "app/ui/WindowSetup.h"

#include <QWidget>

namespace app {

void setUpWindow(QWidget& window, const QString& caption)
{
    window.setWindowFlag(Qt::Window, true);
    window.setWindowTitle(caption);
    const QString className = QString::fromLatin1(window.metaObject()->className());
    window.setObjectName(className.mid(className.lastIndexOf(QLatin1Char(':')) + 1));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
}

} // namespace app
