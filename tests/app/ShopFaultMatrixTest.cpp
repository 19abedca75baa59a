// Every product job and the order poll against a shop that fails in each way a shop can fail: a server error,
// a refused key, an HTML page, a cut-off answer, an empty answer, a dropped connection and no answer at all.
// For each pair the job must end, its status text must say why it failed, no row may change, every file must
// read back whole, and the window must stay responsive while the job waits on the shop.
#include "app/ui/OrderStarter.h"
#include "app/ui/ShopJobHooks.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "orders/OrderPollJob.h"
#include "platform/ProtectedValue.h"
#include "platform/ui/GridView.h"
#include "shop/ui/TForm3.h"
#include "support/FakeShop.h"
#include "support/FaultMatrix.h"
#include "support/RunningProgram.h"
#include "support/ShortSession.h"
#include "table/RowJob.h"
#include "table/RunningJobs.h"
#include "table/ProductColumn.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

using fixture::ProgramFolderFixture;
using testsupport::FakeProduct;
using testsupport::FakeShop;
using testsupport::ShopFault;

namespace {

using testsupport::FaultCase;
using testsupport::FaultReadTimeoutMs;
using testsupport::MaxStallMs;

struct Job {
    const char* name;
    const char* starter; // the object name of the menu item or button that starts it
    bool linked; // whether its rows carry shop ids
    const char* status; // how its status text begins when every row (or the poll) failed
    bool orderPoll = false;
};

const Job jobs[] = {
    {"StockAndPricing", "UpdateArticleStock1", true, "Updated 0 products, 3 failed."},
    {"FullUpdate", "CheckState1", true, "Updated 0 products, 3 failed."},
    {"RecentChanges", "Button12", true, "Updated 0 products, 3 failed."},
    {"Insert", "SyncLine1", false, "Inserted 0 products, 3 failed."},
    {"Attributes", "NewAttributes1", true, "Updated the filter attributes of 0 products, 3 failed."},
    {"Delete", "DeleteSelectedProducts1", true, "Deleted 0 products, 3 failed."},
    {"CheckId", "GetArticleID1", true, "Checked the IDs of 0 products, 3 failed."},
    {"OrderPoll", "GetdOrders1", true, "Order export stopped: ", true},
};

void PrintTo(const Job& job, std::ostream* out)
{
    *out << job.name;
}

class ShopFaultMatrix : public fixture::RunningProgram, public ::testing::WithParamInterface<Job> {
protected:
    void SetUp() override { folder.writeStandardFiles(0); }

    // Three rows, linked to shop products of their SKUs when the job works on linked rows, stamped a minute
    // ago (so "Update Changes" picks them up), with filter attributes the attribute list knows.
    void start(FakeShop& shop, const Job& job)
    {
        QList<QStringList> table{ProgramFolderFixture::header()};
        for (int n = 1; n <= 3; ++n) {
            const QString sku = QStringLiteral("SKU-%1").arg(n);
            QStringList cells(table.first().size());
            if (job.linked) {
                FakeProduct p;
                p.sku = sku;
                p.name = QStringLiteral("Shop ") + sku;
                cells[Column::Id] = QString::number(shop.addProduct(p));
            }
            cells[Column::Sku] = sku;
            cells[Column::Price] = QStringLiteral("12,50");
            cells[Column::Stock] = QString::number(n);
            cells[Column::Category] = QStringLiteral("Banden");
            cells[Column::Title] = QStringLiteral("Product %1").arg(n);
            cells[Column::attribute(1)] = QStringLiteral("Rood");
            table.append(cells);
        }
        folder.writeTable(QStringLiteral("settings/wc_data.csv"), table);
        folder.writeLines(QStringLiteral("settings/settings.qzr"),
                          {shop.baseUrl(), shop.key(), platform::ProtectedValue::protect(shop.secret())});
        folder.writeLines(QStringLiteral("order_log.txt"), {QStringLiteral("1")});
        shop.addOrder(QJsonObject{
            {"id", 9},
            {"number", "W9"},
            {"line_items", QJsonArray{QJsonObject{{"sku", "SKU-2"}, {"quantity", 1}, {"price", 4}}}}});
        startProgram();
        main->setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
        for (int row = 1; row <= 3; ++row)
            grid().setCell(Column::Stamp, row, stampAt(-60));
        windows().form3->lists().attributeTable().appendRow({"Kleur", "5"});
        // The order poll has its own row of the matrix; it does not follow the full update there.
        main->hooks().getOrders = [] {};
        if (job.orderPoll) {
            orders::OrderPollLinks links = app::orderPollLinks(windows());
            links.transport = &m_orderSession;
            main->hooks().getOrders = [this, links] {
                orders::OrderPollJob::start(links, [this](const orders::OrderPollOutcome&) { jobOver(); });
            };
        }
        app::connectShopJobs(windows(), [] { return std::make_unique<testsupport::ShortSession>(FaultReadTimeoutMs); });
        ASSERT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
        tick({1, 2, 3});
    }

