// The product jobs end to end: the running program on a temporary program folder against the fake shop, rows
// ticked as the user ticks them, each job started from the context menu or "Update Changes"; checked are the
// shop's state, the exact requests, the table's stamps and ids, the saved files and the status texts, and jobs
// that meet a failing shop or a closing program.
#include "app/ui/ShopJobHooks.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/HttpClient.h"
#include "platform/UiBridge.h"
#include "shop/ShopData.h"
#include "shop/ShopEventLog.h"
#include "shop/ui/TForm10.h"
#include "shop/ui/TForm11.h"
#include "shop/ui/TForm13.h"
#include "shop/ui/TForm3.h"
#include "shop/ui/TForm4.h"
#include "shop/ui/TForm5.h"
#include "support/FakeShop.h"
#include "support/RunningProgram.h"
#include "support/ShortSession.h"
#include "table/ProductColumn.h"
#include "table/RunningJobs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

using fixture::ProgramFolderFixture;
using testsupport::FakeProduct;
using testsupport::FakeShop;
using testsupport::ShopFault;

namespace {

// The most any single wait may take, in milliseconds. A wait on a condition returns as soon as the
// condition holds, so a large value costs time just when something is stuck.
constexpr int waitMs = 20000;
// A stamp that differs from what stampAt() gives, so a row that still shows it after a job was not
// stamped by that job.
const QString OldStamp = QStringLiteral("1-3-2024 10:00:00");

// One table row as the tests write it, all as text, filled by position: { id, sku, price, stock,
// title, stamp, image1, hash }. An empty id means the row is not linked to a shop product. Prices
// may carry a decimal comma, as "12,50".
struct Row {
    QString id, sku, price, stock, title, stamp, image1, hash;
};

// The order in each test is: add products to the shop, write the table and start the program with
// start() or startLinked(), set faults and ticks, run the job, then check. Products come first
// because the table needs the ids the shop hands out.
class ProductJobsShop : public fixture::RunningProgram {
protected:
    // The program is not started here, since it reads the table at its start and each test writes
    // its own table first.
    void SetUp() override
    {
        ASSERT_TRUE(shop.start());
        folder.writeStandardFiles(0);
    }

    // Returns the id the shop gave the product. Its name, "Shop SKU-1" for SKU-1, differs from the
    // titles the tests put in the table, so a full update shows as a changed name.
    int shopProduct(const QString& sku)
    {
        FakeProduct p;
        p.sku = sku;
        p.name = QStringLiteral("Shop ") + sku;
        return shop.addProduct(p);
    }
    // Writes the table file before the program starts, so the rows arrive through the normal load.
    // rows[i] becomes grid row i + 1, because row 0 is the header. A failed check in here leaves
    // just this helper; the calling test goes on.
    void start(const QList<Row>& rows)
    {
        QList<QStringList> table{ProgramFolderFixture::header()};
        for (const Row& r : rows) {
            // As many empty cells as the header has columns; a column not set below stays blank.
            QStringList cells(table.first().size());
            cells[Column::Stamp] = r.stamp;
            cells[Column::Id] = r.id;
            cells[Column::Sku] = r.sku;
            cells[Column::Price] = r.price;
            cells[Column::Stock] = r.stock;
            cells[Column::Category] = QStringLiteral("Banden");
            cells[Column::Title] = r.title;
            cells[Column::FirstImage] = r.image1;
            // This column is found by its name in the header, so the header must contain it: a
            // missing name would give index -1.
            cells[table.first().indexOf(Column::HashName)] = r.hash;
            table.append(cells);
        }
        folder.writeTable(QStringLiteral("settings/wc_data.csv"), table);
        startProgram();
        main->setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
        // The load stamps the row the cursor lands on; the tests start from the stamps they gave.
        for (int i = 0; i < rows.size(); ++i)
            grid().setCell(Column::Stamp, i + 1, rows[i].stamp);
        // Gives the jobs sessions that stop waiting for an answer after 800 ms, so the tests with
        // a silent shop stay short. The texts that say "0.8 s" depend on this number.
        app::connectShopJobs(program->windows(), [] { return std::make_unique<testsupport::ShortSession>(800); });
        ASSERT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    }

    // Rows SKU-1 .. SKU-<count> with old stamps, each linked to a shop product of its SKU; the shop's ids.
    QList<int> startLinked(int count)
    {
        // The rows share price 9 and stock 4, so a shop product whose stock is 4 afterwards has
        // received its row. ids[n - 1] belongs to grid row n and to SKU-n.
        QList<Row> rows;
        QList<int> ids;
        for (int n = 1; n <= count; ++n) {
            ids.append(shopProduct(QStringLiteral("SKU-%1").arg(n)));
            rows.append(
                {QString::number(ids.last()), QStringLiteral("SKU-%1").arg(n), "9", "4", "P", OldStamp, "", ""});
        }
        start(rows);
        return ids;
    }

