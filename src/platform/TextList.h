#pragma once

#include "platform/Result.h"
#include "platform/TableFile.h"

#include <QString>
#include <QStringList>

namespace platform {

// The lines of a settings, log or template file, read and written whole. The list remembers the
// encoding it was read in and whether the file ended with a line break, and writes the file back the
// same way. Settings files hold one value per line at a fixed place: line(n) reads one of them.
class TextList
{
public:
    // A line read by its number is cut here.
    static constexpr int MaxLineLength = 4096;

    // Replaces the lines with the file's; on failure ("Cannot open file "%s". %s") they stay.
    Result<void> loadFromFile(const QString& path);
    // Writes the lines separated by CR LF, replacing the file only once the new one is complete.
    // Error: "Cannot create file "%s". %s"; the old file then keeps its bytes.
    Result<void> saveToFile(const QString& path) const;

    int count() const { return static_cast<int>(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // Line index, at most MaxLineLength characters; a line beyond the end reads as empty.
    QString line(int index) const;
    // Sets line index, adding empty lines up to it when the list is shorter.
    void setLine(int index, const QString& text);
    // An appended line ends with a line break in the file.
    void append(const QString& line);
    void clear() { m_lines.clear(); }

    const QStringList& lines() const { return m_lines; }
    void setLines(const QStringList& lines) { m_lines = lines; }

    // All lines joined by CR LF (and a final CR LF when the file is to end with one); setText splits
    // at every kind of line break.
    QString text() const;
    void setText(const QString& text);

    // The encoding of the next save. EightBit, the state of a list never read or read without
    // byte-order mark, writes Windows-1252 without mark when every character has a place there and
    // UTF-8 with mark otherwise, so no character is lost. Utf8 writes UTF-8 without mark.
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    bool finalLineBreak() const { return m_finalLineBreak; }
    void setFinalLineBreak(bool on) { m_finalLineBreak = on; }

    // The bytes saveToFile writes.
    QByteArray encoded() const;

private:
    QStringList m_lines;
    TextEncoding m_encoding = TextEncoding::EightBit;
    bool m_finalLineBreak = true;
};

} // namespace platform
