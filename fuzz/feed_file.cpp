// A downloaded stock or best-price feed on any bytes: the checks every download passes, the file as it is
// stored and read back, the stock applied to a small product table, and the price table's actions on it.
// Whatever a feed holds, no product row appears or goes and no product's shop id changes.
// The first byte picks the content type and the price table's rule, the rest is the feed.
#include "feeds/FeedData.h"
#include "feeds/PriceTable.h"
#include "feeds/StockImport.h"
#include "platform/TableFile.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <QGuiApplication>
#include <QLocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ProductColumn = table::ProductColumn;

namespace {

const QString Now = QStringLiteral("3-3-2024 14:05:09");

const QList<QStringList> Products = {
    {"", "ID", "SKU", "x", "Price", "Stock"}, {"", "11", "A", "", "10", "5"}, {"", "12", "B", "", "12,50", "0"},
    {"", "13", "A", "", "9.95", "-1"},        {"", "", "C", "", "", ""},
};

const QList<QStringList> Prices = {
    {"1-1-2024 10:00:00", "A", "10", "8", "9", "5", "", "INCLUDE"},
    {"1-1-2024 10:00:00", "B", "12,50", "11", "", "0", "", "EXCLUDE"},
    {"1-1-2024 10:00:00", "C", "7", "", "6,5", "3", "", "INCLUDE"},
};

void fill(platform::StringGrid& grid, const QList<QStringList>& rows, int fixed)
{
    grid.clear();
    grid.setFixedRows(0);
    for (const QStringList& row : rows)
        grid.appendRow(row);
    grid.setFixedRows(fixed);
    if (grid.rowCount() > fixed)
        grid.addCheckBoxes(fixed);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "feed broke the product table: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QByteArray contentType = (data[0] & 1) ? QByteArray(" Text/HTML; charset=utf-8") : QByteArray("text/csv");
    if (feeds::looksLikeWebPage(bytes, contentType) && !(data[0] & 2))
        return 0;
    const platform::Result<platform::CsvLoad> read = platform::parseCsv(feeds::withCrLf(bytes));
    if (!read)
        return 0;

    platform::StringGrid feed;
    feed.loadRows(platform::CsvLoad(*read));
    table::ProductTable products(nullptr);
    fill(products.grid(), Products, 1);
    const int productRows = products.grid().rowCount();
    const feeds::StockApply applied = feeds::applyStockFeed(feed, products, data[0] & 4, Now);
    (void)feeds::productsToUpdateText(applied.feedProducts);

    feeds::PriceTable prices;
    QList<QStringList> priceRows{feeds::PriceTable::header()};
    priceRows += Prices;
    fill(prices.grid(), priceRows, 1);
    prices.setNumbers(platform::RegionalNumber(QLocale()));
    prices.matchMinimalPrices(feed, Now);
    (void)prices.matchBestPricing(feed, Now);
    prices.updateStockAndPrices(products.grid());
    (void)prices.colorRows();
    (void)prices.calcDifferences();
    (void)prices.selectAll(data[0] & 8);
    prices.setRuleOfTicked(data[0] & 16);
    (void)prices.writeBack(products, data[0] & 32);

    if (products.grid().rowCount() != productRows)
        fail("row count");
    for (int r = 0; r < productRows; ++r)
        if (products.grid().cell(ProductColumn::Id, r) != Products[r][ProductColumn::Id])
            fail("id");
    return 0;
}