    // Triggers the menu action with this object name and returns when its job has ended, so checks
    // may follow at once. The name must exist, as the found pointer is used unchecked.
    void runJob(const char* name)
    {
        runToEnd([&] { main->findChild<QAction*>(QLatin1String(name))->trigger(); }, 1, waitMs);
    }
    // The requests that change the shop, in the order it recorded them. Reads are left out, so
    // fetching settings or looking something up does not shift the indexes the tests use.
    QList<testsupport::RecordedRequest> writes() const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : shop.requests())
            if (r.method != "GET")
                out.append(r);
        return out;
    }

    FakeShop shop;
};

TEST_F(ProductJobsShop, StockAndPricingSendsCappedStockPointPricesAndLinkedIds)
{
    const int a = shopProduct("SKU-1");
    const int b = shopProduct("SKU-2");
    // Rows 1 and 2 share the hash H1, which makes each the other's upsell. Row 3 has no id, so a
    // stock update has nothing to address and must pass it over.
    start({{QString::number(a), "SKU-1", "12,50", "120", "Fiets", OldStamp, "", "H1"},
           {QString::number(b), "SKU-2", "3", "7", "Band", OldStamp, "", "H1"},
           {"", "SKU-3", "1", "1", "Nieuw", "", "", ""}});
    // The upsells are derived from the loaded grid, so this has to come after start() and before
    // the job reads them.
    program->windows().form10->upsells().generate(grid());
    platform::StringGrid& crossSells = program->windows().form11->crossSells().grid();
    // Row 0 is left alone; rows 1 and 2 hold the two cross-sells of hash H1, with b before a to
    // show that the table's order is kept.
    crossSells.setRowCount(3);
    crossSells.setRowCells(1, {"H1", QString::number(b), "SKU-2"});
    crossSells.setRowCells(2, {"H1", QString::number(a), "SKU-1"});
    tick({1, 2, 3});

    runJob("UpdateArticleStock1");

    const auto sent = writes();
    // Three rows are ticked but two are sent: the row without an id causes no request.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].decodedPath, QStringLiteral("/wp-json/wc/v3/products/%1").arg(a));
    // The first arg() replaces both places of %1 with b, the second puts a in %2. So the upsells
    // are b alone, without the product itself, while the cross-sells are "b,a" as listed. The
    // stock 120 goes out as 50 and the price 12,50 as 12.50.
    EXPECT_EQ(sent[0].body,
              QStringLiteral(R"({"in_stock":"true","backorders":"no","manage_stock":"true","stock_quantity":"50",)"
                             R"("price":"12.50","regular_price":"12.50","upsell_ids":"%1","cross_sell_ids":"%1,%2"})")
                  .arg(b)
                  .arg(a)
                  .toUtf8());
    EXPECT_EQ(shop.product(a)->stockQuantity, 50);
    EXPECT_EQ(shop.product(a)->regularPrice, "12.50");
    EXPECT_EQ(shop.product(a)->upsellIds, QList<int>{b});
    // A stock below the cap goes through unchanged: 7 stays 7.
    EXPECT_EQ(shop.product(b)->stockQuantity, 7);
    // Both sent rows get the job's stamp, and their ticks stay on so the same selection can be
    // used again.
    for (int row : {1, 2}) {
        EXPECT_EQ(grid().cell(Column::Stamp, row), stampAt());
        EXPECT_TRUE(grid().ticked(row));
    }
    // The skipped row is neither stamped nor, as the status text shows, counted as failed.
    EXPECT_EQ(grid().cell(Column::Stamp, 3), "");
    EXPECT_EQ(main->statusText(), "Updated 2 products, 0 failed.");
    EXPECT_TRUE(main->productGridView()->isEnabled());
    // Progress counts the rows that are sent, 2, and not the 3 that were ticked.
    EXPECT_EQ(main->progressPosition(), 2);
    // The shop's permalinks went into the product log; the starter's save holds the table before the job.
    EXPECT_FALSE(program->windows().form5->productLogUrl(QString::number(a)).isEmpty());
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains(OldStamp.toUtf8()));
    EXPECT_FALSE(folder.read("settings/wc_data.csv").contains(stampAt().toUtf8()));
}

