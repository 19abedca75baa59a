// The fake WooCommerce shop as a program: serves a small demo catalogue on 127.0.0.1 until interrupted, and prints
// the shop URL, key and secret to type into the desktop program, then one line per request.
//
//   fake_shop [--port N] [--https] [--key K] [--secret S] [--latency MS] [--no-legacy]
#include "support/FakeShop.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::FakeShop::Options options;
    int latency = 0;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = args.value(i + 1);
        if (a == "--port") {
            options.port = quint16(next.toUInt());
            ++i;
        } else if (a == "--https") {
            options.https = true;
        } else if (a == "--key") {
            options.key = next;
            ++i;
        } else if (a == "--secret") {
            options.secret = next;
            ++i;
        } else if (a == "--latency") {
            latency = next.toInt();
            ++i;
        } else if (a == "--no-legacy") {
            options.legacyApi = false;
        } else {
            std::fprintf(stderr,
                         "usage: fake_shop [--port N] [--https] [--key K] [--secret S] [--latency MS] [--no-legacy]\n");
            return 2;
        }
    }

    // Wait for Ctrl-C or a termination request on this thread; the shop serves on its own threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testsupport::FakeShop shop(options);
    shop.seedDemo();
    shop.setLatency(latency);
    shop.setRequestObserver([](const testsupport::RecordedRequest& r) {
        std::printf("%s %s (%lld bytes)\n", r.method.constData(), r.target.constData(),
                    static_cast<long long>(r.body.size()));
        std::fflush(stdout);
    });
    if (!shop.start()) {
        std::fprintf(stderr, "fake_shop: cannot listen on port %u\n", unsigned(options.port));
        return 1;
    }
    std::printf("Shop URL:        %s\n", qPrintable(shop.baseUrl()));
    std::printf("Consumer key:    %s\n", qPrintable(shop.key()));
    std::printf("Consumer secret: %s\n", qPrintable(shop.secret()));
    if (options.https)
        std::printf("CA certificate:  %s\n", qPrintable(testsupport::FakeShop::caFile()));
    std::printf("Press Ctrl-C to stop.\n");
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    shop.stop();
    return 0;
}
