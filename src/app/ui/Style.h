#pragma once

#include "platform/Result.h"

#include <QString>

class QApplication;

namespace app {

// The program's look, "Amethyst Kamri": amethyst and lavender tones over the Fusion style.
QString amethystStyleSheet();
// Switched off by CORVALENT_NO_STYLE=1.
bool visualStyleDisabled();
// Applies the look; when it cannot be applied the application keeps its default look and the error
// says so.
platform::Result<void> applyVisualStyle(QApplication& application, const QString& styleSheet = amethystStyleSheet());

} // namespace app
