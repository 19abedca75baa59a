// The fake shop must behave like a stock WooCommerce shop where the client depends on it: authentication per
// scheme, answer shapes and status codes, paging, the delete override, and the faults it is told to produce.
#include "support/FakeShop.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <optional>

using namespace testsupport;

namespace {

// What one call brought back, filled from three places: the curl callbacks write the body and
// headers during the transfer, and send() adds the result code and the status afterwards. A
// transfer that fails before any answer leaves status at 0, so tests look at code for connection
// trouble and at status for the shop's verdict.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    QByteArray body;
    // Filled with insert(), so a header sent twice keeps its last value only.
    QMap<QByteArray, QByteArray> headers; // names in lower case

    // A body that is not JSON, such as an HTML page or nothing at all, parses to a null document
    // and comes back as an empty object. Lookups on it then give empty strings and zeros instead
    // of failing.
    QJsonValue json() const
    {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    // Gives an empty object when the body is a JSON array, so list answers have to be read through
    // json().
    QJsonObject object() const { return json().toObject(); }
};

// A blocking client on one curl handle, so that consecutive calls may share a connection.
class Client {
public:
    // With a shop given, the client sends its key and secret as Basic credentials and trusts its CA.
    explicit Client(const FakeShop* basicFor = nullptr)
        : m_curl(curl_easy_init())
    {
        // These are only starting values: the fields are public and read again on each send(), so
        // a test can replace the password or the CA file after construction to play a wrong or
        // distrustful client.
        if (basicFor) {
            user = basicFor->key();
            password = basicFor->secret();
            caFile = FakeShop::caFile();
        }
    }
    ~Client() { curl_easy_cleanup(m_curl); }
    // A copy would hold the same curl handle, and both destructors would clean it up.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    QString caFile;
    QString user, password; // Basic credentials when user is set
    // Limits the whole transfer, connecting included. The fault tests shorten it so that a shop
    // that stays silent costs them half a second or less.
    long timeoutMs = 10000;

    // Sends one request and blocks until it is answered, fails or times out. Options stay on a
    // curl handle between calls, so the method, body, headers and the reply pointers are set anew
    // each time; otherwise a GET after a POST would inherit the POST's settings.
    Reply send(const QByteArray& method, const QString& url, const QByteArray& body = {},
               const QList<QByteArray>& extraHeaders = {})
    {
        Reply reply;
        // curl keeps its own copy of string options such as this one, so the temporary made by
        // toUtf8() may die at the end of the statement. The body and the header list further down
        // are not copied and must outlive the transfer.
        curl_easy_setopt(m_curl, CURLOPT_URL, url.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, method.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        // Null, not empty, means "no body": the default argument is null, while an empty literal
        // is not and would go out as a body of length 0. A POST without a body takes this branch
        // too.
        if (body.isNull()) {
            // Takes the handle out of the POST mode a previous call may have left it in. The
            // method name is then set over it, so a bodiless POST is sent as POST although curl
            // treats it like a GET.
            curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, method == "GET" ? nullptr : method.constData());
        } else {
            // curl keeps only this pointer, which stays valid because body lives until send()
            // returns. The size is given as well, so curl need not look for a terminating zero.
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
        }
        // Replaces the form content type curl would put on a request with POSTFIELDS. The list has
        // to stay alive until curl_easy_perform() is done, which is why it is freed only after
        // that.
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        for (const QByteArray& h : extraHeaders)
            headers = curl_slist_append(headers, h.constData());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
        // With Basic as the only scheme allowed, curl sends the credentials with the first request
        // instead of waiting for a 401 challenge, so one send() is one request at the shop.
        if (!user.isEmpty()) {
            curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.toUtf8().constData());
            curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.toUtf8().constData());
        }
        if (!caFile.isEmpty())
            curl_easy_setopt(m_curl, CURLOPT_CAINFO, caFile.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Client::onBody);
        // The callbacks write straight into this local reply. The pointer left on the handle is
        // stale once send() returns, but the next call replaces it before it performs anything.
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &Client::onHeader);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &reply);
        reply.code = curl_easy_perform(m_curl);
        // Gives 0 when no status line arrived, for example when the shop hung up without a word.
        // After a timeout or a cut body, code and status have to be read together.
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_slist_free_all(headers);
        return reply;
    }

private:
    // Static because curl calls a plain function; the reply comes in through the user pointer.
    // curl may deliver a body in several pieces, so each is appended. Returning anything but the
    // full byte count would make curl abort the transfer.
    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Reply*>(user)->body.append(data, qsizetype(size * count));
        return size * count;
    }
    // Called once for each header line. "Content-Type: text/html" is stored as "content-type" with
    // the value "text/html"; the status line and the blank line at the end hold no colon and are
    // passed over.
    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        // The first colon separates name from value, so a value with colons of its own, such as a
        // URL in Location, stays whole.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            static_cast<Reply*>(user)->headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
        return size * count;
    }

    CURL* m_curl = nullptr;
};

// A URL signed with OAuth 1.0a one-legged, as a client for plain-HTTP shops sends it.
struct OAuth {
    QString key, secret;
    QByteArray method = "HMAC-SHA1";
    // Taken when the object is made, as is the nonce. An OAuth object therefore stands for one
    // request: signing twice with it repeats the nonce, which the shop refuses. The tests build a
    // new one, or change the nonce, for each call.
    qint64 timestamp = QDateTime::currentSecsSinceEpoch();
    // Milliseconds alone could repeat within a fast test; the random part tells apart two objects
    // made in the same millisecond.
    QByteArray nonce = QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "n" + QByteArray::number(rand());
    // The signing key: the bare secret or secret + "&"; by default what the route wants (bare on legacy v1/v2).
    std::optional<bool> bareKey;

