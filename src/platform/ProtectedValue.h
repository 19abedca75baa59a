#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Protection of secrets (the consumer secret, the FTP password) for the current user: the value's UTF-8
// bytes sealed with a per-user key and written as one line of Base64. A line that does not unprotect
// is a value of the older form and is handed back to the caller to interpret.
//
// The key is 32 random bytes in the file "protection.key" of the key folder, made on first use (file
// mode 0600, a folder made for it 0700). Each value gets a fresh nonce, so two protections of one value
// differ. Unprotecting never makes a key.
class ProtectedValue {
public:
    // The protected line, or an empty text when no key could be made. Writers of a settings file use
    // protectChecked, so a value that cannot be protected is never replaced by an empty line.
    static QString protect(const QString& clear);
    // The protected line, or "Cannot create file "%s". %s" for the key file.
    static Result<QString> protectChecked(const QString& clear);
    // The clear value, or nothing when the line is not a protected value of this user.
    static std::optional<QString> unprotect(const QString& line);

    // The folder of the key file: the user's configuration folder of this program (with "Corvalent"
    // standing in for an organisation name the application did not set).
    static QString keyFolder();
    static void setKeyFolder(const QString& folder); // tests; empty restores the default
};

} // namespace platform
