// Grid core at the size of a large catalogue: 100,000 product rows by 48 columns. Measures sorting by a
// number and by text columns, filtering, data() as a view asks for it, and painting one screen of the
// view while scrolling.
#include "platform/ui/GridView.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using platform::GridView;
using platform::StringGrid;

namespace {

// Product rows only: the header is appended first as row 0, so products sit at rows 1 to 100,000.
constexpr int Rows = 100000;
constexpr int Columns = 48;

// Builds text that is awkward to sort and lay out: several scripts, words with quotes and commas,
// and a CRLF after every 17th word. A text of 40 words gets two line breaks (after i = 16 and 33),
// one of 79 gets four.
QString description(QRandomGenerator& rng)
{
    static const QStringList words{"Stevig",    "katoen", "crème", "waterdicht", "Ærø",  "дизайн", "设计", "met",
                                   "\"extra\"", "zacht,", "lang",  "kleur",      "maat", "<p>",    "</p>"};
    QString s = QStringLiteral("<p>");
    // bounded(40) gives 0 to 39, so a text has 40 to 79 words.
    const int n = 40 + static_cast<int>(rng.bounded(40));
    for (int i = 0; i < n; ++i) {
        s += words[static_cast<int>(rng.bounded(words.size()))];
        s += (i % 17 == 16) ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    return s;
}

// Built on the first call and then shared by the benchmarks, which call it before their timed loop
// so that the building is not measured. Sort order and cell changes made by one benchmark remain
// for the next. The grid is never deleted, so no destructor runs at exit after the QApplication is
// gone.
StringGrid& catalogue()
{
    static StringGrid* grid = [] {
        auto* g = new StringGrid;
        // The fixed seed gives the same table in each run of the program, which keeps timings
        // comparable.
        QRandomGenerator rng(42);
        g->setFixedRows(1);
        g->setColCount(Columns);
        QStringList header{"stamp",
                           "id",
                           "sku",
                           "x",
                           "price",
                           "stock",
                           "category",
                           "title",
                           "short_description",
                           "long_description",
                           "image1",
                           "image2",
                           "image3"};
        // The 13 named columns are followed by Attr13 to Attr47, so a column's number matches its
        // name.
        for (int c = header.size(); c < Columns; ++c)
            header << QStringLiteral("Attr%1").arg(c);
        g->appendRow(header);
        QStringList cells;
        for (int r = 1; r <= Rows; ++r) {
            cells.clear();
            // The 13 values must follow the header's order, as the benchmarks address columns by
            // number. The id rises with the row (row 1 has 1001), which lets a sort on column 1
            // bring back the table order. Prices are text with a decimal comma, such as "7,05";
            // stock runs from -20 to 179.
            cells << QStringLiteral("21-12-2026 10:%1:%2").arg(r % 60).arg(r % 60) << QString::number(1000 + r)
                  << QStringLiteral("SKU-%1").arg(rng.bounded(1000000)) << QString()
                  << QStringLiteral("%1,%2").arg(rng.bounded(500)).arg(rng.bounded(100), 2, 10, QChar('0'))
                  << QString::number(static_cast<int>(rng.bounded(200)) - 20)
                  << QStringLiteral("Categorie %1").arg(rng.bounded(40)) << QStringLiteral("Product %1").arg(r)
                  << description(rng) << description(rng) << QStringLiteral("https://shop.example/img/%1.jpg").arg(r)
                  << QString() << QString();
            // About one attribute in three is empty; the others hold one of v0 to v11, so sorting
            // such a column meets long runs of equal values.
            for (int c = cells.size(); c < Columns; ++c)
                cells << (rng.bounded(3) ? QStringLiteral("v%1").arg(rng.bounded(12)) : QString());
            g->appendRow(cells);
        }
        g->addCheckBoxes(1);
        g->setColumnColour(20, QColor(230, 230, 250));
        return g;
    }();
    return *grid;
}

// Each run starts from the table order (restored by the id column, outside the timing).
void sortFromTableOrder(benchmark::State& state, int column)
{
    StringGrid& g = catalogue();
    for (auto _ : state) {
        // Without this untimed sort, later iterations would sort rows that are already in the
        // order of the measured column.
        state.PauseTiming();
        g.sortByColumn(1);
        state.ResumeTiming();
        g.sortByColumn(column);
    }
    state.SetLabel("100k rows; target under 150 ms");
}

void BM_SortPrice(benchmark::State& state)
{
    sortFromTableOrder(state, 4);
}
void BM_SortSku(benchmark::State& state)
{
    sortFromTableOrder(state, 2);
}
void BM_SortDescription(benchmark::State& state)
{
    sortFromTableOrder(state, 9);
}
void BM_SortAttribute(benchmark::State& state)
{
    sortFromTableOrder(state, 20);
}

// A view on the catalogue as the user leaves it: a current cell and a selected block.
void attachView(GridView& view, StringGrid& g)
{
    // The grid must be set first, because the selection below is made of its indexes. The grid's
    // own calls take the column before the row: the block spans columns 2 to 6 and rows 400 to
    // 600.
    view.setGrid(&g);
    view.resize(1600, 900);
    view.setCurrentCell(3, 500);
    view.selectionModel()->select(QItemSelection(g.indexOf(2, 400), g.indexOf(6, 600)), QItemSelectionModel::Select);
}

// The same sort as BM_SortPrice with a view attached, so the difference between the two is what
// the view adds.
void BM_SortPriceInView(benchmark::State& state)
{
    StringGrid& g = catalogue();
    GridView view;
    attachView(view, g);
    for (auto _ : state) {
        state.PauseTiming();
        g.sortByColumn(1);
        state.ResumeTiming();
        g.sortByColumn(4);
    }
}

void BM_FilterInView(benchmark::State& state)
{
    StringGrid& g = catalogue();
    GridView view;
    attachView(view, g);
    for (auto _ : state) {
        // Applying and removing are timed together, and the removal lets the next iteration start
        // from the unfiltered table.
        g.setFilter({{20, {"v3", "v7", ""}}});
        g.applyFilter();
        g.removeLastFilter();
    }
}

void BM_FilterApplyAndRemove(benchmark::State& state)
{
    StringGrid& g = catalogue();
    for (auto _ : state) {
        // This filter names two columns, BM_FilterInView only one, so their figures differ by more
        // than the view.
        g.setFilter({{20, {"v3", "v7", ""}}, {6, {"Categorie 1", "Categorie 2", "Categorie 3"}}});
        g.applyFilter();
        benchmark::DoNotOptimize(g.rowCount());
        g.removeLastFilter();
    }
}

void BM_DistinctValues(benchmark::State& state)
{
    StringGrid& g = catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.distinctValues(6));
}

// One screen's worth of cells (40 rows by 48 columns) and every role a delegate asks for.
void BM_DataScreen(benchmark::State& state)
{
    StringGrid& g = catalogue();
    QRandomGenerator rng(7);
    const QList<int> roles{Qt::DisplayRole,    Qt::CheckStateRole, Qt::BackgroundRole,   Qt::FontRole,
                           Qt::ForegroundRole, Qt::DecorationRole, Qt::TextAlignmentRole};
    for (auto _ : state) {
        // top is at most 99,959, which keeps the last of the 40 rows inside the table.
        const int top = static_cast<int>(rng.bounded(Rows - 40));
        for (int r = top; r < top + 40; ++r)
            for (int c = 0; c < Columns; ++c)
                for (int role : roles)
                    benchmark::DoNotOptimize(g.data(g.index(r, c), role));
    }
    // An item is one data() call: 40 x 48 x 7 roles = 13,440 per iteration.
    state.SetItemsProcessed(state.iterations() * 40 * Columns * roles.size());
}

void BM_TickedCount(benchmark::State& state)
{
    StringGrid& g = catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.tickedCount());
}

