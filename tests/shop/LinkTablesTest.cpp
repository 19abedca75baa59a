// The upsell and cross-sell tables: generating from the product table, their files, and their windows.
#include "ShopTestSupport.h"
#include "shop/CrossSellTable.h"
#include "shop/LocalLookups.h"
#include "shop/UpsellTable.h"
#include "shop/ui/TForm10.h"
#include "shop/ui/TForm11.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace shop;

namespace {

// A product table of (id, sku, hash) rows; the "hash" column stands after the fixed ones.
void fill(platform::StringGrid& table, const QList<QStringList>& rows, bool withHash = true)
{
    table.clear();
    // Column 0 stays blank, so the id is column 1, the SKU column 2 and the hash column 5: {"812",
    // "A", "Bike"} becomes "", 812, A, "", "", Bike.
    QStringList header{"", "id", "sku", "info", "price"};
    if (withHash)
        header << "hash";
    table.appendRow(header);
    table.setFixedRows(1);
    for (const QStringList& r : rows)
        table.appendRow(withHash ? QStringList{"", r[0], r[1], "", "", r[2]} : QStringList{"", r[0], r[1]});
}

// Row 0 is included, so an expected list starts with the header text, and comparing whole lists
// also checks the number and order of the rows.
QStringList column(const platform::StringGrid& grid, int col)
{
    QStringList out;
    for (int row = 0; row < grid.rowCount(); ++row)
        out << grid.cell(col, row);
    return out;
}

class LinkTablesTest : public shoptest::ProgramFolderTest {
protected:
    platform::StringGrid products;
    shoptest::RecordedDialogs dialogs;
};

} // namespace

TEST_F(LinkTablesTest, UpsellsGroupByExactHashAndEmptyHashFormsNoGroup)
{
    fill(products,
         {
             {"812", "A", "Bike"},
             {"815", "B", "Bike"},
             {"", "C", "Bike"}, // no id: gets the group's ids, gives none
             {"930", "D", "Bike"},
             {"812", "E", "Bike"}, // a second row of the same id leaves both out of each other's lists
             {"901", "F", "bike"}, // letter case counts
             {"902", "G", "Bike "}, // and so does a trailing blank
             {"950", "H", ""}, // no hash: no upsells
             {"951", "I", ""},
         });
    UpsellTable table;
    table.generate(products);
    EXPECT_EQ(column(table.grid(), 0),
              (QStringList{"Woo_ID", "812", "815", "", "930", "812", "901", "902", "950", "951"}));
    // Trace for 815: its own id is skipped, C adds nothing, and 812 comes twice because A and E
    // both carry it, giving 812,930,812. C has no id to skip, so it gets 812,815,930,812.
    EXPECT_EQ(column(table.grid(), 1),
              (QStringList{"Upsell Woo_ID", "815,930", "812,930,812", "812,815,930,812", "812,815,812", "815,930", "",
                           "", "", ""}));
    EXPECT_EQ(UpsellTable::LinkedIdsByHash(products, "815", "Bike"), "812,930,812");
    EXPECT_EQ(UpsellTable::LinkedIdsByHash(products, "950", ""), "");

    // The ids follow the product table's order.
    products.sortByColumn(2, Qt::DescendingOrder);
    table.generate(products);
    // Descending SKUs put D before B and A at the end, so the 812 of A now lists 930 ahead of 815,
    // and E still stays out.
    EXPECT_EQ(table.grid().cell(1, table.grid().rowCount() - 1), "930,815"); // row of "A" is now the last

    // Without a "hash" column nobody has upsells, but every product has its row.
    fill(products, {{"1", "A", ""}, {"2", "B", ""}}, false);
    table.generate(products);
    // Comparing the whole column also shows that generate drops the rows of the run before: ten
    // rows with the header have become three.
    EXPECT_EQ(column(table.grid(), 1), (QStringList{"Upsell Woo_ID", "", ""}));
}