    // `path` is sent as given (already percent-encoded) and signed as `signedPath` (default: as sent); `query`
    // items are encoded here.
    QString sign(const QByteArray& httpMethod, const QString& base, const QByteArray& path,
                 QList<QPair<QByteArray, QByteArray>> query = {}, QByteArray signedPath = {}) const
    {
        // Only a null signedPath falls back to the path as sent. Giving a different one makes a
        // signature over another spelling of the path, which is how the tests find out which
        // spelling the shop checks.
        if (signedPath.isNull())
            signedPath = path;
        // The OAuth parameters join the caller's own before sorting, because the signature covers
        // them all. The signature itself is added only after it has been computed.
        query.append({"oauth_consumer_key", key.toUtf8()});
        query.append({"oauth_nonce", nonce});
        query.append({"oauth_signature_method", method});
        query.append({"oauth_timestamp", QByteArray::number(timestamp)});
        // Signature order is by name, then value, while the URL keeps the order of appending. With
        // per_page=100 and page=1 the signed text has the four oauth_ items first, then page, then
        // per_page.
        QList<QPair<QByteArray, QByteArray>> sorted = query;
        std::sort(sorted.begin(), sorted.end());
        QByteArrayList pairs;
        for (const auto& [k, v] : sorted)
            pairs.append(k.toPercentEncoding() + '=' + v.toPercentEncoding());
        // Method, URL and parameters are joined by a bare "&", and the latter two are encoded once
        // more so that their own separators cannot be mistaken for it. "page=1" becomes
        // "page%3D1", and a path sent as "A%201" is signed as "A%25201".
        const QByteArray baseString = httpMethod + '&' + (base.toUtf8() + signedPath).toPercentEncoding() + '&'
            + pairs.join('&').toPercentEncoding();
        const auto algorithm = method == "HMAC-SHA256" ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1;
        // An explicit bareKey wins over the route's default, so a test can sign with the wrong
        // kind of key on purpose. "/wc-api/v3/" is not in the list and takes the secret with "&".
        const bool bare = bareKey.value_or(path.startsWith("/wc-api/v1/") || path.startsWith("/wc-api/v2/"));
        const QByteArray signature
            = QMessageAuthenticationCode::hash(baseString, secret.toUtf8() + (bare ? "" : "&"), algorithm).toBase64();
        QByteArrayList sent;
        for (const auto& [k, v] : query)
            sent.append(k.toPercentEncoding() + '=' + v.toPercentEncoding());
        // Base64 may contain "+", "/" and "=", which would change meaning in a query, so the
        // signature is encoded as well.
        sent.append("oauth_signature=" + signature.toPercentEncoding());
        return base + QString::fromUtf8(path) + '?' + QString::fromUtf8(sent.join('&'));
    }
};

// A shop with default options, reached over plain HTTP. Each test gets a fresh fixture and so an
// empty shop, and a failed start ends the test before its body runs.
class FakeShopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shop.start()); }
    // Makes new credentials on each call, with their own timestamp and nonce, so that consecutive
    // requests are not taken for replays.
    OAuth oauth() const { return OAuth{shop.key(), shop.secret()}; }

    FakeShop shop;
};

// The same kind of fresh shop over TLS, with a second key that may only read. Most tests use it
// because Basic credentials work here and no request needs signing.
class FakeHttpsShopTest : public ::testing::Test {
protected:
    FakeHttpsShopTest()
        : m_https(options())
    {
    }
    // Static because it runs in the initializer of m_https, before the fixture is complete.
    static FakeShop::Options options()
    {
        FakeShop::Options o;
        o.https = true;
        o.readOnlyKey = "ck_read";
        o.readOnlySecret = "cs_read";
        return o;
    }
    void SetUp() override { ASSERT_TRUE(m_https.start()); }

    FakeShop m_https;
};

// Reads both error shapes: the legacy API answers {"errors":[{"code":...}]}, the REST API has code
// at the top level. An answer without an error gives an empty string, so a mismatch shows up as a
// failed comparison.
QString errorCode(const Reply& r)
{
    const QJsonObject o = r.object();
    return o.contains("errors") ? o.value("errors").toArray().first().toObject().value("code").toString()
                                : o.value("code").toString();
}

QString errorMessage(const Reply& r)
{
    const QJsonObject o = r.object();
    return o.contains("errors") ? o.value("errors").toArray().first().toObject().value("message").toString()
                                : o.value("message").toString();
}

} // namespace

// --- Authentication ---------------------------------------------------------------------------------------------

TEST_F(FakeHttpsShopTest, HttpsAcceptsBasicAndKeyQueryAndRefusesWrongSecretAndReadOnlyWrites)
{
    m_https.addCategory("Tyres");
    const QString base = m_https.baseUrl();
    Client c(&m_https);
    EXPECT_EQ(c.send("GET", base + "/wp-json/wc/v3/products/categories").status, 200);
    EXPECT_EQ(c.send("GET", base + "/wc-api/v3/products/categories").status, 200);

    // Made without a shop so that no Basic header is sent and the query alone has to authenticate.
    // The CA must then be given by hand, or the TLS check would fail before the shop saw the
    // request.
    Client query;
    query.caFile = FakeShop::caFile();
    EXPECT_EQ(query
                  .send("GET",
                        base + "/wp-json/wc/v3/products?consumer_key=" + m_https.key()
                            + "&consumer_secret=" + m_https.secret())
                  .status,
              200);

    Client wrong(&m_https);
    wrong.password = "cs_wrong";
    const Reply refused = wrong.send("GET", base + "/wp-json/wc/v3/products");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(errorMessage(refused), "Consumer secret is invalid.");
    EXPECT_EQ(wrong.send("GET", base + "/wc-api/v3/products").status, 401);

    Client anonymous;
    anonymous.caFile = FakeShop::caFile();
    EXPECT_EQ(errorCode(anonymous.send("GET", base + "/wp-json/wc/v3/products")), "woocommerce_rest_cannot_view");

    // The constructor's full key is overwritten by the read-only one from options(). The same key
    // reads with 200 and writes with 401, so the refusal is about permission and not about an
    // unknown key.
    Client reader(&m_https);
    reader.user = "ck_read";
    reader.password = "cs_read";
    EXPECT_EQ(reader.send("GET", base + "/wp-json/wc/v3/products").status, 200);
    const Reply write = reader.send("POST", base + "/wp-json/wc/v1/products/tags", R"({"name":"x"})");
    EXPECT_EQ(write.status, 401);
    EXPECT_EQ(errorMessage(write), "The API key provided does not have write permissions.");
    // A refusal has to come before the work: a shop that stored the tag and then answered 401
    // would pass the status check above.
    EXPECT_TRUE(m_https.tags().isEmpty());
}

