// The shop call recipe without a network: URLs, bodies, authentication, the status rule and answer records.
#include "shop/ShopRequest.h"

#include "shop/JsonBody.h"
#include "shop/OAuth.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace shop;
using platform::Error;

namespace {

// Records what would go on the wire and answers with a canned response.
class RecordingTransport : public platform::HttpTransport {
public:
    // Records the request before deciding the outcome, so a send that fails is in the list too.
    // The same answer is given again until the test changes it.
    platform::Result<platform::HttpResponse> send(const platform::HttpRequest& request) override
    {
        sent.append(request);
        if (!failWith.isEmpty())
            return platform::Error{failWith};
        return answer;
    }

    QList<platform::HttpRequest> sent;
    // The body is "{}" rather than empty because an empty 200 answer counts as a failure.
    platform::HttpResponse answer{200, {}, "{}"};
    // While this is not empty, sends fail with it as the message and answer is ignored.
    QString failWith;
};

// append() stores lines even while on is false, so an empty list proves that the writer asked
// enabled() first.
class RecordingLog : public RestEventLog {
public:
    bool enabled() override { return on; }
    void append(const QString& text) override { lines.append(text); }
    bool on = false;
    QStringList lines;
};

// The https scheme selects Basic authentication, so the URL of a request stays as formed, without
// OAuth parameters.
ShopSettings httpsShop()
{
    return {QStringLiteral("https://shop.test"), QStringLiteral("ck_1"), QStringLiteral("cs_secret")};
}

// Splits the query while it is still encoded and decodes the names and values afterwards. Decoding
// first would turn an encoded "&" or "=" inside a value, such as the padding of a Base64
// signature, into a separator.
QList<QPair<QString, QString>> queryItems(const QByteArray& url)
{
    QList<QPair<QString, QString>> items;
    const QUrlQuery query(QUrl(QString::fromUtf8(url)).query(QUrl::FullyEncoded));
    for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
        items.append({k, v});
    return items;
}

} // namespace

// --- bodies ---

TEST(JsonBody, KeepsMemberOrderAndDuplicateKeys)
{
    // QJsonObject would sort the members and keep one value per key. These bodies must keep the
    // order of the add() calls and both "in_stock" members.
    JsonObject body;
    body.add("in_stock", "false").add("in_stock", "false").add("manage_stock", "true").add("stock_quantity", "0");
    EXPECT_EQ(body.toJson(), R"({"in_stock":"false","in_stock":"false","manage_stock":"true","stock_quantity":"0"})");
}

TEST(JsonBody, NestsArraysOfObjectsAndStrings)
{
    JsonObject product;
    // An array holding an empty string and an empty array are different things: the tags become
    // [""], while "empty" below becomes [].
    product.add("sku", "A_1-o-B").add("categories", JsonArray().append("Tyres")).add("tags", JsonArray().append(""));
    JsonObject body;
    body.add("product", product)
        .add("images", JsonArray().append(JsonObject().add("id", "7").add("position", "1")))
        .add("empty", JsonArray());
    EXPECT_EQ(body.toJson(),
              R"({"product":{"sku":"A_1-o-B","categories":["Tyres"],"tags":[""]},)"
              R"("images":[{"id":"7","position":"1"}],"empty":[]})");
    // An object without members still serializes to a valid body.
    EXPECT_EQ(JsonObject().toJson(), "{}");
}

