// The completed-order poll against the fake shop (and the loopback FTP server where it forwards): what is
// exported and logged once, paging, each failure that ends a poll, the stock it lowers, a program killed
// between an order's file and its log entry or closed during a poll, and one poll at a time.
#include "orders/OrderPoll.h"

#include "OrderFixtures.h"
#include "orders/OrderPollJob.h"
#include "platform/ProgramFolder.h"
#include "platform/UiBridge.h"
#include "support/FakeShop.h"
#include "support/FtpServerFixture.h"
#include "support/ProgramFolderFixture.h"
#include "table/RunningJobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

using namespace orders;
using namespace orderstest;
using testsupport::FakeShop;
using testsupport::FtpServerFixture;
using testsupport::ShopFault;

namespace {

FakeShop::Options twoKeys()
{
    FakeShop::Options o;
    o.readOnlyKey = "ck_typed_in_shop_window";
    o.readOnlySecret = "cs_typed_in_shop_window";
    return o;
}

QJsonObject order(int id, const QJsonArray& items = {}, const QString& status = "completed")
{
    QJsonObject o = plainOrder();
    o["id"] = id;
    o["number"] = QString::number(id);
    o["status"] = status;
    o["line_items"] = items;
    return o;
}

class OrderPollShop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shop.start());
        QDir(folder.path()).mkpath("export");
        OrderSettingsValues s = goldenSettings();
        s.exportPath = folder.file("export/");
        data.settings().setValues(s);
        folder.writeLines("order_log.txt", {});
        ASSERT_TRUE(data.log().load().ok());
        grid.setFixedRows(1);
        grid.appendRow({"", "id", "sku", "", "price", "stock"});
        grid.appendRow({"old", "1", "AB#12~3", "", "1", "10"});
        grid.appendRow({"old", "2", "T1", "", "1", "4"});
    }

    OrderPollLinks links()
    {
        OrderPollLinks l;
        l.data = &data;
        l.productGrid = &grid;
        l.stampNow = [] { return QStringLiteral("now"); };
        l.saveProductTable = [this] {
            ++tableSaves;
            return grid.saveToCSV(folder.file("settings/wc_data.csv")).ok();
        };
        l.showStatus = [this](const QString& text) { status = text; };
        l.listShop = [this] { return shop::ShopSettings{shop.baseUrl(), shop.key(), shop.secret()}; };
        l.orderShop = [this] {
            return shop::ShopSettings{shop.baseUrl(), "ck_typed_in_shop_window", "cs_typed_in_shop_window"};
        };
        return l;
    }

    OrderPollOutcome poll() { return OrderPoll(links()).run(); }

    QStringList exportFiles() const { return folder.filesIn("export"); }
    int requestsFor(const QString& path) const
    {
        int n = 0;
        for (const auto& r : shop.requests())
            n += r.decodedPath == path;
        return n;
    }

    fixture::ProgramFolderFixture folder;
    FakeShop shop{twoKeys()};
    OrderData data;
    platform::StringGrid grid;
    int tableSaves = 0;
    QString status;
};

} // namespace

TEST_F(OrderPollShop, ExportsEachNewCompletedOrderOnceAndLogsItsId)
{
    data.log().setLines({"112", "5"});
    for (int id : {5, 12, 13})
        shop.addOrder(order(id));
    shop.addOrder(order(14, {}, "processing"));
    shop.addOrder(order(112));

    const OrderPollOutcome first = poll();
    EXPECT_FALSE(first.stopped) << first.messages.join(' ').toStdString();
    EXPECT_EQ(first.exported, 2);
    // Newest first; 12 is exported although 112 is logged.
    EXPECT_EQ(data.log().lines(), (QStringList{"112", "5", "13", "12"}));
    EXPECT_EQ(folder.read("order_log.txt"), "112\r\n5\r\n13\r\n12\r\n");
    EXPECT_EQ(exportFiles(), (QStringList{"WOO_order_12_DEB1.xml", "WOO_order_13_DEB1.xml"}));
    EXPECT_EQ(data.xmlOutput(),
              QString::fromUtf8(folder.read("export/WOO_order_12_DEB1.xml")).split("\r\n").mid(0, 46));
    EXPECT_TRUE(status.isEmpty());

    // The list goes with the main window's key, each order with the key typed in the shop settings window.
    for (const auto& r : shop.requests()) {
        const bool list = r.decodedPath == "/wp-json/wc/v2/orders/";
        EXPECT_EQ(r.queryValue("oauth_consumer_key"), list ? shop.key() : QString("ck_typed_in_shop_window"));
        if (list) {
            EXPECT_EQ(r.queryValue("status"), "completed");
            EXPECT_EQ(r.queryValue("per_page"), "100");
        }
    }
    EXPECT_EQ(shop.connectionCount(), 1);

    shop.clearRequests();
    const OrderPollOutcome second = poll();
    EXPECT_EQ(second.exported, 0);
    EXPECT_EQ(shop.requestCount(), 1); // only the list
}

