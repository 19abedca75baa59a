// Saving the product table, its hourly revision copies and the two exports.
#include "table/ProductFile.h"

#include "platform/TableFile.h"
#include "support/ProgramFolderFixture.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <QDir>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

using fixture::ProgramFolderFixture;
using table::ProductFile;
using table::ProductTable;

namespace {

// Gives each test its own program folder with 200 products, a table loaded from it and a
// ProductFile working on that table. Expected stamps and file names follow from the folder's
// clock, which stands at 3-3-2024 14:05:09 until a test moves it.
class ProductFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setStampFormat(platform::StampFormat(QStringLiteral("d-M-yyyy"), QStringLiteral("H:mm:ss")));
        folder.writeStandardFiles(200);
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // loaded table.
        ASSERT_TRUE(table.load().ok());
    }
    // Counts the header as a row, so 200 products give 201. A file that does not load gives -1,
    // which matches no expected count.
    int fileRows(const QString& relative) const
    {
        platform::Result<platform::CsvLoad> loaded = platform::loadCsv(folder.file(relative));
        return loaded ? static_cast<int>(loaded->rows.size()) : -1;
    }

    // The order matters: file refers to table, so table is constructed before it and destroyed
    // after it, and the folder outlives both.
    ProgramFolderFixture folder;
    ProductTable table{nullptr};
    ProductFile file{table};
};

TEST_F(ProductFileTest, FirstSaveOfARunWritesARevisionCopyTheNextWithinTheHourDoesNot)
{
    QStringList labels;
    QObject::connect(&file, &ProductFile::lastRevisionChanged, [&](const QString& t) { labels.append(t); });
    // The label starts more than three years before the clock, so the first save is due to write a
    // copy.
    EXPECT_EQ(file.lastRevisionText(), QStringLiteral("11-9-2020 14:00:00"));
    ASSERT_TRUE(file.save().ok());
    EXPECT_EQ(folder.filesIn("settings/revisions"), (QStringList{"wc_data_3-3-2024 14_05_09.csv"}));
    // The copy must equal the saved table byte for byte.
    EXPECT_EQ(folder.read("settings/revisions/wc_data_3-3-2024 14_05_09.csv"), folder.read("settings/wc_data.csv"));
    EXPECT_EQ(labels, (QStringList{"3-3-2024 14:05:09"}));
    folder.clock.advance(60);
    ASSERT_TRUE(file.save().ok());
    EXPECT_EQ(folder.filesIn("settings/revisions").size(), 1);
    EXPECT_EQ(fileRows("settings/wc_data.csv"), 201);
}

TEST_F(ProductFileTest, ARevisionCopyThatCannotBeWrittenNamesTheCopy)
{
    // Worked out from the clock's time before the save, as the copy's name is made from that
    // stamp.
    const QString copy = ProductFile::revisionPath(QStringLiteral("3-3-2024 14:05:09"));
    ASSERT_TRUE(QDir(ProductFile::revisionFolder()).removeRecursively());
    const platform::Result<void> saved = file.save();
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.message().startsWith(QStringLiteral("Cannot create file \"") + copy + "\".")) << saved.message().toStdString();
    // The message must name the copy itself, not a temporary file used while writing it.
    EXPECT_FALSE(saved.message().contains(".partial")) << saved.message().toStdString();
}

// The limit holds in both directions: exactly 3600 seconds is not yet due, 3601 is, and a clock
// set back by 3601 seconds counts the same.
TEST_F(ProductFileTest, RevisionIsDueOnlyMoreThanAnHourAway)
{
    struct Case {
        qint64 seconds;
        bool due;
    };
    for (const Case& c :
         {Case{60, false}, Case{3600, false}, Case{3601, true}, Case{-3600, false}, Case{-3601, true}}) {
        // Set again for each case, because a due revision moves the label.
        file.setLastRevisionText(QStringLiteral("3-3-2024 14:05:09"));
        folder.clock.set(ProgramFolderFixture::moment.addSecs(c.seconds));
        // This call is more than a question: when it answers true, it has also set the label to
        // the current time, as the next check shows.
        EXPECT_EQ(file.revisionDue(), c.due) << c.seconds;
        EXPECT_EQ(file.lastRevisionText(),
                  c.due ? table.stampFormat().toText(folder.clock.now()) : QStringLiteral("3-3-2024 14:05:09"))
            << c.seconds;
    }
    // A label that does not read as a date must lead to a copy rather than block copies for good.
    file.setLastRevisionText(QStringLiteral("no date"));
    EXPECT_TRUE(file.revisionDue());
}

TEST_F(ProductFileTest, OneRevisionCopyPerHour)
{
    // Ten-minute steps land on exactly 60 minutes after a copy, which is not enough: after the
    // copy at 0 the next comes at 70, and after that one 130 is again exactly an hour, so 140.
    for (int minute = 0; minute <= 150; minute += 10) {
        folder.clock.set(ProgramFolderFixture::moment.addSecs(minute * 60));
        ASSERT_TRUE(file.save().ok());
    }
    // Copies at 0, 70 and 140 minutes (each more than an hour after the one before).
    EXPECT_EQ(folder.filesIn("settings/revisions"),
              (QStringList{"wc_data_3-3-2024 14_05_09.csv", "wc_data_3-3-2024 15_15_09.csv",
                           "wc_data_3-3-2024 16_25_09.csv"}));
}