TEST(JsonBody, EscapesToPlainAscii)
{
    struct Case {
        QString text;
        QByteArray json;
    };
    // Control characters take the four-digit form, so a line break is 000d and 000a, not the short
    // \r and \n. Characters beyond ASCII are escaped with lower-case hex digits, those above
    // U+FFFF as a surrogate pair. A slash and 0x7f pass unchanged, since JSON does not require
    // escaping them. A null QString gives an empty string, not null.
    const Case cases[] = {
        {QString::fromUtf8("caf\u00e9"), R"("caf\u00e9")"},
        {QStringLiteral("a\r\nb"), R"("a\u000d\u000ab")"},
        {QStringLiteral("tab\there"), R"("tab\u0009here")"},
        {QString::fromUtf8("\U0001F600"), R"("\ud83d\ude00")"},
        {QString::fromUtf8("\u20ac 5"), R"("\u20ac 5")"},
        {QStringLiteral("say \"hi\" \\ /"), R"("say \"hi\" \\ /")"},
        {QStringLiteral("\x7f"), "\"\x7f\""},
        {QString(QChar(0)), R"("\u0000")"},
        {QString(), R"("")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonString(c.text), c.json) << c.text.toStdString();
    // Keys get the same escapes.
    EXPECT_EQ(JsonObject().add(QString::fromUtf8("n\u00e9"), "x").toJson(), R"({"n\u00e9":"x"})");
}

// --- addresses ---

TEST(ShopUrl, FollowsTheAddressRules)
{
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"shop.test", "/wc-api/v3/products/attributes", "http://shop.test/wc-api/v3/products/attributes"},
        {"  shop.test:8080", "/x", "http://shop.test:8080/x"},
        {"https://shop.test", "/x", "https://shop.test/x"},
        {"HTTPS://Shop.test", "/x", "HTTPS://Shop.test/x"},
        {"http://shop.test", "/x", "http://shop.test/x"},
        {"https://shop.test/", "/p", "https://shop.test/p"},
        {"http://shop.test// ", "/wc-api/v2/products/sku/A", "http://shop.test/wc-api/v2/products/sku/A"},
        {"https://shop.test/sub/", "/x", "https://shop.test/sub/x"},
        {"https://shop.test", "/wc-api/v3/products/", "https://shop.test/wc-api/v3/products"},
        {"https://shop.test", "/a//", "https://shop.test/a/"},
        {" https://shop.test", "/a/  ", "https://shop.test/a"},
        {"https://shop.test", "/wp-json/wc/v2/orders/?status=completed",
         "https://shop.test/wp-json/wc/v2/orders/?status=completed"},
        {"https://shop.test/sub", "/x?per_page=100&page=2", "https://shop.test/sub/x?per_page=100&page=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopUrl(QString::fromUtf8(c.base), QString::fromUtf8(c.path)), QString::fromUtf8(c.url)) << c.base;
}

TEST(ShopUrl, LogFormDropsUserInfo)
{
    // Only an "@" in the host part ends user info. Here "u:p@" goes, while the "@" in the query
    // stays, as does the one in the path on the next line. Text without a scheme comes back
    // unchanged.
    EXPECT_EQ(withoutUserInfo("https://u:p@shop.test/x?a=b@c"), "https://shop.test/x?a=b@c");
    EXPECT_EQ(withoutUserInfo("https://shop.test/x@y"), "https://shop.test/x@y");
    EXPECT_EQ(withoutUserInfo("shop.test"), "shop.test");
}

TEST(ShopCall, EveryKindHasItsMethodPathAndRoot)
{
    // The root names the member of the answer that holds the records; an empty root means the top
    // level itself.
    struct Case {
        RequestKind kind;
        const char* id;
        int page;
        Method method;
        const char* path;
        const char* root;
        const char* body; // nullptr: none
    };
    // The body that the deletion recipes carry from the start, so callers need not supply one.
    const char* force = R"({"force":"true"})";
    using K = RequestKind;
    // The page shows up only in the two paged kinds, as page=3 and page=2 with 100 entries each.
    // Deletions are POST with the real method in the query. Updates, inserts and creations have no
    // body yet, as the caller must add it.
    const Case cases[] = {
        {K::GetProductIdBySku, "A#1~B", 1, Method::Get, "/wc-api/v2/products/sku/A%231~B", "product", nullptr},
        {K::DeleteProduct, "12", 1, Method::Post, "/wp-json/wc/v3/products/12?_method=DELETE", "", force},
        {K::UpdateProduct, "12", 1, Method::Put, "/wp-json/wc/v3/products/12", "", nullptr},
        {K::UpdateProductAttributes, "12", 1, Method::Post, "/wp-json/wc/v3/products/12", "", nullptr},
        {K::InsertProduct, "", 1, Method::Post, "/wc-api/v3/products/", "product", nullptr},
        {K::FetchShopFilters, "", 1, Method::Get, "/wc-api/v3/products/attributes", "product_attributes", nullptr},
        {K::FetchCategories, "", 1, Method::Get, "/wc-api/v3/products/categories", "product_categories", nullptr},
        {K::FetchTags, "", 3, Method::Get, "/wp-json/wc/v3/products/tags?per_page=100&page=3", "", nullptr},
        {K::FetchAttributeTerms, "4", 2, Method::Get, "/wp-json/wc/v3/products/attributes/4/terms?per_page=100&page=2",
         "", nullptr},
        {K::CreateAttribute, "", 1, Method::Post, "/wc-api/v3/products/attributes", "product_attribute", nullptr},
        {K::CreateAttributeTerm, "4", 1, Method::Post, "/wp-json/wc/v2/products/attributes/4/terms", "", nullptr},
        {K::CreateNewAttributeValue, "4", 1, Method::Post, "/wp-json/wc/v2/products/attributes/4/terms", "", nullptr},
        {K::CreateCategory, "", 1, Method::Post, "/wp-json/wc/v1/products/categories", "", nullptr},
        {K::CreateTag, "", 1, Method::Post, "/wp-json/wc/v1/products/tags", "", nullptr},
        {K::DeleteAttribute, "4", 1, Method::Post, "/wp-json/wc/v3/products/attributes/4?_method=DELETE", "", force},
        {K::DeleteCategory, "5", 1, Method::Post, "/wp-json/wc/v3/products/categories/5?_method=DELETE", "", force},
        {K::DeleteTag, "6", 1, Method::Post, "/wp-json/wc/v3/products/tags/6?_method=DELETE", "", force},
        {K::PollCompletedOrders, "", 1, Method::Get, "/wp-json/wc/v2/orders/?status=completed", "", nullptr},
        {K::ExportOrderXml, "1001", 1, Method::Get, "/wp-json/wc/v2/orders/1001", "", nullptr},
    };
    for (const Case& c : cases) {
        const Result<ShopCall> call = shopCall(c.kind, QString::fromUtf8(c.id), c.page);
        // Stops here on failure, because the lines below dereference the call.
        ASSERT_TRUE(call.ok()) << c.path;
        EXPECT_EQ(call->method, c.method) << c.path;
        EXPECT_EQ(call->path, QString::fromUtf8(c.path));
        EXPECT_EQ(call->root, QString::fromUtf8(c.root)) << c.path;
        EXPECT_EQ(call->body.has_value(), c.body != nullptr) << c.path;
        // If the body is missing, the check above has already reported it; this guard keeps the
        // test from dereferencing an empty optional.
        if (c.body && call->body) {
            EXPECT_EQ(call->body->toJson(), c.body);
        }
        // The lookup by SKU carries 0 for both limits, the other kinds in the table 30000 ms.
        const int limit = c.kind == K::GetProductIdBySku ? 0 : 30000;
        EXPECT_EQ(call->connectTimeoutMs, limit) << c.path;
        EXPECT_EQ(call->readTimeoutMs, limit) << c.path;
    }
}

TEST(ShopCall, IdsGoIntoThePathAsOneEncodedSegment)
{
    EXPECT_EQ(pathSegment("12"), "12");
    EXPECT_EQ(pathSegment("A#1~B"), "A%231~B");
    // Characters with a meaning in a URL are encoded, so an id cannot start a new segment, a query
    // or a further parameter.
    EXPECT_EQ(pathSegment("a/b?c&d"), "a%2Fb%3Fc%26d");
    EXPECT_EQ(pathSegment(" x "), "%20x%20");
    // Encoding works on the UTF-8 bytes, so one accented letter becomes two escapes, C3 and A9.
    EXPECT_EQ(pathSegment(QString::fromUtf8("r\u00e9f")), "r%C3%A9f");
    // With its slashes encoded, "7/../8" stays a single segment and cannot lead to product 8.
    EXPECT_EQ(shopCall(RequestKind::UpdateProduct, "7/../8")->path, "/wp-json/wc/v3/products/7%2F..%2F8");
}

TEST(ShopCall, BlankIdMakesNoCall)
{
    using K = RequestKind;
    // These kinds put the id into the path. With a blank one the path would name the whole
    // collection instead of one entry. Kinds without an id, such as InsertProduct, accept an empty
    // one, as the table above shows.
    for (const K kind : {K::GetProductIdBySku, K::DeleteProduct, K::UpdateProduct, K::UpdateProductAttributes,
                         K::FetchAttributeTerms, K::CreateAttributeTerm, K::CreateNewAttributeValue, K::DeleteAttribute,
                         K::DeleteCategory, K::DeleteTag, K::ExportOrderXml}) {
        // A tab or blanks count as no id, just like the empty string.
        for (const char* id : {"", " ", "\t "}) {
            const Result<ShopCall> call = shopCall(kind, QString::fromUtf8(id));
            ASSERT_FALSE(call.ok()) << int(kind);
            EXPECT_TRUE(call.message().startsWith("No request sent")) << call.message().toStdString();
        }
    }
}

// --- authentication ---

TEST(ShopAuth, HttpsSendsBasicAndTheUrlAsFormed)
{
    // Dereferenced without a check, which is valid because this kind is refused only for a blank
    // id.
    const ShopCall call = *shopCall(RequestKind::UpdateProduct, "12");
    // httpRequest() builds the request without sending it. The time and nonce are passed in, so a
    // test gets the same result on each run.
    const platform::HttpRequest request = ShopRequest::httpRequest(call, httpsShop(), {1700000000, "n"});
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.url, "https://shop.test/wp-json/wc/v3/products/12");
    QByteArray auth;
    for (const auto& [name, value] : request.headers) {
        if (name == "Authorization")
            auth = value;
    }
    EXPECT_EQ(auth, "Basic " + QByteArray("ck_1:cs_secret").toBase64());
    // Empty credentials still produce the header: the text to encode is then a lone ":", which is
    // "Og==" in Base64.
    const platform::HttpRequest empty = ShopRequest::httpRequest(call, {"https://shop.test", "", ""}, {1, "n"});
    EXPECT_TRUE(empty.headers.contains(qMakePair(QByteArray("Authorization"), QByteArray("Basic Og=="))));
}

TEST(ShopAuth, PlainHttpIsSignedAndTheSecretNeverTravels)
{
    ShopSettings settings{"shop.test:8080", "ck_1", "cs_secret"};
    const ShopCall call = *shopCall(RequestKind::FetchTags, "", 2);
    const platform::HttpRequest request = ShopRequest::httpRequest(call, settings, {1700000000, "abc123"});

    for (const auto& [name, value] : request.headers) {
        EXPECT_NE(name, "Authorization");
        EXPECT_FALSE(value.contains("cs_secret"));
    }
    EXPECT_FALSE(request.url.contains("cs_secret"));
    EXPECT_FALSE(request.body.contains("cs_secret"));
    // The recipe's own query keeps its place and order; the OAuth parameters are appended behind
    // it.
    ASSERT_TRUE(request.url.startsWith("http://shop.test:8080/wp-json/wc/v3/products/tags?per_page=100&page=2&"));

    // Recompute the signature from the rules, independently of the code under test.
    QMap<QString, QString> params;
    // The signature is kept apart from the other parameters because it is not part of what it
    // signs.
    QString sent;
    for (const auto& [k, v] : queryItems(request.url)) {
        if (k == "oauth_signature")
            sent = v;
        else
            params.insert(k, v);
    }
    EXPECT_EQ(params.value("oauth_consumer_key"), "ck_1");
    EXPECT_EQ(params.value("oauth_nonce"), "abc123");
    EXPECT_EQ(params.value("oauth_signature_method"), "HMAC-SHA1");
    EXPECT_EQ(params.value("oauth_timestamp"), "1700000000");
    // Three parts joined by "&": the method, the encoded address without its query, and the
    // encoded parameters. Port 8080 stays, not being the default for http. Parameters are sorted
    // by name, so page precedes per_page although the URL has them the other way round.
    const QByteArray base = "GET&http%3A%2F%2Fshop.test%3A8080%2Fwp-json%2Fwc%2Fv3%2Fproducts%2Ftags&"
                            "oauth_consumer_key%3Dck_1%26oauth_nonce%3Dabc123%26oauth_signature_method%3DHMAC-SHA1"
                            "%26oauth_timestamp%3D1700000000%26page%3D2%26per_page%3D100";
    // The HMAC key is the consumer secret, "&" and the token secret. There is no token here, so
    // the key ends in a bare "&".
    const QByteArray expected
        = QMessageAuthenticationCode::hash(base, "cs_secret&", QCryptographicHash::Sha1).toBase64();
    // queryItems() has decoded the value, so it is compared as plain Base64 without percent
    // escapes.
    EXPECT_EQ(sent.toLatin1(), expected);
}

TEST(ShopAuth, SignatureBaseStringFollowsTheStandard)
{
    // The worked example of RFC 5849, section 3.4.1.1 (query and form parameters, a token).
    const oauth::Parameters extra{{"c2", ""},
                                  {"a3", "2 q"},
                                  {"oauth_consumer_key", "9djdj82h48djs9d2"},
                                  {"oauth_token", "kkg2d1bg8f75shh5"},
                                  {"oauth_signature_method", "HMAC-SHA1"},
                                  {"oauth_timestamp", "137131201"},
                                  {"oauth_nonce", "7d8f3e4a"}};
    // Values are decoded, encoded again and then encoded once more with the whole list: b5 is
    // "=%3D", then "%3D%253D", then "%253D%25253D". The name a3 occurs twice, once in the URL and
    // once in the extra parameters; both are kept and sorted by value, "2 q" before "a". The name
    // "c@" is sorted in its encoded form, so "c%40" precedes "c2".
    EXPECT_EQ(oauth::baseString("POST", "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b", extra),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D"
              "%26c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a"
              "%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
    // Scheme and host in lower case, a default port dropped, another kept, user info never signed.
    EXPECT_TRUE(oauth::baseString("get", "HTTP://u:p@Shop.Test:80/A?x=1", {})
                    .startsWith("GET&http%3A%2F%2Fshop.test%2FA&x%3D1"));
    // Without any parameters the string still ends in the "&" that precedes the empty list.
    EXPECT_TRUE(
        oauth::baseString("GET", "https://shop.test:8443/p", {}).startsWith("GET&https%3A%2F%2Fshop.test%3A8443%2Fp&"));
}

TEST(ShopAuth, SignatureMatchesThePublishedExample)
{
    // The photos.example.net example of OAuth Core 1.0, appendix A.5.
    const QString base = "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3D"
                         "dpf43f3p2l4k3l03%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26"
                         "oauth_timestamp%3D1191242096%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size"
                         "%3Doriginal";
    // The parameters in the URL are merged with those passed separately: after sorting, file
    // stands before the oauth names and size after them.
    EXPECT_EQ(oauth::baseString("GET", "http://photos.example.net/photos?file=vacation.jpg&size=original",
                                {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                 {"oauth_nonce", "kllo9940pd9333jh"},
                                 {"oauth_signature_method", "HMAC-SHA1"},
                                 {"oauth_timestamp", "1191242096"},
                                 {"oauth_token", "nnpp935s01sl7vtp"},
                                 {"oauth_version", "1.0"}}),
              base);
    // Here a token secret is present, so both secrets enter the key, joined by "&". This checks
    // the digest itself against a known result, apart from any shop address.
    EXPECT_EQ(oauth::signature(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

// A server may refuse a nonce it has already seen with the same timestamp. Two calls can fall
// within one second, so the nonce has to differ even when the time does not.
TEST(ShopAuth, EachCallGetsAFreshNonce)
{
    const oauth::Stamp a = oauth::freshStamp();
    const oauth::Stamp b = oauth::freshStamp();
    EXPECT_EQ(a.nonce.size(), 32);
    EXPECT_NE(a.nonce, b.nonce);
    // Only a lower bound, as the value comes from the clock.
    EXPECT_GT(a.timestamp, 1600000000);
}

// --- status rule and records ---

TEST(ShopAnswerStatus, OnlyUsableAnswersSucceed)
{
    // The kind matters only in the rows that fail; successful rows leave it at its default.
    struct Case {
        int status;
        QByteArray body;
        bool ok;
        const char* message; // part of the failure message
        Error::Kind kind = Error::Kind::Other;
    };
    // The status is judged before the body: an empty 500 reports its status, not an empty answer.
    // From 500 up and for a redirect the call is refused, with the shop's own message added if the
    // body has one. A 401 or 404 with a JSON body succeeds, since its content explains the error.
    // A 200 fails as a bad answer when it is empty, a web page or JSON cut short.
    const Case cases[] = {
        {200, R"({"id":1})", true, ""},
        {201, "[]", true, ""},
        {200, "", false, "answer is empty", Error::Kind::BadAnswer},
        {404, R"({"errors":[{"code":"x","message":"Invalid product SKU"}]})", true, ""},
        {401, R"({"code":"woocommerce_rest_cannot_view","message":"Sorry","data":{"status":401}})", true, ""},
        {500, "", false, "HTTP status 500", Error::Kind::Refused},
        {503, R"({"code":"down","message":"Maintenance"})", false, "HTTP status 503: Maintenance",
         Error::Kind::Refused},
        {301, "", false, "redirected", Error::Kind::Refused},
        {200, "<!DOCTYPE html><html><body>Hi</body></html>", false, "web page", Error::Kind::BadAnswer},
        {200, R"({"id":1,"name":"trunc)", false, "could not be read", Error::Kind::BadAnswer},
    };
    for (const Case& c : cases) {
        RecordingTransport transport;
        // The Location header goes with all the rows, so it also shows that this header alone does
        // not make a 200 fail.
        transport.answer = {c.status, {{"Location", "https://elsewhere.test/x"}}, c.body};
        ShopRequest shop([] { return httpsShop(); }, &transport);
        const Result<ShopAnswer> answer = shop.send(*shopCall(RequestKind::FetchCategories));
        EXPECT_EQ(answer.ok(), c.ok) << c.status << " " << c.body.constData();
        // A successful result has no message or kind to compare.
        if (!answer.ok()) {
            EXPECT_TRUE(answer.message().contains(QString::fromUtf8(c.message))) << answer.message().toStdString();
            EXPECT_EQ(answer.kind(), c.kind) << c.status << " " << c.body.constData();
        }
    }
}

TEST(ShopAnswerStatus, TransportFailureIsTheCallsFailure)
{
    RecordingTransport transport;
    transport.failWith = "Could not connect to shop.test";
    ShopRequest shop([] { return httpsShop(); }, &transport);
    const Result<ShopAnswer> answer = shop.send(*shopCall(RequestKind::FetchCategories));
    ASSERT_FALSE(answer.ok());
    // The transport's message arrives unchanged, with no status or prefix added to it.
    EXPECT_EQ(answer.message(), "Could not connect to shop.test");
}

TEST(ShopAnswerRecords, RootsGiveRecords)
{
    struct Case {
        QByteArray body;
        const char* root;
        int count; // -1: failure
    };
    // A list gives one record per element, an object gives exactly one. A named member that is
    // missing or null is a failure, as is asking a top-level list for a member. An empty list is a
    // success with no records, and so is an empty body.
    const Case cases[] = {
        {"[]", "", 0},
        {"{}", "", 1},
        {R"([{"id":1},{"id":2},{"id":3}])", "", 3},
        {R"({"product":{"id":5}})", "product", 1},
        {R"({"product_categories":[{"id":1},{"id":2}]})", "product_categories", 2},
        {R"({"product_categories":[]})", "product_categories", 0},
        {R"({"other":1})", "product", -1},
        {R"({"product":null})", "product", -1},
        {R"([{"id":1}])", "product", -1},
        {"", "product", 0},
    };
    for (const Case& c : cases) {
        // Built directly rather than through send(), which would already refuse the empty body of
        // the last row.
        const ShopAnswer answer(200, c.body);
        const auto records = answer.records(QString::fromUtf8(c.root));
        // Stays at -1 when records() fails, so a failure and an empty list give different counts.
        int count = -1;
        if (records.ok())
            count = int(records.value().size());
        EXPECT_EQ(count, c.count) << c.body.constData() << " at " << c.root;
    }
    const ShopAnswer list(200, R"([{"id":1},{"id":2},{"id":3}])");
    QStringList ids;
    // The records must come in the order of the JSON array.
    const auto records = list.records();
    for (const ShopRecord& r : *records)
        ids.append(*r.field("id"));
    EXPECT_EQ(ids, QStringList({"1", "2", "3"}));
}

TEST(ShopAnswerRecords, SameAnswerReadAtASecondRoot)
{
    // Reading at one root must not use up or alter the answer: it is read at the top level, then
    // at "images", then at the top level again.
    const ShopAnswer answer(200, R"({"id":12,"permalink":"p","images":[{"id":70},{"id":71}]})");
    EXPECT_EQ(*answer.records()->first().field("id"), "12");
    const auto images = answer.records("images");
    ASSERT_TRUE(images.ok());
    // Guards the access to the second element below.
    ASSERT_EQ(images->size(), 2);
    EXPECT_EQ(*images->at(1).field("id"), "71");
    EXPECT_EQ(*answer.records()->first().field("permalink"), "p");
}

TEST(ShopAnswerRecords, FieldsReadAsText)
{
    // A default-constructed QLocale takes the current default, so this keeps the setting for the
    // end of the test.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    // The "big" value is 2^53 + 1, which a double cannot hold: read through one it would end in
    // 992 instead of 993. Whole numbers therefore have to stay integers all the way to the text.
    const ShopAnswer answer(200,
                            R"({"s":"x y","i":123,"big":9007199254740993,"neg":-4,"f":12.5,"g":1234.5,)"
                            R"("third":0.1,"t":true,"n":null,"o":{"a":"b"},"a":[1]})");
    const ShopRecord r = answer.records()->first();
    struct Case {
        const char* name;
        const char* text; // nullptr: failure
    };
    // Fractions take the decimal comma of the locale but no group separator, so 1234.5 is "1234,5"
    // and not "1.234,5". They also use the shortest digits, "0,1". Null, a missing member, an
    // object and a list have no text and fail.
    const Case cases[] = {
        {"s", "x y"},         {"i", "123"},   {"big", "9007199254740993"},
        {"neg", "-4"},        {"f", "12,5"},  {"g", "1234,5"},
        {"third", "0,1"},     {"t", "true"},  {"n", nullptr},
        {"missing", nullptr}, {"o", nullptr}, {"a", nullptr},
    };
    for (const Case& c : cases) {
        const Result<QString> text = r.field(QString::fromUtf8(c.name));
        if (c.text) {
            // A failure becomes "<fail>", so the comparison reports it instead of dereferencing an
            // empty result.
            EXPECT_EQ(text.ok() ? *text : "<fail>", QString::fromUtf8(c.text)) << c.name;
        } else {
            EXPECT_FALSE(text.ok()) << c.name;
        }
    }
    // Reached even when a check fails, because the loop uses only EXPECT macros, which do not
    // return.
    QLocale::setDefault(saved);
}

TEST(ShopAnswerRecords, ErrorAnswerExplainsAMissingRoot)
{
    // The legacy routes put their errors in an "errors" list, the REST routes give "code" and
    // "message" at the top level, as in the 401 below. The message has to be found in both forms.
    const ShopAnswer answer(404,
                            R"({"errors":[{"code":"woocommerce_api_invalid_product_sku",)"
                            R"("message":"Invalid product SKU"}]})");
    const auto records = answer.records("product");
    ASSERT_FALSE(records.ok());
    EXPECT_EQ(records.message(), R"(The shop's answer has no "product" (HTTP status 404: Invalid product SKU).)");
    // The 404 makes this a refusal by the shop, although what is missing is just a member of the
    // answer.
    EXPECT_EQ(records.kind(), Error::Kind::Refused);
    const ShopAnswer refused(401, R"({"code":"c","message":"Sorry, you cannot list resources.","data":{}})");
    // The error object itself is the one record at the top level, so the failure appears when its
    // "id" is read and carries the status and the shop's text.
    const auto id = refused.records()->first().field("id");
    EXPECT_TRUE(id.message().contains("HTTP status 401: Sorry"));
    EXPECT_EQ(id.kind(), Error::Kind::Refused);
    // A plain answer without the member is a bad answer, not a refusal.
    EXPECT_EQ(ShopAnswer(200, R"({"x":1})").records()->first().field("id").kind(), Error::Kind::BadAnswer);
}

// --- event log ---

TEST(ShopEventLog, LogsBodyThenUrlThenTheFormattedAnswer)
{
    RecordingTransport transport;
    transport.answer = {200, {}, R"({"id":12,"images":[]})"};
    RecordingLog log;
    log.on = true;
    // The user info in this address has to be absent from the logged URL.
    ShopRequest shop([] { return ShopSettings{"https://u:pw@shop.test", "ck", "cs"}; }, &transport);
    ShopCall call = *shopCall(RequestKind::UpdateProduct, "12");
    call.body = JsonObject().add("name", QString::fromUtf8("caf\u00e9"));
    const Result<ShopAnswer> answer = shop.send(call, &log);
    ASSERT_TRUE(answer.ok());
    // send() writes only the body and the URL; the caller logs the answer in a separate step.
    logAnswer(&log, *answer);
    ASSERT_EQ(log.lines.size(), 3);
    EXPECT_EQ(log.lines[0], R"({"name":"caf\u00e9"})");
    // The log shows the body exactly as sent, escapes included, not the decoded text.
    EXPECT_EQ(log.lines[0].toLatin1(), transport.sent[0].body);
    EXPECT_EQ(log.lines[1], "https://shop.test/wp-json/wc/v3/products/12");
    // The answer is laid out with four blanks per level, and an empty list takes two lines.
    EXPECT_EQ(log.lines[2], "{\n    \"id\": 12,\n    \"images\": [\n    ]\n}");
    for (const QString& line : log.lines) {
        EXPECT_FALSE(line.contains("cs")) << line.toStdString();
        EXPECT_FALSE(line.contains("Authorization"));
    }
}

TEST(ShopEventLog, PlainHttpLogsTheUrlWithoutItsSignature)
{
    RecordingTransport transport;
    RecordingLog log;
    log.on = true;
    // Without a scheme the address becomes plain HTTP, so the URL that is sent carries OAuth
    // parameters.
    ShopRequest shop([] { return ShopSettings{"shop.test", "ck_key", "cs_secret"}; }, &transport);
    ASSERT_TRUE(shop.send(*shopCall(RequestKind::DeleteProduct, "9"), &log).ok());
    // The first line is the deletion's force body, the second the URL. There is no third, as
    // logAnswer() is not called here.
    ASSERT_EQ(log.lines.size(), 2);
    // The recipe's own query stays in the log; only the parameters added by signing are left out.
    EXPECT_EQ(log.lines[1], "http://shop.test/wp-json/wc/v3/products/9?_method=DELETE");
    // The request itself does carry the signature, so the log must take the URL from before
    // signing or remove what was added.
    EXPECT_TRUE(transport.sent[0].url.contains("oauth_signature="));
}

TEST(ShopEventLog, NothingWhileOffAndNoAnswerAfterAFailure)
{
    RecordingTransport transport;
    RecordingLog log;
    ShopRequest shop([] { return httpsShop(); }, &transport);
    ShopCall call = *shopCall(RequestKind::UpdateProduct, "12");
    call.body = JsonObject().add("a", "b");
    ASSERT_TRUE(shop.send(call, &log).ok());
    // The log object was passed to send(), so the empty list comes from the enabled() check and
    // not from a missing log.
    EXPECT_TRUE(log.lines.isEmpty());

    log.on = true;
    transport.answer = {503, {}, "{}"};
    EXPECT_FALSE(shop.send(call, &log).ok());
    EXPECT_EQ(log.lines.size(), 2); // body and URL stay; a failed call logs no answer

    transport.answer = {200, {}, "not json at all"};
    // Built directly, because send() refuses a web page and would give no answer to log.
    const ShopAnswer html(200, "<html></html>");
    logAnswer(&log, html);
    EXPECT_EQ(log.lines.last(), ""); // an answer that is not JSON logs an empty line
}
