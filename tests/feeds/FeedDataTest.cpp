// The feed data object against a loopback feed server: start-up files, saving, the stock import chain with
// its failures, the automatic update's tick and switch, the best-price download, file dates and drops.
#include "feeds/FeedData.h"

#include "feeds/FeedTestSupport.h"
#include "platform/TextDownload.h"
#include "support/FakeHttpServer.h"
#include "support/ProgramFolderFixture.h"
#include "table/MainForm.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using feeds::FeedData;
using feedtest::column;
using feedtest::product;
using fixture::ProgramFolderFixture;

namespace ProductColumn = table::ProductColumn;

namespace {

// Records what the feed data object does to the main window's status line. Hiding leaves the text
// in place, which lets a test tell "hidden" from "cleared". Progress is not recorded and reads as
// 0.
class Status : public table::StatusLine {
public:
    void setStatusText(const QString& t) override
    {
        text = t;
        visible = true;
    }
    void hideStatus() override { visible = false; }
    QString statusText() const override { return text; }
    bool statusVisible() const override { return visible; }
    void setBusy(bool b) override { isBusy = b; }
    bool busy() const override { return isBusy; }
    void setProgressMaximum(int) override { }
    void setProgressPosition(int) override { }
    int progressMaximum() const override { return 0; }
    int progressPosition() const override { return 0; }
    QString text;
    bool visible = false;
    bool isBusy = false;
};

// Against the products of SetUp this feed makes one real change: A1 goes from 5 to 7. B1 already
// has 3, C1 is not in the table, and Z9 is not in the feed. The bare "\n" line ends matter too,
// since the saved file gets "\r\n".
const QByteArray StockFeed = "SKU;PRICE;STOCK;MIN PRICE\nA1;10;7;8\nB1;20;3;15\nC1;5;1;4\n";

class FeedDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The limits are shared by the whole process, so they are kept here and put back in
        // TearDown; otherwise later tests would run with 1.5 seconds as well.
        savedLimits = platform::DownloadLimits::current();
        platform::DownloadLimits::current().getMs = 1500;
        platform::DownloadLimits::current().headMs = 1500;
        // A set format keeps the stamps in the table and the log independent of the region of the
        // machine.
        products.setStampFormat(platform::StampFormat(QStringLiteral("d-M-yyyy"), QStringLiteral("HH:mm:ss")));
        feedtest::fillProducts(
            products,
            {product("A1", "10", "5", "101"), product("B1", "20", "3", "102"), product("Z9", "1", "1", "103")});
        // The server comes before the feed object because url() needs its port, which is known
        // once it listens.
        ASSERT_TRUE(server.start([this](const testsupport::HttpRequest& r) { return answer(r); }));
        feed = std::make_unique<FeedData>(links());
    }
    void TearDown() override { platform::DownloadLimits::current() = savedLimits; }

    // The callbacks write into the fixture: locked follows the table lock and uploads counts the
    // started uploads, while uploadRunning is set by a test to pretend that one is still under
    // way.
    feeds::FeedLinks links()
    {
        feeds::FeedLinks l;
        l.products = &products;
        l.status = &status;
        l.lockProductTable = [this](bool on) { locked = on; };
        l.updateChanges = [this] { ++uploads; };
        l.uploadRunning = [this] { return uploadRunning; };
        return l;
    }

    // Chooses the reply by path, so a test picks a kind of failure through the address it sets. An
    // unknown path gets a 404 without Last-Modified.
    testsupport::HttpResponse answer(const testsupport::HttpRequest& request)
    {
        {
            // The list is shared between the server's handler and the test, so both take the
            // mutex. The inner block releases it before the reply is put together.
            std::lock_guard lock(mutex);
            requests.append(request.method + " " + request.path);
        }
        testsupport::HttpResponse r;
        r.headers = {{"Last-Modified", "Thu, 03 Feb 2022 08:05:00 GMT"}};
        if (request.path == "/stock.csv") {
            r.body = StockFeed;
        } else if (request.path == "/best.csv") {
            r.body = "SKU,BEST\r\nA1,9\r\nB1,21\r\n";
        } else if (request.path == "/page.csv") {
            r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
            r.body = "<!DOCTYPE html><html><body>Log in</body></html>";
        } else if (request.path == "/empty.csv") {
            r.body.clear();
        } else if (request.path == "/dropped.csv") {
            // Announces the good feed but breaks off, so a caller that accepted the part it
            // received would end up with a shortened feed.
            r.mode = testsupport::HttpResponse::Mode::Truncated;
            r.body = StockFeed;
        } else if (request.path == "/slow.csv") {
            // Far beyond the 1500 ms limit from SetUp, so the client always gives up first.
            r.delayMs = 20000;
        } else {
            r.status = 404;
            r.headers.clear();
        }
        return r;
    }

    // userInfo goes in front of the host and must bring its own closing "@". The port is chosen at
    // run time, so no address can be written out in full.
    QString url(const QString& path, const QString& userInfo = {}) const
    {
        return QStringLiteral("http://") + userInfo + QStringLiteral("127.0.0.1:%1").arg(server.port()) + path;
    }
    QString now() const { return products.stampNow(); }
    void writeSettings(const QString& stockPath, const QString& bestPath, bool onlyLocal = false)
    {
        // The settings file has one value per line and its order is its format: the second line is
        // the only-local switch, the third the stock address and the fourth the best-price
        // address.
        folder.writeLines("settings/stock_settings.csv",
                          {"false", onlyLocal ? "true" : "false", url(stockPath), url(bestPath), "FR", "", "false"});
    }
    // Runs the whole chain and returns what stockImportFinished reported, so false means a failed
    // import. The spy is created before the start so that an early signal is not lost, and its
    // wait keeps the event loop turning for the download. A signal that never comes fails the test
    // and gives false too.
    bool importStock()
    {
        QSignalSpy finished(feed.get(), &FeedData::stockImportFinished);
        feed->downloadAndImportStock();
        EXPECT_TRUE(finished.wait(20000));
        const bool applied = !finished.isEmpty() && finished.first().first().toBool();
        // Puts the reason into the test output, since the caller sees just false.
        if (!applied && !feed->log().isEmpty())
            qWarning("%s", qPrintable(feed->log().last()));
        return applied;
    }

    ProgramFolderFixture folder;
    platform::DownloadLimits savedLimits;
    table::ProductTable products{nullptr};
    Status status;
    testsupport::FakeHttpServer server;
    std::mutex mutex;
    QList<QByteArray> requests;
    // Declared after products and status, whose addresses it holds, so it is destroyed before
    // them.
    std::unique_ptr<FeedData> feed;
    bool locked = false;
    bool uploadRunning = false;
    int uploads = 0;
};

