#include "platform/XlsWriter.h"

// Placeholder until the workbook writer lands.
namespace platform {

Result<void> writeXls(const QString&, int, int, const XlsCellSource&, const QString&)
{
    return Error{QStringLiteral("not available")};
}

} // namespace platform
