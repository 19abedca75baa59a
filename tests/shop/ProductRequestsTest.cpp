// The product request texts and bodies without a shop: name repairs, stock, SKU and price forms, and the exact
// bodies of the update, attribute and insert requests.
#include "shop/ProductRequests.h"

#include "platform/StringGrid.h"
#include "table/ProductColumn.h"

#include <gtest/gtest.h>

using namespace shop;

namespace {
// Letters beyond ASCII are written as UTF-16 escapes, so the encoding of this source file cannot
// change them. Without a length, fromUtf16 reads up to the terminating zero, so a text must not
// hold U+0000.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}
} // namespace

// Each repair works on the result of the ones before it, so the order of the entries is part of
// the expected results. Moving an entry changes texts that match more than one of them.
TEST(CleanShopText, RepairsInOrderIgnoringCaseOneCharacterAtATime)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {q(u"Caf\u00C3\u00A9"), q(u"Caf\u00E9")}, // the accent repair acts before the one to a plain "e"
        {q(u"K\u00C3\u00B6ln"), q(u"K\u00F6ln")},
        {"Fish &amp; Chips", "Fish & Chips"},
        {"Fish &AMP; Chips", "Fish & Chips"},
        {q(u"S\u00E3o"), "Sao"}, // the lone "\u00C3" entry matches its lower case too
        {q(u"Stra\u00C3\u0178e"), q(u"Stra\u00DFe")}, // not U+03B2: the earlier entry wins
        {q(u"Stra\u00E3\u00FFe"), q(u"Stra\u00DFe")}, // U+00FF upper-cases to U+0178
        {q(u"Stra\u00DFe"), q(u"Stra\u00DFe")}, // whole-string upper-casing would give "STRASSE" and shift on
        {"Rock &amp;#39;n roll", "Rock ';n roll"}, // "&amp;" makes "&#39", which a later entry repairs
        {"Rock &#039;n roll", "Rock 'n roll"},
        {q(u"N\u00BA 5 and n\u00BA 6"), "No 5 and No 6"},
        {q(u"\u017Eir \u017Dir"), "zir zir"},
        {"Size 16\"c/x", "Size 16 x"},
        {"Stra&#223;e &#235;&#246;&#252;&#239;&#196;&#228;&#214;&#220;",
         q(u"Stra\u00DFe \u00EB\u00F6\u00FC\u00EF\u00E4\u00E4\u00F6\u00FC")},
        {"Caf\\u00C3\\u00A9", "Cafe"},
        {"", ""},
        {"Plain title 12", "Plain title 12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanShopText(c.in), c.out) << c.in.toStdString();
}

