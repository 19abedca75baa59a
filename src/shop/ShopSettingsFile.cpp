#include "shop/ShopSettingsFile.h"

#include "platform/ProgramFolder.h"
#include "platform/ProtectedValue.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace shop {

namespace {
const QByteArray utf8Mark("\xEF\xBB\xBF", 3);

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith(utf8Mark))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QStringList splitLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace('\r', '\n');
    QStringList lines = t.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break starts no further line
    return lines;
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}
} // namespace

QString ShopSettingsFile::path()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/settings.qzr"));
}

QString ShopSettingsFile::secretFromLine(const QString& line)
{
    if (const auto clear = platform::ProtectedValue::unprotect(line))
        return *clear;
    return line;
}

platform::Result<ShopSettings> ShopSettingsFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::Error{QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString())};
    const QStringList lines = splitLines(decode(file.readAll()));
    ShopSettings settings;
    settings.baseUrl = lines.value(0);
    settings.consumerKey = lines.value(1);
    settings.consumerSecret = secretFromLine(lines.value(2));
    return settings;
}

platform::Result<void> ShopSettingsFile::write(const QString& path, const ShopSettings& settings)
{
    const QString text = settings.baseUrl + "\r\n" + settings.consumerKey + "\r\n"
        + platform::ProtectedValue::protect(settings.consumerSecret) + "\r\n";

    // ASCII reads the same in every encoding; anything else goes as UTF-8 with its mark, so nothing
    // typed is lost to the 8-bit code page. A file that had the mark keeps it.
    bool mark = !isAscii(text);
    if (QFile old(path); !mark && old.open(QIODevice::ReadOnly))
        mark = old.read(3) == utf8Mark;

    QSaveFile file(path);
    const bool isNew = !QFile::exists(path);
    if (!file.open(QIODevice::WriteOnly))
        return platform::Error{QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString())};
    if (mark)
        file.write(utf8Mark);
    file.write(text.toUtf8());
    if (!file.commit())
        return platform::Error{QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString())};
    // The consumer key stands in clear in the file: a new file is readable by its owner only.
    if (isNew)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return platform::success();
}

} // namespace shop
