// Benchmark of the table files on a product table of 100,000 rows by 48 columns (about 100 MB):
// load into a grid, save from it, and the floor, which is reading the same bytes and decoding them to
// a QString. Prints load/floor, save/floor and the peak resident memory of a process that loads the
// table (measured in a child process of its own, so the benchmark's other work does not count).
//
//   table_bench [--rows N] [google benchmark options]
//   table_bench --write FILE [--rows N]   (only writes the table to FILE, for csv_roundtrip and the like)
//   table_bench --peak FILE               (the child: load FILE, save it next to itself, print VmHWM)
#include "BenchSupport.h"
#include "platform/StringGrid.h"
#include "platform/TableFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Path of the table under test. The benchmark functions receive only a State, so main sets this
// before running them.
QString g_file;
// Shortest time seen per measurement, indexed by the enum below. 1e30 means the measurement has
// not run, which main tests before it prints ratios.
double g_best[3] = {1e30, 1e30, 1e30}; // floor, load, save (seconds)
enum { Floor, Load, Save };

// --- the table ---------------------------------------------------------------------------------

const char* const Words[]
    = {"de",       "het",     "een",    "shirt",  "katoen", "comfortabel", "zacht",    "duurzaam", "kwaliteit",
       "maat",     "kleur",   "blauw",  "rood",   "zwart",  "wit",         "geschikt", "voor",     "dagelijks",
       "gebruik",  "wasbaar", "op",     "graden", "design", "modern",      "klassiek", "élégant",  "qualité",
       "über",     "größe",   "Straße", "façon",  "naïef",  "crème",       "señor",    "ação",     "Ørsted",
       "Ελληνικά", "Русский", "текст",  "中文",   "商品",   "日本語",      "한국어",   "العربية",  "עברית",
       "premium",  "set",     "pack",   "extra",  "large",  "small",       "medium",   "it's",     "men's",
       "T-Shirt",  "100%",    "A+",     "R&D",    "#1",     "e-mail",      "@home",    "5*"};

// Makes the random cell contents. Every draw comes from one generator with a fixed seed, so
// repeated runs of one build give the same table; adding or removing a draw changes all the cells
// after it.
class TableMaker {
public:
    explicit TableMaker(unsigned seed)
        : m_random(seed)
    {
    }

    // Adds words until the text holds at least minChars bytes, so it can overshoot by the last
    // word and its ending. The count is in UTF-8 bytes: a Cyrillic letter counts as two.
    std::string sentence(int minChars)
    {
        std::string s;
        while (int(s.size()) < minChars) {
            if (!s.empty())
                s += pick(12) == 0 ? ", " : " ";
            s += Words[pick(sizeof(Words) / sizeof(Words[0]))];
            // One word in 40 on average gets each of these endings. The quotes, line breaks and
            // semicolons inside cells make the reader handle quoting, multi-line cells and a
            // second possible delimiter.
            switch (pick(40)) {
            case 0:
                s += " \"quoted\"";
                break;
            case 1:
                s += ".\r\n";
                break;
            case 2:
                s += "; ";
                break;
            default:
                break;
            }
        }
        return s;
    }

    // 300 to 3,000 characters, most of them short as in a real shop.
    std::string description()
    {
        // The eighth power pushes most lengths to the low end: u = 0.5 asks for 310 characters, u
        // = 0.9 for 1462, and only values near 1 approach 3,000.
        const double u = std::uniform_real_distribution<double>(0, 1)(m_random);
        return "<p>" + sentence(300 + int(2700 * std::pow(u, 8))) + "</p>";
    }

