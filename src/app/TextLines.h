#pragma once

#include "platform/Result.h"

#include <QStringList>

namespace app {

// The lines of a settings file (a byte-order mark decides the encoding, else UTF-8 when the bytes are
// valid UTF-8, else Latin-1). Error: "Cannot open file "%s". %s".
platform::Result<QStringList> readTextLines(const QString& path);
// Line `index` of lines, empty beyond the end.
QString lineAt(const QStringList& lines, int index);

} // namespace app
