// The fake WooCommerce shop as a program: serves a small demo catalogue on 127.0.0.1 until interrupted, and prints
// the shop URL, key and secret to type into the desktop program, then one line per request. It can be told to fail
// in the ways the desktop program must survive, to try them by hand.
//
//   fake_shop [--port N] [--https] [--key K] [--secret S] [--latency MS] [--no-legacy]
//             [--fault KIND[:PATH-PREFIX][:COUNT]]...
#include "support/FakeShop.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

using testsupport::ShopFault;

// Goes to standard output for --help and to standard error for arguments that do not read. The
// KIND words listed here are matched one by one in parseFault, so a new kind needs both places.
const char* const Usage
    = "usage: fake_shop [--port N] [--https] [--key K] [--secret S] [--latency MS] [--no-legacy]\n"
      "                 [--fault KIND[:PATH-PREFIX][:COUNT]]...\n"
      "\n"
      "  --port N        listen on port N (default: a free port)\n"
      "  --https         serve HTTPS with a throwaway certificate\n"
      "  --key K, --secret S\n"
      "                  the consumer key and secret the shop accepts\n"
      "  --latency MS    wait MS milliseconds before every answer\n"
      "  --no-legacy     no legacy API: /wc-api/ answers 404, as WooCommerce 9 does\n"
      "  --fault KIND[:PATH-PREFIX][:COUNT]\n"
      "                  fail the requests whose path starts with PATH-PREFIX (default: every request), the\n"
      "                  next COUNT of them (default: all); the first matching --fault applies. KIND is\n"
      "                    NNN        answer that HTTP status (500, 401, 503 ...) with a JSON error\n"
      "                    html       answer 200 with an HTML page\n"
      "                    empty      answer 200 with an empty body\n"
      "                    truncated  carry out the request, send half its answer, close\n"
      "                    truncated-json\n"
      "                               carry out the request, answer half its JSON as the whole body\n"
      "                    drop       close the connection without an answer\n"
      "                    hang       never answer (the client must time out)\n"
      "                    delay=MS   carry out the request and answer after MS milliseconds\n"
      "                  e.g. --fault 500:/wp-json/wc/v3/products:2 --fault hang:/wp-json/wc/v3/orders\n";

