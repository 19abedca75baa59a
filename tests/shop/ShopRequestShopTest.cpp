// Shop calls against the fake shop, over plain HTTP (OAuth 1.0a) and over HTTPS (Basic): every request kind,
// the exact bytes the shop received, the answers' records, each kind of broken answer, certificates, and
// one connection per job.
#include "platform/HttpClient.h"
#include "shop/ShopRequest.h"
#include "support/FakeShop.h"

#include <QJsonArray>
#include <QLocale>
#include <chrono>
#include <gtest/gtest.h>

using namespace shop;
using testsupport::FakeShop;
using testsupport::ShopFault;

namespace {

// The fake takes its scheme at construction, so the options are built here, where a member
// initializer can call for them.
FakeShop::Options scheme(bool https)
{
    FakeShop::Options options;
    options.https = https;
    return options;
}

// Joins a running fake shop, a session that accepts its certificate and settings that point at it.
// Members are destroyed in reverse order, so m_request goes before the session and settings it
// refers to; keep it declared last. Its lambda holds this, so the object must stay at one address
// once request() has run.
struct ShopUnderTest {
    explicit ShopUnderTest(bool https)
        : fake(scheme(https))
    {
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // start is only recorded here and the test body still runs.
        EXPECT_TRUE(fake.start());
        if (https)
            session.setCaFile(FakeShop::caFile());
        // Read only after start(), in the order base URL, consumer key, consumer secret.
        settings = {fake.baseUrl(), fake.key(), fake.secret()};
    }

    // One object for all calls of a test, as one job holds one.
    ShopRequest& request()
    {
        // Built at first use. The lambda reads settings through this whenever it is called, so a
        // test can change shop.settings after construction, as the wrong secret and trailing slash
        // tests do.
        if (!m_request)
            m_request = std::make_unique<ShopRequest>([this] { return settings; }, &session);
        return *m_request;
    }

    // Looks up the recipe for the kind, adds the body and sends it through the shared request
    // object. A recipe that is refused, as for a blank id, returns its error before request() is
    // touched.
    Result<ShopAnswer> send(RequestKind kind, const QString& id = {}, std::optional<JsonObject> body = {}, int page = 1)
    {
        Result<ShopCall> call = shopCall(kind, id, page);
        if (!call)
            return call.error();
        // Set only when the caller passes a body: the deletion recipes bring their own force body,
        // which an empty optional would wipe out.
        if (body)
            call->body = body;
        return request().send(*call);
    }

    FakeShop fake;
    platform::HttpSession session;
    ShopSettings settings;

private:
    std::unique_ptr<ShopRequest> m_request;
};

// Reads one field from all records at once. Failures become text in angle brackets, so a
// comparison with the expected list fails and prints the reason: two records of which only the
// first has id 5 give "5" and "<missing>".
QStringList fieldOf(const Result<QList<ShopRecord>>& records, const QString& name)
{
    QStringList out;
    if (!records)
        return {QStringLiteral("<%1>").arg(records.message())};
    for (const ShopRecord& r : *records) {
        const Result<QString> text = r.field(name);
        out.append(text ? *text : QStringLiteral("<missing>"));
    }
    return out;
}

QString first(const Result<ShopAnswer>& answer, const QString& root, const QString& name)
{
    if (!answer)
        return QStringLiteral("<%1>").arg(answer.message());
    const QStringList values = fieldOf(answer->records(root), name);
    return values.isEmpty() ? QStringLiteral("<none>") : values.first();
}

} // namespace

// The parameter is the scheme: false runs a test over HTTP with OAuth signing, true over HTTPS
// with Basic authentication.
class ShopRequestOverTheWire : public ::testing::TestWithParam<bool> { };