// Compares curl's result code instead of a status, since a failed certificate check ends the call
// before any HTTP is exchanged.
TEST_F(FakeHttpsShopTest, CertificateFromAnotherIssuerIsRefused)
{
    Client trusted(&m_https);
    EXPECT_EQ(trusted.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products").code, CURLE_OK);
    Client untrusted(&m_https);
    untrusted.caFile = FakeShop::untrustedCaFile();
    EXPECT_EQ(untrusted.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products").code,
              CURLE_PEER_FAILED_VERIFICATION);
    Client localhost(&m_https); // the certificate names localhost as well as 127.0.0.1
    // Only the host name in the URL changes, so this reaches the same shop and tests the name
    // check of the certificate.
    EXPECT_EQ(
        localhost.send("GET", QString(m_https.baseUrl()).replace("127.0.0.1", "localhost") + "/wp-json/wc/v3/products")
            .code,
        CURLE_OK);
}

// Credentials that work over TLS are ignored here. The REST answer is the "cannot view" that an
// anonymous client gets, not a complaint about the secret, so a client sees a missing login and
// not a wrong one.
TEST_F(FakeShopTest, PlainHttpRefusesBasicAndKeyQuery)
{
    Client c(&shop);
    const Reply rest = c.send("GET", shop.baseUrl() + "/wp-json/wc/v3/products");
    EXPECT_EQ(rest.status, 401);
    EXPECT_EQ(errorCode(rest), "woocommerce_rest_cannot_view");
    const Reply legacy = c.send("GET", shop.baseUrl() + "/wc-api/v2/products/sku/A1");
    EXPECT_EQ(legacy.status, 401);
    EXPECT_EQ(errorCode(legacy), "woocommerce_api_authentication_error");
    Client query;
    EXPECT_EQ(query
                  .send("GET",
                        shop.baseUrl() + "/wp-json/wc/v3/products?consumer_key=" + shop.key()
                            + "&consumer_secret=" + shop.secret())
                  .status,
              401);
    EXPECT_EQ(query.send("POST", shop.baseUrl() + "/wp-json/wc/v1/products/tags", R"({"name":"x"})").status, 401);
    EXPECT_TRUE(shop.tags().isEmpty());
}

// Each case spoils one part of an otherwise valid signature and expects the message for that part,
// so that a client's error handling can be tested against the right text.
TEST_F(FakeShopTest, PlainHttpChecksOAuthSignatureTimestampAndNonce)
{
    shop.addTag("winter");
    const QString base = shop.baseUrl();
    Client c;
    struct Case {
        const char* what;
        OAuth auth;
        int status;
        const char* message;
    };
    OAuth sha256 = oauth();
    sha256.method = "HMAC-SHA256";
    OAuth wrongSecret = oauth();
    wrongSecret.secret = "cs_wrong";
    OAuth old = oauth();
    // WooCommerce allows 15 minutes either way, so 960 seconds falls outside the window in both
    // directions.
    old.timestamp -= 16 * 60;
    OAuth future = oauth();
    future.timestamp += 16 * 60;
    OAuth unknownKey = oauth();
    unknownKey.key = "ck_unknown";
    const Case cases[] = {
        {"HMAC-SHA1", oauth(), 200, ""},
        {"HMAC-SHA256", sha256, 200, ""},
        {"wrong secret", wrongSecret, 401, "Invalid signature - provided signature does not match."},
        {"old timestamp", old, 401, "Invalid timestamp."},
        {"future timestamp", future, 401, "Invalid timestamp."},
        {"unknown key", unknownKey, 401, "Consumer key is invalid."},
    };
    int n = 0;
    // Copied because the nonce is changed. The running number keeps the cases apart for certain;
    // with a repeated nonce a later case would be refused for that instead of for its own fault.
    for (Case k : cases) {
        k.auth.nonce += QByteArray::number(++n);
        const Reply r = c.send(
            "GET", k.auth.sign("GET", base, "/wp-json/wc/v3/products/tags", {{"per_page", "100"}, {"page", "1"}}));
        EXPECT_EQ(r.status, k.status) << k.what;
        if (k.status != 200) {
            EXPECT_EQ(errorMessage(r), k.message) << k.what;
        } else {
            // One entry, the tag added at the start: the signed request was really carried out and
            // not merely let through.
            EXPECT_EQ(r.json().toArray().size(), 1) << k.what;
        }
    }

    // A signed URL cannot be replayed.
    const QString once = oauth().sign("GET", base, "/wp-json/wc/v3/products/tags");
    // The first use succeeds and thereby spends the nonce; the identical URL sent next must fail
    // on the nonce although its signature is still right.
    EXPECT_EQ(c.send("GET", once).status, 200);
    const Reply replay = c.send("GET", once);
    EXPECT_EQ(replay.status, 401);
    EXPECT_EQ(errorMessage(replay), "Invalid nonce - nonce has already been used.");

    // The query takes part in the signature: a parameter added after signing breaks it.
    const Reply tampered = c.send("GET", oauth().sign("GET", base, "/wp-json/wc/v3/products/tags") + "&page=2");
    EXPECT_EQ(errorMessage(tampered), "Invalid signature - provided signature does not match.");
}

// Pins down which path and which key the signature covers on each API. Most checks come in pairs,
// one signed the right way and one wrong, so that a shop which accepted everything would fail too.
TEST(FakeShopOAuthTest, SignsTheRealMethodAndThePathAsEachApiReadsIt)
{
    FakeShop strictShop;
    ASSERT_TRUE(strictShop.start());
    // Called anew for each request, so that each has its own nonce.
    auto oauth = [&] { return OAuth{strictShop.key(), strictShop.secret()}; };
    FakeProduct p;
    p.sku = "A 1";
    p.name = "Tyre";
    const int id = strictShop.addProduct(p);
    Client c;
    // Both APIs sign the path as sent; legacy v1 and v2 key with the bare secret, the others with secret + "&".
    const QByteArray skuPath = "/wc-api/v2/products/sku/A%201";
    const Reply decoded
        = c.send("GET", oauth().sign("GET", strictShop.baseUrl(), skuPath, {}, "/wc-api/v2/products/sku/A 1"));
    // The request asked for "A%201" but was signed over "A 1", so the shop must not decode the
    // path before checking it.
    EXPECT_EQ(errorMessage(decoded), "Invalid signature - provided signature does not match.");
    const Reply bySku = c.send("GET", oauth().sign("GET", strictShop.baseUrl(), skuPath));
    ASSERT_EQ(bySku.status, 200) << bySku.body.constData();
    EXPECT_EQ(bySku.object().value("product").toObject().value("id").toInt(), id);
    struct KeyCase {
        QByteArray path;
        bool bare;
        int status;
    };
    // The legacy v2 case with the bare key is the bySku request just before; here v2 is tried with
    // "&", and the v3 APIs with both kinds.
    for (const KeyCase& k : {KeyCase{skuPath, false, 401}, KeyCase{"/wc-api/v3/products", true, 401},
             KeyCase{"/wc-api/v3/products", false, 200}, KeyCase{"/wp-json/wc/v3/products", true, 401},
             KeyCase{"/wp-json/wc/v3/products", false, 200}}) {
        OAuth signer = oauth();
        signer.bareKey = k.bare;
        EXPECT_EQ(c.send("GET", signer.sign("GET", strictShop.baseUrl(), k.path)).status, k.status)
            << k.path.constData() << (k.bare ? " bare" : " with &");
    }
    // "%31" is an encoded "1", the id of the only product. It finds the product when signed as
    // "%31" and is refused when signed as "1", although both name the same resource.
    const QByteArray restPath = "/wp-json/wc/v3/products/%31";
    EXPECT_EQ(c.send("GET", oauth().sign("GET", strictShop.baseUrl(), restPath)).status, 200);
    EXPECT_EQ(
        c.send("GET", oauth().sign("GET", strictShop.baseUrl(), restPath, {}, "/wp-json/wc/v3/products/1")).status,
        401);
    // A strictShop URL typed with a trailing "/" gives "//wp-json/...", where PHP's parse_url takes "wp-json" for a
    // host.
    const QByteArray doubled = "//wp-json/wc/v3/products";
    // With "wp-json" read as the host, what remains as the path is "/wc/v3/products", and that is
    // what the signature has to cover. Signing the address as sent fails, as the next check shows.
    EXPECT_EQ(c.send("GET", oauth().sign("GET", strictShop.baseUrl(), doubled, {}, "/wc/v3/products")).status, 200);
    EXPECT_EQ(c.send("GET", oauth().sign("GET", strictShop.baseUrl(), doubled)).status, 401);

    // A deletion by override is signed as the POST it is, with _method among the parameters.
    const QString url = oauth().sign("POST", strictShop.baseUrl(), "/wp-json/wc/v3/products/" + QByteArray::number(id),
                                     {{"_method", "DELETE"}});
    const Reply deleted = c.send("POST", url, R"({"force":"true"})");
    EXPECT_EQ(deleted.status, 200) << deleted.body.constData();
    // The override really removed the product; a shop that ignored _method would have treated the
    // POST as an update and also answered 200.
    EXPECT_FALSE(strictShop.product(id));

    // The OAuth header is read on /wp-json only.
    const QString signedUrl = oauth().sign("GET", strictShop.baseUrl(), "/wc-api/v3/products");
    const QString query = QUrl(signedUrl).query(QUrl::FullyEncoded);
    // Turns the signed query into a header by putting ", " for each "&". The parameters are the
    // same ones that would be accepted in the URL, so the 401 comes from where they are sent.
    const QByteArray header = "Authorization: OAuth " + query.toUtf8().replace('&', ", ");
    EXPECT_EQ(c.send("GET", strictShop.baseUrl() + "/wc-api/v3/products", {}, {header}).status, 401);
    const QString restQuery = QUrl(oauth().sign("GET", strictShop.baseUrl(), "/wp-json/wc/v3/products")).query();
    QByteArray restHeader = "Authorization: OAuth ";
    // Rewrites each pair as name="value", so page=1 would become page="1". The split is at the
    // first "=" because only that one separates name from value.
    for (const QString& pair : restQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        restHeader += pair.left(eq).toUtf8() + "=\"" + pair.mid(eq + 1).toUtf8() + "\", ";
    }
    // Drops the ", " left after the last pair.
    restHeader.chop(2);
    EXPECT_EQ(c.send("GET", strictShop.baseUrl() + "/wp-json/wc/v3/products", {}, {restHeader}).status, 200);
}

// --- Products ---------------------------------------------------------------------------------------------------

TEST_F(FakeHttpsShopTest, ProductCrudTakesStringValuesAndAnswersWooCommerceShapes)
{
    const QString base = m_https.baseUrl() + "/wp-json/wc/v3/products";
    Client c(&m_https);
    const int cat = m_https.addCategory("Tyres");
    const Reply created = c.send("POST", base,
                                 R"({"name":"Caf\u00e9 tyre","sku":"T-1","regular_price":"9.95","manage_stock":"true",)"
                                 R"("stock_quantity":"7","categories":[{"id":")"
                                     + QByteArray::number(cat) + R"("}]})");
    ASSERT_EQ(created.status, 201) << created.body.constData();
    // Non-ASCII comes back escaped, as PHP writes it.
    EXPECT_TRUE(created.body.contains(R"("name":"Caf\u00e9 tyre")"));
    const int id = created.object().value("id").toInt();
    // Ids start at 1 in a fresh shop; the fixed "/1" paths below rely on it.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(created.headers.value("location"), "/wp-json/wc/v3/products/1");
    // Sent as the string "7", answered as a number: toInt() on a JSON string would give 0.
    EXPECT_EQ(created.object().value("stock_quantity").toInt(), 7);
    EXPECT_TRUE(created.object().value("permalink").toString().startsWith(m_https.homeUrl() + "/product/"));

    const Reply updated = c.send(
        "PUT", base + "/1",
        R"({"in_stock":"true","backorders":"no","manage_stock":"true","stock_quantity":"50",)"
        R"("price":"12.50","regular_price":"12.50","upsell_ids":"3,4","cross_sell_ids":"",)"
        R"("images":[{"src":"http://img.test/a.jpg","position":"0"},{"src":"http://img.test/b.jpg","position":"1"}]})");
    ASSERT_EQ(updated.status, 200) << updated.body.constData();
    // Images sent by URL get media ids in the order sent, 1 and 2. The request by media id further
    // down depends on these numbers.
    const QJsonArray images = updated.object().value("images").toArray();
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].toObject().value("id").toInt(), 1);
    EXPECT_EQ(images[1].toObject().value("id").toInt(), 2);
    const FakeProduct stored = *m_https.product(id);
    EXPECT_EQ(stored.stockQuantity, 50);
    EXPECT_EQ(stored.regularPrice, "12.50");
    // "3,4" is split into two ids, while an empty string means an empty list and not one id of 0.
    EXPECT_EQ(stored.upsellIds, (QList<int>{3, 4}));
    EXPECT_TRUE(stored.crossSellIds.isEmpty());
    EXPECT_EQ(stored.images[0].sourceUrl, "http://img.test/a.jpg");

    // An image sent by media id reuses it; an unknown media id is refused.
    EXPECT_EQ(c.send("PUT", base + "/1", R"({"images":[{"id":"2","position":"0"}]})").status, 200);
    // The list sent replaces the old one: naming only image 2 drops image 1.
    EXPECT_EQ(m_https.product(id)->images.size(), 1);
    EXPECT_EQ(m_https.product(id)->images[0].id, 2);
    EXPECT_EQ(errorCode(c.send("PUT", base + "/1", R"({"images":[{"id":"99"}]})")),
              "woocommerce_product_invalid_image_id");
    // A number where the shop wants an integer is refused as WordPress does.
    EXPECT_EQ(errorCode(c.send("PUT", base + "/1", R"({"stock_quantity":"many"})")), "rest_invalid_param");

    const Reply duplicate = c.send("POST", base, R"({"name":"Other","sku":"T-1"})");
    EXPECT_EQ(duplicate.status, 400);
    EXPECT_EQ(errorCode(duplicate), "product_invalid_sku");
    // The error names the product that already holds the SKU, which lets a client go on with an
    // update of that one.
    EXPECT_EQ(duplicate.object().value("data").toObject().value("resource_id").toInt(), id);

    const Reply unknown = c.send("PUT", base + "/77", R"({"name":"x"})");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(errorCode(unknown), "woocommerce_rest_product_invalid_id");
    // An encoded blank in place of the id must end in 404 and not fall through to the collection.
    EXPECT_EQ(c.send("PUT", base + "/%20", R"({"name":"x"})").status, 404);

    // A POST to the collection creates a product, as on a real shop (a blank id must never get there).
    EXPECT_EQ(c.send("POST", base, R"({"attributes":[]})").status, 201);
    // The first product and the nameless one just made; the refused duplicate left nothing behind.
    EXPECT_EQ(m_https.products().size(), 2);

    // A search by SKU answers with a list even for a single match, unlike a request by id.
    const Reply bySku = c.send("GET", base + "?sku=T-1");
    ASSERT_EQ(bySku.json().toArray().size(), 1);
    EXPECT_EQ(bySku.json().toArray()[0].toObject().value("id").toInt(), id);

    const Reply deleted = c.send("POST", base + "/1?_method=DELETE", R"({"force":"true"})");
    EXPECT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.object().value("id").toInt(), id);
    EXPECT_EQ(c.send("GET", base + "/1").status, 404);
}

