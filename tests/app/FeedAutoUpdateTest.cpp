// The stock feed's automatic update in the running program: a feed served on loopback, the timer's tick
// applying it to the product table and uploading the changed rows to the fake shop through "Update Changes",
// the log lines, the main window's status while it runs, and a failing feed that uploads nothing.
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "feeds/FeedData.h"
#include "feeds/ui/TForm6.h"
#include "platform/TextDownload.h"
#include "platform/ui/GridView.h"
#include "support/FakeHttpServer.h"
#include "support/FakeShop.h"
#include "support/RunningProgram.h"
#include "table/RunningJobs.h"
#include "table/ProductColumn.h"
#include "table/RowJob.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;
using fixture::ProgramFolderFixture;

namespace {

// Upper bound in milliseconds for a wait. A wait returns as soon as its condition holds, so the
// full time is spent only when something fails.
constexpr int waitMs = 20000;

// Starts two loopback servers, one for the feed and one for the shop, then the program on a
// two-row table whose ids come from the fake shop. The tests drive the feed window and read the
// outcome from the shop's recorded requests, the grid and the window's log.
class FeedAutoUpdate : public fixture::RunningProgram {
protected:
    void SetUp() override
    {
        // The limits are shared by the whole process, so they are set before the program starts
        // and put back in TearDown. The value stays well below waitMs.
        platform::DownloadLimits::current().getMs = 5000;
        ASSERT_TRUE(shop.start());
        ASSERT_TRUE(feedServer.start([this](const testsupport::HttpRequest& r) {
            testsupport::HttpResponse answer;
            if (r.path == "/stock.csv")
                answer.body = feedText;
            else
                answer.status = 404;
            return answer;
        }));
        folder.writeStandardFiles(0);
        testsupport::FakeProduct p;
        p.sku = QStringLiteral("SKU-1");
        p.name = QStringLiteral("Band");
        // The shop hands out the ids, so they are kept and written into the table below; an upload
        // can then find its product.
        first = shop.addProduct(p);
        p.sku = QStringLiteral("SKU-2");
        // The same object is added again with only the SKU changed.
        second = shop.addProduct(p);
        QList<QStringList> rows{ProgramFolderFixture::header()};
        // The stocks are chosen against feedText: SKU-1 goes from 4 to 7, while SKU-2 has 9 on
        // both sides. The price is 10 everywhere, so exactly one row differs.
        for (const auto& [id, sku, stock] : {std::tuple{first, "SKU-1", "4"}, std::tuple{second, "SKU-2", "9"}}) {
            // The row is as wide as the header, and the cells not set here stay empty, the stamp
            // among them. Neither row is therefore marked as changed at the start.
            QStringList cells(rows.first().size());
            cells[Column::Id] = QString::number(id);
            cells[Column::Sku] = QString::fromUtf8(sku);
            cells[Column::Price] = QStringLiteral("10");
            cells[Column::Stock] = QString::fromUtf8(stock);
            rows.append(cells);
        }
        // Written after the standard files so that this table is the one the program loads.
        folder.writeTable(QStringLiteral("settings/wc_data.csv"), rows);
        startProgram();
        form6 = program->windows().form6;
        main->setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
        // A fatal failure in SetUp keeps the test body from running on a half-loaded program.
        ASSERT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    }
    void TearDown() override
    {
        RunningProgram::TearDown();
        // Without this, tests run later in the same process would inherit the shortened limit.
        platform::DownloadLimits::current() = platform::DownloadLimits();
    }
    // The port is known only after feedServer has started. The path is appended as it is, so it
    // needs its leading slash.
    QString feedUrl(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(feedServer.port()) + QLatin1String(path);
    }
    // Keeps only the uploads, so that other requests the program may send to the shop do not
    // disturb the counts.
    QList<testsupport::RecordedRequest> puts() const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : shop.requests())
            if (r.method == "PUT")
                out.append(r);
        return out;
    }
    testsupport::FakeShop shop;
    testsupport::FakeHttpServer feedServer;
    QByteArray feedText = "SKU;PRICE;STOCK;MIN PRICE\r\nSKU-1;10;7;8\r\nSKU-2;10;9;8\r\n";
    feeds::TForm6* form6 = nullptr;
    int first = 0;
    int second = 0;
};

TEST_F(FeedAutoUpdate, ATickImportsTheFeedAndUploadsTheChangedRows)
{
    form6->findChild<QLineEdit*>("Edit1")->setText(feedUrl("/stock.csv"));
    // The button is a toggle: this click starts the automatic update, and the same click at the
    // end of the test stops it.
    form6->findChild<QAbstractButton*>("Button2")->click();
    EXPECT_EQ(main->statusText(), QStringLiteral("Auto Stock Update Active."));
    EXPECT_FALSE(main->productGridView()->isEnabled());
    EXPECT_TRUE(main->hooks().autoUpdateRunning());

    // Attached before the tick, so the end of the job cannot be missed.
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    EXPECT_TRUE(form6->findChild<QTimer*>("Timer1")->isActive());
    // Calls the tick directly instead of waiting for the timer's interval to pass.
    form6->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, waitMs));
    // The end signal does not by itself prove that the job count is back at zero, so the checks
    // wait for both.
    ASSERT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, waitMs));

    // Only the row whose stock changed was stamped, so only it went to the shop.
    EXPECT_EQ(grid().cell(Column::Stock, 1), QStringLiteral("7"));
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(puts().first().decodedPath, QStringLiteral("/wp-json/wc/v3/products/%1").arg(first));
    EXPECT_EQ(shop.product(first)->stockQuantity, 7);
    // The product was added without a quantity, so an empty value shows that no upload set one.
    EXPECT_EQ(shop.product(second)->stockQuantity, std::nullopt);
    const QString stamp = main->productTable().stampNow();
    // The whole log is compared, so SKU-2 must not have left a line. The line holds the SKU, the
    // new stock 7 and the price 10.
    EXPECT_EQ(form6->findChild<QPlainTextEdit*>("Memo1")->toPlainText(), stamp + QStringLiteral(" : SKU-1:7 10"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Auto Update stock & pricing active..."));
    // The test never saves, so finding the new stock in the file shows that the update wrote the
    // table itself.
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains(",7,"));

    form6->findChild<QAbstractButton*>("Button2")->click();
    EXPECT_TRUE(main->productGridView()->isEnabled());
    EXPECT_FALSE(main->statusVisible());
}

TEST_F(FeedAutoUpdate, AFailingFeedUploadsNothingAndTheUpdateRunsOn)
{
    form6->findChild<QLineEdit*>("Edit1")->setText(feedUrl("/gone.csv"));
    form6->findChild<QAbstractButton*>("Button2")->click();
    QSignalSpy finished(&form6->feed(), &feeds::FeedData::stockImportFinished);
    form6->Timer1Timer();
    // wait() counts only a signal that arrives after it is called, so this also relies on the
    // import ending after Timer1Timer has returned.
    ASSERT_TRUE(finished.wait(waitMs));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(puts().isEmpty());
    EXPECT_EQ(table::RunningJobs::running(), 0);
    EXPECT_TRUE(form6->findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains(
        QStringLiteral("Stock download failed: The server answered 404")));
    // A failed download does not end the automatic update; the timer keeps ticking and the next
    // tick can try again.
    EXPECT_TRUE(form6->findChild<QTimer*>("Timer1")->isActive());
    EXPECT_EQ(grid().cell(Column::Stock, 1), QStringLiteral("4"));
}

} // namespace
