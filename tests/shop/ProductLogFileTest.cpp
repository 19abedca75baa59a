// The product log and the image ID table with their files: the fixed "," on reading, the bytes of a save,
// the newest entry on top, the clear actions, and the guard that keeps a log that failed to load from being
// replaced by an automatic save.

#include "LocalLogFixture.h"
#include "shop/ImageIdTable.h"
#include "shop/ProductLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace shop {
namespace {

using testing::Bom;
using testing::Rows;
using testing::rowsOf;

class LocalLogFile : public testing::LocalLogFixture { };

// Files whose first two lines would make the delimiter detection choose "-" or ";".
TEST_F(LocalLogFile, LoadsWithTheFixedComma)
{
    struct LoadCase {
        const char* name;
        QByteArray file;
        Rows rows;
    };
    const LoadCase cases[] = {
        {"URLs with more hyphens than commas",
         Bom + "4711,https://cdn.example/a-b-c-d-e.jpg,\"\"\r\n4712,https://cdn.example/f-g-h-i-j.jpg,\"\"\r\n",
         {{"4711", "https://cdn.example/a-b-c-d-e.jpg", ""}, {"4712", "https://cdn.example/f-g-h-i-j.jpg", ""}}},
        {"cells holding semicolons",
         Bom + "1;2;3,https://x/;a;b,c;d\r\n4;5;6,https://y/;e;f,g;h\r\n",
         {{"1;2;3", "https://x/;a;b", "c;d"}, {"4;5;6", "https://y/;e;f", "g;h"}}},
        {"a quoted comma, an empty third cell, a user note",
         Bom + "9,\"https://cdn.example/with,comma.jpg\",\"\"\r\n10,https://cdn.example/z.jpg,my note\r\n",
         {{"9", "https://cdn.example/with,comma.jpg", ""}, {"10", "https://cdn.example/z.jpg", "my note"}}},
    };
    for (const LoadCase& c : cases) {
        writeFile("settings/db/images_id.csv", c.file);
        ImageIdTable images;
        ASSERT_TRUE(images.load().ok()) << c.name;
        EXPECT_EQ(rowsOf(images.grid()), c.rows) << c.name;
        // A save writes the same lines back: nothing was lost on the way.
        ASSERT_TRUE(images.save(LocalLogTable::Save::ByUser).ok()) << c.name;
        ImageIdTable again;
        ASSERT_TRUE(again.load().ok());
        EXPECT_EQ(rowsOf(again.grid()), c.rows) << c.name;
    }
}

TEST_F(LocalLogFile, SaveWritesNewestFirstWithCommaBomAndCrLf)
{
    writeFile("settings/db/product_log.csv", Bom + "812,https://shop.example/product/red-bike/,\"\"\r\n");
    ProductLog log;
    ASSERT_TRUE(log.load().ok());
    log.add("813", "https://shop.example/product/a,b;c/");
    log.add("814", "");
    log.markAttributesSent("812");
    ASSERT_TRUE(log.save(LocalLogTable::Save::Automatic).ok());
    // The writer encloses texts holding "-" so that a reader that detects the delimiter cannot take it.
    EXPECT_EQ(readFile("settings/db/product_log.csv"),
              Bom
                  + "814,\"\",\"\"\r\n"
                    "813,\"https://shop.example/product/a,b;c/\",\"\"\r\n"
                    "812,\"https://shop.example/product/red-bike/\",A\r\n");
}

TEST_F(LocalLogFile, ClearingTheProductLogLeavesTheFileUntilASave)
{
    const QByteArray file = Bom + "1,https://a/,A\r\n2,https://b/,\"\"\r\n3,https://c/,\"\"\r\n";
    writeFile("settings/db/product_log.csv", file);
    ProductLog log;
    ASSERT_TRUE(log.load().ok());
    log.clear();
    EXPECT_EQ(rowsOf(log.grid()), (Rows{{"", "", ""}}));
    EXPECT_EQ(log.permalink("1"), "");
    EXPECT_EQ(readFile("settings/db/product_log.csv"), file);

    ProductLog nextStart; // a restart without a save brings the old log back
    ASSERT_TRUE(nextStart.load().ok());
    EXPECT_EQ(nextStart.permalink("2"), "https://b/");

    ASSERT_TRUE(log.save(LocalLogTable::Save::ByUser).ok());
    EXPECT_EQ(readFile("settings/db/product_log.csv"), Bom + "\"\",\"\",\"\"\r\n");
}

TEST_F(LocalLogFile, ClearingImageIdsKeepsTheRows)
{
    writeFile("settings/db/images_id.csv",
              Bom + "1,https://x/a.jpg,\"\"\r\n2,https://x/b.jpg,\"\"\r\n3,https://x/c.jpg,note\r\n");
    ImageIdTable images;
    ASSERT_TRUE(images.load().ok());
    images.clear();
    EXPECT_EQ(rowsOf(images.grid()), (Rows{{"", "", ""}, {"", "", ""}, {"", "", ""}}));
    EXPECT_EQ(images.mediaId("https://x/a.jpg"), "");
}

TEST_F(LocalLogFile, DeletingTheLastImageRowEmptiesIt)
{
    ImageIdTable images;
    images.add("1", "https://x/a.jpg");
    images.add("2", "https://x/b.jpg");
    images.deleteRow(0);
    EXPECT_EQ(rowsOf(images.grid()), (Rows{{"1", "https://x/a.jpg", ""}, {"", "", ""}}));
    EXPECT_EQ(images.mediaId("https://x/b.jpg"), "");
    images.deleteRow(1);
    images.deleteRow(0);
    EXPECT_EQ(rowsOf(images.grid()), (Rows{{"", "", ""}}));
    EXPECT_EQ(images.mediaId("https://x/a.jpg"), "");
}

TEST_F(LocalLogFile, AFailedSaveLeavesFileAndTable)
{
    ProductLog log;
    log.add("1", "https://a/");
    ASSERT_TRUE(QDir(path("settings")).removeRecursively());
    const platform::Result<void> saved = log.save(LocalLogTable::Save::ByUser);
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.message().startsWith("Cannot create file")) << saved.message().toStdString();
    EXPECT_EQ(log.permalink("1"), "https://a/");
}

