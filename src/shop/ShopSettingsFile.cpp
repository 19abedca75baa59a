#include "shop/ShopSettingsFile.h"

#include "platform/ProgramFolder.h"
#include "platform/ProtectedValue.h"
#include "platform/TextList.h"

#include <QFile>

namespace shop {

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
    platform::TextList list;
    if (auto loaded = list.loadFromFile(path); !loaded)
        return loaded.error();
    return ShopSettings{list.line(0), list.line(1), secretFromLine(list.line(2))};
}

platform::Result<void> ShopSettingsFile::write(const QString& path, const ShopSettings& settings)
{
    // The file is written back in the encoding it was read in; its old lines are not kept.
    platform::TextList list;
    const bool isNew = !QFile::exists(path);
    // Read only for its encoding: an unreadable old file is replaced in the default one, and the save
    // below reports whether the new lines reached the disk.
    if (!isNew)
        (void)list.loadFromFile(path);
    // A secret that cannot be protected is never written empty or in clear: the file stays as it was.
    const platform::Result<QString> secret = platform::ProtectedValue::protectChecked(settings.consumerSecret);
    if (!secret)
        return platform::Error{QStringLiteral("Settings are not saved: the consumer secret cannot be protected. %1")
                                   .arg(secret.message())};
    list.setLines({settings.baseUrl, settings.consumerKey, *secret});
    if (auto saved = list.saveToFile(path); !saved)
        return saved;
    // The consumer key stands in clear in the file: a new file is readable by its owner only.
    if (isNew)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return platform::success();
}

} // namespace shop