    // Builds the 48 cells in the column order of makeTable's header; a cell added or dropped here
    // shifts everything after it.
    platform::CellRow product(int n)
    {
        platform::CellRow row;
        auto add = [&](const std::string& s) { row.append(QByteArrayView(s.data(), qsizetype(s.size()))); };
        // Minutes run from 10 to 59 and the seconds digit follows a fixed 0, so no padding is
        // needed: n = 57 gives 18:17:07.
        add("21-12-2026 18:" + std::to_string(10 + n % 50) + ":0" + std::to_string(n % 10));
        // About one row in four has no id.
        add(pick(4) ? std::to_string(1000 + n) : std::string());
        add("SKU-" + std::to_string(100000 + n));
        add("");
        // From 0,10 to 199,99. The decimal comma is also the file's delimiter, so these cells only
        // survive if they are quoted on saving.
        add(std::to_string(pick(200)) + "," + std::to_string(10 + pick(90)));
        add(std::to_string(pick(60)));
        add(pick(2) ? "Kleding > T-Shirts" : "Wonen & Keuken");
        add(sentence(20 + pick(40)));
        add(sentence(20 + pick(80)));
        add(description());
        for (int i = 0; i < 3; ++i)
            add(pick(3) ? "https://shop.example/wp-content/uploads/2026/12/p" + std::to_string(n) + "-"
                        + std::to_string(i) + ".jpg"
                        : std::string());
        for (int i = 13; i < 48; ++i)
            add(pick(3) ? std::string() : Words[pick(sizeof(Words) / sizeof(Words[0]))]);
        return row;
    }

private:
    // n must not be 0. The modulo favours low results very slightly, which does not matter for
    // ranges this small.
    unsigned pick(unsigned n) { return m_random() % n; }
    std::mt19937 m_random;
};

// Returns the header plus one row per product, so products + 1 rows in all; main checks the loaded
// file against that count.
platform::CsvRows makeTable(int products)
{
    platform::CsvRows rows;
    rows.reserve(products + 1);
    QStringList header = {"ChangeStamp",       "id",          "sku",    "x",      "price", "stock", "category", "title",
                          "short_description", "description", "image1", "image2", "image3"};
    // Columns 13 to 47 become Attribute 1 to Attribute 35.
    for (int i = 13; i < 48; ++i)
        header.append(QStringLiteral("Attribute %1").arg(i - 12));
    rows.emplace_back(header);
    TableMaker maker(2026);
    for (int n = 0; n < products; ++n)
        rows.push_back(maker.product(n));
    return rows;
}

// --- measurements ------------------------------------------------------------------------------

void record(benchmark::State& state, int which, Clock::time_point start)
{
    // The benchmarks are registered with manual time, so each iteration has to report its own
    // through here. The caller takes the start, which keeps its setup out of the figure.
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    g_best[which] = std::min(g_best[which], s);
}

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        QFile f(g_file);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read the table");
        const QByteArray bytes = f.readAll();
        QString text = QString::fromUtf8(bytes);
        // Keeps the compiler from dropping the decoding, whose result is not used otherwise.
        benchmark::DoNotOptimize(text.data());
        record(state, Floor, start);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(g_file).size());
}

void BM_LoadIntoGrid(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh grid per iteration, so no load profits from memory or rows left by the one
        // before. It sits on the heap so that the moment it is freed can be chosen.
        auto grid = std::make_unique<platform::StringGrid>();
        const auto start = Clock::now();
        auto loaded = grid->loadFromCSV(g_file);
        record(state, Load, start);
        if (!loaded)
            state.SkipWithError(qPrintable(loaded.message()));
        // The time was already recorded, so freeing the grid is not part of the load figure; the
        // pause keeps it out of the library's own clock too.
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(g_file).size());
}

void BM_SaveFromGrid(benchmark::State& state)
{
    // Loaded once, outside the loop, so only saving is timed.
    platform::StringGrid grid;
    if (!grid.loadFromCSV(g_file)) {
        state.SkipWithError("cannot load the table");
        return;
    }
    // A separate output file leaves g_file unchanged for the other benchmarks and for the child
    // process.
    const QString out = g_file + ".saved.csv";
    for (auto _ : state) {
        const auto start = Clock::now();
        auto saved = grid.saveToCSV(out);
        record(state, Save, start);
        if (!saved)
            state.SkipWithError(qPrintable(saved.message()));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(g_file).size());
    QFile::remove(out);
}

