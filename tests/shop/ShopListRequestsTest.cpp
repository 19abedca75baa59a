// Creating and deleting shop list items against the fake shop, over plain HTTP (OAuth 1.0a) and over HTTPS
// (Basic): the exact requests and bodies, and how every answer is taken (created, already there, gone,
// refused).
#include "shop/ShopListRequests.h"

#include "platform/HttpClient.h"
#include "support/FakeShop.h"

#include <gtest/gtest.h>

using namespace shop;
using testsupport::FakeShop;
using testsupport::RecordedRequest;
using testsupport::ShopFault;

namespace {

// The slug and the bodies come from static functions, so they are checked without a shop, a
// session or settings.
TEST(ShopListBodies, AreStringsInOrderWithSlugsOfBlanksOnly)
{
    // Each blank becomes one dash, so two blanks give two dashes and outer blanks are not trimmed.
    // Case and other characters such as "/" are kept.
    struct Case {
        const char* name;
        const char* slug;
    } cases[] = {
        {"a b", "a-b"}, {"a  b", "a--b"}, {" x ", "-x-"}, {"Kleur/Maat", "Kleur/Maat"}, {"Ab C", "Ab-C"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopListRequests::attributeSlug(QString::fromUtf8(c.name)), QString::fromUtf8(c.slug)) << c.name;

    EXPECT_EQ(ShopListRequests::attributeBody(QStringLiteral("Maat Kleur")).toJson(),
              QByteArray(R"({"product_attribute":{"name":"Maat Kleur","slug":"Maat-Kleur","count":"0"}})"));
    // The bytes C3 84 are one letter in UTF-8, U+00C4. The writer keeps the body in ASCII by
    // escaping it, in the slug as well as in the name.
    EXPECT_EQ(ShopListRequests::attributeBody(QString::fromUtf8("\xc3\x84 b")).toJson(),
              QByteArray(R"({"product_attribute":{"name":"\u00c4 b","slug":"\u00c4-b","count":"0"}})"));
    // A category's slug is its name unchanged, with inner and trailing blanks; the dashes are for
    // attributes only.
    EXPECT_EQ(ShopListRequests::categoryBody(QStringLiteral("Big chairs ")).toJson(),
              QByteArray(R"({"name":"Big chairs ","slug":"Big chairs "})"));
    EXPECT_EQ(ShopListRequests::nameBody(QStringLiteral("say \"hi\"\\")).toJson(),
              QByteArray(R"({"name":"say \"hi\"\\"})"));
}

// The parameter chooses the transport: true runs the fake shop over HTTPS, false over plain HTTP.
// Each TEST_P runs once for either, so its expectations must hold for both unless it asks
// shop.isHttps().
class ShopListRequestsTest : public ::testing::TestWithParam<bool> {
protected:
    // Static because it is called while the shop member is still being constructed, when no other
    // member may be used.
    static FakeShop::Options options(bool https)
    {
        FakeShop::Options o;
        o.https = https;
        // The fake shop knows this second key pair beside its normal one; useReadOnlyKey() must
        // repeat the same two texts.
        o.readOnlyKey = "ck_read_only";
        o.readOnlySecret = "cs_read_only";
        return o;
    }
    ShopListRequestsTest()
        : shop(options(GetParam()))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(shop.start());
        // The HTTPS client checks the server's certificate, so the session needs the fake shop's
        // CA file before the first call.
        if (shop.isHttps())
            session.setCaFile(FakeShop::caFile());
        settings = {shop.baseUrl(), shop.key(), shop.secret()};
        // The requests object gets a function instead of a copy of the settings, so a test can
        // change the settings after this point and later calls see the change. The session is
        // handed over as a plain pointer and stays owned by the fixture.
        requests = std::make_unique<ShopListRequests>([this] { return settings; }, &session);
    }
    // Takes effect on the next call, without building the requests object again.
    void useReadOnlyKey() { settings = {shop.baseUrl(), "ck_read_only", "cs_read_only"}; }

    // Method, path and body of every request the shop received, in order; the query's _method joins the path.
    QStringList received() const
    {
        // Other query parameters are left out on purpose: over plain HTTP the OAuth values stand
        // in the query and differ from call to call, so with them one expected list could not
        // serve both transports.
        QStringList out;
        for (const RecordedRequest& r : shop.requests()) {
            QString line = QString::fromLatin1(r.method) + ' ' + QString::fromLatin1(r.path);
            if (r.hasQuery("_method"))
                line += "?_method=" + r.queryValue("_method");
            out << line + ' ' + QString::fromUtf8(r.body);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the requests object goes before the settings and
    // the session it refers to. Keep it declared last.
    FakeShop shop;
    platform::HttpSession session;
    ShopSettings settings;
    std::unique_ptr<ShopListRequests> requests;
};

TEST_P(ShopListRequestsTest, CreatesEachKindWithItsExactRequest)
{
    const ItemAnswer category = requests->createCategory(QStringLiteral("Big chairs"));
    const ItemAnswer attribute = requests->createAttribute(QStringLiteral("Maat Kleur"));
    // The term below needs the new attribute's id in its path, so the test stops here if there is
    // none.
    ASSERT_EQ(attribute.outcome, ItemOutcome::Created) << attribute.reason.toStdString();
    const ItemAnswer term = requests->createAttributeTerm(QStringLiteral("Rood"), attribute.id);
    const ItemAnswer tag = requests->createTag(QString::fromUtf8("caf\xc3\xa9"));

    EXPECT_EQ(
        received(),
        QStringList({
            R"(POST /wp-json/wc/v1/products/categories {"name":"Big chairs","slug":"Big chairs"})",
            R"(POST /wc-api/v3/products/attributes {"product_attribute":{"name":"Maat Kleur","slug":"Maat-Kleur","count":"0"}})",
            "POST /wp-json/wc/v2/products/attributes/" + attribute.id + R"(/terms {"name":"Rood"})",
            R"(POST /wp-json/wc/v1/products/tags {"name":"caf\u00e9"})",
        }));
    for (const RecordedRequest& r : shop.requests())
        EXPECT_EQ(r.header("Content-Type"), "application/json");
    for (const ItemAnswer& a : {category, attribute, term, tag}) {
        EXPECT_EQ(a.outcome, ItemOutcome::Created) << a.reason.toStdString();
        EXPECT_FALSE(a.id.isEmpty());
    }
    // The shop's own lists are checked too, so an answer of Created is backed by an item that is
    // really stored, under the id that was reported.
    ASSERT_EQ(shop.categories().size(), 1);
    EXPECT_EQ(QString::number(shop.categories().first().id), category.id);
    EXPECT_EQ(shop.terms(attribute.id.toInt()).first().name, "Rood");
    EXPECT_EQ(shop.tags().first().name, QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(shop.connectionCount(), 1); // one kept-alive connection for all calls
}

TEST_P(ShopListRequestsTest, NamesTheShopHoldsAreAlreadyThereWithTheirIds)
{
    // Items added straight to the fake shop are not requests, so they do not appear in its request
    // list or count.
    const int category = shop.addCategory("Chairs");
    const int tag = shop.addTag("blue");
    const int attribute = shop.addAttribute("Colour");
    const int term = shop.addTerm(attribute, "Red");

    const ItemAnswer c = requests->createCategory(QStringLiteral("Chairs"));
    const ItemAnswer t = requests->createTag(QStringLiteral("blue"));
    const ItemAnswer r = requests->createAttributeTerm(QStringLiteral("Red"), QString::number(attribute));
    const ItemAnswer a = requests->createAttribute(QStringLiteral("Colour"));

    // The shop refuses the duplicate but names the id of the existing item, which is passed on so
    // that the caller can go on as if it had just been created.
    EXPECT_EQ(c.outcome, ItemOutcome::AlreadyThere);
    EXPECT_EQ(c.id, QString::number(category));
    EXPECT_EQ(t.outcome, ItemOutcome::AlreadyThere);
    EXPECT_EQ(t.id, QString::number(tag));
    EXPECT_EQ(r.outcome, ItemOutcome::AlreadyThere);
    EXPECT_EQ(r.id, QString::number(term));
    // The legacy answer to a taken attribute name names no id.
    EXPECT_EQ(a.outcome, ItemOutcome::AlreadyThere);
    EXPECT_TRUE(a.id.isEmpty());
    // done() is true for AlreadyThere: the item is in the shop, which is all the caller wanted.
    // The lists below show that no second copy was stored.
    for (const ItemAnswer& x : {c, t, r, a})
        EXPECT_TRUE(x.done());
    EXPECT_EQ(shop.categories().size(), 1);
    EXPECT_EQ(shop.attributes().size(), 1);
}

TEST_P(ShopListRequestsTest, AReadOnlyKeyIsRefusedWithTheShopsText)
{
    // Both items exist before the key is changed, so the two deletes can only be refused for lack
    // of rights and not because the item is missing.
    const int attribute = shop.addAttribute("Colour");
    const int category = shop.addCategory("Chairs");
    useReadOnlyKey();
    const QList<ItemAnswer> answers{
        requests->createCategory(QStringLiteral("Tables")),
        requests->createAttribute(QStringLiteral("Size")),
        requests->createAttributeTerm(QStringLiteral("Red"), QString::number(attribute)),
        requests->createTag(QStringLiteral("blue")),
        requests->deleteCategory(QString::number(category)),
        requests->deleteAttribute(QString::number(attribute)),
    };
    // One request for each call: a refusal is not sent again.
    EXPECT_EQ(shop.requestCount(), 6);
    for (const ItemAnswer& a : answers) {
        EXPECT_EQ(a.outcome, ItemOutcome::Refused);
        EXPECT_FALSE(a.done());
        EXPECT_EQ(a.status, 401);
        // A 401 with the shop's error text is an answer and not a failed call, so callFailed stays
        // false and the reason carries the shop's own words.
        EXPECT_FALSE(a.callFailed);
        EXPECT_TRUE(a.reason.contains("does not have write permissions")) << a.reason.toStdString();
    }
    EXPECT_EQ(shop.categories().size(), 1);
    EXPECT_EQ(shop.attributes().size(), 1);
}

TEST_P(ShopListRequestsTest, DeletesAreForcedPostsAndAMissingItemIsGone)
{
    const int attribute = shop.addAttribute("Colour");
    const int category = shop.addCategory("Chairs");
    const int tag = shop.addTag("blue");
    const ItemAnswer a = requests->deleteAttribute(QString::number(attribute));
    const ItemAnswer c = requests->deleteCategory(QString::number(category));
    const ItemAnswer t = requests->deleteTag(QString::number(tag));
    // No tag 99 was ever added. The delete is sent all the same, and the 404 it brings counts as
    // Gone, since the wanted state is reached.
    const ItemAnswer missing = requests->deleteTag(QStringLiteral("99"));

    const QString force = R"({"force":"true"})";
    // Deletes travel as POST with _method=DELETE in the query and "force" as a string in the body.
    // The ids are 1 because each item is the first of its kind.
    EXPECT_EQ(received(),
              QStringList({
                  "POST /wp-json/wc/v3/products/attributes/1?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/categories/1?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/tags/1?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/tags/99?_method=DELETE " + force,
              }));
    // With Basic the credentials go in a header, so _method is the whole query. Over plain HTTP
    // the OAuth values join it, and the full target cannot be compared with a fixed text.
    if (shop.isHttps()) {
        EXPECT_EQ(shop.requests().first().target, "/wp-json/wc/v3/products/attributes/1?_method=DELETE");
    }
    for (const ItemAnswer& x : {a, c, t})
        EXPECT_EQ(x.outcome, ItemOutcome::Gone) << x.reason.toStdString();
    EXPECT_EQ(missing.outcome, ItemOutcome::Gone);
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(shop.attributes().isEmpty());
    EXPECT_TRUE(shop.categories().isEmpty());
    EXPECT_TRUE(shop.tags().isEmpty());
}

TEST_P(ShopListRequestsTest, TheDefaultCategoryStaysAndSaysWhy)
{
    // The shop answers the delete of its default category with an error, which must come out as
    // Refused with the shop's text and not as Gone.
    const int id = shop.addDefaultCategory();
    const ItemAnswer answer = requests->deleteCategory(QString::number(id));
    EXPECT_EQ(answer.outcome, ItemOutcome::Refused);
    EXPECT_TRUE(answer.reason.contains("Default product category cannot be deleted.")) << answer.reason.toStdString();
    EXPECT_EQ(shop.categories().size(), 1);
}

TEST_P(ShopListRequestsTest, IdsThatAreNoShopIdsAndEmptyTermsSendNothing)
{
    // An id becomes part of the path, so only plain digits are accepted. "5/../../812" would lead
    // to another route, and blanks are not trimmed: " 7" is refused instead of being read as 7.
    for (const char* id : {"", "../x", "5/../../812", " 7", "7 ", "1e3", "-1"}) {
        EXPECT_EQ(requests->deleteAttribute(QString::fromLatin1(id)).outcome, ItemOutcome::Refused) << id;
        EXPECT_EQ(requests->deleteCategory(QString::fromLatin1(id)).outcome, ItemOutcome::Refused) << id;
        EXPECT_EQ(requests->deleteTag(QString::fromLatin1(id)).outcome, ItemOutcome::Refused) << id;
        EXPECT_EQ(requests->createAttributeTerm(QStringLiteral("Red"), QString::fromLatin1(id)).outcome,
                  ItemOutcome::Refused)
            << id;
    }
    // The id is valid here and only the term is empty. That is nothing to do rather than an error:
    // NotSent counts as done, while a bad id above is Refused.
    const ItemAnswer empty = requests->createAttributeTerm(QString(), QStringLiteral("12"));
    EXPECT_EQ(empty.outcome, ItemOutcome::NotSent);
    EXPECT_TRUE(empty.done());
    // Proves that all the answers above were given before anything reached the shop.
    EXPECT_EQ(shop.requestCount(), 0);

    // This attribute gets id 1 and the loop adds eleven more, so the last one has id 12.
    shop.addAttribute("a");
    // An attribute id of 12 stands in the path with nothing around it.
    for (int i = 0; i < 11; ++i)
        shop.addAttribute(QStringLiteral("attr%1").arg(i));
    EXPECT_EQ(requests->createAttributeTerm(QStringLiteral("Red"), QStringLiteral("12")).outcome, ItemOutcome::Created);
    EXPECT_EQ(shop.lastRequest().path, "/wp-json/wc/v2/products/attributes/12/terms");
}

TEST_P(ShopListRequestsTest, FailedCallsAndBrokenAnswersAreRefusals)
{
    const int attribute = shop.addAttribute("Colour");
    // callFailed tells a call without a usable answer from a refusal by the shop. Status 500, an
    // HTML page and a closed connection count as failed calls; 403 does not.
    struct Case {
        ShopFault fault;
        bool callFailed;
    } cases[] = {
        {ShopFault::of(ShopFault::Kind::Status).withStatus(500), true},
        {ShopFault::of(ShopFault::Kind::Status).withStatus(403), false},
        {ShopFault::of(ShopFault::Kind::Html), true},
        {ShopFault::of(ShopFault::Kind::Close), true},
    };
    for (const Case& c : cases) {
        // A fault is loaded for two requests but may be used by only one, so what is left has to
        // be cleared before the next case.
        shop.clearFaults();
        // curl sends a request once more on a fresh connection when a kept-alive one closes unanswered.
        shop.addFault(c.fault.times(2));
        const ItemAnswer a = requests->createAttributeTerm(QStringLiteral("Red"), QString::number(attribute));
        EXPECT_EQ(a.outcome, ItemOutcome::Refused) << int(c.fault.kind);
        EXPECT_EQ(a.callFailed, c.callFailed) << int(c.fault.kind);
        EXPECT_FALSE(a.reason.isEmpty());
    }
    // A created attribute whose answer lacks its root gives no id to add terms to.
    shop.clearFaults();
    shop.addFault(ShopFault::of(ShopFault::Kind::EmptyBody).times(1));
    // Without an id nothing can be attached to the attribute later, so the outcome is Refused and
    // not Created.
    const ItemAnswer noId = requests->createAttribute(QStringLiteral("Size"));
    EXPECT_EQ(noId.outcome, ItemOutcome::Refused);
    EXPECT_TRUE(noId.id.isEmpty());
    // None of the failing term calls above stored a term, so the refusals agree with what the shop
    // holds.
    EXPECT_TRUE(shop.terms(attribute).isEmpty());
}

// The names end in "Http" or "Https" instead of an index, so a failing test shows its transport.
INSTANTIATE_TEST_SUITE_P(Transports, ShopListRequestsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

} // namespace