// As on a real shop, an update is checked for a unique SKU only when it sets one.
TEST_F(FakeHttpsShopTest, AnUpdateIsCheckedForAUniqueSkuOnlyWhenItSetsOne)
{
    FakeProduct first;
    first.sku = "T-1";
    first.name = "Tyre";
    const int a = m_https.addProduct(first);
    const int b = m_https.addProduct(first); // two products of one SKU, as a shop may hold from before
    const QString base = m_https.baseUrl() + "/wp-json/wc/v3/products/";
    Client c(&m_https);
    // Product b shares its SKU with a, yet a change of name passes because the request does not
    // mention the SKU.
    EXPECT_EQ(c.send("PUT", base + QString::number(b), R"({"name":"Twin"})").status, 200);
    // The comparison ignores case: "t-1" clashes with the "T-1" of product a. The error names a,
    // not b, so a product is not held to clash with itself.
    const Reply taken = c.send("PUT", base + QString::number(b), R"({"sku":"t-1"})");
    EXPECT_EQ(taken.status, 400);
    EXPECT_EQ(errorCode(taken), "product_invalid_sku");
    EXPECT_EQ(taken.object().value("data").toObject().value("resource_id").toInt(), a);
    EXPECT_EQ(c.send("PUT", base + QString::number(b), R"({"sku":"T-2"})").status, 200);
    EXPECT_EQ(m_https.product(b)->sku, "T-2");
}

