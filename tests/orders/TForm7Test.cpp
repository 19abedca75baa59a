// The order export settings window: its controls, what it loads at creation, its saves, and that it shows
// and edits the order data the export reads.
#include "orders/ui/TForm7.h"

#include "orders/OrderData.h"
#include "platform/ProtectedValue.h"
#include "support/ProgramFolderFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace orders;

namespace {

QStringList settingsLines(const QString& forward)
{
    return {"ADM",   "DEB",   "MC", "DPD", "DC",          "SC",   "out/",
            "APP",   "1",     "0",  "WEB", "ftp.example", "user", platform::ProtectedValue::protect("pw#1"),
            forward, "remote"};
}

// The order of the members matters: they are destroyed from the last to the first, so the window
// goes before the data it was given, and the data before the folder.
class Form7 : public ::testing::Test {
protected:
    // Separate from the fixture's construction so that a test can write its files first; whatever
    // is written later is not part of the window's first load.
    void start() { form = std::make_unique<TForm7>(data); }
    template <typename T> T* child(const char* name) { return form->findChild<T*>(QLatin1String(name)); }
    QLineEdit* edit(int n) { return child<QLineEdit>(QByteArray("Edit" + QByteArray::number(n)).constData()); }

    fixture::ProgramFolderFixture folder;
    OrderData data;
    std::unique_ptr<TForm7> form;
};

} // namespace

TEST_F(Form7, ShowsTheLoadedFilesAndTheFtpFieldsFollowForwarding)
{
    folder.writeLines("settings/av_settings.txt", settingsLines("0"));
    folder.writeLines("order_log.txt", {"11", "12"});
    folder.writeTable("settings/woo_contacts.csv", {{"", "DEB NR", "Woo ID"}, {"", "C1", "5"}});
    start();
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(form->windowTitle(), "XML Order & FTP Settings");
    const QStringList texts{"ADM", "DEB", "MC",          "DPD",  "DC",   "SC",    "out/",
                            "APP", "WEB", "ftp.example", "user", "pw#1", "remote"};
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(edit(i)->text(), texts[i - 1]) << i;
    EXPECT_EQ(edit(12)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(child<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(child<QCheckBox>("CheckBox3")->text(), "Forward order to FTP adres");
    EXPECT_EQ(child<QPlainTextEdit>("Memo2")->toPlainText(), "11\n12");
    EXPECT_EQ(child<QPlainTextEdit>("Memo3")->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(child<QPushButton>("Button1")->text(), "Save Order Settings");
    EXPECT_EQ(child<QPushButton>("Button2")->text(), "Save Contacts");
    EXPECT_EQ(
        child<QTableView>("AdvStringGrid1")->model()->data(child<QTableView>("AdvStringGrid1")->model()->index(0, 1)),
        "C1");

    for (int n : {10, 11, 12, 13})
        EXPECT_FALSE(edit(n)->isEnabled()) << n;
    EXPECT_TRUE(edit(1)->isEnabled());
    // click() acts as a user would, so it has to enable the fields and also change the shared
    // settings without a save.
    child<QCheckBox>("CheckBox3")->click();
    for (int n : {10, 11, 12, 13})
        EXPECT_TRUE(edit(n)->isEnabled()) << n;
    EXPECT_TRUE(data.settings().values().forward);
    child<QCheckBox>("CheckBox3")->click();
    EXPECT_FALSE(edit(10)->isEnabled());
}

TEST_F(Form7, OneMissingFileIsReportedAndTheOthersStillLoad)
{
    folder.writeLines("order_log.txt", {"11"});
    folder.writeTable("settings/woo_contacts.csv", {{"", "DEB NR", "Woo ID"}, {"", "C1", "5"}});
    start();
    // Just the settings file is missing, so one error is expected while the log and the contacts
    // are filled.
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].startsWith("Cannot open file \"" + folder.file("settings/av_settings.txt")))
        << folder.dialogs.errors[0].toStdString();
    EXPECT_EQ(child<QPlainTextEdit>("Memo2")->toPlainText(), "11");
    EXPECT_EQ(data.contacts().lookup("5").debtorCode, "C1");
    // Empty initial texts, not component names; the remote folder starts as "orders".
    EXPECT_EQ(edit(1)->text(), "");
    EXPECT_EQ(edit(10)->text(), "");
    EXPECT_EQ(edit(13)->text(), "orders");
}

TEST_F(Form7, EditsReachTheExportAtOnceAndSavesWriteTheFiles)
{
    folder.writeLines("settings/av_settings.txt", settingsLines("-1"));
    folder.writeLines("order_log.txt", {"11"});
    folder.writeTable("settings/woo_contacts.csv", {{"", "DEB NR", "Woo ID"}, {"", "C1", "5"}});
    start();
    // Selecting everything first makes the typed text replace the loaded value instead of adding
    // to it.
    edit(1)->selectAll();
    QTest::keyClicks(edit(1), "NEWADMIN");
    edit(12)->selectAll();
    QTest::keyClicks(edit(12), "typed-secret");
    child<QCheckBox>("CheckBox1")->click();
    // Checked before the save button is clicked: edits reach the shared data as they are made.
    EXPECT_EQ(data.settings().values().adminCode, "NEWADMIN");
    EXPECT_EQ(data.settings().values().ftpPassword, "typed-secret");
    EXPECT_TRUE(data.settings().values().noPrices);

    child<QPushButton>("Button1")->click();
    const QByteArray saved = folder.read("settings/av_settings.txt");
    EXPECT_TRUE(saved.startsWith("NEWADMIN\r\n"));
    EXPECT_FALSE(saved.contains("typed-secret"));
    EXPECT_EQ(saved.split('\n').at(9), "-1\r");

    // The memo is the log: a hand edit is what the next poll sees; a poll's id shows in the memo.
    child<QPlainTextEdit>("Memo2")->setPlainText("11\n42");
    EXPECT_TRUE(data.log().contains("42"));
    data.log().append("43");
    // The append has to keep the "42" entered by hand and show up in the memo without a reload.
    EXPECT_EQ(child<QPlainTextEdit>("Memo2")->toPlainText(), "11\n42\n43");
    data.setXmlOutput({"<a>", "</a>"});
    EXPECT_EQ(child<QPlainTextEdit>("Memo3")->toPlainText(), "<a>\n</a>");

    // Column 3 lies beyond the three columns of the file written above, so the grid has to be
    // wider than its file for the name to be saved.
    data.contacts().grid().setCell(3, 1, "Anna");
    child<QPushButton>("Button2")->click();
    EXPECT_TRUE(folder.read("settings/woo_contacts.csv").contains("Anna"));
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());

    // A save that cannot create its file is reported.
    QFile::remove(folder.file("settings/woo_contacts.csv"));
    QDir(folder.path()).rmdir("settings/woo_contacts.csv");
    // A folder with content now stands where the file belongs, so the file cannot be created.
    QDir(folder.path()).mkpath("settings/woo_contacts.csv/x");
    child<QPushButton>("Button2")->click();
    // The error list was empty just before, so this one entry comes from the failed save.
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].startsWith("Cannot create file")) << folder.dialogs.errors[0].toStdString();
}