// What an automatic save (the product jobs, after every row) may do after the load at start-up.
TEST_F(LocalLogFile, AutomaticSavesNeverReplaceALogThatFailedToLoad)
{
    const QByteArray userLog = Bom + "1,https://a/,A\r\n2,https://b/,\"\"\r\n";
    struct GuardCase {
        const char* name;
        bool fileAtStart; // the file exists when the table loads
        QByteArray startBytes; // its bytes then
        bool appearsLater; // the user's log turns up after a failed load
        bool loadOk;
        bool automaticSaveWrites;
    };
    const GuardCase cases[] = {
        {"a good file", true, userLog, false, true, true},
        {"no file at all: nothing to lose", false, {}, false, false, true},
        {"a file of only a byte-order mark holds nothing", true, Bom, false, false, true},
        {"the log turns up after the failed load", false, {}, true, false, false},
    };
    for (const GuardCase& c : cases) {
        QFile::remove(path("settings/db/product_log.csv"));
        if (c.fileAtStart)
            writeFile("settings/db/product_log.csv", c.startBytes);
        ProductLog log;
        EXPECT_EQ(log.load().ok(), c.loadOk) << c.name;
        if (c.appearsLater)
            writeFile("settings/db/product_log.csv", userLog);
        const QByteArray before = readFile("settings/db/product_log.csv");

        log.add("99", "https://new/");
        const platform::Result<void> saved = log.save(LocalLogTable::Save::Automatic);
        EXPECT_EQ(saved.ok(), c.automaticSaveWrites) << c.name;
        if (!c.automaticSaveWrites) {
            EXPECT_EQ(readFile("settings/db/product_log.csv"), before) << c.name;
            EXPECT_TRUE(log.automaticSaveRefused()) << c.name;
            EXPECT_EQ(log.permalink("99"), "https://new/") << c.name; // the new entry stays in memory
            // The user's own save writes what the window shows, and ends the refusal.
            ASSERT_TRUE(log.save(LocalLogTable::Save::ByUser).ok()) << c.name;
            log.add("100", "https://newer/");
            EXPECT_TRUE(log.save(LocalLogTable::Save::Automatic).ok()) << c.name;
        }
        ProductLog reread;
        ASSERT_TRUE(reread.load().ok()) << c.name;
        EXPECT_EQ(reread.permalink("99"), "https://new/") << c.name;
    }
}

