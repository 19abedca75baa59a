/*
 * Converts between single bytes and Unicode through one table for 80..9F; the other bytes equal
 * their code points. Decoding cannot fail, while encoding searches the table backwards and gives
 * up at the first character it lacks.
 */
#include "platform/Cp1252.h"

#include <array>

namespace platform::cp1252 {

namespace {

// Code points of bytes 80..9F; the rest of the high half is Latin-1.
constexpr std::array<char16_t, 32> HighControls
    = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Byte 80 gives U+20AC from table entry 0; byte E9 stays U+00E9.
char16_t codePoint(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

} // namespace

QString toString(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (char b : bytes)
        *dst++ = QChar(codePoint(static_cast<unsigned char>(b)));
    return out;
}

QByteArray toUtf8(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        // A run of ASCII is the same in UTF-8 and is copied in one go.
        const char* ascii = p;
        while (p < end && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        out.append(ascii, p - ascii);
        if (p == end)
            break;
        const char16_t cp = codePoint(static_cast<unsigned char>(*p++));
        // U+00E9 takes two bytes, C3 A9; U+20AC takes three, E2 82 AC. Four are not needed, since
        // the table stays below U+10000.
        if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::optional<QByteArray> fromString(QStringView text)
{
    // Each UTF-16 unit yields one byte or ends the conversion, so the buffer is filled exactly.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *dst++ = char(u);
            continue;
        }
        // U+0080 to U+009F come here too: U+0081 is in the table, U+0080 is not and has no byte.
        int found = -1;
        for (int i = 0; i < int(HighControls.size()); ++i)
            if (HighControls[i] == u) {
                found = i;
                break;
            }
        if (found < 0)
            return std::nullopt;
        *dst++ = char(0x80 + found);
    }
    return out;
}

} // namespace platform::cp1252