// One --fault value; nothing when it does not read.
std::optional<ShopFault> parseFault(const QString& text)
{
    // Fields are read by position: "500:/wp-json:2" gives the kind, the path prefix and the count.
    // A count therefore needs the prefix field before it, even an empty one as in "500::2", and a
    // prefix cannot hold a colon itself.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    // Only the kind is lower-cased; the path prefix keeps its case. An empty text still splits
    // into one empty part, which falls through to the status branch and is refused there.
    const QString kind = parts[0].toLower();
    ShopFault fault;
    bool ok = true;
    if (kind == QLatin1String("html")) {
        fault = ShopFault::of(ShopFault::Kind::Html);
    } else if (kind == QLatin1String("empty")) {
        fault = ShopFault::of(ShopFault::Kind::EmptyBody);
    } else if (kind == QLatin1String("truncated")) {
        fault = ShopFault::of(ShopFault::Kind::Truncated);
    } else if (kind == QLatin1String("truncated-json")) {
        fault = ShopFault::of(ShopFault::Kind::CutJson);
    } else if (kind == QLatin1String("drop")) {
        fault = ShopFault::of(ShopFault::Kind::Close);
    } else if (kind == QLatin1String("hang")) {
        fault = ShopFault::of(ShopFault::Kind::NoAnswer);
    } else if (kind.startsWith(QLatin1String("delay="))) {
        // Skips the six characters of "delay=", so "delay=250" gives 250. A missing number is
        // refused, a delay of 0 is accepted.
        const int ms = kind.mid(6).toInt(&ok);
        if (!ok || ms < 0)
            return std::nullopt;
        fault = ShopFault::of(ShopFault::Kind::Delay).withDelay(ms);
    } else {
        // Whatever matched no word must be a three-character status of at least 100: "503" passes,
        // while "99", "099" and "5000" do not.
        const int status = kind.toInt(&ok);
        if (!ok || kind.size() != 3 || status < 100)
            return std::nullopt;
        fault = ShopFault::of(ShopFault::Kind::Status).withStatus(status);
    }
    if (parts.size() > 1)
        fault = fault.forPath(parts[1].toUtf8());
    if (parts.size() > 2) {
        // A count of 0 is refused, and so is an empty one after a trailing colon; for a fault
        // without a limit the field is left out.
        const int count = parts[2].toInt(&ok);
        if (!ok || count < 1)
            return std::nullopt;
        fault = fault.times(count);
    }
    return fault;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::FakeShop::Options options;
    // Latency and faults are not part of the options, so they are collected here and handed over
    // once the shop exists.
    int latency = 0;
    QList<ShopFault> faults;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Past the last argument this is an empty string, not an error: --port, --latency or
        // --fault without a value then fail to read and end in the usage text.
        const QString next = args.value(i + 1);
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::printf("%s", Usage);
            return 0;
        } else if (a == "--port") {
            options.port = quint16(next.toUInt(&ok));
            // Steps over the value just used, or the next round would take it for an option.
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
            latency = next.toInt(&ok);
            ok = ok && latency >= 0;
            ++i;
        } else if (a == "--no-legacy") {
            options.legacyApi = false;
        } else if (a == "--fault") {
            const std::optional<ShopFault> fault = parseFault(next);
            if (!fault) {
                // Names the value that failed, as several --fault options may be given; the usage
                // text follows below.
                std::fprintf(stderr, "fake_shop: cannot read the fault \"%s\"\n", qPrintable(next));
                ok = false;
            } else {
                faults.append(*fault);
            }
            ++i;
        } else {
            ok = false;
        }
        // Unknown options and unreadable values both end here with exit code 2; a shop that cannot
        // listen ends with 1.
        if (!ok) {
            std::fprintf(stderr, "%s", Usage);
            return 2;
        }
    }

    // Wait for Ctrl-C or a termination request on this thread; the shop serves on its own threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask of the thread that creates them, so this must come before
    // the shop starts its own. Otherwise a signal could reach one of those threads and end the
    // process before stop() runs. A signal that arrives before sigwait stays pending until then.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testsupport::FakeShop shop(options);
    shop.seedDemo();
    shop.setLatency(latency);
    // Added in command-line order, since the usage text promises that the first matching --fault
    // applies.
    for (const ShopFault& fault : faults)
        shop.addFault(fault);
    // Set before start() so that the first request is printed too. The body is given by its size
    // only.
    shop.setRequestObserver([](const testsupport::RecordedRequest& r) {
        std::printf("%s %s (%lld bytes)\n", r.method.constData(), r.target.constData(),
                    static_cast<long long>(r.body.size()));
        // Output to a pipe or a file is buffered in blocks; without the flush the request lines
        // would show up late.
        std::fflush(stdout);
    });
    if (!shop.start()) {
        std::fprintf(stderr, "fake_shop: cannot listen on port %u\n", unsigned(options.port));
        return 1;
    }
    // Printed after start(), because a port the system picks is known only once the shop listens.
    std::printf("Shop URL:        %s\n", qPrintable(shop.baseUrl()));
    std::printf("Consumer key:    %s\n", qPrintable(shop.key()));
    std::printf("Consumer secret: %s\n", qPrintable(shop.secret()));
    if (options.https)
        std::printf("CA certificate:  %s\n", qPrintable(testsupport::FakeShop::caFile()));
    if (!faults.isEmpty())
        std::printf("Faults:          %lld, as given with --fault\n", static_cast<long long>(faults.size()));
    std::printf("Press Ctrl-C to stop.\n");
    // The wait below can last indefinitely, so a script reading this output needs the URL and key
    // now.
    std::fflush(stdout);

    int received = 0;
    // Either signal ends the wait in the same way, so which one came is not looked at.
    sigwait(&stopSignals, &received);
    shop.stop();
    return 0;
}