// A product update costs the user-interface thread one hand-over a row (the write of one row, its progress
// step and the reading of the next go together), not one per cell step: over 1,000 rows each hand-over is
// felt.
TEST_F(ProductJobsShop, AnUpdateHandsEachRowToTheUserInterfaceThreadOnce)
{
    // With 30 rows the limit below is 40 steps. Two hand-overs a row would already make 60, so the
    // margin of 10 cannot hide them.
    constexpr int Rows = 30;
    startLinked(Rows);
    for (const char* job : {"UpdateArticleStock1", "CheckState1"}) {
        for (int n = 1; n <= Rows; ++n)
            grid().setTicked(n, true);
        // Reset after the ticking, so that the total covers the job and not the preparation.
        platform::UiBridge::resetTotals();
        runJob(job);
        EXPECT_EQ(main->statusText(), QStringLiteral("Updated %1 products, 0 failed.").arg(Rows)) << job;
        // Besides the rows: the start, the shop settings read once, the end and a few more of the program.
        EXPECT_LE(platform::UiBridge::totals().steps, Rows + 10) << job;
    }
}

TEST_F(ProductJobsShop, FullUpdateSendsKnownImagesByMediaIdAndStartsTheOrderPoll)
{
    const int a = shopProduct("SKU-1");
    const int media = shop.addMedia("http://cdn.test/a.jpg");
    start({{QString::number(a), "SKU-1", "5", "3", "Fiets", OldStamp, "http://cdn.test/a.jpg", ""}});
    // Links the image address to its media id beforehand. Without this entry the job would have to
    // send the address and the shop would fetch the image again.
    program->windows().form4->imageIds().add(QString::number(media), "http://cdn.test/a.jpg");
    int polls = 0;
    // Replaces the order poll with a counter, so the test sees that the full update asks for it
    // once without a real poll adding requests.
    main->hooks().getOrders = [&] { ++polls; };
    tick({1});

    runJob("CheckState1");

    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].body.contains(R"("name":"Fiets")"));
    EXPECT_TRUE(sent[0].body.contains(QStringLiteral(R"("images":[{"id":"%1","position":"0"}])").arg(media).toUtf8()))
        << sent[0].body.toStdString();
    // The address must be gone altogether: the id takes its place and is not sent beside it.
    EXPECT_FALSE(sent[0].body.contains("cdn.test"));
    EXPECT_EQ(shop.product(a)->name, "Fiets");
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.read("settings/db/images_id.csv").contains("cdn.test/a.jpg"); },
                                waitMs)); // written by a worker after the job's end
}

// A row's call may go out before the row called before it has been written: the media id an answer brought
// is still used by every later row that shows the same image, so the shop gets the image once.
TEST_F(ProductJobsShop, FullUpdateUploadsAnImageSharedByRowsOnce)
{
    const QString image = QStringLiteral("http://cdn.test/shared.jpg");
    QList<Row> rows;
    // Four different products that show one image whose media id is not known yet.
    for (int n = 1; n <= 4; ++n)
        rows.append({QString::number(shopProduct(QStringLiteral("SKU-%1").arg(n))), QStringLiteral("SKU-%1").arg(n),
                     "5", "3", "Fiets", OldStamp, image, ""});
    start(rows);
    // The full update calls this hook, as the test above shows; an empty one keeps the order poll
    // out of this test.
    main->hooks().getOrders = [] {};
    tick({1, 2, 3, 4});

    runJob("CheckState1");

    EXPECT_EQ(main->statusText(), "Updated 4 products, 0 failed.");
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 4);
    // The first row has to send the address, since at that point no answer has brought an id for
    // it.
    EXPECT_TRUE(sent[0].body.contains("cdn.test/shared.jpg")) << sent[0].body.toStdString();
    // The id comes from an answer of the shop, as the test put none in the table. If it is
    // missing, the comparisons below would have nothing to look for.
    const QString media = program->windows().form4->imageIds().mediaId(image);
    ASSERT_FALSE(media.isEmpty());
    // Starts at 1 because request 0 is the one that carried the address.
    for (int n = 1; n < 4; ++n) {
        EXPECT_FALSE(sent[n].body.contains("cdn.test")) << n << sent[n].body.toStdString();
        EXPECT_TRUE(sent[n].body.contains(QStringLiteral(R"("images":[{"id":"%1")").arg(media).toUtf8())) << n;
    }
}

// With "Log Events" on, the log tells each row's request and answer before the next row's request.
TEST_F(ProductJobsShop, TheEventLogShowsEachRowsAnswerBeforeTheNextRequest)
{
    const QList<int> ids = startLinked(3);
    shop::ShopEventLog& log = program->windows().shopData->eventLog();
    log.setEnabled(true);
    tick({1, 2, 3});

    runJob("UpdateArticleStock1");

    EXPECT_EQ(main->statusText(), "Updated 3 products, 0 failed.");
    const QString text = log.text();
    // Each search starts where the last one ended, so finding a text also proves its place. Were
    // the request of row 2 logged before the answer to row 1, the search from that answer on would
    // pass it by.
    qsizetype at = 0;
    for (int n = 0; n < 3; ++n) {
        const qsizetype request = text.indexOf(QStringLiteral("products/%1").arg(ids[n]), at);
        ASSERT_GE(request, at) << n << text.toStdString();
        const qsizetype answer = text.indexOf(QStringLiteral("\"sku\": \"SKU-%1\"").arg(n + 1), request);
        // A missing text gives -1, which fails this check too, as request is at least 0 here.
        ASSERT_GT(answer, request) << n << text.toStdString();
        at = answer;
    }
}

