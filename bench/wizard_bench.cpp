// The catalogue wizard's attribute job ("Create && insert Product Attributes") on the running program: one
// attribute with 1,000 terms against the fake shop, which adds 5 ms before every answer. Prints the job's
// total time against 1,000 x 5 ms, the requests and connections it used, the longest stall of the
// user-interface thread (a 5 ms timer on that thread records the largest gap between its ticks) and the
// time its hand-overs spent there. Targets: at most 1.2 x, one connection, no stall over 50 ms. The job runs
// once as a Google Benchmark with its own clock (a second run would find every term there already); its
// figures are the benchmark's counters and the summary printed after it.
#include "BenchSupport.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/UiBridge.h"
#include "shop/CatalogueWizard.h"
#include "shop/ShopListRequests.h"
#include "shop/ui/TForm3.h"
#include "support/FakeShop.h"
#include "support/ProgramFolderFixture.h"
#include "support/StallWatch.h"
#include "table/ProductTable.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVALENT_NO_STYLE", "1");
    QApplication application(argc, argv);
    constexpr int terms = 1000;
    const int latencyMs = bench::shopLatencyMs();

    testsupport::FakeShop fake;
    if (!fake.start())
        return 1;
    fixture::ProgramFolderFixture folder;
    folder.writeStandardFiles(0);
    // One product per value, the values in the first attribute column.
    QList<QStringList> table{fixture::ProgramFolderFixture::header()};
    const int column = 13;
    table.first()[column] = QStringLiteral("Kleur");
    for (int n = 1; n <= terms; ++n) {
        QStringList row(table.first().size());
        row[2] = QStringLiteral("SKU-%1").arg(n);
        row[7] = QStringLiteral("Product %1").arg(n);
        row[column] = QStringLiteral("Colour %1").arg(n, 4, 10, QLatin1Char('0'));
        table.append(row);
    }
    folder.writeTable(QStringLiteral("settings/wc_data.csv"), table);

    app::Program program(folder.path());
    app::TForm2* main = program.windows().form2;
    shop::TForm3* form3 = program.windows().form3;
    main->setShopSettings({fake.baseUrl(), fake.key(), fake.secret()});
    form3->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("Kleur"));
    QPushButton* start = form3->findChild<QPushButton*>(QStringLiteral("Button5"));
    start->setEnabled(true);
    fake.setLatency(latencyMs);
    fake.clearRequests();

    testsupport::StallWatch stalls;

    double totalMs = 0;
    platform::UiBridge::Totals steps{};
    auto attributeJob = [&](benchmark::State& state) {
        for (auto _ : state) {
            QEventLoop loop;
            QObject::connect(&form3->wizard(), &shop::CatalogueWizard::jobEnded, &loop, &QEventLoop::quit);
            platform::UiBridge::resetTotals();
            stalls.start();
            QElapsedTimer total;
            total.start();
            QTimer::singleShot(0, start, &QPushButton::click); // from the event loop, as a click comes
            loop.exec();
            totalMs = total.nsecsElapsed() / 1e6;
            stalls.stop();
            steps = platform::UiBridge::totals();
            state.SetIterationTime(totalMs / 1e3);
        }
        const double floorMs = terms * double(latencyMs);
        state.counters["x_floor"] = totalMs / floorMs;
        state.counters["requests"] = fake.requestCount();
        state.counters["connections"] = fake.connectionCount();
        state.counters["ui_stall_ms"] = stalls.longestStallMs();
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("WizardAttributeJob/1000_terms", attributeJob)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const int created = fake.attributes().isEmpty() ? 0 : int(fake.terms(fake.attributes().first().id).size());
    const int jobRequests = fake.requestCount();
    const int jobConnections = fake.connectionCount();

    // For comparison, the same number of bare term creations over one kept-alive connection of the same shop:
    // what the transport and the shop cost without the job around them.
    const int bareAttribute = fake.addAttribute(QStringLiteral("Bare"));
    const shop::ShopSettings settings{fake.baseUrl(), fake.key(), fake.secret()};
    shop::ShopListRequests bare([&] { return settings; });
    QElapsedTimer bareTimer;
    bareTimer.start();
    for (int n = 1; n <= jobRequests; ++n) {
        if (!bare.createAttributeTerm(QStringLiteral("Bare %1").arg(n), QString::number(bareAttribute)).done())
            return 1;
    }
    const double bareMs = bareTimer.nsecsElapsed() / 1e6;
    const double floorMs = terms * double(latencyMs);
    const double ratio = totalMs / floorMs;
    const double stallMs = stalls.longestStallMs();
    const QString status = form3->findChild<QLabel*>(QStringLiteral("Label3"))->text();
    std::printf("%d values: %d terms created, %d requests (attribute, terms, term pages, attribute list), "
                "%d connection(s)\n",
                terms, created, jobRequests, jobConnections);
    std::printf("job total: %.0f ms = %.3f x %d x %d ms (%.3f x the %d requests' own latency)\n", totalMs, ratio, terms,
                latencyMs, totalMs / (jobRequests * double(latencyMs)), jobRequests);
    std::printf("%d bare term creations without the job: %.0f ms (the job adds %.2f ms per request)\n", jobRequests,
                bareMs, (totalMs - bareMs) / jobRequests);
    std::printf("user-interface thread: longest stall %.1f ms; hand-overs %lld steps, %.1f ms in all, longest step "
                "%.2f ms\n",
                stallMs, static_cast<long long>(steps.steps), steps.nanoseconds / 1e6, steps.longestNanoseconds / 1e6);
    std::printf("status: \"%s\"\n", qPrintable(status));
    const bool met = created == terms && ratio <= 1.2 && stallMs <= 50.0 && jobConnections == 1;
    std::printf("targets (<= 1.2 x, one connection, no stall over 50 ms): %s\n", met ? "met" : "missed");
    return created == terms ? 0 : 1;
}
