// settings/settings.qzr: three lines, the secret protected and never in clear on disk.

#include "shop/ShopSettingsFile.h"

#include "ShopTestSupport.h"

using namespace shop;
using namespace shoptest;

namespace {
// The tests work on the path that `ShopSettingsFile` itself reports; the first test checks that it
// lies in the fixture's folder.
class ShopSettingsFileTest : public ProgramFolderTest {
protected:
    QString path() const { return ShopSettingsFile::path(); }
    QList<QByteArray> lines() const
    {
        QList<QByteArray> l = readBytes(path()).split('\n');
        return l;
    }
};
} // namespace

TEST_F(ShopSettingsFileTest, SavedSettingsReadBackAndTheSecretNeverReachesTheFile)
{
    // The outer spaces are deliberate: they must survive both the file and the read-back. The
    // non-ASCII letter in the secret checks that protecting it loses no characters.
    const ShopSettings typed{" https://shop.test/ ", "ck_key ", "cs_Sëcret 9"};
    ASSERT_TRUE(ShopSettingsFile::write(path(), typed));
    EXPECT_EQ(path(), file("settings/settings.qzr"));

    const QByteArray bytes = readBytes(path());
    // The ASCII start of the secret is searched as well, which would also reveal it if it were
    // written in an encoding other than UTF-8.
    EXPECT_FALSE(bytes.contains("cs_S"));
    EXPECT_FALSE(bytes.contains(QString("cs_Sëcret 9").toUtf8()));
    const QList<QByteArray> l = bytes.split('\n');
    // The last line end leaves an empty fourth piece. The check must stop the test, because the
    // pieces are indexed below.
    ASSERT_EQ(l.size(), 4); // three lines, each ended by CR LF
    EXPECT_EQ(l[0], " https://shop.test/ \r");
    EXPECT_EQ(l[1], "ck_key \r");
    EXPECT_TRUE(l[2].endsWith('\r'));
    EXPECT_EQ(l[3], "");
    // The CR is still attached after splitting at LF and has to go before the value can be
    // unprotected.
    EXPECT_EQ(platform::ProtectedValue::unprotect(QString::fromLatin1(l[2].chopped(1))), QString("cs_Sëcret 9"));

    const auto read = ShopSettingsFile::read(path());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, typed);
}

TEST_F(ShopSettingsFileTest, EmptyFieldsStillGiveThreeLines)
{
    // Lines are told apart by position, so an empty field must keep its line. The third is checked
    // through the read-back, which must give an empty secret.
    ASSERT_TRUE(ShopSettingsFile::write(path(), {}));
    const QList<QByteArray> l = readBytes(path()).split('\n');
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], "\r");
    EXPECT_EQ(l[1], "\r");
    const auto read = ShopSettingsFile::read(path());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, ShopSettings{});
}

TEST_F(ShopSettingsFileTest, ClearLegacySecretIsReadAndProtectedOnTheNextSave)
{
    // A third line that is not a protected value is taken as the secret itself, which keeps files
    // with a clear secret usable. Saving the settings just read is what replaces it.
    writeBytes(path(), "http://old.test\r\nck_old\r\ncs_legacy_clear\r\n");
    const auto read = ShopSettingsFile::read(path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->baseUrl, "http://old.test");
    EXPECT_EQ(read->consumerKey, "ck_old");
    EXPECT_EQ(read->consumerSecret, "cs_legacy_clear");

    ASSERT_TRUE(ShopSettingsFile::write(path(), *read));
    const QByteArray bytes = readBytes(path());
    EXPECT_TRUE(bytes.startsWith("http://old.test\r\nck_old\r\n"));
    EXPECT_FALSE(bytes.contains("cs_legacy_clear"));
    EXPECT_EQ(ShopSettingsFile::read(path())->consumerSecret, "cs_legacy_clear");
}

TEST_F(ShopSettingsFileTest, SecretProtectedByAnotherUserReadsAsTheLineItself)
{
    ASSERT_TRUE(ShopSettingsFile::write(path(), {"u", "k", "s"}));
    // Taken before the key folder changes, as the text expected from the later read.
    const QByteArray protectedLine = readBytes(path()).split('\n')[2].chopped(1);
    QTemporaryDir otherUser;
    // Another key folder plays the part of another user: the value can no longer be unprotected.
    // Reading still succeeds and returns the stored line as the secret, by the same rule as for a
    // clear one.
    platform::ProtectedValue::setKeyFolder(otherUser.path());
    const auto read = ShopSettingsFile::read(path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->consumerSecret, QString::fromLatin1(protectedLine));
}

TEST_F(ShopSettingsFileTest, MissingLinesReadAsEmptyAndAMissingFileFails)
{
    // A byte order mark and one line without a line end. The mark must not become part of the URL,
    // and the absent lines give empty fields, whereas an absent file is a failure.
    writeBytes(path(), "\xEF\xBB\xBFhttp://only.test");
    const auto read = ShopSettingsFile::read(path());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (ShopSettings{"http://only.test", "", ""}));

    const auto missing = ShopSettingsFile::read(file("settings/none.qzr"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.message().startsWith("Cannot open file \""));
}

TEST_F(ShopSettingsFileTest, WriteIntoAMissingFolderFailsWithTheFileMessage)
{
    // Writing does not create the folder; it reports the failure and leaves no file behind.
    const QString inMissingFolder = file("nofolder/settings.qzr");
    const auto written = ShopSettingsFile::write(inMissingFolder, {"u", "k", "s"});
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.message().startsWith("Cannot create file \""));
    EXPECT_FALSE(QFile::exists(inMissingFolder));
}

TEST_F(ShopSettingsFileTest, ASecretThatCannotBeProtectedLeavesTheFileAsItWasAndSaysWhy)
{
    ASSERT_TRUE(ShopSettingsFile::write(path(), {"https://old.test", "ck_old", "cs_old"}));
    const QByteArray before = readBytes(path());
    // The per-user key cannot be made: its folder would lie under a plain file (refused even for root).
    platform::ProtectedValue::setKeyFolder(file("settings/settings.qzr") + "/keys");
    const auto written = ShopSettingsFile::write(path(), {"https://new.test", "ck_new", "cs_new"});
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.message().contains("consumer secret cannot be protected")) << written.message().toStdString();
    EXPECT_TRUE(written.message().contains("protection.key")) << written.message().toStdString();
    EXPECT_EQ(readBytes(path()), before);
}
