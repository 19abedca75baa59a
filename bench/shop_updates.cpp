// Sends 1,000 product updates to the fake shop, which adds 5 ms before every answer, through one job's
// ShopRequest (one kept-alive connection), and prints the total time against 1,000 x 5 ms. For comparison it
// also times 100 updates with a new connection per call.
#include "shop/ShopRequest.h"
#include "support/FakeShop.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

using namespace shop;

namespace {

// Sends updates one after the other and returns the elapsed milliseconds, or -1 at the first call
// that fails or is answered without an id. main first adds ten products, whose ids must be 1 to 10
// because the calls cycle through 1 + i % 10. It then times 1,000 calls through one ShopRequest
// and 100 calls with a new one each.
double updates(testsupport::FakeShop& fake, int count, bool newConnectionEachCall)
{
    const ShopSettings settings{fake.baseUrl(), fake.key(), fake.secret()};
    auto job = std::make_unique<ShopRequest>([&] { return settings; });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // Replacing the object is what gives up the kept connection.
        if (newConnectionEachCall)
            job = std::make_unique<ShopRequest>([&] { return settings; });
        ShopCall call = *shopCall(RequestKind::UpdateProduct, QString::number(1 + i % 10));
        call.body = JsonObject()
                        .add("in_stock", "true")
                        .add("backorders", "no")
                        .add("manage_stock", "true")
                        .add("stock_quantity", QString::number(i % 50))
                        .add("price", "9.95")
                        .add("regular_price", "9.95")
                        .add("upsell_ids", "")
                        .add("cross_sell_ids", "");
        const Result<ShopAnswer> answer = job->send(call);
        if (!answer || !answer->records()->first().field("id")) {
            std::fprintf(stderr, "update %d failed: %s\n", i, qPrintable(answer ? QString("no id") : answer.message()));
            return -1;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::FakeShop fake;
    if (!fake.start())
        return 1;
    for (int i = 0; i < 10; ++i) {
        testsupport::FakeProduct p;
        p.sku = QStringLiteral("B%1").arg(i);
        p.name = QStringLiteral("Bench %1").arg(i);
        fake.addProduct(p);
    }
    fake.setLatency(5);
    const int count = 1000;
    const double kept = updates(fake, count, false);
    // Read before the second run, whose connections would otherwise be counted as well.
    const int connections = fake.connectionCount();
    // The 100 calls are multiplied by 10 to compare with 1,000.
    const double fresh = updates(fake, 100, true) * (count / 100.0);
    const double floor = count * 5.0;
    std::printf("%d updates, one kept-alive connection (%d opened): %.0f ms = %.3f x %d x 5 ms\n", count, connections,
                kept, kept / floor, count);
    std::printf("a new connection per call (100 timed, scaled to %d): %.0f ms = %.3f x\n", count, fresh, fresh / floor);
    // The limit is 1.15 x 5,000 ms = 5,750 ms. The check for a positive time is needed because -1
    // from a failed run would also be below it.
    std::printf("target <= 1.15 x: %s\n", kept > 0 && kept / floor <= 1.15 ? "met" : "missed");
    return kept > 0 ? 0 : 1;
}
