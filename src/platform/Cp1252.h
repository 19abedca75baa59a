#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

// Windows-1252, the 8-bit code page of files that carry no byte-order mark. Kept as our own table:
// Qt's decoder for it depends on how Qt was built. The five bytes the code page leaves undefined
// (81, 8D, 8F, 90, 9D) map to the control characters of the same number, as Windows does, so every
// byte decodes and encodes back to itself.
namespace cp1252 {

QString toString(QByteArrayView bytes);
QByteArray toUtf8(QByteArrayView bytes);
// The bytes of text, or nothing when a character has no place in the code page.
std::optional<QByteArray> fromString(QStringView text);

} // namespace cp1252
} // namespace platform