TEST_F(FeedDataTest, StartReadsSettingsWritesTheLinkFileAndLoadsThePriceTable)
{
    writeSettings("/stock.csv", "/best.csv", true);
    folder.writeTable("settings/calc_grid.csv",
                      {feeds::PriceTable::header(), feedtest::priceRow("A1", "1", "", "", "1")});
    // loadAtStart() returns the messages of what went wrong; an empty list means every step
    // succeeded.
    EXPECT_TRUE(feed->loadAtStart().isEmpty());
    EXPECT_TRUE(feed->settings().onlyLocal);
    EXPECT_EQ(feed->settings().stockUrl, url("/stock.csv"));
    EXPECT_EQ(folder.read("settings/updatelinks.txt"), url("/stock.csv").toUtf8() + "\r\n");
    // The header counts as a row, so one price row makes two.
    EXPECT_EQ(feed->priceTable().grid().rowCount(), 2);
    EXPECT_TRUE(feed->priceTable().grid().hasCheckBox(1));

    // A new address reaches the link file at once, without saveSettings().
    ASSERT_TRUE(feed->setStockUrl(QStringLiteral("http://x")).ok());
    EXPECT_EQ(folder.read("settings/updatelinks.txt"), QByteArray("http://x\r\n"));
}

TEST_F(FeedDataTest, BrokenSettingsStillLoadThePriceTableSoASaveKeepsIt)
{
    // The file ends after three lines. "0" is accepted as false, but the last switch is missing,
    // reads as an empty text and gives the one error.
    folder.writeLines("settings/stock_settings.csv", {"true", "0", "http://x"});
    folder.writeTable("settings/calc_grid.csv",
                      {feeds::PriceTable::header(), feedtest::priceRow("A1", "1", "", "", "1")});
    EXPECT_EQ(feed->loadAtStart(), (QStringList{"'' is not a valid boolean value"}));
    EXPECT_TRUE(feed->settings().updatePricing);
    ASSERT_TRUE(feed->saveSettings().ok());
    // Saving writes the price table from memory. Had the settings error stopped the loading, this
    // save would have replaced the file with an empty table.
    EXPECT_TRUE(folder.read("settings/calc_grid.csv").contains("A1"));
    // All seven lines are written again: "0" has become "false", the values that were not there
    // are empty lines, and the unreadable switch has its default.
    EXPECT_EQ(folder.read("settings/stock_settings.csv"),
              QByteArray("true\r\nfalse\r\nhttp://x\r\n\r\n\r\n\r\nfalse\r\n"));
    EXPECT_TRUE(folder.exists("settings/best_prizes.csv"));

    // Without any file: errors, defaults, and an empty price table that is still a table.
    ProgramFolderFixture empty;
    FeedData fresh(links());
    EXPECT_EQ(fresh.loadAtStart().size(), 2);
    EXPECT_EQ(fresh.settings().country, QStringLiteral("FR"));
}

