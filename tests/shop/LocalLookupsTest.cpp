// The lookups over local tables: exact whole-cell keys, first match from the top, and the index that the
// product log and the image ID table answer through giving the same results as a walk.

#include "shop/LocalLookups.h"

#include "platform/StringGrid.h"
#include "platform/TextSearch.h"
#include "shop/ImageIdTable.h"
#include "shop/ProductLog.h"

#include <gtest/gtest.h>
#include <random>

namespace shop {
namespace {

using Rows = QList<QStringList>;

void fill(platform::StringGrid& grid, const Rows& rows)
{
    grid.clear();
    grid.setColCount(3);
    for (const QStringList& row : rows)
        grid.appendRow(row);
}

struct Case {
    const char* key;
    const char* expected;
};

const Rows productLogRows = {
    {"812", "https://shop.example/product/red-bike-x-l/", ""}, {"813", "", "A"},
    {"812", "https://shop.example/product/old-red-bike/", ""}, {"814", "https://shop.example/product/blue/", "A"},
    {"", "https://shop.example/product/no-id/", ""},
};

TEST(LocalLookups, ProductLogUrlTakesTheUpperExactMatch)
{
    const Case cases[] = {
        {"812", "https://shop.example/product/red-bike-x-l/"}, // logged twice: the upper (newer) row
        {"813", ""}, // logged with an empty permalink
        {"814", "https://shop.example/product/blue/"},
        {"999", ""}, // not logged
        {"81", ""}, // part of an id is no match
        {"812 ", ""}, // nor is an id with a trailing blank
        {"", "https://shop.example/product/no-id/"},
    };
    platform::StringGrid grid;
    fill(grid, productLogRows);
    ProductLog log;
    fill(log.grid(), productLogRows);
    for (const Case& c : cases) {
        EXPECT_EQ(ProductLogUrl(grid, c.key), c.expected) << c.key;
        EXPECT_EQ(log.permalink(c.key), c.expected) << c.key;
    }
}

TEST(LocalLookups, ImageIdByUrlIsExact)
{
    const Rows rows = {
        {"501", "https://cdn.example/red-bike-x-l-1.jpg", ""},
        {"502", "https://cdn.example/Red-Bike-X-L-1.jpg", ""},
        {"503", "https://cdn.example/red-bike-x-l-1.jpg", "typed by the user"},
        {"504", "", ""},
    };
    const Case cases[] = {
        {"https://cdn.example/red-bike-x-l-1.jpg", "501"},
        {"https://cdn.example/Red-Bike-X-L-1.jpg", "502"}, // letter case counts
        {"https://cdn.example/RED-BIKE-X-L-1.jpg", ""},
        {"https://cdn.example/red-bike-x-l-1.jpg ", ""}, // a trailing blank is not removed
        {" https://cdn.example/red-bike-x-l-1.jpg", ""},
        {"", "504"}, // an update with an empty first image records its media id under ""
        {"typed by the user", ""},
    };
    platform::StringGrid grid;
    fill(grid, rows);
    ImageIdTable table;
    fill(table.grid(), rows);
    for (const Case& c : cases) {
        EXPECT_EQ(ImageIdByUrl(grid, c.key), c.expected) << c.key;
        EXPECT_EQ(table.mediaId(c.key), c.expected) << c.key;
    }
}

TEST(LocalLookups, TagIdByNameNeverMatchesAnEmptyName)
{
    platform::StringGrid grid;
    fill(grid, {{"", "7"}, {"Bike", "11"}, {"bike", "12"}, {"Bike ", "13"}, {"Bike", "14"}, {"", ""}});
    const Case cases[] = {{"", ""}, {"Bike", "11"}, {"bike", "12"}, {"Bike ", "13"}, {"Bik", ""}, {"BIKE", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TagIdByName(grid, c.key), c.expected) << c.key;
}

TEST(LocalLookups, UpsellIdsSkipTheHeaderAndEmptyIds)
{
    platform::StringGrid grid;
    fill(grid, {{"Woo_ID", "Upsell Woo_ID"}, {"", "900,901"}, {"812", "815,930"}, {"815", "812,930"}, {"812", "1"}});
    const Case cases[] = {
        {"", ""}, // even though a row without id exists
        {"812", "815,930"}, {"815", "812,930"}, {"Woo_ID", ""}, // row 0 is the header
        {"81", ""},         {"930", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpsellIds(grid, c.key), c.expected) << c.key;
}

TEST(LocalLookups, CrossSellIdsJoinEveryMatchInRowOrder)
{
    platform::StringGrid grid;
    fill(grid,
         {{"hash", "woo_id", "sku"},
          {"red", "11", "A"},
          {"blue", "20", "B"},
          {"red", "12", "C"},
          {"red", "13", "D"},
          {"", "30", "E"},
          {"", "31", "F"},
          {"green", "40", ""},
          {"green", "", "G"},
          {"green", "42", "H"}});
    const Case cases[] = {
        {"red", "11,12,13"}, {"blue", "20"}, {"green", "40,,42"}, // an empty id stays as an empty entry
        {"", "30,31"}, // an empty hash collects the rows with an empty key
        {"Red", ""},         {"red ", ""},   {"hash", ""}, // row 0 is the header
        {"none", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrossSellIds(grid, c.key), c.expected) << c.key;
}

TEST(LocalLookups, CrossSellIdsOfAnEmptyTable)
{
    platform::StringGrid grid;
    EXPECT_EQ(CrossSellIds(grid, ""), "");
    fill(grid, {{"", "", ""}});
    EXPECT_EQ(CrossSellIds(grid, ""), "");
}

TEST(LocalLookups, CountOccurrencesCountsWithoutOverlap)
{
    struct Count {
        const char* part;
        const char* text;
        int expected;
    };
    const Count cases[] = {
        {"aa", "aaaa", 2},
        {"aa", "aaa", 1},
        {"", "abc", 0},
        {"abc", "", 0},
        {"", "", 0},
        {"12", "112", 1}, // a shorter order id inside a longer one
        {"12", "12\r\n112\r\n12", 3},
        {"A", "aAa", 1},
        {"abc", "ab", 0},
        {"x", "x", 1},
        {"\xC3\xA9",
         "\xC3\xA9"
         "e\xC3\xA9",
         2},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80x\xF0\x9F\x98\x80", 2}, // beyond U+FFFF
    };
    for (const Count& c : cases) {
        EXPECT_EQ(platform::CountOccurrences(QString::fromUtf8(c.part), QString::fromUtf8(c.text)), c.expected)
            << c.part << " in " << c.text;
    }
}

// The index must give a walk's answers whatever happened to the table: entries added at the top, the user's
// edits of key and value cells, deleted rows, a sort.
TEST(LocalLookups, IndexAgreesWithAWalkThroughChanges)
{
    ProductLog log;
    std::mt19937 random(4711);
    const auto someId = [&] { return QString::number(800 + random() % 12); };
    const auto check = [&](int step) {
        for (int id = 798; id < 814; ++id) {
            const QString key = QString::number(id);
            ASSERT_EQ(log.permalink(key), ProductLogUrl(log.grid(), key)) << "step " << step << " id " << id;
        }
        ASSERT_EQ(log.permalink(""), ProductLogUrl(log.grid(), "")) << "step " << step;
    };
    for (int step = 0; step < 400; ++step) {
        platform::StringGrid& grid = log.grid();
        switch (random() % 7) {
        case 0:
        case 1:
            log.add(someId(), QStringLiteral("https://shop.example/p/%1/").arg(step));
            break;
        case 2: // the user types another id into a key cell
            grid.setData(grid.index(int(random() % grid.rowCount()), ProductLog::IdColumn), someId(), Qt::EditRole);
            break;
        case 3: // or another permalink
            grid.setData(grid.index(int(random() % grid.rowCount()), ProductLog::PermalinkColumn),
                         step % 3 ? QStringLiteral("https://x/%1").arg(step) : QString(), Qt::EditRole);
            break;
        case 4:
            if (grid.rowCount() > 1)
                grid.removeRow(int(random() % grid.rowCount()));
            break;
        case 5:
            log.markAttributesSent(someId());
            break;
        case 6:
            if (step % 5 == 0)
                grid.sortByColumn(ProductLog::PermalinkColumn, step % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        }
        check(step);
    }
}

TEST(LocalLookups, NewestEntryWins)
{
    ImageIdTable images;
    images.add("1", "https://cdn.example/a.jpg");
    EXPECT_EQ(images.mediaId("https://cdn.example/a.jpg"), "1");
    images.add("2", "https://cdn.example/a.jpg");
    EXPECT_EQ(images.mediaId("https://cdn.example/a.jpg"), "2");
    EXPECT_EQ(images.grid().rowCells(0), (QStringList{"2", "https://cdn.example/a.jpg", ""}));
    EXPECT_EQ(images.grid().rowCells(1), (QStringList{"1", "https://cdn.example/a.jpg", ""}));
}

TEST(LocalLookups, MarkAttributesSent)
{
    struct MarkCase {
        const char* name;
        Rows before;
        const char* id;
        Rows after;
    };
    const MarkCase cases[] = {
        {"logged with a permalink, not on top: marked in its own row",
         {{"1", "https://a/", ""}, {"2", "https://b/", ""}},
         "2",
         {{"1", "https://a/", ""}, {"2", "https://b/", "A"}}},
        {"not logged: a new top entry without permalink",
         {{"1", "https://a/", ""}},
         "3",
         {{"3", "", "A"}, {"1", "https://a/", ""}}},
        {"logged without a permalink counts as not logged", {{"4", "", ""}}, "4", {{"4", "", "A"}, {"4", "", ""}}},
        {"logged twice: only the upper entry is marked",
         {{"5", "https://new/", ""}, {"5", "https://old/", ""}},
         "5",
         {{"5", "https://new/", "A"}, {"5", "https://old/", ""}}},
    };
    for (const MarkCase& c : cases) {
        ProductLog log;
        fill(log.grid(), c.before);
        log.permalink("warm the index");
        log.markAttributesSent(c.id);
        Rows after;
        for (int row = 0; row < log.grid().rowCount(); ++row)
            after << log.grid().rowCells(row);
        EXPECT_EQ(after, c.after) << c.name;
    }
}

} // namespace
} // namespace shop