    // Starts the job and runs the event loop until it ended; false when it did not end in time.
    bool run(const Job& job, qint64* longestStallMs)
    {
        testsupport::Heartbeat heartbeat;
        QEventLoop loop;
        m_loop = &loop;
        m_ended = false;
        QObject::connect(table::JobEvents::instance(), &table::JobEvents::jobEnded, &loop, [this] { jobOver(); });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer starting;
        starting.start();
        if (auto* action = main->findChild<QAction*>(QLatin1String(job.starter)))
            action->trigger();
        else
            main->findChild<QPushButton*>(QLatin1String(job.starter))->click();
        const qint64 startMs = starting.elapsed();
        if (!m_ended)
            loop.exec();
        m_loop = nullptr;
        // The worker thread finishes just after it reported its end.
        const bool ended = m_ended && QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, 5000);
        *longestStallMs = std::max(startMs, heartbeat.longestStallMs());
        return ended;
    }
    void jobOver()
    {
        m_ended = true;
        if (m_loop)
            m_loop->quit();
    }

    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (int row = 1; row < grid().rowCount(); ++row)
            out.append(grid().rowCells(row));
        return out;
    }

    static QStringList fileNames(const QString& dir)
    {
        QStringList names;
        for (const QString& sub : {QStringLiteral("."), QStringLiteral("settings"), QStringLiteral("settings/db"),
                                   QStringLiteral("orders")})
            for (const QString& name : QDir(dir + '/' + sub).entryList(QDir::Files | QDir::Hidden))
                names.append(sub + '/' + name);
        return names;
    }

    testsupport::ShortSession m_orderSession{FaultReadTimeoutMs};
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
};

TEST_P(ShopFaultMatrix, EndsNamesTheFailureAndLosesNothing)
{
    const Job& job = GetParam();
    for (const FaultCase& f : testsupport::faultCases()) {
        SCOPED_TRACE(f.name);
        endProgram();
        FakeShop shop;
        ASSERT_TRUE(shop.start());
        start(shop, job);
        const QList<QStringList> before = rows();
        const QStringList filesBefore = fileNames(folder.path());
        const QByteArray orderLog = folder.read("order_log.txt");
        shop.addFault(f.fault);

        qint64 stallMs = 0;
        ASSERT_TRUE(run(job, &stallMs)) << "the job did not end";

        const QString status = main->statusText();
        EXPECT_TRUE(status.startsWith(QLatin1String(job.status))) << status.toStdString();
        EXPECT_TRUE(f.named(status)) << status.toStdString();
        // The reason follows the count, whichever way the row failed.
        EXPECT_GT(status.size(), qsizetype(qstrlen(job.status)) + 12) << status.toStdString();
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(main->productGridView()->isEnabled());
        EXPECT_LE(stallMs, MaxStallMs);
        EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();

        // Every file reads back whole, and no temporary file stayed behind.
        endProgram();
        EXPECT_EQ(fileNames(folder.path()), filesBefore);
        EXPECT_EQ(folder.read("order_log.txt"), orderLog);
        platform::StringGrid saved;
        ASSERT_TRUE(saved.loadFromCSV(folder.file("settings/wc_data.csv")));
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(saved.rowCells(row).mid(1), before[row - 1].mid(1)) << row;
        for (const char* log : {"settings/db/product_log.csv", "settings/db/images_id.csv"}) {
            platform::StringGrid read;
            EXPECT_TRUE(read.loadFromCSV(folder.file(QLatin1String(log)))) << log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachShopJob, ShopFaultMatrix, ::testing::ValuesIn(jobs),
                         [](const ::testing::TestParamInfo<Job>& info) { return std::string(info.param.name); });

} // namespace
