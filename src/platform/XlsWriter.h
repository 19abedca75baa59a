#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>

namespace platform {

// Writes an Excel 97-2003 workbook (BIFF8 in a compound document) of one sheet, every cell as text.
// Error: "Cannot create file "%s". %s" when the place cannot be written; the old file stays whole.
using XlsCellSource = std::function<QString(int column, int row)>;
Result<void> writeXls(const QString& path, int rowCount, int columnCount, const XlsCellSource& cell,
    const QString& sheetName = QStringLiteral("Sheet1"));

} // namespace platform
