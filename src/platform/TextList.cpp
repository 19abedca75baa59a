/*
 * Keeps a text file as a list of lines and turns it back into bytes. Loading sniffs the encoding,
 * decodes, then splits; saving joins the lines with CR LF, encodes them and writes through
 * SaveFile. The encoding and the final line break travel beside the lines as state, and text() and
 * encoded() read them at the time of the call, so a change to either shows in the next save.
 */
#include "platform/TextList.h"

#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QFile>

namespace platform {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Splits at CR LF, a lone LF and a lone CR; a final line break starts no further line.
QStringList splitLines(const QString& text, bool* finalBreak)
{
    QStringList lines;
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    const QChar* start = p;
    while (p < end) {
        if (*p != u'\r' && *p != u'\n') {
            ++p;
            continue;
        }
        lines.append(QString(start, p - start));
        // CR LF is taken as one break, any other CR or LF as a break of its own: "a", CR LF, CR,
        // "b" gives three lines, the middle one empty.
        p += (*p == u'\r' && p + 1 < end && p[1] == u'\n') ? 2 : 1;
        start = p;
    }
    // Text left after the last break is a line too. Empty text gives no lines and no final break.
    if (start < end)
        lines.append(QString(start, end - start));
    *finalBreak = !text.isEmpty() && start == end;
    return lines;
}

QByteArray utf16Bytes(const QString& text, bool bigEndian)
{
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    // The byte-order mark goes first, in the same byte order as the text that follows.
    out.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        const char hi = char(u >> 8);
        const char lo = char(u & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

Result<void> TextList::loadFromFile(const QString& path)
{
    const QString name = nativeFilePath(path);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return Error{cannotOpenMessage(name, file.errorString()), Error::Kind::File};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error{cannotOpenMessage(name, file.errorString()), Error::Kind::File};
    const SniffedEncoding sniffed = sniffEncoding(bytes);
    const bool utf16 = sniffed.encoding == TextEncoding::Utf16LE || sniffed.encoding == TextEncoding::Utf16BE;
    // A NUL character is never part of a settings or list file: the file is something else, and saving
    // the list would replace it.
    if (!utf16 && bytes.contains('\0'))
        return Error{notTextMessage(name)};
    QString text = decodeText(bytes, sniffed);
    if (utf16 && text.contains(QChar(0)))
        return Error{notTextMessage(name)};
    bool finalBreak = false;
    // The members change only from here on, after every check has passed, so a failed load leaves
    // the old list untouched.
    m_lines = splitLines(text, &finalBreak);
    m_finalLineBreak = finalBreak;
    // Read without mark (in the code page or as UTF-8): written back by the rule for such files.
    m_encoding = sniffed.markSize > 0 ? sniffed.encoding : TextEncoding::EightBit;
    return success();
}

QString TextList::line(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QString& l = m_lines.at(index);
    // The cut applies to this getter alone: lines(), text() and a save still carry the whole line.
    if (l.size() <= MaxLineLength)
        return l;
    // Never cut a character in half.
    const int cut = l.at(MaxLineLength - 1).isHighSurrogate() ? MaxLineLength - 1 : MaxLineLength;
    return l.left(cut);
}

void TextList::setLine(int index, const QString& text)
{
    if (index < 0)
        return;
    // With 2 lines, setLine(4, ...) adds three empty ones, at 2, 3 and 4, and then fills the last.
    while (count() <= index)
        m_lines.append(QString());
    m_lines[index] = text;
}

void TextList::append(const QString& line)
{
    m_lines.append(line);
    m_finalLineBreak = true;
}

QString TextList::text() const
{
    // join() puts breaks only between lines, so the last one is added apart. An empty list gives
    // no bytes, whatever the flag says.
    QString out = m_lines.join(CrLf);
    if (m_finalLineBreak && !m_lines.isEmpty())
        out += CrLf;
    return out;
}

void TextList::setText(const QString& text)
{
    m_lines = splitLines(text, &m_finalLineBreak);
}

QByteArray TextList::encoded() const
{
    const QString all = text();
    switch (m_encoding) {
    case TextEncoding::Utf8:
        return all.toUtf8();
    case TextEncoding::Utf8Bom:
        break;
    case TextEncoding::Utf16LE:
        return utf16Bytes(all, false);
    case TextEncoding::Utf16BE:
        return utf16Bytes(all, true);
    case TextEncoding::EightBit:
        // A text with a character outside Windows-1252 leaves the switch and is written as UTF-8
        // with mark below. m_encoding stays EightBit, so the choice is made anew at each save.
        if (std::optional<QByteArray> bytes = cp1252::fromString(all))
            return *bytes;
        break;
    }
    return QByteArray("\xEF\xBB\xBF") + all.toUtf8();
}

Result<void> TextList::saveToFile(const QString& path) const
{
    const QString name = nativeFilePath(path);
    SaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return Error{cannotCreateMessage(name, file.errorString()), Error::Kind::File};
    const QByteArray bytes = encoded();
    // commit() is reached only when all bytes were taken; a short write must not replace the old
    // file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Error{cannotCreateMessage(name, file.errorString()), Error::Kind::File};
    return success();
}

} // namespace platform