TEST_F(OrderPollShop, AFailedListExportsNothingAndLeavesTheLogAsItWas)
{
    data.log().setLines({"3"});
    ASSERT_TRUE(data.log().save().ok());
    const QByteArray before = folder.read("order_log.txt");
    shop.addOrder(order(7));
    struct Case {
        const char* what;
        ShopFault fault;
        const char* reasonPart;
    };
    const QList<Case> cases{
        {"server error", ShopFault::of(ShopFault::Kind::Status).withStatus(503), "503"},
        {"web page", ShopFault::of(ShopFault::Kind::Html), "web page"},
        {"refused", ShopFault::of(ShopFault::Kind::Status).withStatus(401), "401"},
    };
    for (const Case& c : cases) {
        shop.clearFaults();
        shop.addFault(c.fault.forPath("/wp-json/wc/v2/orders/"));
        status.clear();
        const OrderPollOutcome outcome = poll();
        EXPECT_TRUE(outcome.stopped) << c.what;
        EXPECT_EQ(outcome.exported, 0) << c.what;
        EXPECT_TRUE(status.startsWith("Order export stopped: the list of completed orders failed"))
            << c.what << ": " << status.toStdString();
        EXPECT_TRUE(status.contains(c.reasonPart)) << c.what << ": " << status.toStdString();
        EXPECT_EQ(folder.read("order_log.txt"), before) << c.what;
        EXPECT_TRUE(exportFiles().isEmpty()) << c.what;
    }
    // An answer that is not a list of orders.
    shop.clearFaults();
    OrderPollLinks l = links();
    l.listShop = [this] {
        return shop::ShopSettings{shop.baseUrl() + "/wp-json/wc/v2/orders/7?x=", shop.key(), shop.secret()};
    };
    EXPECT_TRUE(OrderPoll(l).run().stopped);
    EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(OrderPollShop, AFailedOrderEndsThePollUnloggedAndTheNextPollExportsIt)
{
    shop.addOrder(order(20));
    shop.addOrder(order(21));
    data.log().setLines({"1"});
    // 21 comes first (newest first) and is fine; 20 fails once.
    shop.addFault(ShopFault::of(ShopFault::Kind::Status).withStatus(500).times(1).forPath("/wp-json/wc/v2/orders/20"));
    const OrderPollOutcome first = poll();
    EXPECT_TRUE(first.stopped);
    EXPECT_EQ(first.exported, 1);
    EXPECT_TRUE(status.startsWith("Order export stopped: order 20: ")) << status.toStdString();
    EXPECT_EQ(folder.read("order_log.txt"), "1\r\n21\r\n");
    EXPECT_EQ(exportFiles(), QStringList{"WOO_order_21_DEB1.xml"});

    const OrderPollOutcome second = poll();
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.exported, 1);
    EXPECT_EQ(folder.read("order_log.txt"), "1\r\n21\r\n20\r\n");
    EXPECT_EQ(requestsFor("/wp-json/wc/v2/orders/21"), 1);
}

TEST_F(OrderPollShop, AnOrderWithoutNumberWritesNoFileLowersNoStockAndIsNotLogged)
{
    data.log().setLines({"1"});
    QJsonObject broken = order(30, {item("T1", 1, 1)});
    broken["number"] = QJsonValue::Null;
    shop.addOrder(broken);
    const OrderPollOutcome outcome = poll();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(status.contains("order 30")) << status.toStdString();
    EXPECT_TRUE(status.contains("\"number\"")) << status.toStdString();
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_EQ(grid.cell(5, 2), "4");
    EXPECT_FALSE(data.log().contains("30"));
}

TEST_F(OrderPollShop, PagesUntilAPageIsAllLogged)
{
    QStringList logged;
    for (int id = 1; id <= 200; ++id)
        logged.append(QString::number(id));
    data.log().setLines(logged);
    for (int id = 1; id <= 350; ++id)
        shop.addOrder(order(id));
    const OrderPollOutcome outcome = poll();
    EXPECT_FALSE(outcome.stopped) << outcome.messages.join(' ').toStdString();
    EXPECT_EQ(outcome.exported, 150);
    EXPECT_EQ(outcome.pages, 3); // 350-251, 250-151, then 150-51 all logged: page 4 is never asked for
    EXPECT_EQ(data.log().lines().size(), 350);
    EXPECT_TRUE(data.log().contains("201"));
    EXPECT_EQ(exportFiles().size(), 150);
}

