#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A real FTP server on 127.0.0.1 (Debian's pyftpdlib under /usr/bin/python3) for the life of the object:
// one user with a password, a temporary root folder holding "orders/", a free port. It is stopped by its
// process id when the object goes.
class FtpServerFixture {
public:
    explicit FtpServerFixture(const QString& user = "shopftp", const QString& password = "ftp-pass#1");
    ~FtpServerFixture();
    FtpServerFixture(const FtpServerFixture&) = delete;
    FtpServerFixture& operator=(const FtpServerFixture&) = delete;

    bool running() const { return m_port != 0; }
    QString failure() const { return m_failure; } // why it did not start
    quint16 port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString root() const { return m_root.path(); }
    QString file(const QString& relative) const { return m_root.path() + '/' + relative; }
    QByteArray read(const QString& relative) const;

    // The events the server printed so far ("connect", "login <user>", "login-failed <user>",
    // "received <path>"), waiting up to waitMs for more.
    QStringList events(int waitMs = 200);

    // A port on 127.0.0.1 that nothing listens on.
    static quint16 closedPort();

private:
    QString m_user;
    QString m_password;
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_failure;
    QStringList m_events;
    QByteArray m_pending;
};

} // namespace testsupport
