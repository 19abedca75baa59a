#include "platform/TableFile.h"

// Placeholder until the reader and writer land.
namespace platform {

Result<CsvLoad> parseCsv(const QByteArray&, std::optional<char>)
{
    return Error{QStringLiteral("not available")};
}
Result<CsvLoad> loadCsv(const QString&, std::optional<char>)
{
    return Error{QStringLiteral("not available")};
}
Result<void> saveCsv(const QString&, int, int, const CsvRowSource&)
{
    return Error{QStringLiteral("not available")};
}
Result<void> saveCsv(const QString&, const CsvRows&, int)
{
    return Error{QStringLiteral("not available")};
}
QByteArray csvField(QByteArrayView utf8, char)
{
    return utf8.toByteArray();
}
QString nativeFilePath(const QString& path)
{
    return path;
}

} // namespace platform