TEST_F(FeedDataTest, ImportAppliesTheFeedLogsAndStartsTheUpload)
{
    writeSettings("/stock.csv", "/best.csv");
    feed->loadAtStart();
    feedtest::fillPrices(feed->priceTable(), {feedtest::priceRow("B1", "20", "", "", "3")});
    ASSERT_TRUE(importStock());
    // Z9 keeps its 1 because a product that the feed does not name is left alone, and C1 is not
    // added because the table has no such row.
    EXPECT_EQ(column(products.grid(), ProductColumn::Stock), (QStringList{"7", "3", "1"}));
    // Only a row whose values changed is stamped; B1 is in the feed with the same stock and stays
    // without one.
    EXPECT_EQ(column(products.grid(), ProductColumn::Stamp), (QStringList{now(), "", ""}));
    EXPECT_EQ(feed->log(), (QStringList{now() + " : A1:7 10"}));
    EXPECT_EQ(feed->texts().productsToUpdate, QStringLiteral("3 products to update"));
    EXPECT_EQ(uploads, 1);
    // The file gets "\r\n" line ends, while lastDownload() below keeps the text as the server sent
    // it.
    EXPECT_EQ(folder.read("updates/update_wc.csv"), QByteArray(StockFeed).replace("\n", "\r\n"));
    EXPECT_EQ(feed->lastDownload(), QString::fromUtf8(StockFeed));
    // The minimum prices of the price table follow the feed.
    EXPECT_EQ(feed->priceTable().grid().cell(feeds::PriceTable::MinimumColumn, 1), QStringLiteral("15"));

    // Only the local table: the same chain without upload.
    writeSettings("/stock.csv", "/best.csv", true);
    feed->loadAtStart();
    // B1 must differ from the feed again, or the second import would change nothing that could be
    // checked.
    products.grid().setCell(ProductColumn::Stock, 2, QStringLiteral("0"));
    ASSERT_TRUE(importStock());
    EXPECT_EQ(products.grid().cell(ProductColumn::Stock, 2), QStringLiteral("3"));
    EXPECT_EQ(uploads, 1);
}