// Attributes are tied by id, and the name is taken from the shop. Of the two sent, the one with id
// 99 is dropped without an error and the request still answers 200.
TEST_F(FakeHttpsShopTest, ProductAttributesAreTiedToShopAttributes)
{
    const int colour = m_https.addAttribute("Kleur");
    FakeProduct p;
    p.name = "Tyre";
    const int id = m_https.addProduct(p);
    Client c(&m_https);
    const QByteArray body = R"({"attributes":[{"id":")" + QByteArray::number(colour)
        + R"(","position":"1","variation":"true","visible":"false","options":"Dark&nbsp;red"},)"
          R"({"id":"99","position":"2","variation":"true","visible":"true","options":"x"}]})";
    // A POST to a product's own address updates it, just as PUT does.
    const Reply r = c.send("POST", m_https.baseUrl() + "/wp-json/wc/v3/products/" + QString::number(id), body);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const FakeProduct stored = *m_https.product(id);
    ASSERT_EQ(stored.attributes.size(), 1); // an attribute id the shop does not know is passed over
    EXPECT_EQ(stored.attributes[0].name, "Kleur");
    // The string "false" has to be read as false; treating it as a non-empty value would make the
    // attribute visible.
    EXPECT_FALSE(stored.attributes[0].visible);
    // A single string becomes a list of one, and the HTML entity in it is stored as sent.
    EXPECT_EQ(stored.attributes[0].options, QStringList{"Dark&nbsp;red"});
}

// Legacy requests and answers wrap the product in a "product" object. The test then separates two
// kinds of 404: a SKU the route accepts but the shop lacks, and a SKU the route itself does not
// match.
TEST_F(FakeHttpsShopTest, LegacyProductApiWrapsItsAnswers)
{
    const QString base = m_https.baseUrl() + "/wc-api/v3/products";
    Client c(&m_https);
    const int cat = m_https.addCategory("Tyres");
    const Reply created = c.send("POST", base,
                                 R"({"product":{"sku":"A_1-o-B","title":"Tyre","reviews_allowed":"false",)"
                                 R"("price":"9.95","regular_price":"9.95","description":"","short_description":"",)"
                                 R"("in_stock":"false","categories":[")"
                                     + QByteArray::number(cat) + R"("],"tags":[""]}})");
    ASSERT_EQ(created.status, 201) << created.body.constData();
    const QJsonObject product = created.object().value("product").toObject();
    EXPECT_EQ(product.value("id").toInt(), 1);
    EXPECT_FALSE(product.value("permalink").toString().isEmpty());
    // Categories go in as ids and come back as names, so a client cannot compare what it sent with
    // what it gets.
    EXPECT_EQ(product.value("categories").toArray(), QJsonArray{"Tyres"});
    // The legacy flag in_stock "false" ends up in the same stored field that the REST API uses.
    EXPECT_EQ(m_https.product(1)->stockStatus, "outofstock");

    const Reply duplicate = c.send("POST", base, R"({"product":{"sku":"A_1-o-B","title":"Again"}})");
    EXPECT_EQ(duplicate.status, 400);
    EXPECT_FALSE(duplicate.object().contains("product"));
    EXPECT_EQ(errorCode(duplicate), "woocommerce_api_product_sku_already_exists");

    const Reply found = c.send("GET", m_https.baseUrl() + "/wc-api/v2/products/sku/A_1-o-B");
    EXPECT_EQ(found.object().value("product").toObject().value("id").toInt(), 1);
    const Reply missing = c.send("GET", m_https.baseUrl() + "/wc-api/v2/products/sku/A_1-o-C");
    EXPECT_EQ(missing.status, 404);
    // The SKU fits the route but belongs to no product, hence this code and not the "no route" one
    // expected for odd characters below.
    EXPECT_EQ(errorCode(missing), "woocommerce_api_invalid_product_sku");
    // The legacy SKU route takes only ASCII letters, digits, "_", "-" and blanks: any other SKU finds no route,
    // however it is encoded, even when the shop holds it.
    struct SkuCase {
        QString sku;
        QByteArray sent;
        bool routed;
    };
    for (const SkuCase& k : {SkuCase{"A 1-x_Y", "A%201-x_Y", true}, SkuCase{"A#1~B", "A%231~B", false},
             SkuCase{"A+1", "A%2B1", false}, SkuCase{"A.1", "A.1", false}, SkuCase{"A/1", "A%2F1", false},
             SkuCase{QString::fromUtf8("R\u00e9d"), "R%C3%A9d", false}}) {
        // The product is added before asking, so a 404 cannot be explained by a missing SKU.
        testsupport::FakeProduct p;
        p.sku = k.sku;
        p.name = "Sku " + k.sku;
        const int id = m_https.addProduct(p);
        const Reply r = c.send("GET", m_https.baseUrl() + "/wc-api/v2/products/sku/" + QString::fromLatin1(k.sent));
        EXPECT_EQ(r.status, k.routed ? 200 : 404) << k.sent.constData();
        if (k.routed) {
            EXPECT_EQ(r.object().value("product").toObject().value("id").toInt(), id);
        } else {
            EXPECT_EQ(errorCode(r), "woocommerce_api_no_route") << k.sent.constData();
        }
        // The REST route finds every SKU.
        const Reply rest = c.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products?sku=" + QString::fromLatin1(k.sku.toUtf8().toPercentEncoding()));
        ASSERT_EQ(rest.json().toArray().size(), 1) << k.sent.constData();
        EXPECT_EQ(rest.json().toArray().first().toObject().value("id").toInt(), id);
    }
}

