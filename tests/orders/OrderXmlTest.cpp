// The order file: its exact bytes against golden files, what the shop's answer may lack, and the file name.
#include "orders/OrderXml.h"

#include "OrderFixtures.h"
#include "orders/OrderReader.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace orders;
using namespace orderstest;

namespace {

// Feeds order JSON through OrderReader::read, then OrderXml::lines and OrderXml::bytes, and
// compares the outcome with golden files, single line positions or an expected failure. readOrder
// plays the shop's answer by turning a JSON object into a response body, and fileBytes carries the
// result on to the finished bytes. Tests that compare formatted numbers or whole files hold a
// RegionalFormat for nl_NL while they run, because decimals are written with a comma there.
// Service article codes are passed to each read, so the tests also cover which articles are left
// out.
QByteArray golden(const QString& name)
{
    QFile f(QStringLiteral(CORVALENT_TEST_DATA_DIR "/orders/") + name);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value. If the file does not open, the result is empty and the caller's comparison
    // fails as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Status 200 and an empty contact lookup are the defaults; the tests that tick useContacts pass a
// lookup of their own.
platform::Result<OrderDocument> readOrder(const QJsonObject& order, const OrderSettingsValues& settings,
                                          const OrderReader::ContactLookup& contacts = {}, int status = 200)
{
    return OrderReader::read(status, QJsonDocument(order).toJson(), settings, contacts, serviceArticleCodes());
}

QByteArray fileBytes(const QJsonObject& order, const OrderSettingsValues& settings, const QString& shopUrl,
                     const OrderReader::ContactLookup& contacts = {})
{
    platform::Result<OrderDocument> doc = readOrder(order, settings, contacts);
    EXPECT_TRUE(doc.ok()) << (doc.ok() ? "" : doc.message().toStdString());
    // EXPECT_TRUE does not leave the function, so this return keeps value() from being called on a
    // failed result.
    if (!doc)
        return {};
    return OrderXml::bytes(OrderXml::lines(doc.value(), settings, shopUrl));
}

bool wellFormed(const QByteArray& bytes)
{
    // parse_comments makes pugixml keep comments as nodes. It ends a comment at the first closing
    // mark and does not object to a double hyphen inside, so that rule has a check of its own in
    // the hostile text test.
    pugi::xml_document xml;
    return xml.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_comments).status
        == pugi::status_ok;
}

} // namespace

TEST(OrderFile, PlainOrderMatchesGoldenFileByteForByte)
{
    RegionalFormat nl("nl_NL");
    const QByteArray bytes = fileBytes(plainOrder(), goldenSettings(), "https://shop.test");
    EXPECT_EQ(bytes, golden("WOO_order_1001_DEB1.xml"));
    // Unlike the contacts table, the order file carries no byte order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(wellFormed(bytes));
}

TEST(OrderFile, ContactsNoteAndSeveralArticlesMatchGoldenFile)
{
    RegionalFormat nl("nl_NL");
    OrderSettingsValues s = goldenSettings();
    s.useContacts = true;
    s.noPrices = true;
    QJsonObject order = plainOrder();
    order["number"] = "2002";
    // A number in the JSON, while the lookup is expected to receive it as the text "77".
    order["customer_id"] = 77;
    order["customer_note"] = "Graag bellen";
    order["created_via"] = "admin";
    order.remove("billing"); // not read with contacts
    // "bsopsl" is a service code in lower case, whereas "XBSOPSL" merely contains one and is an
    // ordinary article.
    order["line_items"] = QJsonArray{item("bsopsl", 1, 5), item("XBSOPSL", 1, 10), item("T-o-1", 3, 2.25),
                                     item(QJsonValue::Null, 1, 1), item("BS", 1, 1)};
    auto contacts = [](const QString& id) {
        EXPECT_EQ(id, "77");
        return Contact{"C77", "Zoë Müller", "Hoofdweg 9b", "Gent", "9000", "België", "BE", "zoe@example.be", "x"};
    };
    const QByteArray bytes = fileBytes(order, s, "https://shop.test", contacts);
    // "BS" is a real article (only the whole service codes are left out), so it is written.
    const QByteArray expected = golden("WOO_order_2002_DEB1.xml");
    // With noPrices set, the line holds just the code and the quantity.
    const QByteArray bsLine = "           <SO_LINE>\r\n             <ART_CODE>BS</ART_CODE>\r\n"
                              "             <ORD_QTY>1</ORD_QTY>\r\n           </SO_LINE>\r\n \r\n";
    QByteArray withBs = expected;
    // The golden file has no "BS" line. As "BS" is the last item, its line goes directly before
    // the closing ROWADDRQ tag.
    withBs.insert(expected.indexOf("         </ROWADDRQ>"), bsLine);
    EXPECT_EQ(bytes, withBs);
    EXPECT_TRUE(wellFormed(bytes));
}