void BM_SetCellOneRepaint(benchmark::State& state)
{
    StringGrid& g = catalogue();
    int r = 1;
    for (auto _ : state) {
        g.setCell(5, r, QString::number(r));
        // Steps through rows 1 to 100,000 and wraps back to 1 (100,000 % 100,000 + 1), never
        // touching the header in row 0.
        r = r % Rows + 1;
    }
}

// Paints one full 1600x1000 screen of the view at a random scroll position, so that hardly a cell of the
// screen before can help (argument 1: without the two description columns, to see what their long texts
// cost).
void BM_ViewPaintScreen(benchmark::State& state)
{
    StringGrid& g = catalogue();
    GridView view;
    view.setGrid(&g);
    view.setColumnWidths({130, 130, 81, 55, 76, 67, 96, 97, 138, 157, 105, 95}, 64);
    // Columns 8 and 9 are the short and long description, both filled by description().
    if (state.range(0)) {
        view.hideColumn(8);
        view.hideColumn(9);
    }
    view.resize(1600, 1000);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(3);
    for (auto _ : state) {
        // The scroll bar clamps a value beyond its range. The scrolling and the painter's setup
        // count in the measured time.
        view.verticalScrollBar()->setValue(static_cast<int>(rng.bounded(Rows)));
        QPainter p(&image);
        view.render(&p);
    }
    state.SetLabel("1600x1000, 100k rows; target under 8 ms");
}

} // namespace

// By default the benchmarks run in this order on the one shared grid: those after
// BM_SortPriceInView find it sorted by price, and BM_ViewPaintScreen finds the stock cells
// BM_SetCellOneRepaint wrote. A run narrowed by a benchmark filter can start from another state.
BENCHMARK(BM_SortPrice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSku)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDescription)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAttribute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPriceInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterApplyAndRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickedCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetCellOneRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewPaintScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication and Initialize each take their own options out of argv, so whatever is left is
    // unknown to both and ends the program with status 1 before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
