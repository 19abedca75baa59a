// The order export settings file, the order log file and the contacts table: loading, saving, lookups.
#include "orders/OrderData.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace orders;

namespace {

// Runs the settings file, the order log and the contacts table against files written into a
// ProgramFolderFixture, then checks both the values in memory and the bytes on disk. The load and
// save calls take no path, so the fixture is created and filled before anything is loaded. In
// settingsLines position is meaning: the list holds sixteen lines counted from 0, and line8 and
// line14 replace the Boolean lines at those positions. A save is checked either byte by byte or by
// loading the file into a fresh object.
QStringList settingsLines(const QString& line8 = "0", const QString& line14 = "-1")
{
    return {"ADM", "DEB", "MC",  "DPD",         "DC",   "SC", "/tmp/x/", "APP",
            line8, "0",   "WEB", "ftp.example", "user", "",   line14,    "remote"};
}

} // namespace

TEST(OrderSettingsFile, BooleanLinesInEveryAcceptedForm)
{
    fixture::ProgramFolderFixture folder;
    struct Case {
        const char* line;
        bool ticked;
        bool warned;
    };
    // Zero is unticked, while -1, 1 and 2 are all ticked; words match in any case, as FALSE shows.
    // "yes" and the empty line end up unticked with a warning each, yet load still succeeds.
    for (const Case& c :
         {Case{"-1", true, false}, Case{"0", false, false}, Case{"1", true, false}, Case{"2", true, false},
          Case{"true", true, false}, Case{"FALSE", false, false}, Case{"yes", false, true}, Case{"", false, true}}) {
        folder.writeLines("settings/av_settings.txt", settingsLines(c.line));
        OrderSettings settings;
        QStringList warnings;
        ASSERT_TRUE(settings.load(&warnings).ok());
        EXPECT_EQ(settings.values().useContacts, c.ticked) << c.line;
        EXPECT_EQ(warnings,
                  c.warned ? QStringList{QString("'%1' is not a valid boolean value").arg(c.line)} : QStringList())
            << c.line;
        // A bad Boolean leaves the lines after it loaded.
        EXPECT_EQ(settings.values().ftpServer, "ftp.example");
        EXPECT_TRUE(settings.values().forward);
        EXPECT_EQ(settings.values().ftpFolder, "remote");
    }
}

TEST(OrderSettingsFile, SaveWritesSixteenLinesKeepsLaterOnesAndProtectsThePassword)
{
    fixture::ProgramFolderFixture folder;
    QStringList lines = settingsLines("true");
    lines.append("kept line");
    folder.writeLines("settings/av_settings.txt", lines);
    OrderSettings settings;
    ASSERT_TRUE(settings.load().ok());
    OrderSettingsValues v = settings.values();
    v.ftpPassword = "s3cret!pw";
    settings.setValues(v);
    ASSERT_TRUE(settings.save().ok());

    const QByteArray bytes = folder.read("settings/av_settings.txt");
    EXPECT_FALSE(bytes.contains("s3cret!pw"));
    const QList<QByteArray> saved = bytes.split('\n');
    // The split leaves an empty piece after the last line feed, so 17 lines give 18 pieces, and
    // each line keeps its carriage return.
    ASSERT_EQ(saved.size(), 18); // 17 lines, each ended by CR LF
    EXPECT_EQ(saved.at(8), "-1\r");
    EXPECT_EQ(saved.at(16), "kept line\r");

    OrderSettings again;
    ASSERT_TRUE(again.load().ok());
    EXPECT_EQ(again.values(), settings.values());
}

TEST(OrderSettingsFile, ShortFileAndOlderPasswordForm)
{
    fixture::ProgramFolderFixture folder;
    QStringList lines = settingsLines();
    lines[13] = "c2VjcmV0"; // the older encoded form of an earlier release: not readable here
    lines = lines.mid(0, 15); // ends after line 14
    folder.writeLines("settings/av_settings.txt", lines);
    OrderSettings settings;
    ASSERT_TRUE(settings.load().ok());
    EXPECT_EQ(settings.values().ftpPassword, "");
    // A line the file lacks loads as empty text and replaces the "orders" that a new OrderSettings
    // starts with.
    EXPECT_EQ(settings.values().ftpFolder, "");
    ASSERT_TRUE(settings.save().ok());
    const QList<QByteArray> saved = folder.read("settings/av_settings.txt").split('\n');
    // Saving fills the file up again to sixteen lines; the empty piece after the last line feed
    // makes 17.
    EXPECT_EQ(saved.size(), 17);
    // The unreadable form is not carried over: the line is written anew and decodes to the empty
    // password held in memory.
    EXPECT_NE(saved.at(13).trimmed(), "c2VjcmV0");
    EXPECT_TRUE(OrderSettings::passwordFromLine(QString::fromLatin1(saved.at(13).trimmed())).isEmpty());
}

TEST(OrderSettingsFile, MissingFileIsReportedAndKeepsTheValues)
{
    fixture::ProgramFolderFixture folder;
    OrderSettings settings;
    const platform::Result<void> loaded = settings.load();
    ASSERT_FALSE(loaded.ok());
    // Only the start is compared; whatever follows the quoted path is left open.
    EXPECT_TRUE(loaded.message().startsWith("Cannot open file \"" + folder.file("settings/av_settings.txt") + "\"."))
        << loaded.message().toStdString();
    EXPECT_EQ(settings.values().adminCode, ""); // empty, not a component name
    EXPECT_EQ(settings.values().ftpFolder, "orders");
}

