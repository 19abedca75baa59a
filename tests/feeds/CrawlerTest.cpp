// The price crawler: how its output is read, how the user's program is started (exactly two arguments, no
// shell, bounded in time and output), the live crawl of one price row and the bulk crawl of the ticked rows,
// against a stand-in crawler copied into the program folder.
#include "feeds/Crawler.h"

#include "feeds/FeedData.h"
#include "feeds/FeedTestSupport.h"
#include "platform/UiBridge.h"
#include "support/ProgramFolderFixture.h"
#include "table/RunningJobs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

using feeds::CrawlAnswer;
using feeds::Crawler;
using feeds::PriceTable;
using fixture::ProgramFolderFixture;

namespace {

// --- reading the output ---

TEST(CrawlerOutput, FieldSplitAndPriceField)
{
    // An empty optional means the output is no answer at all, while an optional holding an empty
    // string means an answer whose third field is empty. Qt compares a null QString equal to an
    // empty one, so QString() stands for both.
    struct Case {
        const char* output;
        std::optional<QString> price;
    };
    // The price is the third field, whatever it holds. "FR;Brand name;12,99" splits into FR,
    // Brand, name and 12,99, so the third is "name" and the real price is passed over. Fields may
    // be empty and still count: "a;;12,99" has its price third because the empty second field
    // keeps its place.
    const Case cases[] = {
        {"shop;product;12,99", QStringLiteral("12,99")},
        {"shop;product;12,99\r\n", QStringLiteral("12,99")},
        {"12,99;x", std::nullopt}, // one ";" is no answer
        {"FR;Brand name;12,99", QStringLiteral("name")}, // a blank separates too
        {"a;;12,99", QStringLiteral("12,99")},
        {"a;b;", QString()}, // a closing ";" adds an empty field
        {"a;b;\r\n", std::nullopt}, // two ";" but no third field
        {"\"p;q\";r;\"1\"\"2\"", QStringLiteral("1\"2")},
        {"\"a;b;c\"", std::nullopt}, // the ";" are inside quotes
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(feeds::crawledPrice(QString::fromUtf8(c.output)), c.price) << c.output;
    // Four separators give five fields. Blanks and the tab around a field are dropped, two ";" in
    // a row leave an empty field between them, and inside quotes a doubled quote becomes one quote
    // while blanks are kept. The closing ";" opens a fifth, empty field.
    EXPECT_EQ(feeds::splitCrawlerFields(QStringLiteral("  a ;\tb;;\"c \"\"d\"\" e\";")),
              (QStringList{"a", "b", "", "c \"d\" e", ""}));
}

TEST(CrawlerOutput, EanColumnAndLookup)
{
    platform::StringGrid products;
    struct Case {
        QStringList header;
        int column;
    };
    // The header match ignores case but not blanks: "ean" is found, "EAN " is not. When two
    // columns match, as 3 and 6 do in the third case, the higher index is returned, and -1 means
    // there is no such column.
    const Case cases[] = {
        {{"", "ID", "SKU", "x", "Price", "Stock", "ean"}, 6},
        {{"", "ID", "SKU", "x", "Price", "Stock", "EAN "}, -1},
        {{"", "ID", "SKU", "EAN", "Price", "Stock", "Ean"}, 6}, // the last one
        {{"", "ID", "SKU", "x", "Price", "Stock"}, -1},
    };
    for (const Case& c : cases) {
        feedtest::fill(products, {c.header});
        EXPECT_EQ(feeds::findEanColumn(products), c.column) << c.header.join('|').toStdString();
    }
    // Unlike the header, the SKU is compared with its case. A1 stands in rows 1 and 2, so the
    // answer is 222 from the lower of them, and the a1 row below with 333 does not count.
    feedtest::fill(products,
                   {{"", "ID", "SKU", "x", "Price", "Stock", "EAN"},
                    {"", "", "A1", "", "1", "1", "111"},
                    {"", "", "A1", "", "1", "1", "222"},
                    {"", "", "a1", "", "1", "1", "333"}});
    EXPECT_EQ(feeds::lookupEanBySku(products, "A1"), "222"); // the lower row wins
    EXPECT_EQ(feeds::lookupEanBySku(products, "B1"), "");
    // With no EAN column the lookup gives an empty string, the same result as for an unknown SKU,
    // so a caller cannot tell the two apart.
    feedtest::fill(products, {{"", "ID", "SKU"}, {"", "", "A1"}});
    EXPECT_EQ(feeds::lookupEanBySku(products, "A1"), "");
}

// --- the program folder with the stand-in crawler ---

class CrawlerFolder : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so the program folder, the answers and
    // the call log start empty every time. Until a test calls answer(), an ordinary EAN ends in
    // NoResult.
    void SetUp() override
    {
        QDir().mkpath(folder.file("crawlers"));
        install("crawler");
    }
    void TearDown() override
    {
        // No stand-in (or child of one) outlives its test.
        QFile pidFile(folder.file("crawlers/child.pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            ::kill(pidFile.readAll().trimmed().toInt(), SIGKILL);
    }
    // QFile::copy refuses to overwrite, so the target name must be free. The assertion leaves just
    // this helper when it fails; the calling test carries on and fails at its own checks. The
    // execute bit is set explicitly because a run depends on it.
    void install(const QString& name)
    {
        const QString target = folder.file("crawlers/" + name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVALENT_FAKE_CRAWLER), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Adds one line, the EAN, a tab and then the text to print. The file is opened for appending,
    // so several calls in one test add up instead of replacing each other.
    void answer(const QString& ean, const QByteArray& output)
    {
        QFile file(folder.file("crawlers/answers.txt"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(ean.toUtf8() + '\t' + output + '\n');
    }
    // Lets a run that was started with the EAN "WAIT" finish. What matters is that the file
    // exists; its content is empty.
    void release() { folder.write("crawlers/release", ""); }
    QStringList calls() const
    {
        QFile file(folder.file("crawlers/calls.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    bool childAlive() const
    {
        QFile pidFile(folder.file("crawlers/child.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return false;
        const QByteArray pid = pidFile.readAll().trimmed();
        // A killed process stays listed as a zombie until it is reaped: that one no longer runs.
        QFile stat("/proc/" + pid + "/stat");
        if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The process name stands in parentheses and may itself hold blanks or parentheses, so the
        // last ")" is the one reliable mark. The state letter follows one blank later: in "812
        // (sleep) S 1" the ")" is at 10 and the letter at 12. Without a ")" the index is -1 and
        // the process counts as gone.
        const qsizetype afterName = line.lastIndexOf(')');
        return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
    }

    ProgramFolderFixture folder;
};

using CrawlerRun = CrawlerFolder;

TEST_F(CrawlerRun, ArgumentsArriveAsTheyStandAndNoShellSeesThem)
{
    Crawler crawler;
    struct Case {
        QString country;
        QString ean;
    };
    // Each text would make a shell run "touch x" or split the words. An empty EAN is included
    // because it must still arrive as a second argument.
    const Case cases[] = {
        {"FR", "1;touch x"}, {"FR", "$(touch x)"}, {"FR & touch x", "a b"}, {"NL", "`touch x`|touch x"}, {"DE", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crawler.crawl(c.country, c.ean).kind, CrawlAnswer::Kind::NoResult) << c.ean.toStdString();
    // The leading 2 proves that neither the blank in "a b" nor the empty EAN changed the argument
    // count; the latter shows up as "[]".
    EXPECT_EQ(calls(),
              (QStringList{"2 [FR] [1;touch x]", "2 [FR] [$(touch x)]", "2 [FR & touch x] [a b]",
                           "2 [NL] [`touch x`|touch x]", "2 [DE] []"}));
    // A shell could have created x in the crawler's own folder or in the program folder, depending
    // on its working directory, so both are checked.
    EXPECT_FALSE(QFileInfo::exists(folder.file("crawlers/x")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("x")));
}

TEST_F(CrawlerRun, HowARunEnds)
{
    answer("4006381333931", "Shop;Product;12,99\r\n");
    Crawler crawler;
    // The limit of one second is there for the HANG case, and its reason quotes it as "1 s".
    crawler.setTimeoutMs(1000);
    struct Case {
        const char* ean;
        CrawlAnswer::Kind kind;
        QString priceOrReason;
    };
    // The last column is compared with the price when the kind is Price and with the reason
    // otherwise, so the NoResult case also checks that its reason is empty. HANG comes last, and
    // the check after the loop looks for the child it leaves behind.
    const Case cases[] = {
        {"4006381333931", CrawlAnswer::Kind::Price, "12,99"},
        {"STDERR", CrawlAnswer::Kind::Price, "7,5"}, // standard error is read too
        {"STDIN", CrawlAnswer::Kind::Price, "0"}, // standard input is empty, so reading it ends at once
        {"other", CrawlAnswer::Kind::NoResult, ""},
        {"CRASH", CrawlAnswer::Kind::Failed, "crashed"},
        {"FLOOD", CrawlAnswer::Kind::Failed, "printed more than 1048576 bytes"},
        {"HANG", CrawlAnswer::Kind::Failed, "gave no answer within 1 s"},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const CrawlAnswer got = crawler.crawl("FR", c.ean);
        // Well above the one second limit, so a slow machine passes, yet low enough to catch a run
        // that waits on input or on a process it failed to kill.
        EXPECT_LT(clock.elapsed(), 5000) << c.ean;
        EXPECT_EQ(got.kind, c.kind) << c.ean;
        EXPECT_EQ(got.kind == CrawlAnswer::Kind::Price ? got.price : got.reason, c.priceOrReason) << c.ean;
    }
    // The time-out kills what the crawler started as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder.file("crawlers/child.pid")); }, 2000));
    // The pid file was awaited first because childAlive() is also false without one, and this
    // check would then pass though no child had ever started. The kill may take a moment to show,
    // hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !childAlive(); }, 2000));
}

TEST_F(CrawlerRun, AProgramThatCannotRunIsAFailureWithItsReason)
{
    Crawler crawler;
    // The file is still there but has lost its execute bit, which must give a different reason
    // from a file that does not exist.
    QFile::setPermissions(folder.file("crawlers/crawler"), QFile::ReadOwner | QFile::WriteOwner);
    CrawlAnswer got = crawler.crawl("FR", "1");
    EXPECT_EQ(got.kind, CrawlAnswer::Kind::Failed);
    EXPECT_EQ(got.reason, folder.file("crawlers/crawler") + " is not executable");

    QFile::remove(folder.file("crawlers/crawler"));
    got = crawler.crawl("FR", "1");
    EXPECT_EQ(got.kind, CrawlAnswer::Kind::Failed);
    EXPECT_EQ(got.reason, folder.file("crawlers/crawler") + " does not exist");

    // Where only crawler.exe exists, that one runs.
    install("crawler.exe");
    EXPECT_EQ(Crawler::programPath(), folder.file("crawlers/crawler.exe"));
    EXPECT_EQ(crawler.crawl("FR", "1").kind, CrawlAnswer::Kind::NoResult);
    // One line for three crawls: the two failures before it never started a process.
    EXPECT_EQ(calls(), (QStringList{"2 [FR] [1]"}));
}

TEST_F(CrawlerRun, ACancelledRunStopsAtOnce)
{
    Crawler crawler;
    QElapsedTimer clock;
    clock.start();
    // The third argument is asked again and again during the run and ends it once it returns true,
    // here after 200 ms. A cancelled run is reported as Failed, the same kind as a time-out, not
    // as NoResult.
    const CrawlAnswer got = crawler.crawl("FR", "HANG", [&] { return clock.elapsed() > 200; });
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(got.kind, CrawlAnswer::Kind::Failed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !childAlive(); }, 2000));
}

// --- live and bulk crawls over the price table ---

class PriceCrawl : public CrawlerFolder {
protected:
    void SetUp() override
    {
        CrawlerFolder::SetUp();
        feedtest::fill(products.grid(),
                       {{"", "ID", "SKU", "x", "Price", "Stock", "EAN"},
                        {"", "1", "A1", "", "20", "3", "111"},
                        {"", "2", "B2", "", "30", "0", "222"},
                        {"", "3", "C3", "", "40", "1", ""},
                        {"", "4", "D4", "", "50", "1", "444"}});
        feeds::FeedLinks links;
        links.products = &products;
        feed = std::make_unique<feeds::FeedData>(links);
        // Same SKUs in the same order as the product table, with the selling price second and the
        // best price fourth. A best price that is still 15, 25, 35 or 45 later on was therefore
        // not touched.
        feedtest::fillPrices(
            feed->priceTable(),
            {feedtest::priceRow("A1", "20", "10", "15", "3"), feedtest::priceRow("B2", "30", "10", "25", "0"),
             feedtest::priceRow("C3", "40", "10", "35", "1"), feedtest::priceRow("D4", "50", "10", "45", "1")});
        recordErrors();
    }
    void TearDown() override
    {
        // A test that failed half-way leaves no job behind to touch its freed tables.
        if (crawler().bulkRunning()) {
            table::RunningJobs::stopAll(10000);
            platform::UiBridge::reset();
        }
        CrawlerFolder::TearDown();
    }
    void recordErrors()
    {
        QObject::connect(feed.get(), &feeds::FeedData::errorRaised,
                         [this](const QString& message) { errors << message; });
    }
    // This is the object that works on the price table. Its own crawler() gives the Crawler that
    // starts the program, which explains crawler().crawler().setTimeoutMs() in the tests below.
    feeds::PriceCrawler& crawler() { return feed->crawler(); }
    platform::StringGrid& prices() { return feed->priceTable().grid(); }
    QString best(int row) { return prices().cell(PriceTable::BestColumn, row); }
    // qWaitFor keeps the event loop turning, so queued signals and calls to this thread are
    // delivered while the test waits. A plain sleep would hold them back.
    bool waitForBulk(int ms = 20000)
    {
        return QTest::qWaitFor([&] { return !crawler().bulkRunning(); }, ms);
    }

    // feed is given the address of products, so products is declared first and destroyed after it.
    table::ProductTable products{nullptr};
    std::unique_ptr<feeds::FeedData> feed;
    QStringList errors;
};

TEST_F(PriceCrawl, LiveCrawlOfARow)
{
    // One usable price, one output with a single ";" that counts as no result, and one whose third
    // field is not a number.
    answer("111", "shop;product;12,99");
    answer("222", "12,99;x");
    answer("444", "shop;product;abc");
    struct Case {
        int row;
        bool crawlCountry;
        bool updateDirect;
        QStringList menu;
        QString best; // of the row afterwards
        QString newPrice;
        bool whiteTickedBold;
    };
    // New price is the crawled price plus the Sum: 12,99 and -0,15 give 12,84. A New price of
    // -0,15 thus means the crawled price is zero, as after a reset. Row 2 shows that "no result"
    // writes 0 as best price, while row 3, without an EAN, keeps its 35. Row 4 still lists "abc"
    // in the menu but writes nothing.
    const Case cases[] = {
        {1, false, true, {}, "15", "-0,15", false}, // off: only the fields are reset
        {0, true, true, {}, "", "-0,15", false}, // the header row
        {1, true, false, {"Live Crawler FR A1", "12,99"}, "15", "12,84", false},
        {1, true, true, {"Live Crawler FR A1", "12,99"}, "12,84", "12,84", true},
        {2, true, true, {"no results found from crawler"}, "0", "-0,15", false},
        {3, true, true, {"NO EAN code found in maingrid!"}, "35", "-0,15", false},
        {4, true, true, {"Live Crawler FR D4", "abc"}, "45", "-0,15", false}, // no number: nothing written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Filled anew for each case, because a direct update changes the best price, the tick and
        // the colour of its row.
        feedtest::fillPrices(
            feed->priceTable(),
            {feedtest::priceRow("A1", "20", "10", "15", "3"), feedtest::priceRow("B2", "30", "10", "25", "0"),
             feedtest::priceRow("C3", "40", "10", "35", "1"), feedtest::priceRow("D4", "50", "10", "45", "1")});
        errors.clear();
        crawler().setCrawlCountry(c.crawlCountry);
        crawler().setUpdateDirect(c.updateDirect);
        const feeds::LiveCrawlMenu menu = crawler().liveCrawl(c.row);
        EXPECT_EQ(menu.items, c.menu);
        EXPECT_EQ(menu.popUp, !c.menu.isEmpty());
        if (c.row > 0)
            EXPECT_EQ(best(c.row), c.best);
        EXPECT_EQ(crawler().fields().newPrice, c.newPrice);
        EXPECT_EQ(prices().cellBold(PriceTable::BestColumn, c.row), c.whiteTickedBold);
        EXPECT_EQ(prices().ticked(c.row), c.whiteTickedBold);
        if (c.whiteTickedBold)
            EXPECT_EQ(prices().cellColour(PriceTable::SkuColumn, c.row), QColor(255, 255, 255));
        // The message comes from reading "abc" as a number. Finding no result or no EAN is told in
        // the menu and raises no error.
        EXPECT_EQ(errors, c.row == 4 ? QStringList{"'abc' is not a valid floating point value"} : QStringList{});
    }
    // A successful crawl leaves what it found in the panel.
    crawler().setUpdateDirect(false);
    crawler().liveCrawl(1);
    EXPECT_EQ(crawler().fields().sku, "A1");
    EXPECT_EQ(crawler().fields().ean, "111");
    EXPECT_EQ(crawler().fields().crawled, "12,99");
    EXPECT_EQ(crawler().fields().oldPrice, "20");
    // Only a new crawled price recomputes New price, not a new Sum.
    crawler().setSum("1");
    EXPECT_EQ(crawler().fields().newPrice, "12,84");
    // 2,5 plus the Sum of 1 set just before gives 3,5. The new Sum takes effect here and not when
    // it was set.
    ASSERT_TRUE(crawler().setCrawled("2,5").ok());
    EXPECT_EQ(crawler().fields().newPrice, "3,5");

    // Where the region writes a decimal point, clearing the fields writes its own zero and shows no box for
    // the comma in the Sum; the crawl that needs the Sum says it is no number.
    feed->priceTable().setNumbers(platform::RegionalNumber(QLocale::c()));
    crawler().setSum("-0,15");
    errors.clear();
    crawler().setCrawlCountry(false);
    crawler().liveCrawl(1);
    EXPECT_EQ(crawler().fields().crawled, "0.00");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(crawler().setCrawled("1.5").message(), "'-0,15' is not a valid floating point value");
}

TEST_F(PriceCrawl, ALiveCrawlThatFailsLeavesTheBestPriceAndSaysWhy)
{
    answer("111", "shop;product;12,99");
    crawler().crawler().setTimeoutMs(300);
    crawler().setCrawlCountry(true);
    crawler().setUpdateDirect(true);
    // Replaces the EAN 111, so the answer stored for it is not used and the run lasts until the
    // time-out.
    products.grid().setCell(6, 1, "HANG");
    feeds::LiveCrawlMenu menu = crawler().liveCrawl(1);
    EXPECT_EQ(menu.items, QStringList{"crawler could not be run: gave no answer within 0.3 s"});
    // A failed run differs from a run without a result: the latter writes 0, this one leaves 15
    // standing.
    EXPECT_EQ(best(1), "15");
    ASSERT_EQ(feed->log().size(), 1);
    // The line begins with a time stamp, so its end is compared.
    EXPECT_TRUE(feed->log().first().endsWith(" : crawler for SKU A1 failed: gave no answer within 0.3 s"));

    QFile::remove(folder.file("crawlers/crawler"));
    menu = crawler().liveCrawl(1);
    EXPECT_EQ(menu.items,
              QStringList{"crawler could not be run: " + folder.file("crawlers/crawler") + " does not exist"});
    EXPECT_EQ(best(1), "15");
}

TEST_F(PriceCrawl, BulkCrawlOfTheTickedRows)
{
    answer("111", "shop;product;12,99");
    answer("222", "nothing");
    answer("444", "shop;product;abc");
    prices().setTicked(1, true);
    prices().setTicked(2, true);
    prices().setTicked(4, true);
    crawler().setPauseMs(100);
    QSignalSpy locks(&crawler(), &feeds::PriceCrawler::priceTableLocked);
    QSignalSpy progress(&crawler(), &feeds::PriceCrawler::progressChanged);

    // Refused through the return value before anything starts, which is why the table was not
    // locked.
    EXPECT_EQ(crawler().crawlSelected().message(), "Bulk mode is not Active");
    EXPECT_EQ(locks.count(), 0);

    crawler().setBulkActive(true);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(crawler().crawlSelected().ok());
    ASSERT_TRUE(waitForBulk());
    // Three ticked rows with 100 ms each make at least 300 ms; without the pause after the last
    // row it could be 200.
    EXPECT_GE(clock.elapsed(), 300); // a pause after every row, the last one too
    // The crawler's own price, without the Sum, in bold; the row is neither coloured nor ticked anew.
    EXPECT_EQ(feedtest::column(prices(), PriceTable::BestColumn), (QStringList{"12,99", "0", "35", "abc"}));
    EXPECT_TRUE(prices().cellBold(PriceTable::BestColumn, 1));
    EXPECT_FALSE(prices().cellBold(PriceTable::BestColumn, 2));
    // Row 3 was not ticked, so C3 is missing here and keeps its 35. The others run one after
    // another from top to bottom.
    EXPECT_EQ(calls(), (QStringList{"2 [FR] [111]", "2 [FR] [222]", "2 [FR] [444]"}));
    EXPECT_EQ(feed->texts().status, "checking 3 out of 3");
    ASSERT_EQ(progress.count(), 4);
    EXPECT_EQ(progress.last(), (QVariantList{3, 3}));
    EXPECT_EQ(locks.count(), 2);
    EXPECT_EQ(locks.first(), QVariantList{true});
    EXPECT_EQ(locks.last(), QVariantList{false});
    EXPECT_EQ(errors, QStringList{"'abc' is not a valid floating point value"}); // and the job went on
    EXPECT_EQ(crawler().fields().sku, "D4");
    EXPECT_EQ(crawler().fields().oldPrice, "50");
}

TEST_F(PriceCrawl, BulkCountsAndNamesTheRowsItCouldNotCrawl)
{
    answer("111", "shop;product;12,99");
    products.grid().setCell(6, 2, "CRASH");
    products.grid().setCell(6, 4, "HANG");
    crawler().crawler().setTimeoutMs(300);
    for (int row : {1, 2, 3, 4})
        prices().setTicked(row, true);
    crawler().setPauseMs(0);
    crawler().setBulkActive(true);
    ASSERT_TRUE(crawler().crawlSelected().ok());
    ASSERT_TRUE(waitForBulk());
    // C3 has no EAN: the crawler still runs, with an empty one, and finds nothing.
    EXPECT_EQ(feedtest::column(prices(), PriceTable::BestColumn), (QStringList{"12,99", "25", "0", "45"}));
    EXPECT_EQ(feed->texts().status, "checking 4 out of 4; 2 not updated, see the log");
    ASSERT_EQ(feed->log().size(), 2);
    EXPECT_TRUE(feed->log()[0].endsWith(" : crawler for SKU B2 failed: crashed"));
    EXPECT_TRUE(feed->log()[1].endsWith(" : crawler for SKU D4 failed: gave no answer within 0.3 s"));
}

TEST_F(PriceCrawl, BulkUntickedBeforeItStartsOnlySaysSo)
{
    prices().setTicked(1, true);
    crawler().setBulkActive(true);
    QSignalSpy locks(&crawler(), &feeds::PriceCrawler::priceTableLocked);
    // The start succeeds because bulk mode is on at this moment. The job looks at the switch again
    // when it begins, and what it finds then can only be reported through errorRaised.
    ASSERT_TRUE(crawler().crawlSelected().ok());
    crawler().setBulkActive(false); // before the job's first look
    ASSERT_TRUE(waitForBulk());
    EXPECT_EQ(errors, QStringList{"Bulk mode needs to be active to lookup selected products"});
    EXPECT_TRUE(calls().isEmpty());
    ASSERT_EQ(locks.count(), 2); // this way out takes input again too
    EXPECT_EQ(locks.last(), QVariantList{false});
}

TEST_F(PriceCrawl, ABulkAnswerGoesOnlyToTheRowItWasAskedFor)
{
    // Both runs stay open until release(), so the test decides what happens to the table in the
    // meantime.
    products.grid().setCell(6, 1, "WAIT");
    products.grid().setCell(6, 2, "WAIT");
    prices().setTicked(1, true);
    prices().setTicked(2, true);
    crawler().setPauseMs(0);
    crawler().setBulkActive(true);
    ASSERT_TRUE(crawler().crawlSelected().ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().size() == 1; }, 5000));
    // While A1 is crawled the user sorts the table the other way round: the answer follows A1's row...
    prices().sortByColumn(PriceTable::SkuColumn, Qt::DescendingOrder);
    release();
    // The second call in the log also shows that the first answer has been dealt with, so the
    // columns can be compared now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().size() == 2; }, 5000));
    EXPECT_EQ(feedtest::column(prices(), PriceTable::SkuColumn), (QStringList{"D4", "C3", "B2", "A1"}));
    EXPECT_EQ(feedtest::column(prices(), PriceTable::BestColumn), (QStringList{"45", "35", "25", "9,99"}));
    // ... and while the next ticked row (B2, now row 3) is crawled, the table is rebuilt.
    feedtest::fillPrices(feed->priceTable(),
                         {feedtest::priceRow("X9", "1", "1", "7", "1"), feedtest::priceRow("Y9", "1", "1", "8", "1"),
                          feedtest::priceRow("Z9", "1", "1", "9", "1"), feedtest::priceRow("B2", "1", "1", "6", "1")});
    release();
    ASSERT_TRUE(waitForBulk());
    // The new table has a B2 as well, yet its 6 stays: the same SKU in a rebuilt table is not the
    // row that was asked for.
    EXPECT_EQ(feedtest::column(prices(), PriceTable::BestColumn), (QStringList{"7", "8", "9", "6"}));
    ASSERT_EQ(feed->log().size(), 1);
    EXPECT_TRUE(feed->log().first().endsWith(
        " : crawled price for SKU B2 not written: its row in the price table has changed"));
}

TEST_F(PriceCrawl, ClosingTheProgramKillsTheCrawlerAndEndsTheJob)
{
    products.grid().setCell(6, 1, "HANG");
    prices().setTicked(1, true);
    prices().setTicked(2, true);
    crawler().setBulkActive(true);
    ASSERT_TRUE(crawler().crawlSelected().ok());
    // Stopping must hit a crawler that is really running, so the test waits for its child first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return childAlive(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(table::RunningJobs::stopAll(10000));
    // stopAll() may take ten seconds. Ending within two shows that the crawler was killed and not
    // waited for.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !childAlive(); }, 2000));
    EXPECT_EQ(calls().size(), 1); // B2 was never started
    EXPECT_EQ(best(1), "15");
    // TearDown resets the bridge only when a bulk job is still running, so the test does it here
    // itself.
    platform::UiBridge::reset();
}

} // namespace