TEST(OrderFile, HostileShopTextIsEscapedAndStaysWellFormed)
{
    RegionalFormat nl("nl_NL");
    QJsonObject order = plainOrder();
    order["number"] = "12/3\\4";
    order["customer_note"] = "A & B <x>\n--> ok";
    // The values hold markup, a CDATA end, text that already looks escaped, a line break and
    // U+0001, a character XML 1.0 does not allow.
    order["billing"] = billing("<script>", "O&Brien", "]]>", QString("&amp;") + QChar(0x01), "", "A\nB", "", "x@y");
    order["line_items"] = QJsonArray{item("<b>", 1, 0.1)};
    // The shop address ends up in an XML comment, where a double hyphen is forbidden, yet an
    // internationalised host name has one after "xn".
    const QByteArray bytes = fileBytes(order, goldenSettings(), "http://xn--bcher-kva.example/a---b");
    EXPECT_EQ(bytes, golden("WOO_order_12_3_4_DEB1.xml"));
    EXPECT_TRUE(wellFormed(bytes));
    // mid(4) steps over the comment's own opening hyphens, and the 60 byte window has to end
    // before the closing ones, as either would match.
    EXPECT_FALSE(bytes.mid(bytes.indexOf("<!--Shop")).left(60).mid(4).contains("--"));
}

TEST(OrderFile, OptionalPartsAndLayoutVariants)
{
    const OrderSettingsValues s = goldenSettings();
    // No line items: the blank line after the comments is followed by the closing lines.
    QJsonObject order = plainOrder();
    order["line_items"] = QJsonArray{};
    // The result is tested before it is dereferenced; from here on the layout is checked by line
    // index, counted from 0.
    QStringList lines = readOrder(order, s).ok() ? OrderXml::lines(*readOrder(order, s), s, "u") : QStringList();
    ASSERT_EQ(lines.size(), 46);
    EXPECT_EQ(lines.at(40), "           <COMMENT3>" + OrderReader::NoGarageComment + "</COMMENT3>");
    EXPECT_EQ(lines.at(41), " ");
    EXPECT_EQ(lines.at(42), "         </ROWADDRQ>");
    // Empty names and address_2 keep their joining blank.
    order["billing"] = billing("", "", "Weg 2", "", "1", "C", "NL", "e");
    lines = OrderXml::lines(*readOrder(order, s), s, "u");
    EXPECT_EQ(lines.at(26), "           <ACCT_NAME> </ACCT_NAME>");
    EXPECT_EQ(lines.at(27), "           <ADDRESS1>Weg 2 </ADDRESS1>");
    // Contacts ticked without a matching row: every customer value and the third comment are empty.
    OrderSettingsValues withContacts = s;
    withContacts.useContacts = true;
    lines
        = OrderXml::lines(*readOrder(order, withContacts, [](const QString&) { return Contact(); }), withContacts, "u");
    EXPECT_EQ(lines.at(14), "         <RECID></RECID>");
    // A contact has a single name field, so nothing is joined and no blank remains, unlike the
    // billing names above.
    EXPECT_EQ(lines.at(26), "           <ACCT_NAME></ACCT_NAME>");
    EXPECT_EQ(lines.at(40), "           <COMMENT3></COMMENT3>");
    // A missing or null customer note is empty text; a missing created_via leaves the comment lines out.
    order.remove("customer_note");
    order["created_via"] = QJsonValue::Null;
    lines = OrderXml::lines(*readOrder(order, s), s, "u");
    // Four lines fewer than the 46 above, so the blank line moves from index 41 to 37 and the
    // closing tag from 42 to 38.
    EXPECT_EQ(lines.size(), 42);
    EXPECT_EQ(lines.at(37), " ");
    EXPECT_EQ(lines.at(38), "         </ROWADDRQ>");
    EXPECT_TRUE(wellFormed(OrderXml::bytes(lines)));
}

