/*
 * Runs a Python FTP script as a child process, learns its port from its standard output and kills
 * it when the object goes. The constructor blocks until the port line arrives or the start fails,
 * and a port of 0 with a text in m_failure marks the failure. Later output is gathered by events()
 * from the same stream.
 */
#include "support/FtpServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <signal.h>

namespace testsupport {

FtpServerFixture::FtpServerFixture(const QString& user, const QString& password)
    : m_user(user)
    , m_password(password)
{
    QDir(m_root.path()).mkdir(QStringLiteral("orders"));
    const QString script = QStringLiteral(CORVALENT_TEST_DATA_DIR "/../support/ftp_server.py");
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({QStringLiteral("-W"), QStringLiteral("ignore::DeprecationWarning"), script, m_root.path(),
                            m_user, m_password});
    // Keeps error output out of the lines parsed below and leaves it whole for the failure text.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(30000)) {
        m_failure = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return;
    }
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("port ")) {
                // "port 2121" gives 2121, the digits after the five characters of the prefix.
                m_port = quint16(line.mid(5).toUInt());
                return;
            }
            continue;
        }
        // Tested after the buffered lines, so a port line printed just before an exit is still
        // found.
        if (m_process.state() != QProcess::Running)
            break;
        m_process.waitForReadyRead(200);
    }
    m_failure
        = QStringLiteral("the FTP server did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
}

FtpServerFixture::~FtpServerFixture()
{
    if (m_process.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        // Waits for the killed child to be gone before QProcess is destroyed.
        m_process.waitForFinished(30000);
    }
}

QByteArray FtpServerFixture::read(const QString& relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FtpServerFixture::events(int waitMs)
{
    m_process.waitForReadyRead(waitMs);
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // A line cut off by the read stays in m_pending until its end arrives in a later call. The
    // list returned holds the events of earlier calls too.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_events.append(QString::fromUtf8(m_pending.left(end)).trimmed());
        m_pending.remove(0, end + 1);
    }
    return m_events;
}

quint16 FtpServerFixture::closedPort()
{
    // Bound and closed again: the system does not hand it out again at once.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace testsupport