// Covers the small text helpers that the request bodies are built with. No product row is needed
// for them.
TEST(ProductRequestTexts, StockPriceAndSkuForms)
{
    // An empty optional means that the text is no number, which callers can tell from a stock of
    // 0.
    struct StockCase {
        const char* text;
        std::optional<int> value;
    };
    // Leading blanks and a sign are accepted, trailing blanks are not. Both "$" and "0x" introduce
    // hexadecimal, so "$1F" is 1 * 16 + 15 = 31, while a leading zero stays decimal. A prefix or
    // sign without digits is no number, and neither is a value beyond the range of int, though
    // INT_MIN itself still fits.
    const StockCase stocks[] = {
        {"007", 7},
        {"  7", 7},
        {"+7", 7},
        {"-3", -3},
        {"$1F", 31},
        {"0x10", 16},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {"7 ", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999", std::nullopt},
        {"1.5", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
    };
    for (const StockCase& c : stocks)
        EXPECT_EQ(parseStock(QString::fromLatin1(c.text)), c.value) << c.text;

    // The quantity sent is capped at 50, with 50 itself unchanged; a negative stock passes through
    // as it is.
    EXPECT_EQ(stockQuantityText(120, "9.95"), "50");
    EXPECT_EQ(stockQuantityText(50, "9.95"), "50");
    EXPECT_EQ(stockQuantityText(-3, "9.95"), "-3");
    // Only the exact price text "0" forces the quantity to 0. "0.00" has the same value but counts
    // as a price, so the stock of 7 is kept.
    EXPECT_EQ(stockQuantityText(7, "0"), "0");
    EXPECT_EQ(stockQuantityText(7, "0.00"), "7");
    // Each comma becomes a point; none is dropped as a thousands separator, so the result need not
    // be a valid number.
    EXPECT_EQ(decimalPoint("1,234,5"), "1.234.5");
    // "#" becomes "_" and "~" becomes "-o-", wherever they stand and however often.
    EXPECT_EQ(shopSkuForm("A#1~B#~"), "A_1-o-B_-o-");
}

// Comparing bytes instead of parsed JSON also pins the order of the keys, the quoting of numbers
// as strings and a key that occurs twice, all of which a parsed object would hide.
TEST(ProductRequestBodies, UpdateBodiesAsGoldenBytes)
{
    struct Case {
        const char* name;
        const char* price; // as the row holds it
        int stock;
        UpdateMode mode;
        // The index in both arrays is the image column, so an address and a media id at the same
        // index belong to the same image.
        std::array<QString, 3> images;
        std::array<QString, 3> mediaIds;
        QByteArray body;
    };
    // Every body in the table ends like this because the lookups in the loop leave both id lists
    // unset; the keys are sent even then.
    const QByteArray tail = R"("upsell_ids":"","cross_sell_ids":""})";
    // Pricing cases carry no name, texts or images; Full adds them, and sends "images" as an empty
    // array when there are none. In the last case column 0 is empty and skipped, column 1 has
    // media id 77 and is sent by id without its address, and column 2 is sent by address. The
    // positions stay 1 and 2, the column indexes, and are not renumbered from 0.
    const Case cases[] = {
        {"free with stock",
         "0",
         7,
         UpdateMode::StockAndPricing,
         {},
         {},
         R"({"in_stock":"false","in_stock":"false","manage_stock":"true","stock_quantity":"0","price":"0",)"
         R"("regular_price":"0",)"
             + tail},
        {"free without stock",
         "0",
         0,
         UpdateMode::StockAndPricing,
         {},
         {},
         R"({"in_stock":"false","backorders":"no","manage_stock":"true","stock_quantity":"0","price":"0",)"
         R"("regular_price":"0",)"
             + tail},
        {"zero with decimals is a price",
         "0,00",
         5,
         UpdateMode::StockAndPricing,
         {},
         {},
         R"({"in_stock":"true","backorders":"no","manage_stock":"true","stock_quantity":"5","price":"0.00",)"
         R"("regular_price":"0.00",)"
             + tail},
        {"stock capped",
         "12,50",
         120,
         UpdateMode::StockAndPricing,
         {},
         {},
         R"({"in_stock":"true","backorders":"no","manage_stock":"true","stock_quantity":"50","price":"12.50",)"
         R"("regular_price":"12.50",)"
             + tail},
        {"full without images",
         "9,95",
         3,
         UpdateMode::Full,
         {},
         {},
         R"({"in_stock":"true","backorders":"no","name":"Fish & Chips","description":"Long\r\n","short_description":)"
         R"("Short \u00e9","images":[],"manage_stock":"true","stock_quantity":"3","price":"9.95","regular_price":"9.95",)"
             + tail},
        {"full images by column",
         "9,95",
         3,
         UpdateMode::Full,
         {"", "http://img/2.jpg", "http://img/3.jpg"},
         {"", "77", ""},
         R"({"in_stock":"true","backorders":"no","name":"Fish & Chips","description":"Long\r\n","short_description":)"
         R"("Short \u00e9","images":[{"id":"77","position":"1"},{"src":"http://img/3.jpg","position":"2"}],)"
         R"("manage_stock":"true","stock_quantity":"3","price":"9.95","regular_price":"9.95",)"
             + tail},
    };
    for (const Case& c : cases) {
        ProductUpdateInput in;
        // The shop id is set but appears in none of the expected bodies.
        in.shopId = "812";
        in.stock = c.stock;
        // The entity is left in on purpose: the Full bodies expect "Fish & Chips", so building the
        // body includes the text repair.
        in.title = "Fish &amp; Chips";
        // The row's decimal comma is converted here, before the input is filled, so "0,00" arrives
        // as "0.00" and is not taken for the free price "0".
        in.price = decimalPoint(c.price);
        in.shortDescription = q(u"Short \u00E9");
        in.description = "Long\r\n";
        in.imageUrls = c.images;
        ProductUpdateLookups lookups;
        lookups.mediaIds = c.mediaIds;
        // The JSON writer escapes CR LF as \u000d\u000a.
        QByteArray expected = c.body;
        // In the raw strings above, \r\n is four characters, a backslash and a letter twice, and
        // not a line break. The replacement therefore matches those characters and puts the
        // writer's longer escapes in their place.
        expected.replace("\\r\\n", "\\u000d\\u000a");
        EXPECT_EQ(productUpdateBody(in, lookups, c.mode).toJson(), expected) << c.name;
    }
    ProductUpdateInput in;
    in.price = "1";
    in.stock = 1;
    ProductUpdateLookups lookups;
    // Both id lists go out exactly as looked up, including the empty entry in "11,,13". They close
    // the body, so checking its end is enough.
    lookups.upsellIds = "815,930";
    lookups.crossSellIds = "11,,13";
    EXPECT_TRUE(productUpdateBody(in, lookups, UpdateMode::StockAndPricing)
                    .toJson()
                    .endsWith(R"("upsell_ids":"815,930","cross_sell_ids":"11,,13"})"));
}

TEST(ProductRequestBodies, AttributeBodyPositionsVisibilityAndLookups)
{
    platform::StringGrid attributes;
    // Rows hold a name and its id. Blanks around the stored name, the stored id and the name asked
    // for are ignored, but case counts: "size" finds nothing and gives an empty id.
    attributes.appendRow({"Size ", " 12 "});
    attributes.appendRow({"Colour", "13"});
    EXPECT_EQ(AttributeIdByName(attributes, " Size"), "12");
    EXPECT_EQ(AttributeIdByName(attributes, "size"), "");
    // The hidden names are trimmed in the same way and also compared with case, so "colour" stays
    // visible. The answer is the JSON text "true" or "false", not a bool.
    const QStringList hidden{"  Colour  "};
    EXPECT_EQ(IsFilterVisible(hidden, "Colour"), "false");
    EXPECT_EQ(IsFilterVisible(hidden, "colour"), "true");
    EXPECT_EQ(unsplitBlanks("Red Blue"), "Red&nbsp;Blue");

    // The position sent is the index plus one. Entries without an id or without a value are left
    // out, but the rest keep their positions, so the body goes from 1 straight to 8. The third
    // field marks a value as hidden; index 27 is sent as visible in spite of it.
    QList<AttributeValue> columns(table::ProductColumn::AttributeCount);
    columns[0] = {"12", "XL", false}; // position 1
    columns[1] = {"", "lost", false}; // header not in the attribute table
    columns[2] = {"13", "", false}; // empty value
    columns[7] = {"13", "Red&nbsp;Blue", true}; // column 20: hidden
    columns[27] = {"13", "Green", true}; // column 40: always visible
    columns[34] = {"12", "S", false}; // position 35
    EXPECT_EQ(productAttributesBody(columns).toJson(),
              R"({"attributes":[{"id":"12","position":"1","variation":"true","visible":"true","options":"XL"},)"
              R"({"id":"13","position":"8","variation":"true","visible":"false","options":"Red&nbsp;Blue"},)"
              R"({"id":"13","position":"28","variation":"true","visible":"true","options":"Green"},)"
              R"({"id":"12","position":"35","variation":"true","visible":"true","options":"S"}]})");
    // With nothing filled in, the attribute list is still sent, as an empty array.
    EXPECT_EQ(productAttributesBody(QList<AttributeValue>(table::ProductColumn::AttributeCount)).toJson(),
              R"({"attributes":[]})");
}

TEST(ProductRequestBodies, InsertBodyWithSkuEncodingCategoryAndTag)
{
    platform::StringGrid categories;
    categories.appendRow({" Banden ", "21"});
    // A known category gives its id, with outer blanks ignored on both sides. An unknown one gives
    // its own name back, unlike an unknown attribute, which gives an empty text; that is why the
    // body below carries "Tyres".
    EXPECT_EQ(categoryIdByName(categories, "Banden  "), "21");
    EXPECT_EQ(categoryIdByName(categories, "Tyres"), "Tyres");

    // Here the price still has its decimal comma and the SKU its raw characters: the insert body
    // converts both itself, to "9.95" and "A_1-o-B".
    ProductInsertInput in{"A#1~B", "Bike", "short", "long", "9,95", "Tyres", ""};
    EXPECT_EQ(productInsertBody(in, categoryIdByName(categories, in.categoryName), "").toJson(),
              R"({"product":{"sku":"A_1-o-B","title":"Bike","reviews_allowed":"false","price":"9.95",)"
              R"("regular_price":"9.95","description":"long","short_description":"short","in_stock":"false",)"
              R"("categories":["Tyres"],"tags":[""],)" R"("enable_html_description":true,"enable_html_short_description":true}})");
}
