// Uploads to a real FTP server on loopback: the stored bytes, names, and each way an upload fails.
#include "platform/FtpClient.h"

#include "support/FtpServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using platform::FtpClient;
using platform::FtpTarget;
using testsupport::FtpServerFixture;

namespace {

// The server writes the file as it arrives; wait until it holds all of it.
QByteArray waitForFile(const FtpServerFixture& server, const QString& relative, qsizetype size)
{
    QDeadlineTimer deadline(30000);
    QByteArray bytes;
    do {
        bytes = server.read(relative);
        // A file longer than expected ends the wait as well; the caller's comparison then fails at
        // once instead of after the full time. When the time runs out, whatever has arrived is
        // returned, so the failure shows it.
        if (bytes.size() >= size)
            break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return bytes;
}

// googletest builds a new fixture for each test, so each one has its own server object, local
// folder and target, and may change the target freely.
class FtpUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no upload is tried
        // without a server.
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        target = {"127.0.0.1", server.port(), server.user(), server.password(), "orders"};
    }

    QString writeLocal(const QString& name, const QByteArray& bytes)
    {
        const QString path = local.path() + '/' + name;
        // The file is flushed and closed when f goes out of scope, so its bytes are complete
        // before the caller uploads it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    FtpServerFixture server;
    QTemporaryDir local;
    FtpTarget target;
    // Mixes CR LF, a lone LF and a lone CR with a non-ASCII letter, so a transfer that converted
    // line ends or the encoding would change the bytes.
    const QByteArray content = "<?xml version=\"1.0\"?>\r\n<A>Zoë\r\n</A>\r\n\n\r";
};

} // namespace

TEST_F(FtpUpload, StoresTheFileByteForByteAndReplacesAnOldOne)
{
    server.events(0);
    // The old file holds 5000 bytes, far more than the new content; writing over it without
    // cutting it off would leave a tail of x.
    QFile old(server.file("orders/WOO_order_1_D.xml"));
    old.open(QIODevice::WriteOnly);
    old.write(QByteArray(5000, 'x'));
    old.close();
    const QString path = writeLocal("WOO_order_1_D.xml", content);
    const platform::Result<void> done = FtpClient::upload(target, path, "WOO_order_1_D.xml");
    ASSERT_TRUE(done.ok()) << done.message().toStdString();
    EXPECT_EQ(waitForFile(server, "orders/WOO_order_1_D.xml", content.size()), content);
    EXPECT_TRUE(server.events().contains("login shopftp"));
}

TEST_F(FtpUpload, NamesAndFoldersAreSentAsTheyStand)
{
    QDir(server.root()).mkpath("sub dir/a#b");
    // Space, #, % and ? each have a meaning in a URL. If the name were decoded once too often, %41
    // would turn into A and the file would be stored under another name.
    const QString name = "WOO order #1 %41+?.xml";
    const QString path = writeLocal("local.xml", content);
    target.folder = "sub dir/a#b";
    ASSERT_TRUE(FtpClient::upload(target, path, name).ok());
    EXPECT_EQ(waitForFile(server, "sub dir/a#b/" + name, content.size()), content);
    // An absolute folder and the login folder.
    target.folder = "/orders";
    ASSERT_TRUE(FtpClient::upload(target, path, "abs.xml").ok());
    EXPECT_EQ(waitForFile(server, "orders/abs.xml", content.size()), content);
    target.folder = "";
    ASSERT_TRUE(FtpClient::upload(target, path, "top.xml").ok());
    EXPECT_EQ(waitForFile(server, "top.xml", content.size()), content);
    // The scheme and the closing slash of the host are dropped. The leading slash of the folder is
    // written as %2F, which marks the path as absolute; the later slashes stay plain separators,
    // and # in the file name becomes %23.
    EXPECT_EQ(FtpClient::url({"ftp://h.example/", 21, "u", "p", "/a b/c"}, "x#y.xml"),
              "ftp://h.example:21/%2Fa%20b/c/x%23y.xml");
}

TEST_F(FtpUpload, EachFailureIsReportedQuicklyWithItsReasonAndNeverThePassword)
{
    const QString path = writeLocal("WOO_order_2_D.xml", content);
    struct Case {
        const char* what;
        FtpTarget target;
        QString local;
        const char* reasonPart;
    };
    // Each broken target is a copy of the working one with a single field changed, so only that
    // field can cause the failure.
    FtpTarget wrongPassword = target;
    wrongPassword.password = "not-the-password";
    FtpTarget missingFolder = target;
    missingFolder.folder = "no-such-folder";
    FtpTarget closed = target;
    closed.port = FtpServerFixture::closedPort();
    FtpTarget noServer = target;
    // A host of blanks alone has to count as not set.
    noServer.host = "  ";
    const QList<Case> cases{
        {"wrong password", wrongPassword, path, "refused the login"},
        {"missing folder", missingFolder, path, "\"no-such-folder\" does not exist"},
        {"closed port", closed, path, "no connection to 127.0.0.1"},
        {"missing local file", target, local.path() + "/gone.xml", "Cannot open file"},
        {"no server set", noServer, path, "no FTP server"},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const platform::Result<void> done = FtpClient::upload(c.target, c.local, "WOO_order_2_D.xml");
        ASSERT_FALSE(done.ok()) << c.what;
        EXPECT_TRUE(done.message().contains(c.reasonPart)) << c.what << ": " << done.message().toStdString();
        // Both passwords are looked for: the first case logs in with the wrong one, the others
        // carry the real one.
        EXPECT_FALSE(done.message().contains(server.password())) << c.what;
        EXPECT_FALSE(done.message().contains("not-the-password")) << c.what;
        // Far below the time-outs: each of these is answered at once.
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
    }
    // No failed upload may leave a file behind, and the missing folder must not have been created
    // on the way.
    EXPECT_FALSE(QFile::exists(server.file("orders/WOO_order_2_D.xml")));
    EXPECT_FALSE(QFile::exists(server.file("no-such-folder")));
    // Proves that the wrong password was turned down by the server and not by the client
    // beforehand.
    EXPECT_TRUE(server.events().contains("login-failed shopftp"));
}
