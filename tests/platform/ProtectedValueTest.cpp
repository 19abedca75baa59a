/*
 * Seals texts into single Base64 lines with a 32-byte key kept in a file, and opens them again.
 * The key folder is state of the whole process: the fixture points it at a temporary folder before
 * each test and resets it afterwards. Protecting makes the key when there is none, while
 * unprotecting just reads it and answers nullopt for a line it cannot open. The last two tests
 * work as a pair: the parent starts this same program several times with the child test selected,
 * so that the processes race to make one key.
 */
#include "platform/ProtectedValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::ProtectedValue;

namespace {

// A file that cannot be opened gives an empty array, so a check for 32 key bytes fails instead of
// passing unnoticed.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask drops the file type bits and keeps the permissions. A failed stat gives 0, which equals
// none of the expected modes, so a missing file fails the test too.
unsigned modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

class ProtectedValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        ProtectedValue::setKeyFolder(folder());
    }
    void TearDown() override { ProtectedValue::setKeyFolder(QString()); }

    QString folder(const QString& name = QStringLiteral("keys")) const { return m_dir.filePath(name); }
    QString keyFile(const QString& name = QStringLiteral("keys")) const
    {
        return folder(name) + QStringLiteral("/protection.key");
    }

    // Each test has its own fixture object and so its own folder, which starts without a key and
    // is deleted with the object.
    QTemporaryDir m_dir;
};

TEST_F(ProtectedValueTest, RoundTripsAsOneBase64Line)
{
    // A null QString equals an empty one, so the first case shows that an empty text still seals
    // to a non-empty line and comes back as a value, not as nullopt.
    const QString values[] = {QString(),
                              QStringLiteral("cs_0123456789abcdef0123456789abcdef01234567"),
                              QStringLiteral("élève ünïcödé € ß"),
                              QStringLiteral("中文 Ελληνικά العربية 🔑"),
                              QStringLiteral("two\nlines\r\nand a \"quote\", a comma"),
                              QString(10000, u'x') + QStringLiteral("é")};
    const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    for (const QString& value : values) {
        const QString line = ProtectedValue::protect(value);
        EXPECT_TRUE(base64.match(line).hasMatch()) << line.left(80).toStdString();
        EXPECT_EQ(ProtectedValue::unprotect(line), std::optional(value));
    }
}

TEST_F(ProtectedValueTest, LinesOfTheOlderFormDoNotUnprotect)
{
    const QString good = ProtectedValue::protect(QStringLiteral("secret"));
    QString flipped = good;
    // The new letter always differs from the old one and is valid Base64, so the line keeps its
    // length and still decodes. It has to be refused for its contents.
    flipped[10] = flipped[10] == u'A' ? u'B' : u'A';
    // The shortened line loses four characters, a whole Base64 group, so the rest still decodes.
    // The last line adds a character that Qt's Base64 decoder skips by default, so a lenient
    // decode would let it through.
    const QString lines[] = {
        QString(),
        QStringLiteral("cs_0123456789abcdef"), // a clear consumer secret
        QStringLiteral("c2VjcmV0"), // Base64, too short to be sealed
        QString::fromLatin1(QByteArray(64, 'k').toBase64()), // Base64 of the right size, not sealed
        QStringLiteral("not base64 at all!"),
        flipped,
        good.left(good.size() - 4),
        good + QStringLiteral("é"),
    };
    for (const QString& line : lines)
        EXPECT_EQ(ProtectedValue::unprotect(line), std::nullopt) << line.toStdString();
}