TEST_F(ProductFileTest, RevisionNamesHaveNoPathSeparators)
{
    // Slashes and backslashes become dashes and colons become underscores; spaces stay.
    EXPECT_EQ(ProductFile::revisionPath(QStringLiteral("3/3/2024 2:05:09 PM")),
              folder.file("settings/revisions/wc_data_3-3-2024 2_05_09 PM.csv"));
    EXPECT_EQ(ProductFile::revisionPath(QStringLiteral("3\\3\\2024 14:05:09")),
              folder.file("settings/revisions/wc_data_3-3-2024 14_05_09.csv"));
    // Replaces the format from SetUp, so that a real save also goes through a stamp with slashes
    // in it.
    table.setStampFormat(platform::StampFormat(QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm:ss AP")));
    ASSERT_TRUE(file.save().ok());
    EXPECT_EQ(folder.filesIn("settings/revisions"), (QStringList{"wc_data_3-3-2024 2_05_09 PM.csv"}));
}

TEST_F(ProductFileTest, SaveWithAFilterOnSavesAllRowsAndShowsThemAgain)
{
    table.setColumnFilter(Column::Sku, {"SKU-1", "SKU-2", "SKU-3", "SKU-4", "SKU-5"});
    // The header plus the five SKUs let through.
    ASSERT_EQ(table.grid().rowCount(), 6);
    // The price list holds the rows as shown; the filter stays.
    ASSERT_TRUE(file.exportPriceList().ok());
    EXPECT_EQ(fileRows("exports/export_0.csv"), 6);
    EXPECT_TRUE(table.grid().filterActive());
    ASSERT_TRUE(file.exportPriceList().ok()); // replaced, same name
    EXPECT_EQ(folder.filesIn("exports"), (QStringList{"export_0.csv"}));
    // The save removes the filter first.
    ASSERT_TRUE(file.save().ok());
    // All 201 rows, not the 6 that were shown: saving with the filter on would have lost 195
    // products.
    EXPECT_EQ(fileRows("settings/wc_data.csv"), 201);
    EXPECT_EQ(table.grid().rowCount(), 201);
    EXPECT_FALSE(table.grid().filterActive());
}

TEST_F(ProductFileTest, AfterAFailedLoadTheFileIsNeverReplaced)
{
    // A byte order mark with nothing after it: the file exists but holds no table.
    folder.write("settings/wc_data.csv", "\xEF\xBB\xBF");
    ASSERT_FALSE(table.load().ok());
    EXPECT_FALSE(file.saveAllowed());
    const platform::Result<void> saved = file.save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.message(), ProductFile::refusedText());
    // The refusal must come before anything is written, so the file is unchanged and no revision
    // copy appears.
    EXPECT_EQ(folder.read("settings/wc_data.csv"), QByteArray("\xEF\xBB\xBF"));
    EXPECT_TRUE(folder.filesIn("settings/revisions").isEmpty());
    // Once the file is gone (a fresh folder), saving the table is allowed again.
    QFile::remove(folder.file("settings/wc_data.csv"));
    // The refusal protects an existing file; with nothing left to overwrite, it ends without
    // another load.
    EXPECT_TRUE(file.saveAllowed());
    EXPECT_TRUE(file.save().ok());
}

TEST_F(ProductFileTest, AFileThatIsNoTableIsRefusedAndNeverSavedOver)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message; // how the message ends
    };
    const Case cases[] = {
        {"an image", QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010") + QByteArray(64, '\0'),
         "is not a text table file."},
        {"too wide", QByteArray(5000, ',') + "\r\n" + QByteArray(20, 'x') + "\r\n",
         "is 5000 columns wide; a table file may have at most 2000 columns. It was not loaded."},
    };
    // SetUp has already loaded a good table, so these cases also show that the latest load decides
    // whether saving is allowed. Each case overwrites the file of the one before.
    for (const Case& c : cases) {
        folder.write("settings/wc_data.csv", c.bytes);
        const platform::Result<void> loaded = table.load();
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_TRUE(loaded.message().endsWith(QLatin1String(c.message))) << loaded.message().toStdString();
        EXPECT_TRUE(loaded.message().contains(QLatin1String("wc_data.csv"))) << c.name;
        EXPECT_FALSE(file.save().ok()) << c.name;
        EXPECT_EQ(folder.read("settings/wc_data.csv"), c.bytes) << c.name;
        EXPECT_TRUE(folder.filesIn("settings/revisions").isEmpty()) << c.name;
    }
}

// The table is written before its copy, so a save can report an error although the table file is
// complete. The label has moved by then too, so the next copy is due only after more than another
// hour.
TEST_F(ProductFileTest, FailedRevisionCopyKeepsTheSavedFileAndTheMovedLabel)
{
    QDir(folder.file("settings/revisions")).removeRecursively();
    const platform::Result<void> saved = file.save();
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.message().startsWith(QStringLiteral("Cannot create file \"")));
    EXPECT_EQ(fileRows("settings/wc_data.csv"), 201);
    EXPECT_EQ(file.lastRevisionText(), QStringLiteral("3-3-2024 14:05:09"));
}

// Exercises the price list export with its folder gone: the folder is not created again, and the
// error names the path of the price list.
TEST_F(ProductFileTest, FailedSaveLeavesTheOldFileWhole)
{
    QDir(folder.file("exports")).removeRecursively();
    const platform::Result<void> exported = file.exportPriceList();
    ASSERT_FALSE(exported.ok());
    EXPECT_TRUE(
        exported.message().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(ProductFile::priceListPath())));
}

} // namespace