// Three products get the same texts: one without the HTML flags, one with the flags as strings and
// one with real JSON booleans.
TEST_F(FakeHttpsShopTest, LegacyWritesCleanTheirTextsUnlessAskedToKeepHtml)
{
    const QString base = m_https.baseUrl() + "/wc-api/v3/products";
    Client c(&m_https);
    // The "\r\n" stays as written inside the raw string, so it reaches the shop as a JSON escape
    // and is decoded there to a real line break.
    const QByteArray texts = R"("title":"<b>Bold</b>\r\ntitle %41","description":"<p>Hello <b>bold</b></p>\r\nline",)"
                             R"("short_description":"<i>s</i>  %2Fx")";
    const Reply plain = c.send("POST", base, R"({"product":{"sku":"P-1",)" + texts + "}}");
    ASSERT_EQ(plain.status, 201) << plain.body.constData();
    const auto stripped = m_https.productBySku("P-1");
    // Tags are removed, the line break becomes one blank and the "%41" is dropped, not decoded to
    // "A"; the blank before it is trimmed.
    EXPECT_EQ(stripped->name, "Bold title");
    EXPECT_EQ(stripped->description, "Hello bold line");
    // "%2F" goes, and the two blanks before it shrink to one.
    EXPECT_EQ(stripped->shortDescription, "s x");

    // Only a JSON true keeps the HTML; the title is cleaned either way.
    const Reply asText = c.send("POST", base,
        R"({"product":{"sku":"P-2",)" + texts + R"(,"enable_html_description":"true","enable_html_short_description":"true"}})");
    ASSERT_EQ(asText.status, 201);
    EXPECT_EQ(m_https.productBySku("P-2")->description, "Hello bold line");
    const Reply kept = c.send("POST", base,
        R"({"product":{"sku":"P-3",)" + texts + R"(,"enable_html_description":true,"enable_html_short_description":true}})");
    ASSERT_EQ(kept.status, 201);
    const auto html = m_https.productBySku("P-3");
    EXPECT_EQ(html->name, "Bold title");
    EXPECT_EQ(html->description, "<p>Hello <b>bold</b></p>\r\nline");
    EXPECT_EQ(html->shortDescription, "<i>s</i>  %2Fx");
}

