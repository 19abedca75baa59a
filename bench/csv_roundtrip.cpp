// Developer tool: csv_roundtrip IN OUT
// Loads IN into a grid with the table-file reader and saves it to OUT with the writer. Prints
// "<rows> rows, <columns> columns", or the reader's or writer's message with exit status 1. Serves
// the benchmark, reproductions of bad files and fuzzing: a file that went through once comes out of a
// second pass byte for byte the same.
#include "platform/StringGrid.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: csv_roundtrip IN OUT\n");
        return 2;
    }
    platform::StringGrid grid;
    if (auto loaded = grid.loadFromCSV(args[1]); !loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.message()));
        return 1;
    }
    if (auto saved = grid.saveToCSV(args[2]); !saved) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.message()));
        return 1;
    }
    std::printf("%d rows, %d columns\n", grid.rowCount(), grid.colCount());
    return 0;
}
