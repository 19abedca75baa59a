#pragma once

#include <QString>

class QWidget;

namespace app {

// What every further window shares: its own top-level frame (transient for the main window, so only
// the main window is on the taskbar), its caption, and hiding instead of closing.
void setUpWindow(QWidget& window, const QString& caption);

} // namespace app