TEST_F(ProtectedValueTest, AnotherKeyFolderCannotUnprotect)
{
    const QString line = ProtectedValue::protect(QStringLiteral("secret"));

    ProtectedValue::setKeyFolder(folder(QStringLiteral("other")));
    EXPECT_EQ(ProtectedValue::unprotect(line), std::nullopt);
    EXPECT_FALSE(QFile::exists(keyFile(QStringLiteral("other")))) << "reading must not make a key";
    // The first protect in this folder makes the key. It is a different key, so the old line stays
    // closed even now that a key exists.
    EXPECT_FALSE(ProtectedValue::protect(QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(QFile::exists(keyFile(QStringLiteral("other"))));
    EXPECT_EQ(ProtectedValue::unprotect(line), std::nullopt);

    // Going back must bring the first key into use again; a key remembered from the other folder
    // would fail here.
    ProtectedValue::setKeyFolder(folder());
    EXPECT_EQ(ProtectedValue::unprotect(line), std::optional(QStringLiteral("secret")));
}

TEST_F(ProtectedValueTest, KeyFileIsPrivateAndFolderMadeForIt)
{
    // Neither level exists yet, so protect has to make both, and each must be closed to group and
    // others.
    ProtectedValue::setKeyFolder(folder(QStringLiteral("a/b")));
    ASSERT_FALSE(ProtectedValue::protect(QStringLiteral("secret")).isEmpty());
    EXPECT_EQ(modeOf(keyFile(QStringLiteral("a/b"))), 0600u);
    EXPECT_EQ(modeOf(folder(QStringLiteral("a/b"))), 0700u);
    EXPECT_EQ(modeOf(folder(QStringLiteral("a"))), 0700u);
    EXPECT_EQ(readBytes(keyFile(QStringLiteral("a/b"))).size(), 32);
    // Hidden files count as well, so a temporary or lock file left beside the key would make this
    // 2.
    EXPECT_EQ(QDir(folder(QStringLiteral("a/b"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ProtectedValueTest, EachProtectionHasItsOwnNonce)
{
    const QString first = ProtectedValue::protect(QStringLiteral("secret"));
    const QString second = ProtectedValue::protect(QStringLiteral("secret"));
    EXPECT_NE(first, second);
    EXPECT_EQ(ProtectedValue::unprotect(first), ProtectedValue::unprotect(second));
}

TEST_F(ProtectedValueTest, TheSecretIsNowhereInClear)
{
    const QString secret = QStringLiteral("cs_UniqueSecretValue_4711");
    const QString line = ProtectedValue::protect(secret);
    const QByteArray key = readBytes(keyFile());
    ASSERT_EQ(key.size(), 32);
    // The three forms are the plain text, its Base64 and a piece from its middle, so a partly
    // readable secret is found as well.
    for (const QByteArray& form : {secret.toUtf8(), secret.toUtf8().toBase64(), QByteArray("UniqueSecret")}) {
        EXPECT_FALSE(key.contains(form));
        EXPECT_FALSE(line.toLatin1().contains(form));
        EXPECT_FALSE(QByteArray::fromBase64(line.toLatin1()).contains(form));
    }
}

TEST_F(ProtectedValueTest, UnwritableKeyFolderIsAnErrorNotAClearValue)
{
    // A regular file stands where a folder is needed. Making a folder below it fails for every
    // user, even one whom permissions would not stop.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProtectedValue::setKeyFolder(m_dir.filePath(QStringLiteral("file/keys")));
    const auto line = ProtectedValue::protectChecked(QStringLiteral("secret"));
    ASSERT_FALSE(line.ok());
    EXPECT_TRUE(line.message().startsWith(QStringLiteral("Cannot create file \""))) << line.message().toStdString();
    EXPECT_TRUE(line.message().contains(QStringLiteral("protection.key")));
    // The unchecked call reports the same failure as an empty string. That cannot be mistaken for
    // a sealed value, because even an empty text seals to a non-empty line.
    EXPECT_EQ(ProtectedValue::protect(QStringLiteral("secret")), QString());
}

TEST(ProtectedValueFolder, DefaultsToTheUsersConfigurationFolder)
{
    ProtectedValue::setKeyFolder(QString());
    // Qt builds AppConfigLocation from the organisation and application names, so the expected
    // folder depends on what the test runner has set.
    if (QCoreApplication::organizationName().isEmpty()) {
        EXPECT_EQ(ProtectedValue::keyFolder(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + QStringLiteral("/Corvalent"));
    } else {
        EXPECT_EQ(ProtectedValue::keyFolder(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    }
    ProtectedValue::setKeyFolder(QStringLiteral("/tmp/elsewhere"));
    EXPECT_EQ(ProtectedValue::keyFolder(), QStringLiteral("/tmp/elsewhere"));
    ProtectedValue::setKeyFolder(QString());
}

// Run as a child process by the test below: waits for the start signal, then protects a value.
TEST(ProtectedValueChild, ProtectsIntoTheGivenFolder)
{
    const QString folder = qEnvironmentVariable("CORVALENT_TEST_KEY_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by ProtectedValueTest.ProcessesStartingTogetherShareOneKey";
    // The signal file lies beside the key folder, not in it, because the parent later expects the
    // key to be the sole file there.
    const QString go = folder + QStringLiteral(".go");
    // Up to 10000 waits of 500 microseconds, about five seconds. After that the child goes on
    // without the signal, so it does not hang when the parent has stopped.
    for (int i = 0; i < 10000 && !QFile::exists(go); ++i)
        QThread::usleep(500);
    ProtectedValue::setKeyFolder(folder);
    const QString line = ProtectedValue::protect(qEnvironmentVariable("CORVALENT_TEST_VALUE"));
    // The prefix lets the parent find the value among the test framework's own output.
    printf("PROTECTED:%s\n", qPrintable(line));
    fflush(stdout);
}

TEST_F(ProtectedValueTest, ProcessesStartingTogetherShareOneKey)
{
    const int count = 6;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < count; ++i) {
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVALENT_TEST_KEY_FOLDER"), folder(QStringLiteral("shared")));
        env.insert(QStringLiteral("CORVALENT_TEST_VALUE"), QStringLiteral("value %1").arg(i));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=ProtectedValueChild.ProtectsIntoTheGivenFolder")});
        ASSERT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
    }
    QThread::msleep(300); // let the children reach their start line
    QFile go(folder(QStringLiteral("shared")) + QStringLiteral(".go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();

    ProtectedValue::setKeyFolder(folder(QStringLiteral("shared")));
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(children[i]->waitForFinished(60000));
        const QString output = QString::fromUtf8(children[i]->readAllStandardOutput());
        const auto match = QRegularExpression(QStringLiteral("PROTECTED:(\\S+)")).match(output);
        ASSERT_TRUE(match.hasMatch()) << output.toStdString();
        // A child that sealed with a key which another child then replaced would give nullopt
        // here, so this shows that all of them used the key now in the file.
        EXPECT_EQ(ProtectedValue::unprotect(match.captured(1)), std::optional(QStringLiteral("value %1").arg(i)));
    }
    EXPECT_EQ(QDir(folder(QStringLiteral("shared"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("protection.key")});
}

} // namespace
