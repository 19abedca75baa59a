#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace fixture {

// The parts of a zip package: name inside the package, contents.
using PackageParts = QList<std::pair<QString, QByteArray>>;

// Packs parts into a zip file as an Office Open XML workbook is packed.
void writeZip(const QString& path, const PackageParts& parts);

// An XML declaration before the body.
QByteArray xml(const char* body);
inline QByteArray xml(const QByteArray& body) { return xml(body.constData()); }

// A minimal workbook package around one sheet; shared strings, styles and workbook properties as given.
PackageParts workbookParts(const QByteArray& sheet, const QByteArray& strings = {}, const QByteArray& styles = {},
                           const QByteArray& workbookPr = {});

// A sheet holding the table's texts as inline strings, empty cells left out as spreadsheets leave them.
QByteArray inlineStringSheet(const QList<QStringList>& table);

} // namespace fixture
