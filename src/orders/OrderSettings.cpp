/*
 * Holds the order export settings and moves them between memory and a text file in which a line's
 * position alone says what it means. load and save therefore have to use the same sixteen
 * positions. Both work on local copies and replace the kept lines only after the file access
 * succeeded. Changes to the values go through setValues, which tells listeners about real changes
 * only.
 */
#include "orders/OrderSettings.h"

#include "platform/ProgramFolder.h"
#include "platform/ProtectedValue.h"

#include <QFile>

namespace orders {

OrderSettings::OrderSettings(QObject* parent)
    : QObject(parent)
{
}

QString OrderSettings::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/av_settings.txt"));
}

std::optional<bool> OrderSettings::parseBoolean(const QString& text)
{
    // "TRUE" and "-1" give true, "0" gives false, and empty text or "yes" gives no value.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

QString OrderSettings::booleanMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid boolean value").arg(text);
}

QString OrderSettings::passwordFromLine(const QString& line)
{
    return platform::ProtectedValue::unprotect(line).value_or(QString());
}

platform::Result<void> OrderSettings::load(QStringList* warnings)
{
    platform::TextList lines;
    if (auto loaded = lines.loadFromFile(filePath()); !loaded)
        return loaded;
    // An unreadable flag counts as false; without a warnings list this happens silently.
    auto boolean = [&](int index) {
        const QString text = lines.line(index);
        const std::optional<bool> value = parseBoolean(text);
        if (!value && warnings)
            warnings->append(booleanMessage(text));
        return value.value_or(false);
    };
    OrderSettingsValues v;
    v.adminCode = lines.line(0);
    v.rplDelCode = lines.line(1);
    v.mandCode = lines.line(2);
    v.dpdSender = lines.line(3);
    v.discCode = lines.line(4);
    v.selCode = lines.line(5);
    v.exportPath = lines.line(6);
    v.appId = lines.line(7);
    v.useContacts = boolean(8);
    v.noPrices = boolean(9);
    v.orderPrefix = lines.line(10);
    v.ftpServer = lines.line(11);
    v.ftpUser = lines.line(12);
    v.ftpPassword = passwordFromLine(lines.line(PasswordLine));
    v.forward = boolean(14);
    v.ftpFolder = lines.line(15);
    // Set before setValues, which emits changed: a directly connected slot that saves would
    // otherwise write over the previously loaded lines.
    m_lines = lines;
    setValues(v);
    return platform::success();
}

platform::Result<void> OrderSettings::save()
{
    // The password is never written in clear: without a key there is no save.
    platform::Result<QString> password = platform::ProtectedValue::protectChecked(m_values.ftpPassword);
    // Returns before the file is touched, so the saved settings remain as they were.
    if (!password)
        return password.error();
    auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    const OrderSettingsValues& v = m_values;
    // The position in this list is the line number in the file. It needs exactly LineCount
    // entries, because the loop below reads every index from 0 to 15 with at().
    const QStringList texts{v.adminCode,         v.rplDelCode,     v.mandCode,      v.dpdSender,
                            v.discCode,          v.selCode,        v.exportPath,    v.appId,
                            flag(v.useContacts), flag(v.noPrices), v.orderPrefix,   v.ftpServer,
                            v.ftpUser,           password.value(), flag(v.forward), v.ftpFolder};
    platform::TextList lines = m_lines;
    for (int i = 0; i < LineCount; ++i)
        lines.setLine(i, texts.at(i));
    // Has to be asked before saving, since afterwards the file exists in either case. Permissions
    // are set only on a file that save created.
    const bool isNew = !QFile::exists(filePath());
    if (auto saved = lines.saveToFile(filePath()); !saved)
        return saved;
    // The FTP server and user name stand in clear in the file.
    if (isNew)
        QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lines = lines;
    return platform::success();
}

void OrderSettings::setValues(const OrderSettingsValues& values)
{
    // Equal values send no signal, so a listener that writes the same values back does not start
    // an endless round.
    if (values == m_values)
        return;
    // Stored before the signal, so a slot that calls values() sees the new ones.
    m_values = values;
    emit changed();
}

} // namespace orders
