#pragma once

#include "platform/Result.h"

#include <QString>

namespace platform {

// Where an upload goes. The password is only ever handed to the FTP library; no message holds it.
struct FtpTarget {
    QString host; // a host name or address; a typed "ftp://" in front and "/" behind are ignored
    int port = 21;
    QString user;
    QString password;
    QString folder; // changed into after login; empty stays in the login folder, a leading "/" is absolute
};

// Stores one file on an FTP server: plain FTP, passive mode (the client opens the data connection),
// binary transfer, one connection per file, replacing a remote file of the same name. A missing remote
// folder is a failure (nothing is created). Synchronous, for worker threads; it ends promptly once the
// program is closing.
class FtpClient {
public:
    // Milliseconds for the connection and for each answer of the server; a transfer that moves no byte
    // for idleMs is given up.
    struct Limits {
        int connectMs = 30000;
        int answerMs = 30000;
        int idleMs = 60000;
    };

    // Error: the reason, e.g. "Cannot open file "%s". %s", "the server refused the login",
    // "the folder "orders" does not exist on the server".
    static Result<void> upload(const FtpTarget& target, const QString& localPath, const QString& remoteName,
                               const Limits& limits);
    static Result<void> upload(const FtpTarget& target, const QString& localPath, const QString& remoteName)
    {
        return upload(target, localPath, remoteName, Limits());
    }

    // The URL the upload uses: every folder segment and the name percent-encoded.
    static QByteArray url(const FtpTarget& target, const QString& remoteName);
};

} // namespace platform