TEST_F(OrderPollShop, AFirstPollTakesOnlyTheNewestPageAndSaysHowManyWereLeftAlone)
{
    for (int id = 1; id <= 130; ++id)
        shop.addOrder(order(id));
    const OrderPollOutcome outcome = poll();
    EXPECT_EQ(outcome.exported, 100);
    EXPECT_EQ(outcome.pages, 1);
    EXPECT_EQ(outcome.leftAlone, 30);
    EXPECT_TRUE(status.contains("30 older completed orders were left alone")) << status.toStdString();
    EXPECT_TRUE(data.log().contains("130"));
    EXPECT_FALSE(data.log().contains("30"));
    // The next poll goes on from there: nothing new, nothing older taken now.
    EXPECT_EQ(poll().exported, 0);
}

TEST_F(OrderPollShop, LowersAndSavesTheStockOfWrittenArticles)
{
    data.log().setLines({"1"});
    shop.addOrder(order(40, {item("AB_12-o-3", 2, 1), item("T1", 5, 1), item("BSOPSL", 1, 1), item("NONE", 1, 1)}));
    const OrderPollOutcome outcome = poll();
    ASSERT_EQ(outcome.exported, 1) << outcome.messages.join(' ').toStdString();
    EXPECT_EQ(grid.cell(5, 1), "8");
    EXPECT_EQ(grid.cell(5, 2), "-1");
    EXPECT_EQ(grid.cell(0, 1), "now");
    EXPECT_EQ(tableSaves, 1);
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains(",1,8\r\n"))
        << folder.read("settings/wc_data.csv").toStdString();
}

TEST_F(OrderPollShop, StockThatIsNoWholeNumberIsShownAndTheRestIsLowered)
{
    data.log().setLines({"1"});
    grid.setCell(5, 2, "4,5");
    shop.addOrder(order(41, {item("AB_12-o-3", 1, 1), item("T1", 1, 1)}));
    EXPECT_EQ(poll().exported, 1);
    EXPECT_EQ(grid.cell(5, 1), "9");
    EXPECT_EQ(grid.cell(5, 2), "4,5");
    EXPECT_TRUE(status.contains("the stock of T1 is no whole number")) << status.toStdString();
}

