#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Protection of secrets (the consumer secret, the FTP password) for the current user: the value's UTF-8
// bytes sealed with a per-user key and written as one line of Base64. A line that does not unprotect
// is a value of the older form and is handed back to the caller to interpret.
class ProtectedValue
{
public:
    static QString protect(const QString& clear);
    // The clear value, or nothing when the line is not a protected value of this user.
    static std::optional<QString> unprotect(const QString& line);

    // The folder of the key file (default: the user's configuration folder of this program).
    static QString keyFolder();
    static void setKeyFolder(const QString& folder); // tests; empty restores the default
};

} // namespace platform
