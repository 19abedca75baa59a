// The completed-order poll on the running program: 1,000 new completed orders (10 pages of 100) from the fake
// shop, which adds 5 ms before every answer, each written as its order file, its stock lowered and saved, its id
// logged, and the file forwarded to an FTP server on loopback. Prints the poll's time against the requests'
// added latency plus the same uploads measured alone, the shop connections used, and the same file, log and
// table writes measured alone (they overlap the requests, so they only count when the disk is the slower).
// Target: at most 1.3 x (requests x latency) + uploads alone, on one kept-alive shop connection.
#include "BenchSupport.h"
#include "app/ui/OrderStarter.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "orders/OrderData.h"
#include "orders/OrderPollJob.h"
#include "orders/OrderXml.h"
#include "platform/FtpClient.h"
#include "platform/ProtectedValue.h"
#include "support/FakeShop.h"
#include "support/FtpServerFixture.h"
#include "support/ProgramFolderFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVALENT_NO_STYLE", "1");
    QApplication application(argc, argv);
    constexpr int orderCount = 1000;
    constexpr int products = 1000;
    const int latencyMs = bench::shopLatencyMs();

    testsupport::FakeShop fake;
    testsupport::FtpServerFixture ftp;
    if (!fake.start() || !ftp.running()) {
        std::fprintf(stderr, "fake shop or FTP server did not start: %s\n", qPrintable(ftp.failure()));
        return 1;
    }
    fixture::ProgramFolderFixture folder;
    folder.writeStandardFiles(products);
    folder.writeLines("settings/settings.qzr",
                      {fake.baseUrl(), fake.key(), platform::ProtectedValue::protect(fake.secret())});
    folder.writeLines("order_log.txt", {"0"}); // not a first poll: every page is taken
    for (int n = 1; n <= orderCount; ++n) {
        fake.addOrder(QJsonObject{
            {"id", n},
            {"number", QString::number(10000 + n)},
            {"customer_note", "Graag bellen"},
            {"billing", QJsonObject{{"first_name", "Anna"}, {"last_name", "de Vries"}, {"address_1", "Weg 1"},
                                    {"city", "Gent"}, {"postcode", "9000"}, {"country", "BE"}, {"email", "a@x"}}},
            {"line_items",
             QJsonArray{QJsonObject{{"sku", QString("SKU-%1").arg(n % products + 1)}, {"quantity", 1}, {"price", 9.5}},
                        QJsonObject{{"sku", "BSOPSL"}, {"quantity", 1}, {"price", 5}}}}});
    }

    app::Program program(folder.path());
    orders::OrderData& data = *program.windows().orderData;
    orders::OrderSettingsValues settings = data.settings().values();
    settings.rplDelCode = "DEB1";
    settings.exportPath = "orders/";
    settings.forward = true;
    settings.ftpServer = "127.0.0.1";
    settings.ftpUser = ftp.user();
    settings.ftpPassword = ftp.password();
    settings.ftpFolder = "orders";
    data.settings().setValues(settings);
    orders::OrderPollLinks links = app::orderPollLinks(program.windows());
    links.ftpPort = ftp.port();

    fake.setLatency(latencyMs);
    fake.clearRequests();
    const int connectionsBefore = fake.connectionCount();
    QEventLoop loop;
    orders::OrderPollOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    orders::OrderPollJob::start(links, [&](const orders::OrderPollOutcome& o) {
        outcome = o;
        loop.quit();
    });
    loop.exec();
    const double pollMs = double(clock.nsecsElapsed()) / 1e6;
    const int requests = fake.requestCount();
    const int connections = fake.connectionCount() - connectionsBefore;

    // The same uploads alone, one connection per file as the poll makes them.
    const QStringList files = QDir(folder.file("orders")).entryList({"WOO_order_*.xml"}, QDir::Files);
    const platform::FtpTarget target{"127.0.0.1", ftp.port(), ftp.user(), ftp.password(), "orders"};
    // On a worker as in the poll: the user-interface thread keeps reading the server's event lines, which
    // would otherwise fill its output pipe and stall it.
    int uploadedAlone = 0;
    clock.restart();
    std::thread uploads([&] {
        for (const QString& name : files)
            uploadedAlone += platform::FtpClient::upload(target, folder.file("orders/" + name), name).ok();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    uploads.join();
    const double uploadsMs = double(clock.nsecsElapsed()) / 1e6;

    // The same synced writes alone, per order its file, the log and the product table, as the poll makes
    // them on the user-interface thread: when the disk is slower than the shop, these set the pace.
    clock.restart();
    for (const QString& name : files) {
        QFile read(folder.file("orders/" + name));
        const QByteArray bytes = read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        QSaveFile file(folder.file("orders/" + name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
            file.commit();
        }
        (void)data.log().save();
        program.windows().form2->saveProductGrid();
    }
    const double writesMs = double(clock.nsecsElapsed()) / 1e6;

    const double latencyTotal = double(requests) * latencyMs;
    const double limit = 1.3 * latencyTotal + uploadsMs;
    std::printf("orders exported %d, uploaded %d, pages %d, stopped %d%s%s\n", outcome.exported, outcome.uploaded,
                outcome.pages, int(outcome.stopped), outcome.messages.isEmpty() ? "" : ": ",
                qPrintable(outcome.messages.join(' ')));
    std::printf("shop requests %d (added latency %.0f ms), shop connections %d\n", requests, latencyTotal,
                connections);
    std::printf("poll %.0f ms; uploads alone %.0f ms (%d files); limit 1.3 x latency + uploads = %.0f ms: %s\n",
                pollMs, uploadsMs, uploadedAlone, limit, pollMs <= limit ? "within" : "OVER");
    std::printf("file, log and table writes alone %.0f ms (%.2f ms per order)\n", writesMs,
                writesMs / std::max<qsizetype>(1, files.size()));
    std::printf("poll beyond latency and uploads: %.0f ms (%.2f ms per order)\n", pollMs - latencyTotal - uploadsMs,
                (pollMs - latencyTotal - uploadsMs) / std::max(1, outcome.exported));
    return outcome.exported == orderCount && connections == 1 ? 0 : 2;
}