TEST_F(FeedDataTest, AFailedDownloadKeepsTheLastFileAndStopsTheChain)
{
    writeSettings("/stock.csv", "/best.csv");
    feed->loadAtStart();
    ASSERT_TRUE(importStock());
    const QByteArray good = folder.read("updates/update_wc.csv");
    const int uploadsBefore = uploads;
    // Matches neither the old stock nor the feed's 7, so a feed applied by mistake would show.
    products.grid().setCell(ProductColumn::Stock, 1, QStringLiteral("99"));

    // Each path fails in its own way, and the log has to name that way. "%1" stands for the
    // server's port and is filled in before the comparison.
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/missing.csv", "The server answered 404 for http://127.0.0.1:%1/missing.csv"},
        {"/page.csv", "sent a web page, not a feed."},
        {"/empty.csv", "sent an empty file."},
        {"/dropped.csv", "broke off"},
        {"/slow.csv", "did not finish sending within"},
    };
    for (const auto& c : cases) {
        // The address carries a user name and password so that the last check of the loop can
        // prove they do not reach the log.
        feed->setStockUrl(url(QString::fromUtf8(c.path), QStringLiteral("user:s3cret@")));
        const qsizetype logged = feed->log().size();
        EXPECT_FALSE(importStock()) << c.path;
        EXPECT_EQ(folder.read("updates/update_wc.csv"), good) << c.path;
        EXPECT_EQ(products.grid().cell(ProductColumn::Stock, 1), QStringLiteral("99")) << c.path;
        EXPECT_EQ(uploads, uploadsBefore) << c.path;
        // One failure makes one line, no more.
        ASSERT_EQ(feed->log().size(), logged + 1) << c.path;
        const QString line = feed->log().last();
        EXPECT_TRUE(line.startsWith(now() + QStringLiteral(" : Stock download failed: "))) << qPrintable(line);
        EXPECT_TRUE(
            line.contains(QString::fromUtf8(c.reason).replace(QStringLiteral("%1"), QString::number(server.port()))))
            << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << qPrintable(line);
    }
}

TEST_F(FeedDataTest, EveryFileIsReplacedWholeNeverWrittenInPlace)
{
    // A second name for each old file keeps its bytes only when a save writes a new file and renames it
    // over the old one; a save that rewrote the file in place would change both names.
    writeSettings("/stock.csv", "/best.csv");
    const QStringList files{"settings/stock_settings.csv", "settings/calc_grid.csv", "settings/best_prizes.csv",
                            "settings/updatelinks.txt",    "updates/update_wc.csv",  "updates/best_prices.csv"};
    for (const QString& file : files) {
        // The settings file keeps its real content, because the downloads below take their
        // addresses from it. The other files may hold anything.
        if (file != files.first())
            folder.write(file, "old\r\n");
        // A hard link is a second name for the same bytes on disk. A rename over the first name
        // leaves it pointing at the old content.
        ASSERT_EQ(::link(QFile::encodeName(folder.file(file)).constData(),
                         QFile::encodeName(folder.file(file + ".before")).constData()),
                  0)
            << qPrintable(file);
    }
    const QByteArray oldSettings = folder.read(files.first());
    // Each step writes its share of the list: loading writes the link file, the two downloads
    // write the files in updates, and saving writes the remaining three in settings.
    feed->loadAtStart();
    ASSERT_TRUE(importStock());
    QSignalSpy best(feed.get(), &FeedData::bestPricesFinished);
    feed->downloadBestPrices();
    ASSERT_TRUE(best.wait(20000));
    // Changes one value, so that the saved settings differ from the old bytes; otherwise the last
    // comparison would fail although the file had been replaced.
    feed->setOnlyLocal(true);
    ASSERT_TRUE(feed->saveSettings().ok());
    for (const QString& file : files) {
        const QByteArray before = file == files.first() ? oldSettings : QByteArray("old\r\n");
        EXPECT_EQ(folder.read(file + ".before"), before) << qPrintable(file);
        EXPECT_NE(folder.read(file), before) << qPrintable(file);
    }
}