TEST_F(LocalLogFile, AnUnreadableLogIsNotOverwritten)
{
    // The load fails (a folder stands where the file should be; refused even for root), then the user's
    // file is back, as when a share comes back: the automatic save must still not replace it.
    const QString logPath = path("settings/db/product_log.csv");
    ASSERT_TRUE(QDir().mkpath(logPath));
    ProductLog log;
    const platform::Result<void> loaded = log.load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.message().startsWith("Cannot open file")) << loaded.message().toStdString();
    ASSERT_TRUE(QDir(logPath).removeRecursively());
    const QByteArray userLog = Bom + "1,https://a/,A\r\n";
    writeFile("settings/db/product_log.csv", userLog);

    log.add("99", "https://new/");
    EXPECT_FALSE(log.save(LocalLogTable::Save::Automatic).ok());
    EXPECT_TRUE(log.automaticSaveRefused());
    EXPECT_EQ(readFile("settings/db/product_log.csv"), userLog);
}

TEST_F(LocalLogFile, AutomaticSavesOfAnUnchangedTableWriteNothing)
{
    // The jobs save the image ID table after every row; only a change makes that save write.
    writeFile("settings/db/images_id.csv", Bom + "5,https://a/1.jpg,\"\"\r\n");
    ImageIdTable images;
    ASSERT_TRUE(images.load().ok());
    writeFile("settings/db/images_id.csv", "written meanwhile"); // shows whether a save wrote
    ASSERT_TRUE(images.save(LocalLogTable::Save::Automatic).ok());
    EXPECT_EQ(readFile("settings/db/images_id.csv"), "written meanwhile");

    images.add("6", "https://a/2.jpg");
    ASSERT_TRUE(images.save(LocalLogTable::Save::Automatic).ok());
    EXPECT_TRUE(readFile("settings/db/images_id.csv").contains("https://a/2.jpg"));
    writeFile("settings/db/images_id.csv", "written meanwhile");
    ASSERT_TRUE(images.save(LocalLogTable::Save::Automatic).ok());
    EXPECT_EQ(readFile("settings/db/images_id.csv"), "written meanwhile");

    // A user's edit counts as a change; the user's own save always writes.
    images.grid().setData(images.grid().indexOf(0, 0), QStringLiteral("7"), Qt::EditRole);
    ASSERT_TRUE(images.save(LocalLogTable::Save::Automatic).ok());
    EXPECT_TRUE(readFile("settings/db/images_id.csv").startsWith(Bom + "7,"));
    writeFile("settings/db/images_id.csv", "written meanwhile");
    ASSERT_TRUE(images.save(LocalLogTable::Save::ByUser).ok());
    EXPECT_TRUE(readFile("settings/db/images_id.csv").contains("https://a/2.jpg"));

    // A missing file is written even without a change.
    QFile::remove(path("settings/db/images_id.csv"));
    ASSERT_TRUE(images.save(LocalLogTable::Save::Automatic).ok());
    EXPECT_TRUE(QFile::exists(path("settings/db/images_id.csv")));
}

constexpr int SaveWaitMs = 5000;