TEST_F(ProductJobsShop, InsertCreatesTheRowsWithoutIdAndSavesTheIdsAndTheLog)
{
    const int existing = shopProduct("SKU-1");
    // Row 1 already has an id and must not be created again. The SKU of row 2 holds characters
    // that are replaced on the way: "A#1~B" is sent as "A_1-o-B".
    start({{QString::number(existing), "SKU-1", "1", "1", "Oud", OldStamp, "", ""},
           {"", "A#1~B", "12,50", "4", "Nieuw", OldStamp, "", ""},
           {"", "SKU-3", "2", "1", "Ook nieuw", OldStamp, "", ""}});
    tick({1, 2, 3});

    runJob("SyncLine1");

    const auto sent = writes();
    // At least two, since the job may send more than the two creations; the first one is checked
    // in full.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].decodedPath, "/wc-api/v3/products");
    EXPECT_TRUE(sent[0].body.startsWith(R"({"product":{"sku":"A_1-o-B","title":"Nieuw","reviews_allowed":"false",)"
                                        R"("price":"12.50","regular_price":"12.50",)"))
        << sent[0].body.toStdString();
    // The product is found under the SKU as sent, not as it stands in the table. The result is
    // optional, so it is checked before its id is read.
    const auto created = shop.productBySku("A_1-o-B");
    ASSERT_TRUE(created.has_value());
    ASSERT_TRUE(shop.productBySku("SKU-3").has_value());
    EXPECT_EQ(grid().cell(Column::Id, 2), QString::number(created->id));
    EXPECT_EQ(grid().cell(Column::Id, 3), QString::number(shop.productBySku("SKU-3")->id));
    EXPECT_EQ(grid().cell(Column::Stamp, 2), OldStamp); // the insert does not stamp
    // Two of the three ticked rows were inserted; the linked row does not count in the progress or
    // in the status text.
    EXPECT_EQ(main->progressPosition(), 2);
    EXPECT_EQ(main->statusText(), "Inserted 2 products, 0 failed.");
    // The end saved the table with the new ids, then the product log with them.
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains(QByteArray::number(created->id)));
    EXPECT_TRUE(folder.read("settings/db/product_log.csv").contains(QByteArray::number(created->id)));
}

TEST_F(ProductJobsShop, AttributesSendTheFilterValuesAndMarkTheLog)
{
    const int a = shopProduct("SKU-1");
    start({{QString::number(a), "SKU-1", "1", "1", "Een", OldStamp, "", ""},
           {"", "SKU-2", "1", "1", "Twee", "", "", ""}});
    grid().setCell(Column::attribute(1), 1, QStringLiteral("Donker rood")); // Kleur
    grid().setCell(Column::attribute(5), 1, QStringLiteral("2 kg")); // Gewicht, a filter the shop does not show
    // Gives each attribute name its id in the shop. The job needs this to turn the filled column
    // "Kleur" into id 5 and "Gewicht" into id 6.
    platform::StringGrid& attributes = program->windows().form3->lists().attributeTable();
    attributes.appendRow({"Kleur", "5"});
    attributes.appendRow({"Gewicht", "6"});
    tick({1, 2});

    runJob("NewAttributes1");

    const auto sent = writes();
    // Row 2 has no id, so it sends nothing although it is ticked.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].decodedPath, QStringLiteral("/wp-json/wc/v3/products/%1").arg(a));
    // "position" is the number of the attribute column, here 1 and 5, and not the place in the
    // list; the empty columns between leave a gap. Spaces in the values go out as &nbsp;, so "2
    // kg" becomes "2&nbsp;kg".
    EXPECT_EQ(
        sent[0].body,
        R"({"attributes":[{"id":"5","position":"1","variation":"true","visible":"true","options":"Donker&nbsp;rood"},)"
        R"({"id":"6","position":"5","variation":"true","visible":"false","options":"2&nbsp;kg"}]})");
    const platform::StringGrid& log = program->windows().form5->productLog().grid();
    // The product's entry in the log is its first row, and the mark "A" stands in that same row.
    EXPECT_EQ(log.cell(shop::ProductLog::IdColumn, 0), QString::number(a));
    EXPECT_EQ(log.cell(shop::ProductLog::MarkColumn, 0), "A");
    EXPECT_EQ(grid().cell(Column::Stamp, 1), OldStamp); // the row itself is not changed
    EXPECT_EQ(main->statusText(), "Updated the filter attributes of 1 product, 0 failed.");
    EXPECT_FALSE(main->syncOnlyStockAndPricing());
}