TEST_F(FeedDataTest, TickSkipsWhileTheLastDownloadOrUploadRuns)
{
    writeSettings("/slow.csv", "/best.csv");
    feed->loadAtStart();
    QSignalSpy finished(feed.get(), &FeedData::stockImportFinished);
    // Nothing runs the event loop between the two ticks, so the first download is certain to be
    // open when the second tick comes.
    feed->tick();
    feed->tick(); // the first still downloads
    EXPECT_EQ(feed->log(), (QStringList{now() + " : Automatic update skipped: the last one is still downloading."}));
    ASSERT_TRUE(finished.wait(20000));
    // The skipped tick sends no signal of its own; this one belongs to the first, which ran into
    // its time limit.
    EXPECT_EQ(finished.size(), 1);

    feed->setStockUrl(url(QStringLiteral("/stock.csv")));
    uploadRunning = true;
    feed->tick();
    EXPECT_EQ(feed->log().last(), now() + " : Automatic update skipped: the last one is still uploading.");
    EXPECT_FALSE(feed->stockRunning());

    uploadRunning = false;
    feed->tick();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.last().first().toBool());
    EXPECT_EQ(uploads, 1);
    std::lock_guard lock(mutex);
    // Four ticks but two requests: the skipped ones never reached the server.
    EXPECT_EQ(requests, (QList<QByteArray>{"GET /slow.csv", "GET /stock.csv"}));
}

TEST_F(FeedDataTest, StartAndStopSwitchTheMainWindowsStatusAndLock)
{
    feed->startAutoUpdate();
    EXPECT_TRUE(feed->autoUpdateRunning());
    EXPECT_EQ(status.text, QStringLiteral("Auto Stock Update Active."));
    EXPECT_TRUE(status.visible && status.isBusy && locked);
    feed->stopAutoUpdate();
    EXPECT_FALSE(feed->autoUpdateRunning());
    EXPECT_FALSE(status.visible || status.isBusy || locked);
    EXPECT_EQ(status.text, QStringLiteral("Auto Stock Update Active.")); // hidden, not cleared
    std::lock_guard lock(mutex);
    EXPECT_TRUE(requests.isEmpty()); // starting runs nothing at once
}

TEST_F(FeedDataTest, BestPricesDownloadFillsTheGridAndMatches)
{
    writeSettings("/stock.csv", "/best.csv");
    feed->loadAtStart();
    feedtest::fillPrices(feed->priceTable(), {feedtest::priceRow("A1", "10", "", "", "3")});
    QSignalSpy finished(feed.get(), &FeedData::bestPricesFinished);
    feed->downloadBestPrices();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    // The header and two rows. B1 was downloaded too but has no row in the price table, so one row
    // is updated.
    EXPECT_EQ(feed->bestPrices().rowCount(), 3);
    EXPECT_EQ(feed->priceTable().grid().cell(feeds::PriceTable::BestColumn, 1), QStringLiteral("9"));
    EXPECT_EQ(feed->texts().status, QStringLiteral(" 1 rows updated"));
    EXPECT_EQ(feed->texts().bestPriceLines, QStringLiteral("3"));
    const QByteArray good = folder.read("updates/best_prices.csv");
    EXPECT_EQ(good, QByteArray("SKU,BEST\r\nA1,9\r\nB1,21\r\n"));

    feed->setBestPricesUrl(url(QStringLiteral("/missing.csv")));
    feed->downloadBestPrices();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.last().first().toBool());
    EXPECT_EQ(folder.read("updates/best_prices.csv"), good);
    EXPECT_EQ(feed->bestPrices().rowCount(), 3);
    // The label falls back to 0 after a failure, although the grid and the file keep the earlier
    // download.
    EXPECT_EQ(feed->texts().bestPriceLines, QStringLiteral("0"));
    EXPECT_TRUE(feed->log().last().contains(QStringLiteral("Best price download failed: The server answered 404")));
}

