#pragma once

// Small helpers shared by the table-file and text-list tests.

#include "platform/TableFile.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>
#include <string>

namespace tablefiletest {

using Rows = QList<QStringList>;

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Text as UTF-16 with its byte-order mark.
inline QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar ch : text) {
        const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// The cells of a load; columns < 0 gives each row as long as it is.
inline Rows rowsOf(const platform::CsvLoad& load, int columns = -1)
{
    Rows out;
    for (const platform::CellRow& row : load.rows)
        out.append(row.toStringList(columns));
    return out;
}

// Bytes readable in a failure message.
inline std::string show(const QByteArray& bytes)
{
    return bytes.toPercentEncoding(" ,;\"'").toStdString();
}

} // namespace tablefiletest