TEST_F(LinkTablesTest, UpsellFileAndClearAll)
{
    fill(products, {{"812", "A", "Bike"}, {"815", "B", "Bike"}, {"930", "C", "Bike"}});
    UpsellTable table;
    table.generate(products);
    ASSERT_TRUE(table.save());
    EXPECT_EQ(shoptest::readBytes(file(UpsellTable::RelativePath)),
              "\xEF\xBB\xBFWoo_ID,Upsell Woo_ID\r\n812,\"815,930\"\r\n815,\"812,930\"\r\n930,\"812,815\"\r\n");

    // This file has no byte-order mark, other titles and semicolons; the load has to split at ";"
    // and leave the comma inside the quoted list alone.
    shoptest::writeBytes(file(UpsellTable::RelativePath), "id;list\r\n812;\"815,930\"\r\n");
    UpsellTable loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.grid().rowCells(1), (QStringList{"812", "815,930"}));
    loaded.clear();
    EXPECT_EQ(loaded.grid().rowCount(), 1);
    // Clearing keeps the header that was loaded, not the titles generate would write.
    EXPECT_EQ(loaded.grid().rowCells(0), (QStringList{"id", "list"}));
}

TEST_F(LinkTablesTest, CrossSellIdsBySkuTheLastProductWinsAndAnEmptySkuLinksNothing)
{
    fill(products,
         {
             {"812", "SKU-1", ""},
             {"813", "SKU-2", ""},
             {"", "SKU-2", ""}, // the last of a SKU wins, even without id
             {"900", "", ""}, // a product without SKU is offered by no row
         });
    CrossSellTable table;
    // Keys and SKUs are the input and column 1 is the result; "old" shows which id cells a step
    // has touched.
    table.grid().setRowCount(6);
    table.grid().setRowCells(0, {"key", "id", "sku"});
    table.grid().setRowCells(1, {"H1", "old", "SKU-1"});
    table.grid().setRowCells(2, {"H1", "old", "SKU-2"});
    table.grid().setRowCells(3, {"H2", "old", "SKU-404"});
    table.grid().setRowCells(4, {"H2", "old", "sku-1"});
    table.grid().setRowCells(5, {"H3", "old", ""});
    table.fillIdsBySku(products); // the second step alone keeps what matched nothing
    // SKU-1 finds 812. SKU-2 finds the later row without id, which overwrites "old" with nothing.
    // SKU-404, sku-1 in other letter case and the empty SKU match no product.
    EXPECT_EQ(column(table.grid(), 1), (QStringList{"id", "812", "", "old", "old", "old"}));
    table.generate(products);
    // generate empties the ids below the header before it fills them, so the three rows without a
    // match lose "old".
    EXPECT_EQ(column(table.grid(), 1), (QStringList{"id", "812", "", "", "", ""}));
    EXPECT_EQ(table.grid().rowCells(0), (QStringList{"key", "id", "sku"}));
}

