// Benchmark of the stock and price feeds on a product table of 100,000 rows: one load of a 100,000-line
// stock feed by the table-file reader (the floor), applying that feed to the product table with 10 % of its
// lines changing a value, the whole "Update manually to Maingrid" (load and apply), and the price table's
// rebuild from the product table, "Match Best Pricing" against 100,000 best-price lines and "Color Rows".
// Prints apply/load and import/load (target: apply at most 2 x load) and the price table total (target:
// under 1 s).
//
//   feeds_bench [--rows N] [google benchmark options]
#include "feeds/PriceTable.h"
#include "feeds/StockImport.h"
#include "platform/StringGrid.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace ProductColumn = table::ProductColumn;

namespace {

using Clock = std::chrono::steady_clock;

int g_rows = 100000;
QString g_feedA; // 10 % of the lines differ from the table as made
QString g_feedB; // the table as made: applied after A, it changes the same 10 % back
table::ProductTable* g_products = nullptr;
platform::StringGrid* g_bestPrices = nullptr;

enum { Load, Apply, Import, PriceTotal, Count };
double g_best[Count] = {1e30, 1e30, 1e30, 1e30};

void keepBest(int which, Clock::time_point start)
{
    g_best[which] = std::min(g_best[which], std::chrono::duration<double>(Clock::now() - start).count());
}

QString sku(int n)
{
    return QStringLiteral("SKU-%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString price(int n)
{
    return QStringLiteral("%1,%2").arg(5 + n % 190).arg(n % 100, 2, 10, QLatin1Char('0'));
}

QString stock(int n)
{
    return QString::number(n % 37);
}

// A product table as a shop's: 48 columns, a title, a short and a long description; every 1,000th row
// repeats the SKU of the row before it.
void makeProducts(table::ProductTable& products)
{
    platform::StringGrid& grid = products.grid();
    grid.clear();
    grid.setColCount(48);
    QStringList header(48);
    header[ProductColumn::Sku] = QStringLiteral("SKU");
    header[ProductColumn::Price] = QStringLiteral("Price");
    header[ProductColumn::Stock] = QStringLiteral("Stock");
    header[47] = QStringLiteral("EAN");
    grid.appendRow(header);
    grid.setFixedRows(1);
    const QString longText
        = QStringLiteral("Zacht katoenen shirt, comfortabel en duurzaam; wasbaar op 40 graden. ").repeated(12);
    for (int n = 1; n <= g_rows; ++n) {
        const int number = n % 1000 == 0 ? n - 1 : n;
        QStringList cells(48);
        cells[ProductColumn::Stamp] = QStringLiteral("3-3-2024 14:05:09");
        cells[ProductColumn::Id] = QString::number(1000 + n);
        cells[ProductColumn::Sku] = sku(number);
        cells[ProductColumn::Price] = price(number);
        cells[ProductColumn::Stock] = stock(number);
        cells[ProductColumn::Category] = QStringLiteral("Kleding > Shirts");
        cells[ProductColumn::Title] = QStringLiteral("Shirt model %1").arg(n);
        cells[ProductColumn::ShortDescription] = QStringLiteral("Shirt van katoen, maat M");
        cells[ProductColumn::Description] = longText;
        cells[47] = QString::number(8710000000000LL + n);
        grid.appendRow(cells);
    }
    grid.addCheckBoxes(1);
}

void writeFeed(const QString& path, bool changed)
{
    QByteArray bytes = "SKU;PRICE;STOCK;MIN PRICE\r\n";
    for (int n = 1; n <= g_rows; ++n) {
        const bool differs = changed && n % 10 == 0;
        const QString line = sku(n) + QLatin1Char(';') + price(n) + QLatin1Char(';')
            + (differs ? QString::number(n % 37 + 100) : stock(n)) + QLatin1Char(';') + QStringLiteral("4,50\r\n");
        bytes += line.toUtf8();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void BM_LoadFeed(benchmark::State& state)
{
    platform::StringGrid feed;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = feed.loadFromCSV(g_feedA).ok();
        keepBest(Load, start);
        benchmark::DoNotOptimize(ok);
    }
}

// Alternating the two feeds changes 10 % of the table each time, so no run finds the table unchanged.
void BM_ApplyFeed(benchmark::State& state)
{
    platform::StringGrid feedA;
    platform::StringGrid feedB;
    feedA.loadFromCSV(g_feedA);
    feedB.loadFromCSV(g_feedB);
    bool useA = true;
    int changed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const feeds::StockApply applied
            = feeds::applyStockFeed(useA ? feedA : feedB, *g_products, false, QStringLiteral("now"));
        keepBest(Apply, start);
        changed = applied.changedRows;
        useA = !useA;
    }
    state.counters["changed"] = changed;
}

void BM_ImportStockFile(benchmark::State& state)
{
    platform::StringGrid feed;
    bool useA = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        feed.loadFromCSV(useA ? g_feedA : g_feedB);
        const feeds::StockApply applied = feeds::applyStockFeed(feed, *g_products, false, QStringLiteral("now"));
        keepBest(Import, start);
        benchmark::DoNotOptimize(applied.changedRows);
        useA = !useA;
    }
}

void BM_PriceTable(benchmark::State& state)
{
    feeds::PriceTable prices;
    prices.setNumbers(platform::RegionalNumber(QLocale(QLocale::Dutch, QLocale::Netherlands)));
    int coloured = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        prices.rebuild(g_products->grid(), QStringLiteral("now"));
        const int matched = prices.matchBestPricing(*g_bestPrices, QStringLiteral("now"));
        const platform::Result<feeds::PriceCounters> counters = prices.colorRows();
        keepBest(PriceTotal, start);
        coloured = counters ? counters->rows : -1;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["rows"] = coloured;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rows") == 0)
            g_rows = std::atoi(argv[i + 1]);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            ++i;
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    QTemporaryDir dir;
    g_feedA = dir.filePath(QStringLiteral("update_wc_a.csv"));
    g_feedB = dir.filePath(QStringLiteral("update_wc_b.csv"));
    writeFeed(g_feedA, true);
    writeFeed(g_feedB, false);
    table::ProductTable products(nullptr);
    makeProducts(products);
    g_products = &products;
    platform::StringGrid best;
    best.setColCount(2);
    best.appendRow({QStringLiteral("SKU"), QStringLiteral("BEST")});
    best.setFixedRows(1);
    for (int n = 1; n <= g_rows; ++n)
        best.appendRow({sku(n), price(n + n % 3)});
    g_bestPrices = &best;

    benchmark::RegisterBenchmark("LoadFeed", BM_LoadFeed)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ApplyFeed", BM_ApplyFeed)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ImportStockFile", BM_ImportStockFile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PriceTableRebuildMatchColour", BM_PriceTable)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d rows, best of the runs:\n", g_rows);
    std::printf("  load of the feed     %8.1f ms\n", g_best[Load] * 1e3);
    std::printf("  apply                %8.1f ms  (%.2f x load; target at most 2)\n", g_best[Apply] * 1e3,
                g_best[Apply] / g_best[Load]);
    std::printf("  load and apply       %8.1f ms  (%.2f x load)\n", g_best[Import] * 1e3,
                g_best[Import] / g_best[Load]);
    std::printf("  price table total    %8.1f ms  (target under 1000)\n", g_best[PriceTotal] * 1e3);
    return 0;
}
