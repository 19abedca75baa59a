#pragma once

#include "platform/Result.h"
#include "platform/TextList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace orders {

// The values of the order export settings, one per line of settings/av_settings.txt (line numbers in
// the comments). Texts are kept as typed.
struct OrderSettingsValues {
    QString adminCode; // 0 "ADMIN Code"
    QString rplDelCode; // 1 "RPL_DEL code": the debtor code without contacts, always part of the file name
    QString mandCode; // 2 "MAND_CODE ", written into DPD_SENDER
    QString dpdSender; // 3 "DPD_SENDER", written into SHIP_MTH
    QString discCode; // 4 "DISC_CODE"
    QString selCode; // 5 "SEL_CODE"
    QString exportPath; // 6 "Export XML Path", put in front of the file name as typed
    QString appId; // 7 "APPID"
    bool useContacts = false; // 8 "Use Contacts with client settings to XML"
    bool noPrices = false; // 9 "No XML product prices"
    QString orderPrefix; // 10 "Order Prefix"
    QString ftpServer; // 11 "FTP Server"
    QString ftpUser; // 12 "Username"
    QString ftpPassword; // 13 "Password", stored protected
    bool forward = false; // 14 "Forward order to FTP adres"
    QString ftpFolder = QStringLiteral("orders"); // 15 "FTP Folder"

    bool operator==(const OrderSettingsValues&) const = default;
};

// The order export settings and their file. The window shows and edits the values; the export reads
// them at the moment of each export, saved or not.
class OrderSettings : public QObject {
    Q_OBJECT

public:
    static constexpr int LineCount = 16;
    static constexpr int PasswordLine = 13;

    explicit OrderSettings(QObject* parent = nullptr);

    static QString filePath(); // <program folder>/settings/av_settings.txt

    // Reads the file. A missing file is the error "Cannot open file "%s". %s" and leaves the values as
    // they are. A check box line that is no Boolean leaves that box unticked and adds
    // "'%s' is not a valid boolean value" to warnings; the other lines still load.
    platform::Result<void> load(QStringList* warnings = nullptr);
    // Writes the sixteen values over lines 0 to 15 of the lines as loaded (later lines stay), check
    // boxes as "-1"/"0" and the password protected. Error: "Cannot create file "%s". %s".
    platform::Result<void> save();

    const OrderSettingsValues& values() const { return m_values; }
    void setValues(const OrderSettingsValues& values);

    // "-1", "0", any other number (non-zero is true), or "true"/"false" in any letter case.
    static std::optional<bool> parseBoolean(const QString& text);
    static QString booleanMessage(const QString& text);
    // The password a line 13 stands for: a value protected for this user, otherwise empty (the older
    // encoded form of earlier releases cannot be read back; the user types the password again).
    static QString passwordFromLine(const QString& line);

signals:
    void changed();

private:
    OrderSettingsValues m_values;
    platform::TextList m_lines;
};

} // namespace orders
