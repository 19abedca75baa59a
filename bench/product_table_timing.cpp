// Times the product table at 100,000 rows through the model the main window's view shows: load,
// sort, filter, the list editor's values, saving, and painting the view scrolled to the end.
// Usage: product_table_timing [ROWS]
#include "platform/ui/GridView.h"
#include "platform/ProgramFolder.h"
#include "table/ProductFile.h"
#include "table/ProductTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Doubles the quotes inside the text, then wraps it in a pair of its own, so 5" wide becomes "5""
// wide" and an empty text becomes "". Since the cells built with it are quoted, a comma in a price
// or description does not split the cell.
QByteArray field(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return '"' + t.toUtf8() + '"';
}

void writeTable(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The file opens with a UTF-8 byte order mark, and the first column has an empty name. These
    // 13 names take columns 0 to 12.
    QByteArray header("\xEF\xBB\xBF\"\",id,sku,info,price,stock,category,title,short_description,long_description,"
                      "image1,image2,image3");
    // The number in the name is the column index: attr13 to attr47 bring the header to 48 columns.
    // The loop that fills these columns below must keep the same bounds.
    for (int c = 13; c < 48; ++c)
        header += ",attr" + QByteArray::number(c);
    file.write(header + "\r\n");
    const QStringList categories{"Verlichting", "Tassen", "Fietsen", "Banden", "Sloten", "Crème brûlée", "Ωmega"};
    const QString description = QStringLiteral("Lange omschrijving, met \"aanhalingstekens\", komma's en Größe. ")
                                    .repeated(8);
    // Values follow from the row number alone, so two runs with the same row count write the same
    // bytes. Row 10 gets a stamp (10 % 5 is 0) and id 5010; row 9 gets neither.
    for (int r = 1; r <= rows; ++r) {
        QByteArray line = field(r % 5 ? QString() : QStringLiteral("1-3-2024 10:00:00"));
        line += ',' + field(r % 3 ? QString::number(5000 + r) : QString());
        line += ',' + field(QStringLiteral("CV-%1").arg(r, 6, 10, QLatin1Char('0')));
        // The empty cell is the info column. The price has a decimal comma and two padded digits:
        // row 1005 gives 8,05.
        line += ",\"\"," + field(QStringLiteral("%1,%2").arg(r % 997).arg(r % 100, 2, 10, QLatin1Char('0')));
        line += ',' + field(QString::number(r % 61 - 5));
        // Banden is index 3 of 7, so the filter timed later matches rows 3, 10, 17 and so on:
        // 14,286 of 100,000.
        line += ',' + field(categories.at(r % categories.size()));
        line += ',' + field(QStringLiteral("Product %1 model %2").arg(r).arg(r % 40));
        line += ',' + field(QStringLiteral("Korte omschrijving %1").arg(r));
        line += ',' + field(description + QString::number(r));
        line += ',' + field(QStringLiteral("https://images.example.invalid/%1-1.jpg").arg(r)) + ",\"\",\"\"";
        // Columns 13 to 19 hold R0 to R22 and the rest stay empty, so column 13 offers 23 distinct
        // values to the drop-down and list editor steps.
        for (int c = 13; c < 48; ++c)
            line += ',' + field(c < 20 ? QStringLiteral("R%1").arg((r * c) % 23) : QString());
        file.write(line + "\r\n");
    }
}

// Runs the step once on the calling thread, so the figure is a single wall-clock sample, not an
// average.
double timed(const char* what, const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%-44s %9.1f ms\n", what, ms);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin while being constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    for (const char* sub : {"settings", "settings/revisions", "exports"})
        QDir(dir.path()).mkpath(QLatin1String(sub));
    platform::ProgramFolder::set(dir.path());
    writeTable(table::ProductTable::filePath(), rows);
    std::printf("product table: %d rows x 48 columns, %.1f MB\n", rows,
        QFile(table::ProductTable::filePath()).size() / 1e6);

    table::ProductTable productTable(nullptr);
    table::ProductFile productFile(productTable);
    platform::StringGrid& grid = productTable.grid();
    platform::GridView view;
    view.setGrid(&grid);
    view.resize(1479, 640);
    view.show();

    timed("LoadProductGrid (load, boxes, stamp)", [&] { (void)productTable.load(); });
    // grab() renders the widget before it returns, so painting can be timed without running an
    // event loop.
    timed("paint the view at the top", [&] { view.grab(); });
    timed("scroll to the end and paint", [&] {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.grab();
    });
    // The steps build on each other: the column numbers follow the header written above, and each
    // sort starts from the order the previous one left.
    timed("sort by price (numbers)", [&] { productTable.sortByColumn(4, Qt::AscendingOrder); });
    timed("sort by SKU descending (text)", [&] { productTable.sortByColumn(2, Qt::DescendingOrder); });
    timed("sort by title (text)", [&] { productTable.sortByColumn(7, Qt::AscendingOrder); });
    timed("paint after sorting", [&] { view.grab(); });
    timed("filter category = one value", [&] { productTable.setColumnFilter(6, {"Banden"}); });
    // One row is taken off for the header.
    std::printf("%-44s %9d\n", "  rows shown", grid.rowCount() - 1);
    timed("filter values of a column (drop-down)", [&] { (void)grid.distinctValues(13); });
    timed("list editor values of column 13", [&] { (void)productTable.listItems(13); });
    timed("paint the filtered view", [&] { view.grab(); });
    timed("remove the filter", [&] { productTable.removeLastFilter(); });
    timed("tick every row by program and count", [&] {
        grid.setAllTicked(true);
        (void)grid.tickedCount();
    });
    timed("SaveProductGrid (file and revision copy)", [&] { (void)productFile.save(); });
    timed("Export Price List", [&] { (void)productFile.exportPriceList(); });
    platform::ProgramFolder::set({});
    return 0;
}