INSTANTIATE_TEST_SUITE_P(Schemes, ShopRequestOverTheWire, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

// The steps build on each other: ids from earlier answers feed later calls, and the counts near
// the end assume all the creations and deletions before them. Adding or moving a step means
// recounting.
TEST_P(ShopRequestOverTheWire, EveryRequestKindOnOneConnection)
{
    ShopUnderTest shop(GetParam());
    FakeShop& fake = shop.fake;
    testsupport::FakeProduct seeded;
    // A raw "#" would start the URL fragment and cut the SKU to "A", while "~" is allowed
    // unencoded, so this SKU exercises both sides of the encoding.
    seeded.sku = "A#1~B";
    seeded.name = "Seeded";
    seeded.regularPrice = "10";
    const int productId = fake.addProduct(seeded);
    const int categoryId = fake.addCategory("Tyres");
    const int tagId = fake.addTag("h1");
    const int attributeId = fake.addAttribute("Colour");
    fake.addTerm(attributeId, "Red");
    fake.addTerm(attributeId, "Blue");
    // The price is a fractional JSON number and the quantity a whole one, which the locale checks
    // on this order depend on.
    const int orderId = fake.addOrder(QJsonObject{
        {"status", "completed"},
        {"customer_note", "ring twice"},
        {"line_items", QJsonArray{QJsonObject{{"sku", "A_1-o-B"}, {"quantity", 2}, {"price", 12.5}}}},
    });
    const QString pid = QString::number(productId);

    // Id by SKU: the legacy route takes a plain SKU (its blank encoded, signed with the bare secret); the
    // REST route any SKU, the "#" travelling encoded and arriving whole.
    testsupport::FakeProduct plain;
    plain.sku = "Plain 1";
    plain.name = "Plain";
    const int plainId = fake.addProduct(plain);
    const auto bySku = shop.send(RequestKind::GetProductIdBySku, "Plain 1");
    EXPECT_EQ(first(bySku, "product", "id"), QString::number(plainId));
    EXPECT_EQ(fake.lastRequest().path, "/wc-api/v2/products/sku/Plain%201");
    const auto byRestSku = shop.send(RequestKind::GetProductIdBySkuRest, "A#1~B");
    EXPECT_EQ(first(byRestSku, "", "id"), pid);
    // Compared in decoded form, unlike the path of the legacy route above, which is compared as it
    // travelled.
    EXPECT_EQ(fake.lastRequest().queryValue("sku"), "A#1~B");

    // Update: the body arrives byte for byte, duplicate key, escapes and all.
    JsonObject update;
    update.add("in_stock", "false")
        .add("in_stock", "false")
        .add("name", QString::fromUtf8("Caf\u00e9 \U0001F600\r\nline"))
        .add("images", JsonArray().append(JsonObject().add("src", "http://img.test/a.jpg").add("position", "0")))
        .add("manage_stock", "true")
        .add("stock_quantity", "7")
        .add("price", "9.95")
        .add("regular_price", "9.95");
    // Kept from before the call, so the bytes the shop received can be compared with exactly what
    // was serialized.
    const QByteArray updateBytes = update.toJson();
    // In a raw string the escapes are literal text: the accented letter is one escape, U+1F600
    // becomes the surrogate pair d83d and de00, and the line break becomes 000d and 000a.
    EXPECT_TRUE(updateBytes.contains(R"("Caf\u00e9 \ud83d\ude00\u000d\u000aline")"));
    const auto updated = shop.send(RequestKind::UpdateProduct, pid, update);
    ASSERT_TRUE(updated.ok()) << updated.message().toStdString();
    EXPECT_EQ(fake.lastRequest().method, "PUT");
    EXPECT_EQ(fake.lastRequest().path, "/wp-json/wc/v3/products/" + pid.toUtf8());
    EXPECT_EQ(fake.lastRequest().body, updateBytes);
    EXPECT_EQ(first(updated, "", "id"), pid);
    EXPECT_EQ(fieldOf(updated->records("images"), "id").size(), 1);
    // The stored name is the original text again, so the ASCII escapes lose nothing, line break
    // included.
    EXPECT_EQ(fake.product(productId)->name, QString::fromUtf8("Caf\u00e9 \U0001F600\r\nline"));
    EXPECT_EQ(fake.product(productId)->stockQuantity, 7);

    JsonObject attributes;
    attributes.add("attributes",
                   JsonArray().append(JsonObject()
                                          .add("id", QString::number(attributeId))
                                          .add("position", "1")
                                          .add("variation", "true")
                                          .add("visible", "false")
                                          .add("options", "Red")));
    EXPECT_TRUE(shop.send(RequestKind::UpdateProductAttributes, pid, attributes).ok());
    // Attributes go to the product by POST, where the plain update above uses PUT.
    EXPECT_EQ(fake.lastRequest().method, "POST");
    EXPECT_EQ(fake.lastRequest().body, attributes.toJson());
    // Stops the test on a wrong size, because the next line indexes the first element.
    ASSERT_EQ(fake.product(productId)->attributes.size(), 1);
    EXPECT_EQ(fake.product(productId)->attributes[0].options, QStringList{"Red"});

    JsonObject product;
    product.add("sku", "N_2")
        .add("title", "New")
        .add("reviews_allowed", "false")
        .add("price", "5.50")
        .add("regular_price", "5.50")
        .add("description", "")
        .add("short_description", "")
        .add("in_stock", "false")
        .add("categories", JsonArray().append(QString::number(categoryId)))
        .add("tags", JsonArray().append(QString::number(tagId)));
    // The legacy v3 route wraps the product in a "product" member, in the request as well as in
    // the answer.
    const auto inserted = shop.send(RequestKind::InsertProduct, {}, JsonObject().add("product", product));
    const QString newId = first(inserted, "product", "id");
    // The recipe's path ends in a slash, which is dropped when the URL is formed, so the shop sees
    // none.
    EXPECT_EQ(fake.lastRequest().path, "/wc-api/v3/products");
    ASSERT_TRUE(fake.productBySku("N_2").has_value());
    EXPECT_EQ(QString::number(fake.productBySku("N_2")->id), newId);

    // Only the seeded attribute exists at this point; "Size" is created further down.
    EXPECT_EQ(fieldOf(shop.send(RequestKind::FetchShopFilters)->records("product_attributes"), "name"),
              QStringList{"Colour"});
    EXPECT_EQ(fieldOf(shop.send(RequestKind::FetchCategories)->records("product_categories"), "id"),
              QStringList{QString::number(categoryId)});
    EXPECT_EQ(fieldOf(shop.send(RequestKind::FetchTags, {}, {}, 1)->records(), "name"), QStringList{"h1"});
    EXPECT_EQ(fake.lastRequest().queryValue("per_page"), "100");
    // A page past the last one is a successful answer with no records, not a failure, so a caller
    // can page until the list is empty.
    EXPECT_TRUE(shop.send(RequestKind::FetchTags, {}, {}, 2)->records()->isEmpty());
    // Red was added before Blue, so the expected order is that of the answer, not of the seeding.
    EXPECT_EQ(fieldOf(shop.send(RequestKind::FetchAttributeTerms, QString::number(attributeId))->records(), "name"),
              QStringList({"Blue", "Red"}));

    const auto size = shop.send(
        RequestKind::CreateAttribute, {},
        JsonObject().add("product_attribute", JsonObject().add("name", "Size").add("slug", "size").add("count", "0")));
    const QString sizeId = first(size, "product_attribute", "id");
    EXPECT_EQ(fake.attributes().size(), 2);
    // This kind and CreateNewAttributeValue both add a term to the attribute, which is why two
    // terms are expected below.
    EXPECT_TRUE(shop.send(RequestKind::CreateAttributeTerm, sizeId, JsonObject().add("name", "XL")).ok());
    const auto value = shop.send(RequestKind::CreateNewAttributeValue, sizeId, JsonObject().add("name", "XXL"));
    EXPECT_NE(first(value, "", "id").toInt(), 0);
    EXPECT_EQ(fake.terms(sizeId.toInt()).size(), 2);
    EXPECT_TRUE(shop.send(RequestKind::CreateCategory, {}, JsonObject().add("name", "Rims").add("slug", "Rims")).ok());
    EXPECT_TRUE(shop.send(RequestKind::CreateTag, {}, JsonObject().add("name", "h2")).ok());
    EXPECT_EQ(fake.categories().size(), 2);
    EXPECT_EQ(fake.tags().size(), 2);

    const auto orders = shop.send(RequestKind::PollCompletedOrders);
    EXPECT_EQ(fieldOf(orders->records(), "id"), QStringList{QString::number(orderId)});
    // Fractional numbers are turned into text with the default locale, so 12.5 must read "12,5" in
    // Dutch while the whole number 2 stays "2".
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    const auto order = shop.send(RequestKind::ExportOrderXml, QString::number(orderId));
    EXPECT_EQ(first(order, "", "customer_note"), "ring twice");
    EXPECT_EQ(first(order, "line_items", "price"), "12,5");
    EXPECT_EQ(first(order, "line_items", "quantity"), "2");
    EXPECT_EQ(fieldOf(order->records("billing"), "email").size(), 1);
    // The default locale belongs to the whole process; left Dutch, it would change number texts in
    // later tests.
    QLocale::setDefault(QLocale::c());

    // Deletions: POST with the override and {"force":"true"}.
    EXPECT_TRUE(shop.send(RequestKind::DeleteTag, QString::number(tagId)).ok());
    EXPECT_EQ(fake.lastRequest().method, "POST");
    // The request travels as POST and names the real method in the query.
    EXPECT_EQ(fake.lastRequest().queryValue("_method"), "DELETE");
    EXPECT_EQ(fake.lastRequest().body, R"({"force":"true"})");
    EXPECT_TRUE(shop.send(RequestKind::DeleteCategory, QString::number(categoryId)).ok());
    EXPECT_TRUE(shop.send(RequestKind::DeleteAttribute, sizeId).ok());
    EXPECT_TRUE(shop.send(RequestKind::DeleteProduct, pid).ok());
    EXPECT_FALSE(fake.product(productId).has_value());
    // Each of the three lists held two entries, one seeded and one created, and lost one.
    EXPECT_EQ(fake.tags().size(), 1);
    EXPECT_EQ(fake.categories().size(), 1);
    EXPECT_EQ(fake.attributes().size(), 1);

    // Authentication as the scheme wants it, on every request; the secret never on the wire.
    for (const testsupport::RecordedRequest& r : fake.requests()) {
        EXPECT_LT(r.status, 300) << r.target.constData();
        EXPECT_FALSE(r.target.contains(fake.secret().toUtf8()));
        EXPECT_FALSE(r.body.contains(fake.secret().toUtf8()));
        // The two ways exclude each other: a Basic header and no signature over HTTPS, a signature
        // and no Authorization header over HTTP.
        if (GetParam()) {
            EXPECT_EQ(r.header("Authorization"), "Basic " + (fake.key() + ":" + fake.secret()).toUtf8().toBase64());
            EXPECT_FALSE(r.hasQuery("oauth_signature"));
        } else {
            EXPECT_FALSE(r.hasHeader("Authorization")) << r.target.constData();
            EXPECT_TRUE(r.hasQuery("oauth_signature")) << r.target.constData();
            EXPECT_EQ(r.queryValue("oauth_consumer_key"), fake.key());
        }
    }
    // One job, one connection: no new TCP connection or TLS handshake per call.
    EXPECT_EQ(fake.connectionCount(), 1);
}

TEST_P(ShopRequestOverTheWire, TrailingSlashesOfTheShopUrlChangeNothing)
{
    ShopUnderTest shop(GetParam());
    testsupport::FakeProduct product;
    product.sku = "S-1";
    product.name = "Slash";
    const QString id = QString::number(shop.fake.addProduct(product));
    // Copied before the loop, which overwrites settings.baseUrl in each round.
    const QString typed = shop.settings.baseUrl;
    for (const QString& base : {typed + "/", typed + "//", typed + "/ "}) {
        SCOPED_TRACE(base.toStdString());
        shop.settings.baseUrl = base;
        // Over HTTP the signature covers the address as well, so the same trimmed form has to be
        // both signed and sent.
        EXPECT_EQ(first(shop.send(RequestKind::GetProductIdBySku, "S-1"), "product", "id"), id);
        EXPECT_EQ(shop.fake.lastRequest().path, "/wc-api/v2/products/sku/S-1");
        EXPECT_EQ(first(shop.send(RequestKind::FetchCategories), "product_categories", "id"), QString("<none>"));
        EXPECT_EQ(shop.fake.lastRequest().status, 200);
        // There is no order 1. The shop's error object is still an answer, and its code can be
        // read like any other field.
        EXPECT_EQ(first(shop.send(RequestKind::ExportOrderXml, "1"), "", "code"), "woocommerce_rest_shop_order_invalid_id");
        EXPECT_EQ(shop.fake.lastRequest().path, "/wp-json/wc/v2/orders/1");
    }
}

TEST_P(ShopRequestOverTheWire, WrongSecretIsRefusedByTheShop)
{
    ShopUnderTest shop(GetParam());
    shop.fake.addProduct({});
    shop.settings.consumerSecret = "cs_wrong";
    const auto answer = shop.send(RequestKind::UpdateProduct, "1", JsonObject().add("price", "1"));
    ASSERT_TRUE(answer.ok()); // a 401 is read like any answer below 500 ...
    EXPECT_EQ(answer->status(), 401);
    // The error object counts as one record at the top level, so records() succeeds and only the
    // missing "id" fails, with the HTTP status in its message.
    const auto id = answer->records()->first().field("id"); // ... and fails where the caller reads it
    ASSERT_FALSE(id.ok());
    EXPECT_TRUE(id.message().contains("HTTP status 401")) << id.message().toStdString();
}

TEST_P(ShopRequestOverTheWire, BrokenAnswersFailWithinTheirTimeOut)
{
    ShopUnderTest shop(GetParam());
    shop.fake.addProduct({});
    struct Case {
        ShopFault fault;
        const char* message;
    };
    // The last number of a fault is how many requests it hits, the third its delay in
    // milliseconds: 1500 lies well beyond the 400 allowed below.
    const Case cases[] = {
        {{ShopFault::Kind::Status, 500, 0, {}, 1}, "HTTP status 500"},
        {{ShopFault::Kind::Status, 503, 0, {}, 1}, "HTTP status 503"},
        {{ShopFault::Kind::Html, 200, 0, {}, 1}, "web page"},
        {{ShopFault::Kind::EmptyBody, 200, 0, {}, 1}, "answer is empty"},
        {{ShopFault::Kind::Truncated, 200, 0, {}, 1}, "broke off"},
        // A kept-alive connection closed unanswered is tried once more on a fresh one (the server may just
        // have timed it out); closed again, the call fails.
        {{ShopFault::Kind::Close, 200, 0, {}, 2}, "broke off"},
        {{ShopFault::Kind::NoAnswer, 200, 0, {}, 1}, "sent no data for 0.4 s"},
        {{ShopFault::Kind::Delay, 200, 1500, {}, 1}, "sent no data for 0.4 s"},
    };
    for (const Case& c : cases) {
        const ShopFault& fault = c.fault;
        shop.fake.addFault(fault);
        ShopCall call = *shopCall(RequestKind::FetchTags);
        // The recipe's own limit is 30000 ms; 400 keeps the silent cases short and gives the "0.4
        // s" in the messages.
        call.readTimeoutMs = 400;
        const auto start = std::chrono::steady_clock::now();
        const auto answer = shop.request().send(call);
        // Far above 0.4 s to allow for slow machines, yet below the recipe's 30 s, so ignoring the
        // shorter limit would show.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << int(fault.kind);
        ASSERT_FALSE(answer.ok()) << c.message;
        EXPECT_TRUE(answer.message().contains(QString::fromUtf8(c.message))) << answer.message().toStdString();
        // The next call of the same job works again.
        const auto next = shop.send(RequestKind::FetchTags);
        EXPECT_TRUE(next.ok()) << c.message << ": " << next.message().toStdString();
    }
    // A slow answer within the limit is fine.
    shop.fake.addFault({ShopFault::Kind::Delay, 200, 150, {}, 1});
    ShopCall call = *shopCall(RequestKind::FetchTags);
    call.readTimeoutMs = 2000;
    EXPECT_TRUE(shop.request().send(call).ok());
}

TEST_P(ShopRequestOverTheWire, BlankIdSendsNothing)
{
    ShopUnderTest shop(GetParam());
    shop.fake.addProduct({});
    // Compared with the count afterwards: the refusal has to come before the network, not from the
    // shop.
    const int before = shop.fake.requestCount();
    for (const char* id : {"", " ", "  "}) {
        EXPECT_FALSE(shop.send(RequestKind::UpdateProductAttributes, QString::fromUtf8(id),
                               JsonObject().add("attributes", JsonArray()))
                         .ok());
        EXPECT_FALSE(shop.send(RequestKind::DeleteProduct, QString::fromUtf8(id)).ok());
    }
    EXPECT_EQ(shop.fake.requestCount(), before);
    EXPECT_EQ(shop.fake.products().size(), 1);
}

TEST(ShopRequestTls, CertificateNotTrustedIsRefused)
{
    // Set up by hand, because ShopUnderTest would give the session the matching CA file.
    FakeShop fake(scheme(true));
    ASSERT_TRUE(fake.start());
    const ShopSettings settings{fake.baseUrl(), fake.key(), fake.secret()};
    for (const QString& ca : {FakeShop::untrustedCaFile(), QString()}) {
        // A new session in each round, so neither a CA file nor an open connection carries over.
        platform::HttpSession session; // empty CA file: the system's store, which knows no test CA
        if (!ca.isEmpty())
            session.setCaFile(ca);
        ShopRequest request([&] { return settings; }, &session);
        const auto answer = request.send(*shopCall(RequestKind::FetchTags));
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.kind(), platform::Error::Kind::Tls) << answer.message().toStdString();
    }
    // The handshake fails before any HTTP is sent, so the credentials in the header do not leave
    // either.
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST(ShopRequestTls, PlainHttpToAnHttpsShopFails)
{
    FakeShop fake(scheme(true));
    ASSERT_TRUE(fake.start());
    QString url = fake.baseUrl();
    // Host and port stay the same; only the scheme changes, so plain text reaches a port that
    // expects TLS.
    url.replace("https://", "http://");
    platform::HttpSession session;
    ShopRequest request([&] { return ShopSettings{url, fake.key(), fake.secret()}; }, &session);
    ShopCall call = *shopCall(RequestKind::FetchTags);
    // Bounds the wait should the server stay silent. Only failure is checked, not its wording, as
    // the way such a connection ends is up to the TLS side.
    call.readTimeoutMs = 1000;
    EXPECT_FALSE(request.send(call).ok());
}