// Run as a child process by the test below: polls the given shop on the given program folder and is
// killed (SIGKILL, nothing flushed or saved) as soon as the file of the given order is written.
TEST(OrderPollChild, PollsUntilKilledAfterAnOrderFile)
{
    const QString folder = qEnvironmentVariable("CORVALENT_TEST_ORDER_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by OrderPollShop.AProgramKilledBetweenFileAndLogNeitherLosesNorDoublesAnOrder";
    platform::ProgramFolder::set(folder);
    OrderData data;
    data.load();
    platform::StringGrid grid;
    grid.setFixedRows(1);
    ASSERT_TRUE(grid.loadFromCSV(folder + "/settings/wc_data.csv").ok());
    const shop::ShopSettings shop{qEnvironmentVariable("CORVALENT_TEST_SHOP"), "ck_fake_0123456789abcdef",
                                  "cs_fake_0123456789abcdef"};
    const QString killAt = qEnvironmentVariable("CORVALENT_TEST_KILL_AT");
    OrderPollLinks l;
    l.data = &data;
    l.productGrid = &grid;
    l.stampNow = [] { return QStringLiteral("now"); };
    l.saveProductTable = [&] { return grid.saveToCSV(folder + "/settings/wc_data.csv").ok(); };
    l.listShop = [shop] { return shop; };
    l.orderShop = [shop] { return shop; };
    l.afterFileWritten = [killAt](const QString& id) {
        if (id == killAt)
            ::kill(::getpid(), SIGKILL);
    };
    OrderPoll(l).run();
    platform::ProgramFolder::set({});
}

TEST_F(OrderPollShop, AProgramKilledBetweenFileAndLogNeitherLosesNorDoublesAnOrder)
{
    OrderSettingsValues s = data.settings().values();
    s.exportPath = "export/";
    data.settings().setValues(s);
    ASSERT_TRUE(data.settings().save().ok());
    folder.writeLines("order_log.txt", {"1"});
    folder.writeTable("settings/woo_contacts.csv", {{"", "DEB NR", "Woo ID"}});
    ASSERT_TRUE(grid.saveToCSV(folder.file("settings/wc_data.csv")).ok());
    shop.addOrder(order(50, {item("T1", 1, 1)}));
    shop.addOrder(order(51, {item("T1", 2, 1)}));
    shop.addOrder(order(52, {item("AB_12-o-3", 4, 1)}));

    // Newest first: 52 is exported whole, the program dies once the file of 51 is on disk.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVALENT_TEST_ORDER_FOLDER", folder.path());
    env.insert("CORVALENT_TEST_SHOP", shop.baseUrl());
    env.insert("CORVALENT_TEST_KILL_AT", "51");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OrderPollChild.PollsUntilKilledAfterAnOrderFile"});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(folder.read("order_log.txt"), "1\r\n52\r\n");
    EXPECT_EQ(exportFiles(), (QStringList{"WOO_order_51_DEB1.xml", "WOO_order_52_DEB1.xml"}));

    // A fresh start from what is on disk.
    OrderData restarted;
    EXPECT_TRUE(restarted.load().isEmpty());
    platform::StringGrid reloaded;
    reloaded.setFixedRows(1);
    ASSERT_TRUE(reloaded.loadFromCSV(folder.file("settings/wc_data.csv")).ok());
    EXPECT_EQ(reloaded.cell(5, 1), "6"); // 52 lowered and saved
    EXPECT_EQ(reloaded.cell(5, 2), "4"); // 51 not yet
    OrderPollLinks again = links();
    again.data = &restarted;
    again.productGrid = &reloaded;
    again.saveProductTable = [&] { return reloaded.saveToCSV(folder.file("settings/wc_data.csv")).ok(); };
    const OrderPollOutcome after = OrderPoll(again).run();
    EXPECT_EQ(after.exported, 2);
    EXPECT_EQ(folder.read("order_log.txt"), "1\r\n52\r\n51\r\n50\r\n");
    EXPECT_EQ(reloaded.cell(5, 1), "6");
    EXPECT_EQ(reloaded.cell(5, 2), "1"); // 4 - 2 - 1: each order once
    EXPECT_EQ(exportFiles(),
              (QStringList{"WOO_order_50_DEB1.xml", "WOO_order_51_DEB1.xml", "WOO_order_52_DEB1.xml"}));
    EXPECT_EQ(requestsFor("/wp-json/wc/v2/orders/52"), 1);
    EXPECT_EQ(OrderPoll(again).run().exported, 0);
}

TEST_F(OrderPollShop, AnUnreadableLogStopsThePollBeforeAnyRequest)
{
    QFile::remove(folder.file("order_log.txt"));
    QDir(folder.path()).mkdir("order_log.txt");
    OrderData fresh;
    fresh.settings().setValues(data.settings().values());
    EXPECT_FALSE(fresh.log().load().ok());
    shop.addOrder(order(60));
    OrderPollLinks l = links();
    l.data = &fresh;
    const OrderPollOutcome outcome = OrderPoll(l).run();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(status.startsWith("Order export stopped: the order log could not be read")) << status.toStdString();
    EXPECT_EQ(shop.requestCount(), 0);
    EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(OrderPollShop, ForwardsEachFileToTheFtpServerAndShowsAFailedUpload)
{
    FtpServerFixture ftp;
    ASSERT_TRUE(ftp.running()) << ftp.failure().toStdString();
    data.log().setLines({"1"});
    shop.addOrder(order(70));
    shop.addOrder(order(71));
    OrderSettingsValues s = data.settings().values();
    s.ftpServer = "127.0.0.1";
    s.ftpUser = ftp.user();
    s.ftpPassword = ftp.password();
    s.ftpFolder = "orders";

    // Forwarding off: no connection at all.
    data.settings().setValues(s);
    OrderPollLinks l = links();
    l.ftpPort = ftp.port();
    EXPECT_EQ(OrderPoll(l).run().uploaded, 0);
    EXPECT_TRUE(ftp.events(300).isEmpty());

    s.forward = true;
    data.settings().setValues(s);
    data.log().setLines({"1"});
    const OrderPollOutcome sent = OrderPoll(l).run();
    EXPECT_EQ(sent.uploaded, 2) << sent.messages.join(' ').toStdString();
    for (const char* name : {"WOO_order_70_DEB1.xml", "WOO_order_71_DEB1.xml"}) {
        const QByteArray local = folder.read(QString("export/") + name);
        QByteArray remote;
        for (int i = 0; i < 500 && remote.size() < local.size(); ++i, QTest::qWait(10))
            remote = ftp.read(QString("orders/") + name);
        EXPECT_EQ(remote, local) << name;
    }

    // A refused login: shown, both orders still exported, their files stay in the export folder.
    QFile::remove(folder.file("export/WOO_order_70_DEB1.xml"));
    s.ftpPassword = "wrong";
    data.settings().setValues(s);
    data.log().setLines({"1"});
    status.clear();
    const OrderPollOutcome refused = OrderPoll(l).run();
    EXPECT_EQ(refused.exported, 2);
    EXPECT_EQ(refused.uploaded, 0);
    EXPECT_TRUE(status.contains("FTP upload of WOO_order_71_DEB1.xml failed: the server refused the login"))
        << status.toStdString();
    EXPECT_FALSE(status.contains("wrong"));
    EXPECT_TRUE(folder.exists("export/WOO_order_70_DEB1.xml"));
}

TEST_F(OrderPollShop, OnePollAtATimeOnItsOwnThread)
{
    data.log().setLines({"1"});
    for (int id = 80; id < 90; ++id)
        shop.addOrder(order(id));
    shop.setLatency(30);
    int ended = 0;
    OrderPollOutcome result;
    OrderPollJob* job = OrderPollJob::start(links(), [&](const OrderPollOutcome& o) {
        ++ended;
        result = o;
    });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(OrderPollJob::start(links()), nullptr); // ignored while the first runs
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 60000));
    EXPECT_EQ(result.exported, 10);
    for (int id = 80; id < 90; ++id)
        EXPECT_EQ(requestsFor(QString("/wp-json/wc/v2/orders/%1").arg(id)), 1) << id;
    EXPECT_FALSE(OrderPollJob::running());
    // Once it has ended, a new poll may start.
    ended = 0;
    ASSERT_NE(OrderPollJob::start(links(), [&](const OrderPollOutcome&) { ++ended; }), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 60000));
}