// Covers three reasons for refusal: an address registered as unfetchable, a name that is not an
// image's, and a scheme other than HTTP. Each request also changes the name, which shows whether
// the shop took part of it before refusing.
TEST_F(FakeHttpsShopTest, AnImageTheShopCannotFetchRefusesTheWholeUpdate)
{
    Client c(&m_https);
    testsupport::FakeProduct p;
    p.sku = "IMG-1";
    p.name = "Before";
    const int id = m_https.addProduct(p);
    m_https.addUnfetchableImage("https://cdn.test/gone.jpg");
    const QString url = m_https.baseUrl() + "/wp-json/wc/v3/products/" + QString::number(id);
    for (const char* src : {"https://cdn.test/gone.jpg", "https://cdn.test/page.html", "ftp://cdn.test/a.jpg"}) {
        const Reply refused = c.send("PUT", url,
            R"({"name":"After","images":[{"src":")" + QByteArray(src) + R"(","position":"0"}]})");
        EXPECT_EQ(refused.status, 400) << src;
        EXPECT_EQ(errorCode(refused), "woocommerce_product_image_upload_error") << src;
        EXPECT_EQ(m_https.product(id)->name, "Before") << src; // nothing of the request was taken
        EXPECT_TRUE(m_https.product(id)->images.isEmpty()) << src;
    }
    // The same change with a usable address succeeds, and the upper-case extension shows that case
    // does not matter.
    const Reply taken = c.send("PUT", url, R"({"name":"After","images":[{"src":"https://cdn.test/a.JPG"}]})");
    EXPECT_EQ(taken.status, 200) << taken.body.constData();
    EXPECT_EQ(m_https.product(id)->images.size(), 1);
}

TEST(FakeShopRedirect, PlainHttpIsSentToHttps)
{
    FakeShop::Options options;
    options.redirectHttpToHttps = true;
    FakeShop shop(options);
    ASSERT_TRUE(shop.start());
    Client c;
    // Neither signed nor authenticated, so the redirect has to come before the login check. curl
    // does not follow redirects unless told to, which lets the test see the 301 itself.
    const Reply r = c.send("GET", shop.baseUrl() + "/wp-json/wc/v3/products?page=2");
    EXPECT_EQ(r.status, 301);
    // Host and port stay as they are, and so do path and query; only the scheme changes.
    EXPECT_EQ(r.headers.value("location"), "https://" + QUrl(shop.homeUrl()).authority().toUtf8() + "/wp-json/wc/v3/products?page=2");
    EXPECT_TRUE(shop.products().isEmpty());
}

// --- Lists, paging, creation and deletion ----------------------------------------------------------------------

TEST_F(FakeHttpsShopTest, ListsPageWithTotalsAndCapPerPage)
{
    for (int i = 0; i < 250; ++i)
        m_https.addTag(QStringLiteral("tag%1").arg(i, 3, 10, QChar('0')));
    Client c(&m_https);
    const QString tags = m_https.baseUrl() + "/wp-json/wc/v3/products/tags?per_page=100&page=";
    const Reply third = c.send("GET", tags + "3");
    ASSERT_EQ(third.status, 200);
    // Pages 1 and 2 take 200 of the 250 tags, leaving 50 that begin with tag200; 250 divided by
    // 100 rounds up to 3 pages.
    EXPECT_EQ(third.json().toArray().size(), 50);
    EXPECT_EQ(third.headers.value("x-wp-total"), "250");
    EXPECT_EQ(third.headers.value("x-wp-totalpages"), "3");
    EXPECT_EQ(third.json().toArray()[0].toObject().value("name").toString(), "tag200");
    // A page past the end is an empty list with status 200 and not an error, so a client that
    // reads until nothing comes back ends normally.
    const Reply past = c.send("GET", tags + "4");
    EXPECT_EQ(past.status, 200);
    EXPECT_EQ(past.body, "[]");
    // Without per_page a list holds 10 entries. The largest value allowed is 100, and 101 is
    // refused instead of being lowered to it.
    EXPECT_EQ(c.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products/tags").json().toArray().size(), 10);
    EXPECT_EQ(errorCode(c.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products/tags?per_page=101")),
              "rest_invalid_param");

    const int size = m_https.addAttribute("Size");
    m_https.addTerm(size, "R15");
    const Reply terms = c.send("GET",
                               m_https.baseUrl() + "/wp-json/wc/v3/products/attributes/" + QString::number(size)
                                   + "/terms?per_page=100&page=1");
    EXPECT_EQ(terms.json().toArray().size(), 1);
    // Asking for the terms of an unknown attribute is an error, unlike an attribute without terms,
    // which a client must be able to tell apart.
    const Reply noAttribute = c.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products/attributes/42/terms");
    EXPECT_EQ(noAttribute.status, 404);
    EXPECT_EQ(errorCode(noAttribute), "woocommerce_rest_taxonomy_invalid");
    const Reply legacy = c.send("GET", m_https.baseUrl() + "/wc-api/v3/products/attributes");
    // The legacy answer carries the "pa_" prefix, while the slug the shop keeps, checked in a
    // later test, has none.
    EXPECT_EQ(legacy.object().value("product_attributes").toArray()[0].toObject().value("slug").toString(), "pa_size");
}

// Sends each body twice: the first must create and the second must fail with the code of its API.
// The routes mix versions because each kind of item is created through a different one.
TEST_F(FakeHttpsShopTest, CreatingAnExistingNameIsRefusedWith400)
{
    Client c(&m_https);
    const QString base = m_https.baseUrl();
    struct Case {
        const char* path;
        QByteArray body;
        const char* code;
    };
    const int colour = m_https.addAttribute("Kleur");
    const Case cases[] = {
        {"/wp-json/wc/v1/products/categories", R"({"name":"Summer Tyres","slug":"Summer Tyres"})", "term_exists"},
        {"/wp-json/wc/v1/products/tags", R"({"name":"winter"})", "term_exists"},
        {"/wp-json/wc/v2/products/attributes/1/terms", R"({"name":"Rood"})", "term_exists"},
        {"/wc-api/v3/products/attributes", R"({"product_attribute":{"name":"Maat","slug":"Maat","count":"0"}})",
         "woocommerce_api_cannot_create_product_attribute"},
    };
    // The terms path in the table has "attributes/1" written in it, so the table is valid only if
    // this attribute got id 1.
    ASSERT_EQ(colour, 1);
    for (const Case& k : cases) {
        const Reply first = c.send("POST", base + k.path, k.body);
        EXPECT_EQ(first.status, 201) << k.path << first.body.constData();
        const Reply second = c.send("POST", base + k.path, k.body);
        EXPECT_EQ(second.status, 400) << k.path;
        EXPECT_EQ(errorCode(second), k.code) << k.path;
        // Without an id in the answer, a client cannot mistake the refusal for a created item.
        EXPECT_FALSE(second.object().contains("id")) << k.path;
    }
    // The slug sent was "Summer Tyres"; the shop puts it in lower case and joins the words with a
    // hyphen.
    EXPECT_EQ(m_https.categories()[0].slug, "summer-tyres");
    EXPECT_EQ(m_https.attributes()[1].slug, "maat");
    const Reply created = c.send("POST", base + "/wc-api/v3/products/attributes",
                                 R"({"product_attribute":{"name":"Two  words","slug":"Two--words","count":"0"}})");
    // Kleur has id 1 and Maat 2, so this is 3: the refused second Maat used up no number.
    EXPECT_EQ(created.object().value("product_attribute").toObject().value("id").toInt(), 3);
    EXPECT_EQ(c.send("POST", base + "/wp-json/wc/v2/products/attributes/9/terms", R"({"name":"x"})").status, 404);
}

TEST_F(FakeHttpsShopTest, DeleteOverrideNeedsForceAndRemovesTheItem)
{
    Client c(&m_https);
    const QString base = m_https.baseUrl() + "/wp-json/wc/v3/products/";
    const int size = m_https.addAttribute("Size");
    m_https.addTerm(size, "R15");
    const int cat = m_https.addCategory("Tyres");
    const int tag = m_https.addTag("winter");

    // Without a force value the deletion is refused with 501, and the category survives for the
    // loop below to delete.
    EXPECT_EQ(c.send("POST", base + "categories/" + QString::number(cat) + "?_method=DELETE").status, 501);
    for (const QString& item : {"attributes/" + QString::number(size), "categories/" + QString::number(cat),
                                "tags/" + QString::number(tag)}) {
        const Reply r = c.send("POST", base + item + "?_method=DELETE", R"({"force":"true"})");
        EXPECT_EQ(r.status, 200) << item.toStdString();
        // Each kind of item counts its ids separately, so all three are 1.
        EXPECT_EQ(r.object().value("id").toInt(), 1) << item.toStdString();
        EXPECT_EQ(c.send("POST", base + item + "?_method=DELETE", R"({"force":"true"})").status, 404);
    }
    EXPECT_TRUE(m_https.attributes().isEmpty());
    // Deleting an attribute takes its terms along.
    EXPECT_TRUE(m_https.terms(size).isEmpty());
    EXPECT_TRUE(m_https.categories().isEmpty());
    EXPECT_TRUE(m_https.tags().isEmpty());
    // The last request was the repeated deletion of the tag, so bodies are recorded even when the
    // answer is a 404.
    EXPECT_EQ(m_https.lastRequest().body, R"({"force":"true"})");
}

TEST_F(FakeHttpsShopTest, OrdersListFiltersByStatusAndSingleOrderHasItsParts)
{
    m_https.addOrder(QJsonObject{{"status", "processing"}});
    // No status is given here, yet the filter below finds this order among the completed ones: an
    // order added without a status counts as completed.
    const int done = m_https.addOrder(
        QJsonObject{{"number", "1001"},
                    {"billing", QJsonObject{{"first_name", "Anna"}, {"city", "Utrecht"}}},
                    {"line_items", QJsonArray{QJsonObject{{"sku", "A_1-o-B"}, {"quantity", 2}, {"price", 12.5}}}}});
    Client c(&m_https);
    // The slash before the query is part of the test; the list route must accept it.
    const Reply list = c.send("GET", m_https.baseUrl() + "/wp-json/wc/v2/orders/?status=completed");
    ASSERT_EQ(list.json().toArray().size(), 1);
    EXPECT_EQ(list.json().toArray()[0].toObject().value("id").toInt(), done);
    const Reply one = c.send("GET", m_https.baseUrl() + "/wp-json/wc/v2/orders/" + QString::number(done));
    const QJsonObject order = one.object();
    EXPECT_EQ(order.value("number").toString(), "1001");
    EXPECT_EQ(order.value("billing").toObject().value("city").toString(), "Utrecht");
    // The order was given only a first name and a city; a billing field it lacks reads as an empty
    // string.
    EXPECT_EQ(order.value("billing").toObject().value("postcode").toString(), "");
    // Checked in the raw text, where a price sent as the string "12.5" would show its quotes.
    EXPECT_TRUE(one.body.contains(R"("price":12.5)"));
    EXPECT_EQ(c.send("GET", m_https.baseUrl() + "/wp-json/wc/v2/orders/99").status, 404);
}

// --- Recording, connections and faults ---------------------------------------------------------------------------

TEST_F(FakeHttpsShopTest, RecordsRawRequestsAndCountsConnections)
{
    Client c(&m_https);
    for (int i = 0; i < 20; ++i)
        c.send("PUT", m_https.baseUrl() + "/wp-json/wc/v3/products/5", R"({"name":"x","name":"y"})");
    // Twenty calls on one curl handle reuse its connection. This holds only if the shop keeps the
    // connection open after an error, since each answer here is a 404.
    EXPECT_EQ(m_https.connectionCount(), 1);
    const QList<RecordedRequest> requests = m_https.requests();
    ASSERT_EQ(requests.size(), 20);
    const RecordedRequest& r = requests.last();
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.target, "/wp-json/wc/v3/products/5");
    EXPECT_EQ(r.body, R"({"name":"x","name":"y"})");
    EXPECT_EQ(r.header("content-type"), "application/json");
    // Header lookup ignores case: the lower-case "content-type" above finds a header sent as
    // "Content-Type".
    EXPECT_EQ(r.header("Authorization"), "Basic " + (m_https.key() + ':' + m_https.secret()).toUtf8().toBase64());
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.connection, 1);
    EXPECT_EQ(r.status, 404);

    // A second client has its own handle and so opens a connection of its own, which gets the next
    // number.
    Client other(&m_https);
    other.send("GET", m_https.baseUrl() + "/wp-json/wc/v3/products");
    EXPECT_EQ(m_https.connectionCount(), 2);
    EXPECT_EQ(m_https.lastRequest().connection, 2);
}

// Runs through each kind of fault and checks that it shows in curl's result code, the status or
// the body, and that the shop answers normally again afterwards.
TEST_F(FakeShopTest, InjectedFaultsBreakTheAnswerAsTold)
{
    shop.addTag("winter");
    Client c;
    c.timeoutMs = 500;
    const QString url = shop.baseUrl() + "/wp-json/wc/v3/products/tags";
    struct Case {
        ShopFault::Kind kind;
        CURLcode code;
        long status;
    };
    // A truncated answer still has status 200 and only the result code tells of the loss. When the
    // shop hangs up or stays silent, no status arrives and it remains 0.
    const Case cases[] = {
        {ShopFault::Kind::Status, CURLE_OK, 500},       {ShopFault::Kind::Html, CURLE_OK, 200},
        {ShopFault::Kind::EmptyBody, CURLE_OK, 200},    {ShopFault::Kind::Truncated, CURLE_PARTIAL_FILE, 200},
        {ShopFault::Kind::Close, CURLE_GOT_NOTHING, 0}, {ShopFault::Kind::NoAnswer, CURLE_OPERATION_TIMEDOUT, 0},
    };
    for (const Case& k : cases) {
        shop.addFault(ShopFault::of(k.kind).times(1));
        // A fresh connection: on a reused one curl sends the request again when the shop hangs up without a word.
        Client fresh;
        fresh.timeoutMs = c.timeoutMs;
        const Reply broken = fresh.send("GET", oauth().sign("GET", shop.baseUrl(), "/wp-json/wc/v3/products/tags"));
        EXPECT_EQ(broken.code, k.code) << int(k.kind);
        EXPECT_EQ(broken.status, k.status) << int(k.kind);
        if (k.kind == ShopFault::Kind::Html) {
            EXPECT_TRUE(broken.body.startsWith("<!DOCTYPE html>"));
        }
        if (k.kind == ShopFault::Kind::EmptyBody) {
            EXPECT_TRUE(broken.body.isEmpty());
        }
        // The fault was for one request only.
        const Reply next = c.send("GET", oauth().sign("GET", shop.baseUrl(), "/wp-json/wc/v3/products/tags"));
        // Sent on the long-lived client, so it also shows that a fault on one connection leaves
        // the others working.
        EXPECT_EQ(next.status, 200) << int(k.kind);
        EXPECT_EQ(next.json().toArray().size(), 1) << int(k.kind);
    }

    // A fault may be limited to a path; a 503 still carries a JSON body.
    shop.addFault(ShopFault::of(ShopFault::Kind::Status).withStatus(503).forPath("/wp-json/wc/v3/orders"));
    // The 503 is tied to the orders path, so the tags request passes by it. No count was given, so
    // the fault stays in force until clearFaults().
    EXPECT_EQ(c.send("GET", oauth().sign("GET", shop.baseUrl(), "/wp-json/wc/v3/products/tags")).status, 200);
    const Reply unavailable = c.send("GET", oauth().sign("GET", shop.baseUrl(), "/wp-json/wc/v3/orders"));
    EXPECT_EQ(unavailable.status, 503);
    EXPECT_EQ(unavailable.object().value("data").toObject().value("status").toInt(), 503);
    shop.clearFaults();

    // A delay longer than the client waits times the call out; the shop still did the work.
    shop.addFault(ShopFault::of(ShopFault::Kind::Delay).withDelay(5000).times(1));
    c.timeoutMs = 300;
    const Reply slow
        = c.send("POST", oauth().sign("POST", shop.baseUrl(), "/wp-json/wc/v1/products/tags"), R"({"name":"late"})");
    EXPECT_EQ(slow.code, CURLE_OPERATION_TIMEDOUT);
    // "winter" and "late": the tag exists although the client saw only a timeout. Sending the
    // request again after a timeout can therefore meet an item that is already there.
    EXPECT_EQ(shop.tags().size(), 2);
    // Another fault held without answer must not keep stop() from returning.
    shop.addFault(ShopFault::of(ShopFault::Kind::NoAnswer));
    // Gives up after 300 ms while the shop still holds the request. The test then ends, and
    // tearing down the fixture has to get past that held request.
    c.send("GET", url);
}

// Unknown addresses fail in two shapes: JSON with an error code below /wp-json, and an HTML page
// elsewhere. With the legacy API off, its routes give the HTML page too, so a client cannot count
// on JSON in a 404.
TEST_F(FakeShopTest, UnknownRoutesAndAShopWithoutLegacyApi)
{
    Client c;
    EXPECT_EQ(errorCode(c.send("GET", oauth().sign("GET", shop.baseUrl(), "/wp-json/wc/v3/nothing"))), "rest_no_route");
    const Reply page = c.send("GET", shop.baseUrl() + "/nothing");
    EXPECT_EQ(page.status, 404);
    EXPECT_TRUE(page.headers.value("content-type").startsWith("text/html"));

    FakeShop::Options options;
    options.legacyApi = false;
    FakeShop modern(options);
    ASSERT_TRUE(modern.start());
    // Signed with the second shop's own key, so the 404 comes from the missing API and not from a
    // refused login.
    const Reply legacy = c.send(
        "GET", OAuth{modern.key(), modern.secret()}.sign("GET", modern.baseUrl(), "/wc-api/v3/products/attributes"));
    EXPECT_EQ(legacy.status, 404);
    EXPECT_TRUE(legacy.body.startsWith("<!DOCTYPE html>"));
}