TEST_F(ProductJobsShop, DeleteUnlinksOnlyWhatTheShopDeleted)
{
    const int a = shopProduct("SKU-1");
    const int b = shopProduct("SKU-2");
    start({{QString::number(a), "SKU-1", "1", "1", "Een", OldStamp, "", ""},
           {QString::number(b), "SKU-2", "2", "2", "Twee", OldStamp, "", ""}});
    // The fault is tied to the path of product b, so one job meets both outcomes: a is deleted and
    // b is refused.
    shop.addFault(ShopFault::of(ShopFault::Kind::Status)
                      .withStatus(500)
                      .forPath(QStringLiteral("/wp-json/wc/v3/products/%1").arg(b).toUtf8()));
    tick({1, 2});

    runJob("DeleteSelectedProducts1");

    EXPECT_FALSE(shop.product(a).has_value());
    EXPECT_TRUE(shop.product(b).has_value());
    // Losing the id is the unlinking, and it comes with a new stamp. The refused row keeps both,
    // so it still points to the product that is still there.
    EXPECT_EQ(grid().cell(Column::Id, 1), "");
    EXPECT_EQ(grid().cell(Column::Stamp, 1), stampAt());
    EXPECT_EQ(grid().cell(Column::Id, 2), QString::number(b));
    EXPECT_EQ(grid().cell(Column::Stamp, 2), OldStamp);
    EXPECT_EQ(grid().cell(Column::Title, 1), "Een"); // the row stays
    // Just the start is compared, as the reason of the failure follows. It also shows the singular
    // for a count of 1.
    EXPECT_TRUE(main->statusText().startsWith("Deleted 1 product, 1 failed. First failure: SKU-2: "))
        << main->statusText().toStdString();
    // The end saved the table with the unlinked row.
    platform::StringGrid saved;
    // Read back into a separate grid, so that the check is on the file and not on what the program
    // holds in memory.
    ASSERT_TRUE(saved.loadFromCSV(folder.file("settings/wc_data.csv")));
    EXPECT_EQ(saved.cell(Column::Id, 1), "");
    EXPECT_EQ(saved.cell(Column::Id, 2), QString::number(b));
}

TEST_F(ProductJobsShop, IdCheckFindsEmptiesOrKeepsIdsAndSavesTheLog)
{
    const int a = shopProduct("SKU-1");
    const int c = shopProduct("SKU-3");
    // All four ids are wrong on purpose, so each row shows what the lookup did: replaced, emptied,
    // replaced after trimming the SKU, or left alone.
    start({{"999", "SKU-1", "1", "1", "Een", OldStamp, "", ""},
           {"888", "SKU-2", "1", "1", "Twee", OldStamp, "", ""},
           {"777", " SKU-3 ", "1", "1", "Drie", OldStamp, "", ""},
           {"666", "SKU-4", "1", "1", "Vier", OldStamp, "", ""}});
    // The lookup goes by SKU, so the fault sits on the path with the SKU and not on one with an
    // id.
    shop.addFault(ShopFault::of(ShopFault::Kind::Status).withStatus(500).forPath("/wc-api/v2/products/sku/SKU-4"));
    tick({1, 2, 3, 4});

    runJob("GetArticleID1");

    EXPECT_EQ(grid().cell(Column::Id, 1), QString::number(a));
    EXPECT_EQ(grid().cell(Column::Id, 2), ""); // the shop has no such SKU
    EXPECT_EQ(grid().cell(Column::Id, 3), QString::number(c)); // looked up trimmed
    EXPECT_EQ(grid().cell(Column::Id, 4), "666"); // the lookup failed: the id stays
    // An SKU the shop does not know is an answer too: SKU-1, SKU-2 and SKU-3 make 3 checked, and
    // the failed lookup alone counts as failed.
    EXPECT_TRUE(main->statusText().startsWith("Checked the IDs of 3 products, 1 failed. First failure: SKU-4: "))
        << main->statusText().toStdString();
    EXPECT_TRUE(main->productGridView()->isEnabled());
    EXPECT_TRUE(folder.read("settings/wc_data.csv").contains(QByteArray::number(a)));
    EXPECT_TRUE(folder.read("settings/db/product_log.csv").contains(QByteArray::number(a)));
}