TEST_F(LinkTablesTest, WindowsLoadGenerateClearAndSave)
{
    fill(products, {{"812", "SKU-1", "Bike"}, {"815", "SKU-2", "Bike"}});
    shoptest::writeBytes(file(CrossSellTable::RelativePath), "hash;woo_id;sku\r\nBike;;SKU-2\r\n");
    {
        UpsellTable upsellTable;
        TForm10 upsells(upsellTable, &products); // no file yet: one error, and the window is there all the same
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(file(UpsellTable::RelativePath))) << dialogs.errors[0].toStdString();
        EXPECT_EQ(upsells.windowTitle(), "Upsell products");
        upsells.findChild<QPushButton*>("Button1")->click();
        EXPECT_FALSE(QFile::exists(file(UpsellTable::RelativePath)));
        EXPECT_EQ(upsells.findChild<QPushButton*>("Button2")->text(), "Save  ID's");
        upsells.findChild<QPushButton*>("Button2")->click();
        EXPECT_TRUE(shoptest::readBytes(file(UpsellTable::RelativePath)).endsWith("815,812\r\n"));
        upsells.findChild<QPushButton*>("Button3")->click();
        EXPECT_EQ(upsells.upsells().grid().rowCount(), 1);
    }
    const QByteArray before = shoptest::readBytes(file(CrossSellTable::RelativePath));
    {
        CrossSellTable crossSellTable;
        TForm11 crossSells(crossSellTable, &products);
        EXPECT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(crossSells.windowTitle(), "Cross-Sell products");
        // The buttons are numbered differently from the upsell window: here Button2 generates,
        // Button1 saves and Button4 clears the ids.
        crossSells.findChild<QPushButton*>("Button2")->click();
        EXPECT_EQ(crossSells.crossSells().grid().cell(1, 1), "815");
        QPushButton* clear = crossSells.findChild<QPushButton*>("Button4");
        EXPECT_EQ(clear->text(), "Clear ID\"S");
        clear->click();
        EXPECT_EQ(crossSells.crossSells().grid().cell(1, 1), "");
        EXPECT_EQ(shoptest::readBytes(file(CrossSellTable::RelativePath)), before);
        crossSells.findChild<QPushButton*>("Button2")->click();
        crossSells.findChild<QPushButton*>("Button1")->click();
        // The file is read with ";" and written with ","; the SKU is quoted because it holds a
        // "-", which delimiter detection could mistake for the separator.
        EXPECT_EQ(shoptest::readBytes(file(CrossSellTable::RelativePath)),
                  "\xEF\xBB\xBFhash,woo_id,sku\r\nBike,815,\"SKU-2\"\r\n");
    }
}

TEST_F(LinkTablesTest, IndexedLookupsAnswerAsTheWalkOverTheTableAfterEveryChange)
{
    fill(products, {{"812", "A", "Bike"}, {"815", "B", "Bike"}, {"", "C", "Bike"}, {"930", "D", "Car"}});
    UpsellTable upsells;
    CrossSellTable crossSells;
    crossSells.grid().setRowCount(5);
    crossSells.grid().setRowCells(0, {"Bike", "1", "header"}); // row 0 is never a cross-sell
    crossSells.grid().setRowCells(1, {"Bike", "11", "X"});
    crossSells.grid().setRowCells(2, {"Bike", "", "Y"});
    crossSells.grid().setRowCells(3, {"Car", "12", "Z"});
    crossSells.grid().setRowCells(4, {"Bike", "13", "W"});
    const QStringList ids{"812", "815", "930", "", "999"};
    const QStringList hashes{"Bike", "Car", "", "none"};
    // The methods answer through an index and the free functions walk the grid. Running this after
    // each stage also puts the index to use before the next change, so an index left stale would
    // show.
    auto same = [&](const char* when) {
        for (const QString& id : ids)
            EXPECT_EQ(upsells.upsellIds(id), UpsellIds(upsells.grid(), id)) << when << " " << id.toStdString();
        for (const QString& hash : hashes)
            EXPECT_EQ(crossSells.crossSellIds(hash), CrossSellIds(crossSells.grid(), hash))
                << when << " " << hash.toStdString();
    };
    same("empty");
    upsells.generate(products);
    EXPECT_EQ(upsells.upsellIds("815"), "812");
    // The comparison alone would also pass if both ways were wrong alike, so a fixed text is
    // checked too; the empty id of row 2 stays as an empty entry.
    EXPECT_EQ(crossSells.crossSellIds("Bike"), "11,,13");
    same("generated");
    // setCell takes the column first: the key of row 1 goes from 812 to 999, so 812 must stop
    // answering and 999 must get its list.
    upsells.grid().setCell(0, 1, "999");
    crossSells.grid().setCell(0, 3, "Bike");
    same("edited");
    upsells.clear();
    // No product has the SKU X, Y, Z or W, so this empties the cross-sell ids while the rows and
    // their keys stay.
    crossSells.generate(products);
    same("cleared");
}
