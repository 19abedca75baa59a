// The product jobs built from the shop data and a main form that is no window: a job runs against the fake
// shop and reaches the shop's lists, logs and link tables with no window created.
#include "shop/ShopData.h"
#include "shop/ShopJobs.h"
#include "support/FakeMainForm.h"
#include "support/FakeShop.h"
#include "support/ProgramFolderFixture.h"
#include "table/RunningJobs.h"
#include "table/ProductColumn.h"
#include "table/RowJob.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace Column = table::ProductColumn;
using fixture::ProgramFolderFixture;

TEST(ProductJobsWithoutWindows, StockAndPricingRunsAgainstTheShopThroughTheShopData)
{
    // Declared first, so the folder is destroyed last, after the table and the shop data created
    // below it.
    ProgramFolderFixture folder;
    testsupport::FakeShop shop;
    ASSERT_TRUE(shop.start());
    testsupport::FakeProduct product;
    product.sku = QStringLiteral("SKU-1");
    const int a = shop.addProduct(product);
    product.sku = QStringLiteral("SKU-2");
    const int b = shop.addProduct(product);

    QList<QStringList> rows{ProgramFolderFixture::header()};
    const int hash = int(rows.first().indexOf(Column::HashName));
    // One stock is above the job's limit of 50 and one below, so both the cut and the unchanged
    // case are seen.
    for (const auto& [id, sku, stock] : {std::tuple{a, "SKU-1", "80"}, std::tuple{b, "SKU-2", "3"}}) {
        // The row gets its full width of empty cells first, because the assignments by column
        // index need existing elements.
        QStringList cells(rows.first().size());
        cells[Column::Id] = QString::number(id);
        cells[Column::Sku] = QLatin1String(sku);
        cells[Column::Price] = QStringLiteral("9,95");
        cells[Column::Stock] = QLatin1String(stock);
        // The shared hash makes the two products each other's upsell.
        cells[hash] = QStringLiteral("H1");
        rows.append(cells);
    }
    folder.writeTable(QStringLiteral("settings/wc_data.csv"), rows);

    shop::ShopData data;
    data.setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
    fixture::FakeMainForm main;
    ASSERT_TRUE(main.table.load());
    platform::StringGrid& grid = main.table.grid();
    // The upsells are built from the product grid, so this has to follow the load and come before
    // the job starts.
    data.upsells().generate(grid);
    for (int row : {1, 2})
        grid.setData(grid.indexOf(0, row), Qt::Checked, Qt::CheckStateRole);

    const shop::ShopJobs jobs({&main, &data});
    // The spy must exist before the start, or an early signal would be missed and the wait would
    // run out.
    QSignalSpy ended(table::JobEvents::instance(), &table::JobEvents::jobEnded);
    jobs.start(shop::ShopJobKind::StockAndPricing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 20000));
    // The end signal is not taken as proof that the job has left the running count; main and data
    // must outlive the job.
    ASSERT_TRUE(QTest::qWaitFor([] { return table::RunningJobs::running() == 0; }, 20000));

    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    EXPECT_EQ(main.statusText(), "Updated 2 products, 0 failed.");
    EXPECT_FALSE(main.tableLocked());
    EXPECT_EQ(shop.product(a)->stockQuantity, 50); // capped
    EXPECT_EQ(shop.product(b)->stockQuantity, 3);
    EXPECT_EQ(shop.product(a)->regularPrice, "9.95");
    EXPECT_EQ(shop.product(a)->upsellIds, QList<int>{b}); // from the shop data's upsell table
    // The expected stamp comes from the fixture's fixed moment in the table's own format, so the
    // test assumes neither the clock nor the format.
    const QString stamp = main.table.stampFormat().toText(ProgramFolderFixture::moment);
    EXPECT_EQ(grid.cell(Column::Stamp, 1), stamp);
    EXPECT_EQ(grid.cell(Column::Stamp, 2), stamp);
    EXPECT_FALSE(data.productLog().permalink(QString::number(a)).isEmpty());
}

} // namespace
