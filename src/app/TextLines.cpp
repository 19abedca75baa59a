/*
 * Decodes a file's bytes to text, splits it at any style of line break and gives bounds-checked
 * access to the lines.
 */
#include "app/TextLines.h"

#include <QFile>
#include <QStringDecoder>

namespace app {

platform::Result<QStringList> readTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::Error{QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(bytes.mid(2));
    } else {
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8(bytes);
        // One invalid sequence is enough to reread the whole file as Latin-1, which accepts every
        // byte.
        if (utf8.hasError())
            text = QString::fromLatin1(bytes);
    }
    // Pairs go first; otherwise CR LF would count as two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    // Splitting an empty text would give one empty line.
    if (text.isEmpty())
        return QStringList();
    // Only one final break goes: "a\n\n" gives "a" and an empty line.
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

QString lineAt(const QStringList& lines, int index)
{
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

} // namespace app