TEST_F(ProductJobsShop, UpdateChangesSendsRowsChangedUnderFiveMinutesAgo)
{
    const int a = shopProduct("SKU-1");
    const int b = shopProduct("SKU-2");
    start({{QString::number(a), "SKU-1", "1,25", "3", "Een", OldStamp, "", ""},
           {QString::number(b), "SKU-2", "2", "2", "Twee", OldStamp, "", ""}});
    // The two sides of the limit: 299 seconds ago is still under five minutes and is sent, 300
    // seconds ago is exactly five minutes and is not. No row is ticked, as this job picks its rows
    // by stamp.
    grid().setCell(Column::Stamp, 1, stampAt(-299));
    grid().setCell(Column::Stamp, 2, stampAt(-300));

    runToEnd([&] { main->findChild<QPushButton*>("Button12")->click(); }, 1, waitMs);

    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].decodedPath, QStringLiteral("/wp-json/wc/v3/products/%1").arg(a));
    EXPECT_FALSE(sent[0].body.contains("\"name\"")); // stock and prices only
    EXPECT_TRUE(sent[0].body.contains(R"("price":"1.25")"));
    EXPECT_EQ(grid().cell(Column::Stamp, 1), stampAt());
    // The row that was not sent keeps its stamp to the second.
    EXPECT_EQ(grid().cell(Column::Stamp, 2), stampAt(-300));
    EXPECT_EQ(main->statusText(), "Updated 1 product, 0 failed.");
}

TEST_F(ProductJobsShop, AJobSurvivesAFailingShopAndLosesNothing)
{
    const QList<int> ids = startLinked(4);
    // Takes an index into ids, so path(0) is the product of grid row 1.
    auto path = [&](int n) { return QStringLiteral("/wp-json/wc/v3/products/%1").arg(ids[n]).toUtf8(); };
    // Three kinds of failure in one run: an error status, a web page in place of data, and
    // silence. Row 4 comes after them and must still be updated.
    shop.addFault(ShopFault::of(ShopFault::Kind::Status).withStatus(500).forPath(path(0)));
    shop.addFault(ShopFault::of(ShopFault::Kind::Html).forPath(path(1)));
    shop.addFault(ShopFault::of(ShopFault::Kind::NoAnswer).times(1).forPath(path(2)));
    tick({1, 2, 3, 4});
    // Read before the first job, to compare with the file after the second.
    const QByteArray fileBefore = folder.read("settings/wc_data.csv");

    runJob("UpdateArticleStock1");

    EXPECT_TRUE(main->statusText().startsWith("Updated 1 product, 3 failed. First failure: SKU-1: "))
        << main->statusText().toStdString();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid().cell(Column::Stamp, row), OldStamp) << row; // picked up again next time
        EXPECT_EQ(grid().cell(Column::Id, row), QString::number(ids[row - 1]));
    }
    EXPECT_EQ(grid().cell(Column::Stamp, 4), stampAt());
    EXPECT_EQ(shop.product(ids[3])->stockQuantity, 4);
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());
    EXPECT_TRUE(main->productGridView()->isEnabled());

    // Once the shop is well again, the same rows go through.
    shop.clearFaults();
    // Nothing is ticked again, so this run also shows that the ticks outlive a job with failures.
    runJob("UpdateArticleStock1");
    EXPECT_EQ(main->statusText(), "Updated 4 products, 0 failed.");
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(shop.product(ids[n])->stockQuantity, 4);
    // A job saves the table at its start, so the second run wrote the stamp that row 4 got in the
    // first one.
    EXPECT_NE(folder.read("settings/wc_data.csv"), fileBefore);
}

