// The fake WooCommerce shop as a program: serves a small demo catalogue on 127.0.0.1 until interrupted, and prints
// the shop URL, key and secret to type into the desktop program, then one line per request.
//
//   fake_shop [--port N] [--https] [--key K] [--secret S] [--latency MS] [--no-legacy] [--fault F[@PATH]]...
//
// Each --fault makes the shop fail every request (or those whose path starts with PATH) in one way:
// status:NNN (an error status with a JSON error body), html (a web page), truncated-json (half the JSON as the
// whole body), cut-off (half the announced answer, then the connection closes), empty (an empty body), close
// (the connection closes without an answer), no-answer (never answers), delay:MS. The first that matches applies.
#include "support/FakeShop.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

std::optional<testsupport::ShopFault> faultOf(const QString& text)
{
    using testsupport::ShopFault;
    using Kind = ShopFault::Kind;
    const QString kind = text.section(QLatin1Char('@'), 0, 0);
    const QString path = text.section(QLatin1Char('@'), 1);
    const QString name = kind.section(QLatin1Char(':'), 0, 0);
    bool number = false;
    const int value = kind.section(QLatin1Char(':'), 1).toInt(&number);
    std::optional<ShopFault> fault;
    const struct {
        const char* name;
        Kind kind;
    } plain[] = {{"html", Kind::Html},         {"truncated-json", Kind::CutJson},
                 {"cut-off", Kind::Truncated}, {"empty", Kind::EmptyBody},
                 {"close", Kind::Close},       {"no-answer", Kind::NoAnswer}};
    if (name == "status" && number)
        fault = ShopFault::of(Kind::Status).withStatus(value);
    else if (name == "delay" && number)
        fault = ShopFault::of(Kind::Delay).withDelay(value);
    for (const auto& p : plain)
        if (kind == QLatin1String(p.name))
            fault = ShopFault::of(p.kind);
    if (fault && !path.isEmpty())
        fault = fault->forPath(path.toUtf8());
    return fault;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::FakeShop::Options options;
    int latency = 0;
    QList<testsupport::ShopFault> faults;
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
        } else if (const auto fault = a == "--fault" ? faultOf(next) : std::nullopt) {
            faults.append(*fault);
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: fake_shop [--port N] [--https] [--key K] [--secret S] [--latency MS] "
                         "[--no-legacy] [--fault F[@PATH]]...\n");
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
    for (const testsupport::ShopFault& fault : faults)
        shop.addFault(fault);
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