TEST(OrderFile, AnswersThatAreNotOneUsableOrderFail)
{
    const OrderSettingsValues s = goldenSettings();
    struct Case {
        const char* what;
        QByteArray body;
        int status;
    };
    QJsonObject noNumber = plainOrder();
    noNumber.remove("number");
    QJsonObject nullNumber = plainOrder();
    // A null number fails just like a missing one, whereas a null created_via is accepted.
    nullNumber["number"] = QJsonValue::Null;
    QJsonObject noCustomer = plainOrder();
    noCustomer.remove("customer_id");
    QJsonObject noCity = plainOrder();
    // toObject() returns a copy, so the changed billing object has to be put back into the order.
    QJsonObject b = noCity["billing"].toObject();
    b.remove("city");
    noCity["billing"] = b;
    // The order of this list matters: the last check takes the 404 answer by index 5. The list and
    // the web page come with status 200, so the status alone does not make an answer usable.
    const QList<Case> cases{
        {"no number", QJsonDocument(noNumber).toJson(), 200},
        {"null number", QJsonDocument(nullNumber).toJson(), 200},
        {"no customer_id", QJsonDocument(noCustomer).toJson(), 200},
        {"no billing city", QJsonDocument(noCity).toJson(), 200},
        {"a list", QJsonDocument(QJsonArray{plainOrder(), plainOrder()}).toJson(), 200},
        {"not found",
         R"({"code":"woocommerce_rest_shop_order_invalid_id","message":"Invalid ID.","data":{"status":404}})", 404},
        {"a web page", "<html>oops</html>", 200},
    };
    for (const Case& c : cases) {
        platform::Result<OrderDocument> doc = OrderReader::read(c.status, c.body, s, {}, serviceArticleCodes());
        EXPECT_FALSE(doc.ok()) << c.what;
    }
    // The shop's own error text has to appear somewhere in the message.
    EXPECT_NE(OrderReader::read(404, cases.at(5).body, s, {}, serviceArticleCodes()).message().indexOf("Invalid ID."),
              -1);
}

TEST(OrderFile, ArticleCodesAndServiceCodes)
{
    // Each "_" becomes "#" and each "-o-" becomes "~", at the end of the code too.
    EXPECT_EQ(OrderReader::articleCode("AB_1-o-2_x-o-"), "AB#1~2#x~");
    const QStringList codes = serviceArticleCodes();
    struct Case {
        const char* code;
        bool service;
    };
    // The whole code has to match, in any case: a letter in front or a blank behind makes it an
    // ordinary article.
    for (const Case& c : {Case{"BSOPSL", true}, Case{"bsOpsl", true}, Case{"BSPARTNER", true}, Case{"BS", false},
                          Case{"OPSL", false}, Case{"XBSOPSL", false}, Case{"BSOPSL ", false}, Case{"", false}})
        EXPECT_EQ(OrderReader::isServiceCode(c.code, codes), c.service) << c.code;
}

TEST(OrderFile, QuantitiesThatLowerStock)
{
    RegionalFormat nl("nl_NL");
    QJsonObject order = plainOrder();
    // Covers a whole number, a fraction, a number sent as text, text that is no number, and null.
    order["line_items"] = QJsonArray{item("A", 2, 1), item("B", 2.5, 1), item("C", "3", 1), item("D", "many", 1),
                                     item("E", QJsonValue::Null, 1)};
    platform::Result<OrderDocument> doc = readOrder(order, goldenSettings());
    ASSERT_TRUE(doc.ok());
    ASSERT_EQ(doc->lines.size(), 4); // E has no quantity: left out
    EXPECT_EQ(doc->lines[0].stockQuantity, 2);
    EXPECT_EQ(doc->lines[1].quantity, "2,5");
    EXPECT_EQ(doc->lines[1].stockQuantity, 3); // halves away from zero
    EXPECT_EQ(doc->lines[2].stockQuantity, 3);
    EXPECT_EQ(doc->lines[3].quantity, "many");
    EXPECT_FALSE(doc->lines[3].stockQuantity.has_value()); // written, but lowers no stock
}

TEST(OrderFile, FileNameKeepsToPortableCharacters)
{
    struct Case {
        const char* number;
        const char* code;
        const char* name;
    };
    // Each character that is not allowed becomes one underscore: the seven after "8", plus the
    // separator, give eight in a row. Dots stay, but with the slashes replaced the name has no
    // folder part. An empty code still keeps its separator.
    for (const Case& c :
         {Case{"1001", "DEB1", "WOO_order_1001_DEB1.xml"}, Case{"12/3\\4", "DEB1", "WOO_order_12_3_4_DEB1.xml"},
          Case{"../../etc", "D", "WOO_order_.._.._etc_D.xml"}, Case{"7\r\nDELE x", "D", "WOO_order_7__DELE_x_D.xml"},
          Case{"8:*?\"<>|", "A/B", "WOO_order_8________A_B.xml"}, Case{"9", "", "WOO_order_9_.xml"}})
        EXPECT_EQ(OrderXml::fileName(c.number, c.code), c.name) << c.number;
}