TEST_F(ProductJobsShop, EachFailedRowIsNamedWithItsReason)
{
    // The status text names the first failed row with the shop's own words; with "Log Events" ticked the
    // event log gets every failed row; without, none.
    const QList<int> ids = startLinked(3);
    // Indexes 1 and 2 are SKU-2 and SKU-3. SKU-1 succeeds, so the first failure named must be
    // SKU-2 and not simply the first row.
    for (int n : {1, 2})
        shop.addFault(ShopFault::of(ShopFault::Kind::Status)
                          .withStatus(500)
                          .forPath(QStringLiteral("/wp-json/wc/v3/products/%1").arg(ids[n]).toUtf8()));
    auto* events = program->windows().form13;
    auto* eventText = events->findChild<QPlainTextEdit*>("Memo1");
    // The sentence the fake shop's failures carry; it ends with a full stop, which matters for the
    // refusal below.
    const QString reason = QStringLiteral("There has been a critical error on this website.");

    tick({1, 2, 3});
    runJob("UpdateArticleStock1");
    EXPECT_TRUE(main->statusText().startsWith("Updated 1 product, 2 failed. First failure: SKU-2: "))
        << main->statusText().toStdString();
    EXPECT_TRUE(main->statusText().contains(reason)) << main->statusText().toStdString();
    // The box is not ticked yet, so the failures show in the status text and not in the log.
    EXPECT_FALSE(eventText->toPlainText().contains("SKU-2"));

    // A refusal quotes the shop's sentence with its own full stop, not a second one.
    shop.clearFaults();
    shop.addFault(ShopFault::of(ShopFault::Kind::Status)
                      .withStatus(401)
                      .forPath(QStringLiteral("/wp-json/wc/v3/products/%1").arg(ids[1]).toUtf8()));
    tick({2});
    runJob("UpdateArticleStock1");
    // Comparing the end of the text catches an added full stop, which a search for the sentence
    // alone would miss.
    EXPECT_TRUE(main->statusText().endsWith("(HTTP status 401): " + reason)) << main->statusText().toStdString();
    shop.clearFaults();
    for (int n : {1, 2})
        shop.addFault(ShopFault::of(ShopFault::Kind::Status)
                          .withStatus(500)
                          .forPath(QStringLiteral("/wp-json/wc/v3/products/%1").arg(ids[n]).toUtf8()));

    events->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    tick({1, 2, 3});
    runJob("UpdateArticleStock1");
    const QString logged = eventText->toPlainText();
    for (const char* sku : {"SKU-2", "SKU-3"}) {
        // Looks for the SKU with its colon, the form in which a failure is logged; the SKU alone
        // may also stand in a logged request or answer.
        const qsizetype at = logged.indexOf(QLatin1String(sku) + QLatin1String(": "));
        ASSERT_GE(at, 0) << sku << "\n" << logged.toStdString();
        // The reason has to stand within 300 characters of the SKU, so that it is tied to that row
        // and not found somewhere else in the log.
        EXPECT_TRUE(logged.mid(at, 300).contains(reason)) << sku;
    }

    // A shop that sends plain HTTP on to https: the status says where to.
    FakeShop::Options forcing;
    forcing.redirectHttpToHttps = true;
    // A second shop beside the fixture's own. It lives to the end of the test, and runJob() has
    // returned by then, so no job is left using it.
    FakeShop redirecting(forcing);
    ASSERT_TRUE(redirecting.start());
    main->setShopSettings({redirecting.baseUrl(), redirecting.key(), redirecting.secret()});
    tick({1, 2, 3});
    runJob("UpdateArticleStock1");
    // The address the shop sends on to has the same port and just another scheme, so it can be put
    // together here.
    const QString target = QStringLiteral("https://127.0.0.1:%1/").arg(redirecting.port());
    EXPECT_TRUE(main->statusText().startsWith("Updated 0 products, 3 failed. First failure: SKU-1: "))
        << main->statusText().toStdString();
    EXPECT_TRUE(main->statusText().contains(target)) << main->statusText().toStdString();
}

TEST_F(ProductJobsShop, AnImageIdTableThatCannotBeSavedIsReported)
{
    const int a = shopProduct("SKU-1");
    start({{QString::number(a), "SKU-1", "5", "3", "Fiets", OldStamp, "http://cdn.test/new.jpg", ""}});
    // The file has to go first, because a folder cannot be made under a name a file already has.
    // With the folder there, writing the file fails on every platform.
    QFile::remove(folder.file("settings/db/images_id.csv"));
    ASSERT_TRUE(QDir().mkpath(folder.file("settings/db/images_id.csv"))); // a folder where the file goes
    tick({1});

    runJob("CheckState1");

    // The image table is saved by a worker after the job's end, so the error may come later than
    // runJob() returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !folder.dialogs.errors.isEmpty(); }, waitMs));
    // Leaves time for a second message to appear, so that the count of one below means something.
    QTest::qWait(100);
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].contains("images_id.csv")) << folder.dialogs.errors[0].toStdString();
    // The media id stays in memory for the next save.
    EXPECT_FALSE(program->windows().form4->imageIds().mediaId("http://cdn.test/new.jpg").isEmpty());
}

