// The order poll as the running program starts it: the hidden "Get orders" button and the Orders menu,
// against the fake shop, with the order window showing what it did and the product table saved.
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "orders/OrderData.h"
#include "orders/OrderPollJob.h"
#include "orders/ui/TForm7.h"
#include "platform/ProtectedValue.h"
#include "platform/TableFile.h"
#include "support/FakeShop.h"
#include "support/RunningProgram.h"
#include "table/ProductColumn.h"
#include "table/RunningJobs.h"

#include <QAction>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;
using testsupport::FakeShop;

namespace {

// Googletest builds a new fixture object for each test, so the shop's orders, faults and request
// count never carry over from one test to the next.
class OrderPollWiring : public fixture::RunningProgram {
protected:
    FakeShop shop;
};

TEST_F(OrderPollWiring, GetOrdersExportsLowersStockAndSavesTheTable)
{
    // The shop has to run first, because its address, key and secret go into the settings file the
    // program is started with.
    ASSERT_TRUE(shop.start());
    folder.writeStandardFiles(4);
    folder.writeLines("settings/settings.qzr",
                      {shop.baseUrl(), shop.key(), platform::ProtectedValue::protect(shop.secret())});
    // Order 1 counts as already handled. Order 9 is not in the log, which is what makes it new to
    // the poll.
    folder.writeLines("order_log.txt", {"1"});
    shop.addOrder(
        QJsonObject{{"id", 9},
                    {"number", "W9"},
                    {"line_items", QJsonArray{QJsonObject{{"sku", "SKU-2"}, {"quantity", 3}, {"price", 4}}}}});
    {
        startProgram();
        ASSERT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
        platform::StringGrid& grid = main->productTable().grid();
        // Row 0 holds the headings, so the search starts at 1. Without a match, row ends equal to
        // rowCount() and the assertion below stops the test before a bad row is read.
        int row = 1;
        while (row < grid.rowCount() && grid.cell(Column::Sku, row) != "SKU-2")
            ++row;
        ASSERT_LT(row, grid.rowCount());
        // Read before the click, so the expected value is relative: a stock of 10 would have to
        // become 7 after the order's quantity of 3.
        const int stock = grid.cell(Column::Stock, row).toInt();

        main->findChild<QPushButton*>("Button1")->click();
        // Wait for the poll's last step (the log), and for no job to run.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Both running checks can hold before the poll has begun, so the log text is what
                // proves it ran: it starts as 1 and gains 9 only through the poll.
                return table::RunningJobs::running() == 0 && !orders::OrderPollJob::running()
                    && folder.read("order_log.txt") == "1\r\n9\r\n";
            },
            30000));
        // The file is named after the order's number, W9, while the log and Memo2 list its id, 9.
        ASSERT_TRUE(folder.exists("orders/WOO_order_W9_.xml"));
        EXPECT_EQ(grid.cell(Column::Stock, row), QString::number(stock - 3));
        EXPECT_EQ(program->windows().form7->findChild<QPlainTextEdit*>("Memo2")->toPlainText(), "1\n9");
        EXPECT_TRUE(program->windows().form7->findChild<QPlainTextEdit*>("Memo3")->toPlainText().contains(
            "<WEB_NR>W9</WEB_NR>"));
        EXPECT_EQ(folder.read("order_log.txt"), "1\r\n9\r\n");
        // The decrease is saved with the table, so it survives closing the program.
        platform::Result<platform::CsvLoad> saved = platform::loadCsv(folder.file("settings/wc_data.csv"));
        ASSERT_TRUE(saved.ok());
        // Without this flag the loop would pass silently if the saved table had no SKU-2 row.
        bool found = false;
        for (const platform::CellRow& r : saved->rows) {
            if (r.cell(Column::Sku) == "SKU-2") {
                found = true;
                EXPECT_EQ(r.cell(Column::Stock), QString::number(stock - 3));
            }
        }
        EXPECT_TRUE(found);

        // The menu item starts the same poll: nothing new now, only the list is asked for.
        shop.clearRequests();
        // Order 9 is in the log by now, so this poll has nothing to export and its single request
        // is the list.
        main->findChild<QAction*>("GetdOrders1")->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The count was cleared just before, so 1 shows that this poll has asked. An extra
                // request would keep the condition false until the timeout fails the test.
                return shop.requestCount() == 1 && table::RunningJobs::running() == 0
                    && !orders::OrderPollJob::running();
            },
            30000));
        EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    }
}

TEST_F(OrderPollWiring, AFailedPollIsShownInTheMainWindowsStatusText)
{
    ASSERT_TRUE(shop.start());
    folder.writeStandardFiles(4);
    folder.writeLines("settings/settings.qzr",
                      {shop.baseUrl(), shop.key(), platform::ProtectedValue::protect(shop.secret())});
    folder.writeLines("order_log.txt", {"1"});
    // A new order is waiting, so an unchanged log at the end comes from the failed list and not
    // from an empty shop.
    shop.addOrder(QJsonObject{{"id", 9}, {"number", "W9"}});
    shop.addFault(testsupport::ShopFault::of(testsupport::ShopFault::Kind::Status)
                      .withStatus(503)
                      .forPath("/wp-json/wc/v2/orders/"));
    {
        startProgram();
        main->findChild<QPushButton*>("Button1")->click();
        ASSERT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, 30000));
        // No running job does not by itself show that the failure was reported, so the text is
        // waited for separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main->statusText().isEmpty(); }, 5000));
        const QString status = main->statusText();
        EXPECT_TRUE(status.startsWith("Order export stopped: the list of completed orders failed: "))
            << status.toStdString();
        EXPECT_TRUE(status.contains("503")) << status.toStdString();
        // Order 9 stays out of the log, so it still counts as new for a later poll.
        EXPECT_EQ(folder.read("order_log.txt"), "1\r\n");
        EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    }
}

// A full update asks for the poll at its end; when both fail, the status line keeps the product rows' failure
// and adds the poll's.
TEST_F(OrderPollWiring, AFailedPollAfterAFullUpdateKeepsTheFailedRowsInTheStatusText)
{
    ASSERT_TRUE(shop.start());
    folder.writeStandardFiles(4);
    folder.writeLines("settings/settings.qzr",
                      {shop.baseUrl(), shop.key(), platform::ProtectedValue::protect(shop.secret())});
    folder.writeLines("order_log.txt", {"1"});
    shop.addFault(testsupport::ShopFault::of(testsupport::ShopFault::Kind::Status)
                      .withStatus(503)
                      .forPath("/wp-json/wc/v2/orders/"));
    {
        startProgram();
        platform::StringGrid& grid = main->productTable().grid();
        // Row 1 has no id in the standard files, and a full update takes only ticked rows with
        // one, so this also makes the row eligible.
        grid.setCell(Column::Id, 1, "99999"); // no such product in the shop: the row fails
        grid.setTicked(1, true);
        main->findChild<QAction*>("CheckState1")->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The product rows' result can appear before the poll has ended, so the wait looks
                // for the poll's own words.
                return table::RunningJobs::running() == 0 && !orders::OrderPollJob::running()
                    && main->statusText().contains("Order export stopped");
            },
            30000))
            << main->statusText().toStdString();
        const QString status = main->statusText();
        EXPECT_TRUE(status.startsWith("Updated 0 products, 1 failed. First failure: ")) << status.toStdString();
        // The leading space shows the poll's message was appended to the row summary instead of
        // replacing it.
        EXPECT_TRUE(status.contains(" Order export stopped: the list of completed orders failed: "))
            << status.toStdString();
    }
}

} // namespace
