// Saves the product table, a revision copy of it and the two log files over and over until it is killed,
// for the test that kills it at random moments (CrashKillTest).
//   crash_save <program folder> [rounds]   (without rounds: until killed)
// Round g (one more than the stock in the table) writes g into the stock of every product, then saves the table with a
// revision copy, adds the entry g to the product log and the line g to the order log, and saves each. "ready" on
// standard output once the files are loaded, then "saved <g>" after each round.
#include "orders/OrderLog.h"
#include "platform/ProgramFolder.h"
#include "shop/ProductLog.h"
#include "table/ProductColumn.h"
#include "table/ProductFile.h"
#include "table/ProductTable.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

int fail(const char* step, const platform::Result<void>& result)
{
    std::fprintf(stderr, "%s: %s\n", step, qPrintable(result.message()));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: crash_save <program folder> [rounds]\n");
        return 2;
    }
    const int rounds = argc == 3 ? std::atoi(argv[2]) : -1;
    platform::ProgramFolder::set(QString::fromLocal8Bit(argv[1]));

    table::ProductTable products(nullptr);
    if (const auto loaded = products.load(); !loaded)
        return fail("product table", loaded);
    table::ProductFile file(products);
    shop::ProductLog productLog;
    if (const auto loaded = productLog.load(); !loaded)
        return fail("product log", loaded);
    orders::OrderLog orderLog;
    if (const auto loaded = orderLog.load(); !loaded)
        return fail("order log", loaded);
    std::printf("ready\n");
    std::fflush(stdout);

    platform::StringGrid& grid = products.grid();
    // Rounds go on from the table's own, so the stock only ever grows from one run to the next.
    const int first = grid.cell(table::ProductColumn::Stock, 1).toInt() + 1;
    for (int round = first; rounds < 0 || round < first + rounds; ++round) {
        const QString g = QString::number(round);
        for (int row = 1; row < grid.rowCount(); ++row)
            grid.setCell(table::ProductColumn::Stock, row, g);
        // Every save is due a copy (the copies of one second share a name and replace each other).
        file.setLastRevisionText(QString::fromLatin1(table::ProductFile::InitialRevisionText));
        if (const auto saved = file.save(true); !saved)
            return fail("save", saved);
        productLog.add(g, QStringLiteral("https://shop.test/p/") + g);
        if (const auto saved = productLog.save(shop::LocalLogTable::Save::ByUser); !saved)
            return fail("product log save", saved);
        orderLog.append(g);
        if (const auto saved = orderLog.save(); !saved)
            return fail("order log save", saved);
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
    return 0;
}