// MinTime repeats a benchmark until about two seconds of reported time have built up; g_best then
// keeps the quickest iteration.
BENCHMARK(BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadIntoGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveFromGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The child: peak resident memory of loading a table into a grid, then of saving it.
int peakChild(const QString& file)
{
    // VmHWM is a high-water mark that does not drop when memory is freed, so the order of these
    // readings matters: this one is the process's cost before the table.
    const long before = bench::statusKb("VmHWM:");
    platform::StringGrid grid;
    if (auto loaded = grid.loadFromCSV(file); !loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.message()));
        return 1;
    }
    const long afterLoad = bench::statusKb("VmHWM:");
    // VmRSS is what is resident now. The gap to the peak shows memory the load needed only for a
    // while.
    const long heldAfterLoad = bench::statusKb("VmRSS:");
    if (auto saved = grid.saveToCSV(file + ".peak.csv"); !saved) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.message()));
        return 1;
    }
    QFile::remove(file + ".peak.csv");
    // main reads these four numbers back in this order. Errors go to stderr, so stdout carries
    // nothing else.
    std::printf("%ld %ld %ld %ld\n", before, afterLoad, heldAfterLoad, bench::statusKb("VmHWM:"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Handled before a table is made or the benchmark library starts, as either would raise the
    // peak being measured.
    if (argc == 3 && std::string(argv[1]) == "--peak")
        return peakChild(QString::fromLocal8Bit(argv[2]));

    int products = 100000;
    QString writeOnly;
    // Arguments not recognised here are passed on to the benchmark library, which expects the
    // program name first. With --rows 500 --benchmark_filter=Load, products becomes 500 and rest
    // holds the name and the filter.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rows" && i + 1 < argc)
            products = std::stoi(argv[++i]);
        else if (std::string(argv[i]) == "--write" && i + 1 < argc)
            writeOnly = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }

    // Lives until main returns, since the child process still reads the table from it at the end.
    QTemporaryDir dir;
    g_file = writeOnly.isEmpty() ? dir.filePath("wc_data.csv") : writeOnly;
    {
        // The block frees the generated rows before the benchmarks run. The printed time covers
        // both making and saving them.
        const auto start = Clock::now();
        const platform::CsvRows rows = makeTable(products);
        if (auto saved = platform::saveCsv(g_file, rows, 48); !saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.message()));
            return 1;
        }
        std::printf("table: %d rows x 48 columns, %.1f MB, made in %.1f s\n", products + 1,
                    QFileInfo(g_file).size() / 1e6, std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!writeOnly.isEmpty())
        return 0;
    // The table must load back as it was written, with ',' detected.
    {
        // Stops here if quoting, line breaks or the delimiter were misread, because the timings
        // would then describe a different table.
        auto load = platform::loadCsv(g_file);
        if (!load || load->delimiter != ',' || int(load->rows.size()) != products + 1 || load->columns != 48) {
            std::fprintf(stderr, "the table does not load back as written\n");
            return 1;
        }
    }

    // Initialize removes the options it recognises and lowers the count to match, so it needs a
    // variable it can change.
    int benchArgc = int(rest.size());
    benchmark::Initialize(&benchArgc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double fileMb = QFileInfo(g_file).size() / 1e6;
    // A benchmark filter can leave some entries at 1e30; ratios are printed only when all three
    // ran.
    if (g_best[Floor] < 1e30 && g_best[Load] < 1e30 && g_best[Save] < 1e30) {
        std::printf("\nbest of runs: floor %.0f ms, load %.0f ms, save %.0f ms\n", g_best[Floor] * 1e3,
                    g_best[Load] * 1e3, g_best[Save] * 1e3);
        std::printf("load/floor %.2f (target <= 1.2), save/floor %.2f (target <= 3)\n", g_best[Load] / g_best[Floor],
                    g_best[Save] / g_best[Floor]);
    }

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--peak", g_file});
    // -1 waits without a time limit, as a large table can take longer than the default 30 seconds.
    child.waitForFinished(-1);
    long before = 0, afterLoad = 0, held = 0, afterSave = 0;
    // A child that did not start leaves empty output, so fewer than four numbers are read and it
    // is reported as a failure too.
    if (child.exitCode() != 0
        || std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %ld %ld", &before, &afterLoad, &held,
                       &afterSave)
            != 4) {
        std::fprintf(stderr, "peak measurement failed: %s\n", child.readAllStandardError().constData());
        return 1;
    }
    // The kernel's kB are 1024 bytes while the file size is in millions of bytes. Converting makes
    // the ratio fair: 146484 kB is 150.0 MB, or 1.50 x a 100 MB file.
    const auto mb = [](long kb) { return kb * 1024.0 / 1e6; };
    std::printf("peak resident memory (VmHWM) of a process loading the %.1f MB table: %.1f MB = %.2f x the file "
                "(target <= 1.5); before the load %.1f MB, held after the load %.1f MB, peak after the save %.1f MB\n",
                fileMb, mb(afterLoad), mb(afterLoad) / fileMb, mb(before), mb(held), mb(afterSave));
    return 0;
}