TEST(OrderExportFiles, EachFileLoadsOnItsOwn)
{
    fixture::ProgramFolderFixture folder;
    // No settings file is written here, so exactly one message is expected while the log and the
    // contacts still load.
    folder.writeLines("order_log.txt", {"101", "102"});
    folder.writeTable("settings/woo_contacts.csv", {{"n", "deb", "id"}, {"", "C1", "5"}});
    OrderData data;
    const QStringList messages = data.load();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains("av_settings.txt"));
    EXPECT_EQ(data.log().lines(), (QStringList{"101", "102"}));
    EXPECT_EQ(data.contacts().lookup("5").debtorCode, "C1");
}

TEST(OrderLogFile, WholeLineMatchAppendAndAtomicSave)
{
    fixture::ProgramFolderFixture folder;
    // The ids are chosen so that a search for part of a line would wrongly find "12" and "1" in
    // "112" and "300" in "3001".
    folder.writeLines("order_log.txt", {"112", " 7 ", "3001"});
    OrderLog log;
    ASSERT_TRUE(log.load().ok());
    EXPECT_FALSE(log.contains("12"));
    EXPECT_FALSE(log.contains("1"));
    EXPECT_FALSE(log.contains("300"));
    EXPECT_TRUE(log.contains("112"));
    EXPECT_TRUE(log.contains("7"));
    EXPECT_FALSE(log.contains(""));
    log.append("12");
    EXPECT_TRUE(log.contains("12"));
    ASSERT_TRUE(log.save().ok());
    // Blanks around an id are ignored by contains() but survive a save unchanged.
    EXPECT_EQ(folder.read("order_log.txt"), "112\r\n 7 \r\n3001\r\n12\r\n");
    // An id removed by hand is no longer logged.
    log.setText("112\n3001");
    // setText replaces the whole log, so the appended "12" is gone, and the "112" that stays does
    // not count as a match.
    EXPECT_FALSE(log.contains("12"));
}

TEST(OrderLogFile, EmptyFileIsAnEmptyLogAndAnUnreadableOneBlocksSaving)
{
    fixture::ProgramFolderFixture folder;
    folder.write("order_log.txt", "");
    OrderLog empty;
    ASSERT_TRUE(empty.load().ok());
    EXPECT_TRUE(empty.lines().isEmpty());
    EXPECT_FALSE(empty.blocked());

    QFile::remove(folder.file("order_log.txt"));
    OrderLog missing;
    EXPECT_FALSE(missing.load().ok());
    EXPECT_FALSE(missing.blocked()); // a first run may create it
    missing.append("5");
    EXPECT_TRUE(missing.save().ok());

    // A log that exists but cannot be read (here a folder in its place) is never overwritten.
    QFile::remove(folder.file("order_log.txt"));
    // A folder of the same name exists but cannot be read as a file, which separates this case
    // from the missing file above.
    QDir(folder.path()).mkdir("order_log.txt");
    OrderLog unreadable;
    EXPECT_FALSE(unreadable.load().ok());
    EXPECT_TRUE(unreadable.blocked());
    unreadable.append("6");
    // The failed load keeps blocking after an append, so save has to fail and leave the folder in
    // place.
    EXPECT_FALSE(unreadable.save().ok());
    EXPECT_TRUE(QFileInfo(folder.file("order_log.txt")).isDir());
}

TEST(ContactLookup, FirstExactMatchWithMissingColumnsEmpty)
{
    fixture::ProgramFolderFixture folder;
    // Two rows share id "5" to show that the first wins, and " 6" has a leading blank to show that
    // ids are compared as they stand.
    folder.writeTable("settings/woo_contacts.csv",
                      {{"#", "DEB NR", "Woo ID", "Name", "Address", "City", "Postcode", "Country", "CC", "Mail", "X"},
                       {"", "D1", "5", "Anna", "Weg 1", "Gent", "9000", "België", "BE", "a@x", "x1"},
                       {"", "D2", "5", "Bert"},
                       {"", "D0", "0", "Guest"},
                       {"", "D3", " 6", "Blank"}});
    ContactTable contacts;
    ASSERT_TRUE(contacts.load().ok());
    const Contact first = contacts.lookup("5");
    EXPECT_EQ(first.debtorCode, "D1");
    EXPECT_EQ(first.country, "België");
    EXPECT_EQ(first.extra, "x1");
    EXPECT_EQ(contacts.lookup("0").name, "Guest");
    EXPECT_EQ(contacts.lookup("0").email, ""); // a short row
    EXPECT_EQ(contacts.lookup("6").debtorCode, ""); // no trimming
    EXPECT_EQ(contacts.lookup("DEB NR").debtorCode, ""); // row 0 is not a contact
    EXPECT_EQ(contacts.lookup("Woo ID").debtorCode, "");

    // Cells are addressed column first: column 3 is the name, row 1 the first contact.
    contacts.grid().setCell(3, 1, "Anna B");
    ASSERT_TRUE(contacts.save().ok());
    // The saved table begins with the UTF-8 byte order mark.
    EXPECT_TRUE(folder.read("settings/woo_contacts.csv").startsWith("\xEF\xBB\xBF"));
    ContactTable again;
    ASSERT_TRUE(again.load().ok());
    EXPECT_EQ(again.lookup("5").name, "Anna B");
    // Row 0 and column 0 are closed to editing, also in a table that was just loaded again.
    EXPECT_FALSE(again.grid().isCellEditable(0, 1));
    EXPECT_FALSE(again.grid().isCellEditable(1, 0));
    EXPECT_TRUE(again.grid().isCellEditable(1, 1));
}