TEST_F(ProductJobsShop, AJobGivesUpAfterThreeRowsInARowGotNoAnswer)
{
    // One way for the shop to fail, with what six ticked rows should lead to.
    struct Case {
        const char* name;
        // Applied after the program has started and the products exist, so it can aim at single
        // rows through their ids or stop the shop altogether.
        std::function<void(FakeShop&, const QList<int>&)> fault;
        int requests; // the requests the job made before it ended
        const char* status; // how the status text begins
    };
    auto path = [](int id) { return QStringLiteral("/wp-json/wc/v3/products/%1").arg(id).toUtf8(); };
    // The texts stop where the wording of the network error may differ, as after "The connection".
    // A refused connection gives 0 requests, since nothing reaches the stopped shop, yet its three
    // rows count as failed.
    const Case cases[] = {
        {"no answer", [](FakeShop& s, const QList<int>&) { s.addFault(ShopFault::of(ShopFault::Kind::NoAnswer)); }, 3,
         "Updated 0 products, 3 failed. Stopped after 3 rows in a row got no answer from the shop (127.0.0.1 sent "
         "no data for 0.8 s.); the remaining rows were left as they are."},
        {"dropped connection",
         [](FakeShop& s, const QList<int>&) { s.addFault(ShopFault::of(ShopFault::Kind::Close)); }, 3,
         "Updated 0 products, 3 failed. Stopped after 3 rows in a row got no answer from the shop (The connection"},
        {"refused connection", [](FakeShop& s, const QList<int>&) { s.stop(); }, 0,
         "Updated 0 products, 3 failed. Stopped after 3 rows in a row got no answer from the shop (Could not connect"},
        // Answers, even failing ones, are no reason to give up; nor are two silent rows between answers.
        {"every row refused with 500",
         [](FakeShop& s, const QList<int>&) { s.addFault(ShopFault::of(ShopFault::Kind::Status)); }, 6,
         "Updated 0 products, 6 failed."},
        {"two silent rows, an answer, two silent rows",
         [&](FakeShop& s, const QList<int>& ids) {
             // Rows 1 and 2 are silent, row 3 answers, rows 4 and 5 are silent, row 6 answers. The
             // answer of row 3 starts the count anew, so it stays at 2 and all six rows are tried,
             // although four fail.
             for (int n : {0, 1, 3, 4})
                 s.addFault(ShopFault::of(ShopFault::Kind::NoAnswer).forPath(path(ids[n])));
         },
         6, "Updated 2 products, 4 failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program goes first, so nothing of the last case can reach the shop once it is
        // emptied. The shop has to be started again because one case stops it.
        program.reset();
        shop.reset();
        ASSERT_TRUE(shop.start());
        const QList<int> ids = startLinked(6);
        c.fault(shop, ids);
        tick({1, 2, 3, 4, 5, 6});

        runJob("UpdateArticleStock1");

        EXPECT_TRUE(main->statusText().startsWith(QLatin1String(c.status))) << main->statusText().toStdString();
        // Also shows that a silent row is not tried twice: a second attempt would bring the count
        // above 3.
        EXPECT_EQ(shop.requestCount(), c.requests);
        for (int row = 1; row <= 6; ++row) {
            EXPECT_EQ(grid().cell(Column::Id, row), QString::number(ids[row - 1])) << row;
            // A row has either its old stamp or that of the job; anything else would mean it was
            // half written.
            if (grid().cell(Column::Stamp, row) != OldStamp)
                EXPECT_EQ(grid().cell(Column::Stamp, row), stampAt()) << row;
        }
        EXPECT_TRUE(main->productGridView()->isEnabled());
        EXPECT_TRUE(folder.dialogs.errors.isEmpty());
    }
}

TEST_F(ProductJobsShop, ClosingTheProgramMidRequestEndsTheJobPromptly)
{
    QList<Row> rows;
    for (int n = 1; n <= 3; ++n)
        rows.append({QString::number(shopProduct(QStringLiteral("SKU-%1").arg(n))), QStringLiteral("SKU-%1").arg(n),
                     "9", "4", "P", OldStamp, "", ""});
    start(rows);
    // Without the short session of the other tests: a job waiting on the default 30 s read time-out.
    app::connectShopJobs(program->windows());
    shop.addFault(ShopFault::of(ShopFault::Kind::NoAnswer));
    tick({1, 2, 3});
    // Triggered directly, because runJob() would wait for the end of a job that has to be
    // interrupted here.
    main->findChild<QAction*>("UpdateArticleStock1")->trigger();
    // Waits until the request has reached the shop, so the closing falls in the middle of it and
    // not before the job got going.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop.requestCount() >= 1; }, waitMs));
    // Read once the job is under way, so the save at its start is already in the file and a later
    // change must come from the closing.
    const QByteArray saved = folder.read("settings/wc_data.csv");
    const QByteArray images = folder.read("settings/db/images_id.csv");
    QElapsedTimer closing;
    closing.start();
    main->close();
    program.reset();
    // Five seconds is far below the 30 s read time-out: a closing that waited for the answer would
    // fail here.
    EXPECT_LT(closing.elapsed(), 5000);
    // No job may outlive the program, as it would go on using windows that are gone.
    EXPECT_EQ(table::RunningJobs::running(), 0);
    // Rows 2 and 3 were ticked too, but the job must not begin another row while the program
    // closes.
    EXPECT_EQ(shop.requestCount(), 1);
    // A job that was cut off does not save its tables, so both files stay as they were.
    EXPECT_EQ(folder.read("settings/wc_data.csv"), saved);
    EXPECT_EQ(folder.read("settings/db/images_id.csv"), images);
}

} // namespace