TEST_F(FeedDataTest, FileDatesInTheRegionalFormAndFailures)
{
    writeSettings("/stock.csv", "/best.csv");
    feed->loadAtStart();
    QSignalSpy checked(feed.get(), &FeedData::dateChecked);
    feed->checkPriceDate();
    feed->checkStockDate();
    ASSERT_TRUE(checked.wait(20000));
    // Both checks run at once, and their signals may arrive in one wait or in two. wait() returns
    // only for a new signal, so a second call without this test would run into its time limit when
    // both are already there.
    if (checked.size() < 2)
        ASSERT_TRUE(checked.wait(20000));
    // The server states its time in GMT, while the labels show local time.
    const QDateTime modified = QDateTime(QDate(2022, 2, 3), QTime(8, 5), QTimeZone::utc()).toLocalTime();
    EXPECT_EQ(feed->texts().priceFileDate, "Last PriceFile : " + products.stampFormat().toText(modified));
    EXPECT_EQ(feed->texts().stockFileDate, "Last Stockfile : " + products.stampFormat().toText(modified));
    EXPECT_TRUE(feed->log().isEmpty());

    // Failing checks: the price file's is logged, the stock file's changes nothing; the labels stay.
    feed->setBestPricesUrl(QString());
    feed->setStockUrl(QString());
    feed->checkPriceDate();
    feed->checkStockDate();
    while (checked.size() < 4)
        ASSERT_TRUE(checked.wait(20000));
    // Both addresses are empty and both checks fail, but just the price file's failure is logged.
    EXPECT_EQ(feed->log().size(), 1);
    EXPECT_TRUE(feed->log().first().contains(QStringLiteral("Price file date failed")));
    EXPECT_TRUE(feed->texts().priceFileDate.startsWith(QStringLiteral("Last PriceFile : ")));
}

TEST_F(FeedDataTest, TheLogKeepsItsNewestLines)
{
    QStringList many;
    // Numbers 0 to MaxLogLines + 4, five more than fit. The first append drops 0 to 4, and adding
    // "last" drops 5, so the oldest line left is 6.
    for (int i = 0; i < FeedData::MaxLogLines + 5; ++i)
        many << QString::number(i);
    feed->appendLog(many);
    feed->appendLog({QStringLiteral("last")});
    EXPECT_EQ(feed->log().size(), FeedData::MaxLogLines);
    EXPECT_EQ(feed->log().first(), QStringLiteral("6"));
    EXPECT_EQ(feed->log().last(), QStringLiteral("last"));
}

TEST_F(FeedDataTest, OneDroppedCsvFileFillsTheGrid)
{
    // The ending in capitals shows that the file type is recognised whatever its case.
    folder.write("prices.CSV", "SKU;BEST\nA1;9\n");
    folder.write("other.csv", "SKU;BEST\nB1;9\nC1;1\n");
    platform::StringGrid& grid = feed->bestPrices();
    ASSERT_TRUE(feed->dropFiles(grid, {folder.file("prices.CSV")}).ok());
    EXPECT_EQ(grid.rowCells(1), (QStringList{"A1", "9"}));
    // Dropping two files, or a file of another type, is ignored without an error. notes.txt does
    // not even exist, so it was never opened. The row count of 2 proves that other.csv, which
    // would give 3, was not loaded.
    EXPECT_TRUE(feed->dropFiles(grid, {folder.file("prices.CSV"), folder.file("other.csv")}).ok());
    EXPECT_TRUE(feed->dropFiles(grid, {folder.file("notes.txt")}).ok());
    EXPECT_EQ(grid.rowCount(), 2);
    // This type is accepted, so the missing file is an error, and the grid keeps what it had.
    EXPECT_FALSE(feed->dropFiles(grid, {folder.file("missing.xlsx")}).ok());
    EXPECT_EQ(grid.rowCount(), 2);
    // A workbook's first sheet lands as the same sheet saved as CSV would.
    const QString data = QStringLiteral(CORVALENT_TEST_DATA_DIR "/workbooks/");
    platform::StringGrid fromCsv;
    ASSERT_TRUE(fromCsv.loadFromCSV(data + "import_fixture.csv").ok());
    // The same sheet in both workbook formats, compared with the plain CSV in its row count and
    // its first data row.
    for (const char* book : {"import_fixture.xls", "import_fixture.xlsx"}) {
        ASSERT_TRUE(feed->dropFiles(grid, {data + book}).ok()) << book;
        ASSERT_EQ(grid.rowCount(), fromCsv.rowCount()) << book;
        EXPECT_EQ(grid.rowCells(1), fromCsv.rowCells(1)) << book;
    }
    EXPECT_EQ(feed->priceTable().grid().rowCount(), 1); // a drop starts no match
}

} // namespace