TEST_F(LocalLogFile, TheJobsSaveWritesAtMostOnceASecondAndLosesNoChange)
{
    // The jobs ask for a save after every row; writing the whole file each time would make a job's time
    // grow with the square of its rows.
    writeFile("settings/db/images_id.csv", Bom + "0,https://a/0.jpg,\"\"\r\n");
    ImageIdTable images;
    ASSERT_TRUE(images.load().ok());
    images.add("1", "https://a/1.jpg");
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    ASSERT_TRUE(images.saveSoon().ok()); // nothing written for a while: written at once, by a worker
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile("settings/db/images_id.csv").contains("https://a/1.jpg"); },
                                SaveWaitMs));
    QTest::qWait(50); // the write's end reaches the table

    writeFile("settings/db/images_id.csv", "written meanwhile"); // shows whether a save wrote
    images.add("2", "https://a/2.jpg");
    ASSERT_TRUE(images.saveSoon().ok());
    images.add("3", "https://a/3.jpg");
    ASSERT_TRUE(images.saveSoon().ok());
    EXPECT_EQ(readFile("settings/db/images_id.csv"), "written meanwhile");
    // ... and the change is on disk a second after the last write at the latest, without another call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile("settings/db/images_id.csv").contains("https://a/3.jpg"); },
                                SaveWaitMs));
    EXPECT_GE(sinceFirst.elapsed(), LocalLogTable::SaveIntervalMs - 50);
    EXPECT_TRUE(readFile("settings/db/images_id.csv").startsWith(Bom + "3,https://a/3.jpg"));

    // The job's end writes what is pending at once, and so does the table's end.
    images.add("4", "https://a/4.jpg");
    ASSERT_TRUE(images.saveSoon().ok());
    ASSERT_TRUE(images.flush().ok());
    EXPECT_TRUE(readFile("settings/db/images_id.csv").contains("https://a/4.jpg"));
    {
        ImageIdTable closing;
        ASSERT_TRUE(closing.load().ok());
        ASSERT_TRUE(closing.saveSoon().ok()); // unchanged: nothing to write
        closing.add("5", "https://a/5.jpg");
        ASSERT_TRUE(closing.saveSoon().ok());
    }
    EXPECT_TRUE(readFile("settings/db/images_id.csv").contains("https://a/5.jpg"));
}

TEST_F(LocalLogFile, AJobsSaveThatFailsIsReportedAndTheChangeKept)
{
    writeFile("settings/db/images_id.csv", Bom + "0,https://a/0.jpg,\"\"\r\n");
    ImageIdTable images;
    ASSERT_TRUE(images.load().ok());
    QFile::remove(path("settings/db/images_id.csv"));
    ASSERT_TRUE(QDir().mkpath(path("settings/db/images_id.csv"))); // a folder where the file goes
    images.add("1", "https://a/1.jpg");
    EXPECT_TRUE(images.saveSoon().ok()); // the write runs on a worker: its failure comes with a later call
    QTest::qWait(300);
    images.add("2", "https://a/2.jpg");
    const platform::Result<void> later = images.saveSoon();
    ASSERT_FALSE(later.ok());
    EXPECT_TRUE(later.message().contains("images_id.csv")) << later.message().toStdString();
    EXPECT_FALSE(images.flush().ok());

    // A job's end does not wait: it is told once the write has ended.
    QStringList told;
    const auto tell = [&](const platform::Result<void>& saved) { told.append(saved ? "ok" : saved.message()); };
    images.add("3", "https://a/3.jpg");
    images.saveThen(tell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, SaveWaitMs));
    EXPECT_TRUE(told.first().contains("images_id.csv")) << told.first().toStdString();

    ASSERT_TRUE(QDir(path("settings/db/images_id.csv")).removeRecursively());
    images.saveThen(tell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }, SaveWaitMs));
    EXPECT_EQ(told.last(), "ok");
    for (const char* url : {"https://a/1.jpg", "https://a/2.jpg", "https://a/3.jpg"})
        EXPECT_TRUE(readFile("settings/db/images_id.csv").contains(url)) << url;
    QTest::qWait(LocalLogTable::SaveIntervalMs + 200);
    EXPECT_EQ(told.size(), 2); // once each
}

} // namespace
} // namespace shop
