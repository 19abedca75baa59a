// Benchmark of the product import on the running program: a product table of 100,000 rows, an import
// file of 100,000 rows of which half the SKUs are in the table and half are new; the file is dropped on
// the import window, every row ticked and inserted, with the save and the reload of the product table.
// Compared with one load plus one save of the resulting table, and the peak resident memory of the
// importing process with the two files together.
//
//   import_bench [--rows N]
//   import_bench --child PROGRAM_FOLDER IMPORT_FILE   (the importing process; prints its figures)
//
// The product table is written by table_bench (--write), which must lie next to this program.
#include "BenchSupport.h"
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/Dialogs.h"
#include "platform/StringGrid.h"
#include "platform/TableFile.h"
#include "shop/ui/TForm9.h"
#include "table/ProductColumn.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Messages are counted, not shown; the insert's closing message is printed.
class QuietDialogs : public platform::Dialogs {
public:
    void error(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
        ++errors;
    }
    void information(QWidget*, const QString& message) override { last = message; }
    Answer question(QWidget*, const QString&) override { return Answer::No; }
    int errors = 0;
    QString last;
};

int child(const QString& folder, const QString& importFile)
{
    QuietDialogs dialogs;
    platform::Dialogs::setCurrent(&dialogs);
    app::Program program(folder);
    const int startErrors = dialogs.errors;
    shop::TForm9* form = program.windows().form9;
    const platform::StringGrid& products = program.windows().form2->productTable().grid();
    const int before = products.rowCount();

    const auto start = Clock::now();
    form->AdvStringGrid1OleDropFile(importFile);
    const double drop = since(start);
    form->Button8Click();
    const auto insertStart = Clock::now();
    form->Button1Click();
    const double insert = since(insertStart);
    const double total = since(start);

    std::printf("%d %d %.3f %.3f %.3f %ld %d\n", before, products.rowCount(), drop, insert, total,
                bench::statusKb("VmHWM:"), dialogs.errors - startErrors);
    std::fprintf(stderr, "%s\n", qPrintable(dialogs.last));
    platform::Dialogs::setCurrent(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child") {
        qputenv("CORVALENT_NO_STYLE", "1");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication application(argc, argv);
    int rows = 100000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rows")
            rows = std::stoi(argv[++i]);

    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const char* sub : {"settings/db", "settings/revisions", "settings/templates", "settings/textfiles"})
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
    // The files the program reads at start, empty, so that it starts without messages.
    for (const char* file :
         {"settings/settings.qzr", "settings/db/images_id.csv", "settings/db/product_log.csv", "order_log.txt",
          "settings/woo_contacts.csv", "settings/db/upsell_ids.csv", "settings/db/cross_sell_ids.csv"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(file));
        if (f.open(QIODevice::WriteOnly))
            f.write("\r\n");
    }
    // The order settings hold switches, which an empty line is not: the demo folder's file.
    QFile::copy(QStringLiteral(CORVALENT_SOURCE_DIR "/demo/settings/av_settings.txt"),
                folder + QStringLiteral("/settings/av_settings.txt"));
    const QString table = folder + QStringLiteral("/settings/wc_data.csv");
    const QString original = folder + QStringLiteral("/original.csv");
    const QString importFile = folder + QStringLiteral("/import.csv");

    // The product table, and the import: the same products with every second SKU new.
    const QString maker
        = QFileInfo(QCoreApplication::applicationFilePath()).dir().filePath(QStringLiteral("table_bench"));
    if (QProcess::execute(maker, {QStringLiteral("--write"), original, QStringLiteral("--rows"), QString::number(rows)})
        != 0) {
        std::fprintf(stderr, "table_bench --write failed\n");
        return 1;
    }
    QFile::copy(original, table);
    {
        auto load = platform::loadCsv(original);
        if (!load) {
            std::fprintf(stderr, "%s\n", qPrintable(load.message()));
            return 1;
        }
        for (std::size_t n = 1; n < load->rows.size(); n += 2)
            load->rows[n].setCell(table::ProductColumn::Sku,
                                  QStringLiteral("NEW-") + load->rows[n].cell(table::ProductColumn::Sku));
        if (auto saved = platform::saveCsv(importFile, load->rows, load->columns); !saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.message()));
            return 1;
        }
    }
    const double tableMb = QFileInfo(table).size() / 1e6;
    const double importMb = QFileInfo(importFile).size() / 1e6;
    std::printf("product table %d rows, %.1f MB; import file %d rows, %.1f MB\n", rows + 1, tableMb, rows + 1,
                importMb);

    // The import, in a process of its own so that its peak memory is its own.
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder, importFile});
    run.waitForFinished(-1);
    int before = 0, after = 0, errors = 0;
    double drop = 0, insert = 0, total = 0;
    long peakKb = 0;
    if (run.exitCode() != 0
        || std::sscanf(run.readAllStandardOutput().constData(), "%d %d %lf %lf %lf %ld %d", &before, &after, &drop,
                       &insert, &total, &peakKb, &errors)
            != 7) {
        std::fprintf(stderr, "the import run failed\n");
        return 1;
    }
    std::printf("import: drop %.0f ms, insert with save and reload %.0f ms, together %.0f ms; product table %d -> %d "
                "rows; %d error messages\n",
                drop * 1e3, insert * 1e3, total * 1e3, before, after, errors);

    // One load plus one save of the resulting table, best of three.
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        platform::StringGrid grid;
        const auto start = Clock::now();
        if (!grid.loadFromCSV(table) || !grid.saveToCSV(folder + QStringLiteral("/resaved.csv"))) {
            std::fprintf(stderr, "the load and save of the result failed\n");
            return 1;
        }
        best = std::min(best, since(start));
    }
    const double resultMb = QFileInfo(table).size() / 1e6;
    std::printf("load + save of the resulting %.1f MB table: %.0f ms\n", resultMb, best * 1e3);
    std::printf("import / (load + save) = %.2f (target <= 3)\n", total / best);
    const double peakMb = peakKb * 1024.0 / 1e6;
    std::printf("peak resident memory of the importing program %.1f MB = %.2f x the two files (%.1f MB; target <= 3)\n",
                peakMb, peakMb / (tableMb + importMb), tableMb + importMb);
    return after == before + (rows + 1) / 2 ? 0 : 1;
}
