// A product job on the running program over ticked rows against the fake shop, which adds 5 ms before every
// answer: "Update Article Stock && Pricing" (the default) or, with "full", "Update Images, Descriptions &&
// Upsells", whose rows each bring a new image, so the image ID table and the product log grow by a row per
// product. Usage: update_bench [rows] [full]. Prints the job's total time against rows x 5 ms, the longest
// stall of the user-interface thread (a 5 ms timer on that thread records the largest gap between its ticks)
// and the time the job's hand-overs spent on that thread, and what the job adds per row over the same number of
// bare updates, with the hand-overs' share of it. Targets: at most 1.2 x (the full update 1.25 x), no stall over
// 50 ms; the job adds at most 0.15 ms per row.
#include "BenchSupport.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/UiBridge.h"
#include "shop/ShopData.h"
#include "shop/ShopRequest.h"
#include "support/FakeShop.h"
#include "support/ProgramFolderFixture.h"
#include "support/StallWatch.h"
#include "table/ProductTable.h"
#include "table/RowJob.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVALENT_NO_STYLE", "1");
    QApplication application(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const bool full = argc > 2 && std::strcmp(argv[2], "full") == 0;
    const int latencyMs = bench::shopLatencyMs();

    testsupport::FakeShop fake;
    if (!fake.start())
        return 1;
    fixture::ProgramFolderFixture folder;
    folder.writeStandardFiles(0);
    QList<QStringList> table{fixture::ProgramFolderFixture::header()};
    for (int n = 1; n <= rows; ++n) {
        testsupport::FakeProduct p;
        p.sku = QStringLiteral("SKU-%1").arg(n);
        p.name = QStringLiteral("Product %1").arg(n);
        const int id = fake.addProduct(p);
        QStringList row(table.first().size());
        row[1] = QString::number(id);
        row[2] = p.sku;
        row[4] = QStringLiteral("%1,95").arg(n % 90);
        row[5] = QString::number(n % 80);
        row[7] = p.name;
        if (full)
            row[10] = QStringLiteral("http://cdn.test/images/%1.jpg").arg(n);
        table.append(row);
    }
    folder.writeTable(QStringLiteral("settings/wc_data.csv"), table);

    app::Program program(folder.path());
    app::TForm2* main = program.windows().form2;
    main->setShopSettings({fake.baseUrl(), fake.key(), fake.secret()});
    platform::StringGrid& grid = main->productTable().grid();
    grid.setAllTicked(true);
    main->setProgressMaximum(grid.tickedCount());
    fake.setLatency(latencyMs);
    fake.clearRequests();

    testsupport::StallWatch stalls;

    QEventLoop loop;
    int succeeded = 0, failed = 0;
    QObject::connect(table::JobEvents::instance(), &table::JobEvents::jobEnded, &loop,
                     [&](const QString&, int ok, int bad) {
                         succeeded = ok;
                         failed = bad;
                         loop.quit();
                     });
    main->hooks().getOrders = [] {}; // the full update's order poll is not what is measured
    QAction* start
        = main->findChild<QAction*>(full ? QStringLiteral("CheckState1") : QStringLiteral("UpdateArticleStock1"));
    platform::UiBridge::resetTotals();
    stalls.start();
    QElapsedTimer total;
    total.start();
    QTimer::singleShot(0, start, &QAction::trigger); // from the event loop, as a menu click comes
    loop.exec();
    const double totalMs = total.nsecsElapsed() / 1e6;
    stalls.stop();
    const platform::UiBridge::Totals steps = platform::UiBridge::totals();

    const int jobRequests = fake.requestCount();
    const int jobConnections = fake.connectionCount();

    // For comparison, the same number of bare product updates over one kept-alive connection of the same shop:
    // what the transport and the shop cost without the job around them.
    fake.clearRequests();
    const shop::ShopSettings settings{fake.baseUrl(), fake.key(), fake.secret()};
    shop::ShopRequest bare([&] { return settings; });
    QElapsedTimer bareTimer;
    bareTimer.start();
    for (int n = 1; n <= rows; ++n) {
        shop::ShopCall call = *shop::shopCall(shop::RequestKind::UpdateProduct, QString::number(n));
        // The fields the job sends (as bench/shop_updates does), so that the difference is the job's own.
        call.body = shop::JsonObject().add("in_stock", "true").add("backorders", "no");
        if (full)
            call.body->add("name", QStringLiteral("Product %1").arg(n)).add("description", "<p>text</p>");
        call.body->add("manage_stock", "true")
            .add("stock_quantity", QString::number(n % 50))
            .add("price", "1.95")
            .add("regular_price", "1.95")
            .add("upsell_ids", "")
            .add("cross_sell_ids", "");
        if (!bare.send(call))
            return 1;
    }
    const double bareMs = bareTimer.nsecsElapsed() / 1e6;

    const double floorMs = rows * double(latencyMs);
    const double ratio = totalMs / floorMs;
    const double stallMs = stalls.longestStallMs();
    std::printf("%s, %d rows: %d updated, %d failed, %d requests, %d connection(s)\n",
                full ? "full update" : "stock and pricing", rows, succeeded, failed, jobRequests, jobConnections);
    std::printf("job total: %.0f ms = %.3f x %d x %d ms\n", totalMs, ratio, rows, latencyMs);
    const double addedPerRowMs = (totalMs - bareMs) / rows;
    std::printf("bare updates without the job: %.0f ms = %.3f x (the job adds %.2f ms per row; target at most "
                "0.15 ms: %s)\n",
                bareMs, bareMs / floorMs, addedPerRowMs, addedPerRowMs <= 0.15 ? "met" : "missed");
    std::printf("per row, the hand-overs: %.2f steps, %.3f ms waiting for the user-interface thread, %.3f ms on it, "
                "%.3f ms until the worker ran again\n",
                double(steps.steps) / rows, steps.queuedNanoseconds / 1e6 / rows, steps.nanoseconds / 1e6 / rows,
                steps.resumeNanoseconds / 1e6 / rows);
    std::printf("per row, steps handed over while the next row's call ran: %.3f ms waited for afterwards\n",
                steps.postedWaitNanoseconds / 1e6 / rows);
    std::printf("user-interface thread: longest stall %.1f ms; hand-overs %lld steps, %.1f ms in all (%.1f %% of the "
                "job), longest step %.2f ms\n",
                stallMs, static_cast<long long>(steps.steps), steps.nanoseconds / 1e6,
                100.0 * steps.nanoseconds / 1e6 / totalMs, steps.longestNanoseconds / 1e6);
    std::printf("status: \"%s\"\n", qPrintable(main->statusText()));
    const double target = full ? 1.25 : 1.2;
    const bool met = succeeded == rows && ratio <= target && stallMs <= 50.0;
    std::printf("targets (<= %.2f x, no stall over 50 ms): %s\n", target, met ? "met" : "missed");
    if (full && program.windows().shopData->imageIds().flush()) // the end's write runs on a worker
        std::printf("image ID table %lld bytes, product log %lld bytes\n",
                    static_cast<long long>(QFileInfo(folder.file("settings/db/images_id.csv")).size()),
                    static_cast<long long>(QFileInfo(folder.file("settings/db/product_log.csv")).size()));
    return succeeded == rows ? 0 : 1;
}