TEST_F(OrderPollShop, OnItsOwnThreadAFailedLogEndsThePollBeforeTheNextFile)
{
    data.log().setLines({"1"});
    for (int id : {90, 91, 92})
        shop.addOrder(order(id, {item("T1", 1, 1)}));
    shop.setLatency(20);
    OrderPollLinks l = links();
    // Once the file of the newest order is written, its log cannot be saved any more.
    l.afterFileWritten = [this](const QString& id) {
        if (id == "92") {
            QFile::remove(folder.file("order_log.txt"));
            QDir(folder.path()).mkdir("order_log.txt");
        }
    };
    int ended = 0;
    OrderPollOutcome result;
    ASSERT_NE(OrderPollJob::start(l, [&](const OrderPollOutcome& o) {
        ++ended;
        result = o;
    }),
              nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 60000));
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.exported, 0);
    EXPECT_TRUE(status.startsWith("Order export stopped: order 92: ")) << status.toStdString();
    EXPECT_TRUE(status.contains("order_log.txt")) << status.toStdString();
    // The orders after it are neither written nor lowered, whatever the poll had requested already (92's
    // own decrease stands in the table as its id stands in the log memo, both kept for the next save).
    EXPECT_EQ(exportFiles(), QStringList{"WOO_order_92_DEB1.xml"});
    EXPECT_EQ(grid.cell(5, 2), "3");
    EXPECT_EQ(tableSaves, 0);
}

TEST_F(OrderPollShop, ClosingTheProgramDuringAPollLeavesEveryWrittenFileLoggedAndLowered)
{
    data.log().setLines({"1"});
    for (int id = 100; id < 140; ++id)
        shop.addOrder(order(id, {item("T1", 1, 1)}));
    shop.setLatency(20);
    ASSERT_NE(OrderPollJob::start(links()), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exportFiles().size() >= 3; }, 60000));
    const bool ended = table::RunningJobs::stopAll(10000);
    platform::UiBridge::reset();
    ASSERT_TRUE(ended);

    const QStringList files = exportFiles();
    EXPECT_LT(files.size(), 40);
    QStringList fromFiles;
    for (const QString& name : files)
        fromFiles.append(name.section('_', 2, 2));
    QStringList logged = QString::fromUtf8(folder.read("order_log.txt")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(logged.takeFirst(), "1");
    std::sort(fromFiles.begin(), fromFiles.end());
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(fromFiles, logged);
    EXPECT_EQ(grid.cell(5, 2), QString::number(4 - files.size()));
}
