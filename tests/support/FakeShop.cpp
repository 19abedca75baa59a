// The fake shop's server side: its lifetime, faults and request records, the authentication of both APIs, the
// routing of a request to its resource, and the demo catalogue.
#include "support/FakeShopDetail.h"

#include "support/TestCertificates.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <algorithm>

namespace testsupport {

using namespace fakeshop;

// The last of several equal names wins: "a=1&a=2" gives "2". An absent name gives a null string;
// hasQuery() tells it apart from a parameter sent without a value.
QString RecordedRequest::queryValue(const QString& name) const
{
    QString value;
    for (const auto& [key, v] : query) {
        if (key == name)
            value = v;
    }
    return value;
}

bool RecordedRequest::hasQuery(const QString& name) const
{
    return std::any_of(query.begin(), query.end(), [&](const auto& item) { return item.first == name; });
}

// ---------------------------------------------------------------------------------------------------------------
// Lifetime, configuration, faults, records
// ---------------------------------------------------------------------------------------------------------------

FakeShop::FakeShop()
    : FakeShop(Options{})
{
}

FakeShop::FakeShop(Options options)
    : m_options(std::move(options))
{
}

// The server's threads run handle() on this object, so they must be joined before its members go.
FakeShop::~FakeShop()
{
    stop();
}

// Returns false when HTTPS is asked for but there is no certificate. Without HTTPS both file names
// stay empty, which makes the server speak plain HTTP.
bool FakeShop::start()
{
    QByteArray cert, key;
    if (m_options.https) {
        const TestCertificates& c = TestCertificates::instance();
        if (c.certFile.isEmpty())
            return false;
        cert = c.certFile.toLocal8Bit();
        key = c.keyFile.toLocal8Bit();
    }
    return m_server.start([this](const HttpRequest& r) { return handle(r); }, m_options.port, cert, key);
}

void FakeShop::stop()
{
    m_server.stop();
}

QString FakeShop::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_options.https ? "https" : "http").arg(port());
}

// The address the shop believes it has, which may differ from baseUrl(), where it listens.
// Redirects and OAuth signatures are built on this one, so with homeHost set a client must sign
// for that host.
QString FakeShop::homeUrl() const
{
    const QString host = m_options.homeHost.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(port()) : m_options.homeHost;
    return QStringLiteral("%1://%2").arg(m_options.https ? "https" : "http", host);
}

QString FakeShop::caFile()
{
    return TestCertificates::instance().caFile;
}

QString FakeShop::untrustedCaFile()
{
    return TestCertificates::instance().otherCaFile;
}

// Faults are tried in the order they were added, and a request gets the first one whose path
// prefix fits.
void FakeShop::addFault(const ShopFault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.append(fault);
}

void FakeShop::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void FakeShop::setLatency(int ms)
{
    std::lock_guard lock(m_mutex);
    m_latencyMs = ms;
}

// Returns a copy taken under the lock, because connection threads may append while a test reads. A
// request still being answered does not have its final status yet.
QList<RecordedRequest> FakeShop::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

RecordedRequest FakeShop::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last();
}

int FakeShop::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

void FakeShop::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void FakeShop::setRequestObserver(std::function<void(const RecordedRequest&)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

// Runs on the connection's thread, so several calls can overlap. The request is recorded before
// anything can fail, then at most one fault is chosen, the answer is made with the lock released,
// and the status is written back to the record.
HttpResponse FakeShop::handle(const HttpRequest& request)
{
    RecordedRequest record;
    // Copies the raw request into the record's base part; the decoded fields are added below.
    static_cast<HttpRequest&>(record) = request;
    record.query = decodeQuery(request.queryString);
    QStringList decoded;
    for (const QByteArray& segment : request.path.split('/'))
        decoded.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    record.decodedPath = decoded.join('/');

    qsizetype index;
    std::optional<ShopFault> fault;
    std::function<void(const RecordedRequest&)> observer;
    int latency;
    {
        // Recording and choosing the fault share one lock, so two simultaneous requests cannot
        // both use up the last count of a fault.
        std::lock_guard lock(m_mutex);
        index = m_requests.size();
        m_requests.append(record);
        observer = m_observer;
        latency = m_latencyMs;
        for (qsizetype i = 0; i < m_faults.size(); ++i) {
            ShopFault& f = m_faults[i];
            // The prefix is compared with the path as sent, still percent-encoded.
            if (!request.path.startsWith(f.pathPrefix))
                continue;
            // Copied before the entry may be removed, since f refers into the list.
            fault = f;
            // A count of 2 serves two requests and is then removed; a count of 0 never runs out.
            if (f.count > 0 && --f.count == 0)
                m_faults.removeAt(i);
            // Leaving the loop here keeps f from being used after the removal and limits a request
            // to one fault.
            break;
        }
    }
    // Called without the lock, so the observer may itself call requests() or addFault(). A fault
    // it adds counts from the next request, as this one's is already chosen.
    if (observer)
        observer(record);

    HttpResponse response;
    // Kept as a lambda so that the request is carried out only where a case asks for it.
    // Truncated, CutJson and Delay do the work and then spoil or hold back the answer; Status,
    // Html, EmptyBody, NoAnswer and Close leave the shop's data untouched.
    auto routed = [&] {
        if (m_options.redirectHttpToHttps && !request.tls) {
            // A shop that forces HTTPS sends every plain-HTTP request to the same address over https://.
            HttpResponse moved = htmlPage(301, "Moved Permanently");
            QByteArray target = "https://" + QUrl(homeUrl()).authority().toUtf8() + request.path;
            if (!request.queryString.isEmpty())
                target += '?' + request.queryString;
            moved.headers.append({"Location", target});
            return moved;
        }
        Context ctx(request);
        return route(ctx);
    };
    if (!fault) {
        response = routed();
    } else {
        switch (fault->kind) {
        case ShopFault::Kind::Status:
            response
                = restError(fault->status, "internal_server_error", "There has been a critical error on this website.");
            break;
        case ShopFault::Kind::Html:
            // Status 200 with a web page: a client that looks at the status alone would take this
            // for success.
            response = htmlPage(200, "Maintenance");
            break;
        case ShopFault::Kind::EmptyBody:
            // The status stays at its default of 200, so only the empty body shows that something
            // is wrong.
            response.headers.append(header("Content-Type", "application/json; charset=UTF-8"));
            break;
        case ShopFault::Kind::Truncated:
            response = routed();
            response.mode = HttpResponse::Mode::Truncated;
            break;
        case ShopFault::Kind::CutJson:
            response = routed();
            // The body is halved before it is handed over in Normal mode, so unlike Truncated the
            // transfer itself completes and it is the JSON that breaks: 101 bytes become 50.
            response.body.truncate(response.body.size() / 2);
            break;
        case ShopFault::Kind::NoAnswer:
            response.mode = HttpResponse::Mode::NoAnswer;
            break;
        case ShopFault::Kind::Close:
            response.mode = HttpResponse::Mode::Close;
            break;
        case ShopFault::Kind::Delay:
            response = routed();
            response.delayMs += fault->delayMs;
            break;
        }
    }
    // The general latency comes on top of a fault's own delay: 200 ms and 50 ms make 250 ms.
    response.delayMs += latency;

    std::lock_guard lock(m_mutex);
    const bool answered = response.mode == HttpResponse::Mode::Normal || response.mode == HttpResponse::Mode::Truncated;
    // clearRequests() or reset() may have emptied the list while the answer was being made, so the
    // index and the target are checked before writing. Status 0 marks a request that got no
    // answer.
    if (index < m_requests.size() && m_requests[index].target == request.target)
        m_requests[index].status = answered ? response.status : 0;
    return response;
}

// ---------------------------------------------------------------------------------------------------------------
// Routing and authentication
// ---------------------------------------------------------------------------------------------------------------

HttpResponse FakeShop::route(Context& ctx)
{
    // Outer slashes are dropped so that "/products/" and "/products" give the same segments. The
    // split comes before the decoding, so an encoded slash inside a segment does not start a new
    // one.
    QByteArray raw = ctx.http.path;
    while (raw.startsWith('/'))
        raw.remove(0, 1);
    while (raw.endsWith('/'))
        raw.chop(1);
    QStringList segments;
    for (const QByteArray& s : raw.split('/'))
        segments.append(decodeRouteSegment(s));

    // value() returns an empty string beyond the end, so short paths need no length checks and
    // simply match nothing.
    const bool rest = segments.value(0) == "wp-json";
    const bool legacy = segments.value(0) == "wc-api";
    if (!rest && !legacy)
        return htmlPage(404, "Page not found");
    // With the legacy API switched off, its address answers with the same HTML page as an unknown
    // one, not with a JSON error.
    if (legacy && !m_options.legacyApi)
        return htmlPage(404, "Page not found");

    static const QRegularExpression versionPattern(QStringLiteral("^v([1-3])$"));
    QString versionText;
    if (rest) {
        if (segments.value(1) != "wc")
            return restNoRoute();
        versionText = segments.value(2);
        // Only the part after the version is kept: "/wp-json/wc/v3/products/12" gives version 3
        // and the route "products", "12".
        segments = segments.mid(3);
    } else {
        versionText = segments.value(1);
        segments = segments.mid(2);
    }
    const auto m = versionPattern.match(versionText);
    // The REST API is served as v1 to v3, the legacy API as v2 and v3 only.
    if (!m.hasMatch() || (legacy && versionText == "v1"))
        return legacy ? legacyNoRoute() : restNoRoute();
    ctx.legacy = legacy;
    ctx.version = m.captured(1).toInt();
    ctx.route = segments;

    for (const auto& [key, value] : decodeQuery(ctx.http.queryString))
        ctx.query.insert(key, value);
    ctx.method = QString::fromLatin1(ctx.http.method).toUpper();
    // The query's _method beats the header, which beats the real method: a POST with
    // "?_method=delete" is handled as DELETE. ctx.http.method stays as sent, because the signature
    // covers that one.
    if (ctx.query.contains("_method"))
        ctx.method = ctx.query.value("_method").toUpper();
    else if (ctx.http.hasHeader("X-HTTP-Method-Override"))
        ctx.method = QString::fromLatin1(ctx.http.header("X-HTTP-Method-Override")).toUpper();

    // A body of nothing but white space counts as no body. Valid JSON that is not an object sets
    // hasBody but leaves ctx.body empty.
    if (!ctx.http.body.trimmed().isEmpty()) {
        ctx.hasBody = true;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(ctx.http.body, &error);
        if (error.error != QJsonParseError::NoError)
            ctx.bodyInvalid = true;
        else if (doc.isObject())
            ctx.body = doc.object();
    }
    for (auto it = ctx.query.cbegin(); it != ctx.query.cend(); ++it)
        ctx.params.insert(it.key(), it.value());
    // Inserted after the query, so the body wins: "?name=a" with {"name":"b"} gives "b".
    for (auto it = ctx.body.constBegin(); it != ctx.body.constEnd(); ++it)
        ctx.params.insert(it.key(), it.value());

    if (legacy && ctx.route.isEmpty() && ctx.method == "GET") // the API index needs no key
        return json(200, QJsonObject{{"store", QJsonObject{{"name", "Fake Shop"}, {"URL", homeUrl()}}}});

    if (auto refused = authenticate(ctx))
        return *refused;

    if (legacy)
        return routeLegacy(ctx);
    // Checked after the key, so a broken body sent with a bad key gets 401 and not 400. Legacy
    // requests have already gone to their own routing with bodyInvalid set.
    if (ctx.bodyInvalid)
        return restError(400, "rest_invalid_json", "Invalid JSON body passed.");
    return routeRest(ctx);
}

// Returns the refusal, or nullopt once a key is accepted and ctx.canWrite is set. Over TLS a plain
// key and secret are tried first; a REST request that brings none, or an unknown key, goes on to
// the OAuth check, while a legacy request is refused there. Plain HTTP always needs OAuth.
std::optional<HttpResponse> FakeShop::authenticate(Context& ctx)
{
    struct Key {
        QString key, secret;
        bool write;
    };
    QList<Key> keys{{m_options.key, m_options.secret, true}};
    if (!m_options.readOnlyKey.isEmpty())
        keys.append({m_options.readOnlyKey, m_options.readOnlySecret, false});
    auto findKey = [&](const QString& key) -> std::optional<Key> {
        for (const Key& k : keys) {
            if (k.key == key)
                return k;
        }
        return std::nullopt;
    };
    // Legacy errors share one code, which is why the legacy callers below pass an empty one.
    auto refuse = [&](const QString& code, const QString& message) {
        return ctx.legacy ? legacyError(401, "woocommerce_api_authentication_error", message)
                          : restError(401, code, message);
    };

    std::optional<Key> granted;
    if (ctx.http.tls) {
        QString user, password;
        // The query pair counts only when both halves are there; otherwise the Basic header is
        // read.
        if (!ctx.query.value("consumer_key").isEmpty() && !ctx.query.value("consumer_secret").isEmpty()) {
            user = ctx.query.value("consumer_key");
            password = ctx.query.value("consumer_secret");
        } else {
            const QByteArray auth = ctx.http.header("Authorization");
            if (auth.startsWith("Basic ")) {
                const QByteArray pair = QByteArray::fromBase64(auth.mid(6).trimmed());
                // Only the first colon separates, so "ck_a:cs:b" gives the user "ck_a" and the
                // password "cs:b".
                const qsizetype colon = pair.indexOf(':');
                if (colon >= 0) {
                    user = QString::fromUtf8(pair.left(colon));
                    password = QString::fromUtf8(pair.mid(colon + 1));
                }
            }
        }
        if (user.isEmpty() || password.isEmpty()) {
            if (ctx.legacy)
                return refuse({}, "Consumer key is missing.");
        } else if (const auto k = findKey(user); !k) {
            if (ctx.legacy)
                return refuse({}, "Consumer key is invalid.");
        } else if (k->secret != password) {
            // A known key with a wrong secret ends here for both APIs, with no second try through
            // OAuth.
            return refuse("woocommerce_rest_authentication_error", "Consumer secret is invalid.");
        } else {
            granted = k;
        }
        if (ctx.legacy && !granted)
            return refuse({}, "Consumer key is invalid.");
    }

    if (!granted) {
        // OAuth 1.0a: every query parameter takes part; the REST API also reads an "Authorization: OAuth" header.
        QMap<QByteArray, QByteArray> params;
        // The map keeps the parameters sorted by name, as the base string needs them. Values from
        // the header are inserted later and replace query values of the same name.
        for (const auto& [k, v] : decodeQuery(ctx.http.queryString))
            params.insert(k.toUtf8(), v.toUtf8());
        const QByteArray auth = ctx.http.header("Authorization");
        if (!ctx.legacy && auth.startsWith("OAuth ")) {
            static const QRegularExpression pair(QStringLiteral("(oauth_[a-z_-]*)=(:?\"([^\"]*)\"|([^,]*))"));
            auto it = pair.globalMatch(QString::fromUtf8(auth));
            while (it.hasNext()) {
                const auto m = it.next();
                // Group 3 holds a quoted value and group 4 an unquoted one: oauth_nonce="abc" and
                // oauth_nonce=abc both give abc.
                QByteArray value = (m.captured(3).isEmpty() ? m.captured(4) : m.captured(3)).toUtf8();
                // Done before the percent-decoding, so that a plus sent as %2B survives.
                value.replace('+', ' ');
                params.insert(m.captured(1).toUtf8(), QByteArray::fromPercentEncoding(value));
            }
        }
        const QByteArrayList required{"oauth_consumer_key", "oauth_timestamp", "oauth_nonce", "oauth_signature",
                                      "oauth_signature_method"};
        QStringList missing;
        for (const QByteArray& name : required) {
            // A parameter sent with an empty value counts as missing too.
            if (params.value(name).isEmpty())
                missing.append(QString::fromLatin1(name));
        }
        // No OAuth parameter at all means an anonymous request, which gets a permission error; an
        // incomplete set gets an error naming what is missing.
        if (missing.size() == required.size()) {
            if (ctx.legacy)
                return refuse({}, "oauth_consumer_key parameter is missing");
            // Not signed in: the route's permission check refuses.
            const bool item = isDigits(ctx.route.value(ctx.route.size() - 1));
            // An all-digit last segment means a single item: GET products/12 "cannot view", GET
            // products "cannot list", POST products/12 "edit", POST products "create".
            if (ctx.method == "GET" || ctx.method == "HEAD")
                return refuse("woocommerce_rest_cannot_view",
                              item ? "Sorry, you cannot view this resource." : "Sorry, you cannot list resources.");
            if (ctx.method == "DELETE")
                return refuse("woocommerce_rest_cannot_delete", "Sorry, you are not allowed to delete this resource.");
            if (item)
                return refuse("woocommerce_rest_cannot_edit", "Sorry, you are not allowed to edit this resource.");
            return refuse("woocommerce_rest_cannot_create", "Sorry, you are not allowed to create resources.");
        }
        if (!missing.isEmpty()) {
            // The legacy API names just the first missing parameter, in the order of the list
            // above; REST names them all.
            if (ctx.legacy)
                return refuse({}, missing.first() + " parameter is missing");
            return refuse("woocommerce_rest_authentication_missing_parameter",
                          (missing.size() == 1 ? "Missing OAuth parameter " : "Missing OAuth parameters ")
                              + missing.join(", "));
        }
        const auto k = findKey(QString::fromUtf8(params.value("oauth_consumer_key")));
        if (!k)
            return refuse("woocommerce_rest_authentication_error", "Consumer key is invalid.");

        // The base string: the real method, the shop's home URL with the path, the sorted parameters.
        const QByteArray baseUri = (ctx.http.tls ? "https://" : "http://") + QUrl(homeUrl()).authority().toUtf8() + '/'
            + signedPath(ctx.http.path);
        // take() removes the signature from the map, because it cannot be part of the text it
        // signs. This has to happen before the pairs are joined.
        QByteArray signature = params.take("oauth_signature");
        // Base64 contains plus signs, which form decoding turns into spaces: "ab c=" becomes
        // "ab+c=" again. The second percent-decoding serves a signature that was encoded twice and
        // leaves plain Base64 as it is.
        signature.replace(' ', '+');
        signature = QByteArray::fromPercentEncoding(signature);
        QByteArrayList pairs;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            pairs.append(it.key().toPercentEncoding() + '=' + it.value().toPercentEncoding());
        // The pairs are encoded once one by one and once more as a whole: page=2 and per_page=100
        // end up as "page%3D2%26per_page%3D100".
        const QByteArray base
            = ctx.http.method.toUpper() + '&' + baseUri.toPercentEncoding() + '&' + pairs.join('&').toPercentEncoding();
        const QByteArray method = params.value("oauth_signature_method");
        if (method != "HMAC-SHA1" && method != "HMAC-SHA256")
            return refuse("woocommerce_rest_authentication_error", "Invalid signature - signature method is invalid.");
        const auto algorithm = method == "HMAC-SHA1" ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256;
        // The legacy v1 and v2 routes key with the bare secret; legacy v3 and the REST API with secret + "&".
        const QByteArray signingKey = ctx.legacy && ctx.version < 3 ? k->secret.toUtf8() : k->secret.toUtf8() + '&';
        const QByteArray expected = QMessageAuthenticationCode::hash(base, signingKey, algorithm).toBase64();
        if (expected != signature)
            return refuse("woocommerce_rest_authentication_error",
                          "Invalid signature - provided signature does not match.");
        bool ok = false;
        const qint64 timestamp = params.value("oauth_timestamp").toLongLong(&ok);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 window = 15 * 60;
        // A timestamp that is no number or is more than 900 seconds old is refused by both APIs;
        // one more than 900 seconds ahead is refused by REST only.
        if (!ok || timestamp < now - window || (!ctx.legacy && timestamp > now + window))
            return refuse("woocommerce_rest_authentication_error", "Invalid timestamp.");
        const QByteArray nonce = k->key.toUtf8() + '\n' + params.value("oauth_nonce");
        {
            // Looking up and storing the nonce under one lock lets only one of two simultaneous
            // requests with the same nonce through. It is stored after the signature and time
            // checks, so a request refused by those does not use it up.
            std::lock_guard lock(m_mutex);
            if (m_usedNonces.contains(nonce))
                return refuse("woocommerce_rest_authentication_error", "Invalid nonce - nonce has already been used.");
            m_usedNonces.insert(nonce);
        }
        granted = k;
    }

    // A key has been granted on every path that gets here, by the TLS check or by OAuth.
    ctx.canWrite = granted->write;
    // Refused before routing, so a read-only key cannot reach a handler that changes data.
    if (ctx.isWrite() && !ctx.canWrite)
        return refuse("woocommerce_rest_authentication_error", "The API key provided does not have write permissions.");
    return std::nullopt;
}

namespace {

// ProductBySku exists only for the legacy API and Orders only for REST; classify() gives None for
// the other combinations.
enum class Resource { None, Products, ProductBySku, Categories, Tags, Attributes, Terms, Orders };

// Which collection a route names; an item id must be all digits, as the shop's route patterns ask.
Resource classify(const QStringList& r, bool legacy)
{
    // The argument is the length of the collection's route. With 2, "products/tags" and
    // "products/tags/7" fit, but "products/tags/x" and "products/tags/7/8" do not.
    auto collectionOrItem = [&](qsizetype at) { return r.size() == at || (r.size() == at + 1 && isDigits(r[at])); };
    if (r.value(0) == "orders")
        return !legacy && collectionOrItem(1) ? Resource::Orders : Resource::None;
    if (r.value(0) != "products")
        return Resource::None;
    const QString second = r.value(1);
    if (second == "categories" || second == "tags") {
        if (!collectionOrItem(2))
            return Resource::None;
        return second == "tags" ? Resource::Tags : Resource::Categories;
    }
    if (second == "attributes") {
        if (collectionOrItem(2))
            return Resource::Attributes;
        // "products/attributes/3/terms" has four segments and "products/attributes/3/terms/9"
        // five; the attribute's id must be digits as well.
        if (r.size() >= 4 && isDigits(r[2]) && r[3] == "terms" && collectionOrItem(4))
            return Resource::Terms;
        return Resource::None;
    }
    if (second == "sku")
        return legacy && r.size() == 3 ? Resource::ProductBySku : Resource::None;
    // A second segment that is neither a known word nor a number ends as None here.
    return collectionOrItem(1) ? Resource::Products : Resource::None;
}

} // namespace

HttpResponse FakeShop::routeRest(Context& ctx)
{
    // The switch lists every enumerator and has no default, so a compiler can warn when a resource
    // is added but not routed.
    switch (classify(ctx.route, false)) {
    case Resource::Products:
        return restProducts(ctx);
    case Resource::Categories:
        return restTerms(ctx, "categories");
    case Resource::Tags:
        return restTerms(ctx, "tags");
    case Resource::Terms:
        return restTerms(ctx, "terms");
    case Resource::Attributes:
        return restAttributes(ctx);
    case Resource::Orders:
        return restOrders(ctx);
    case Resource::ProductBySku:
    case Resource::None:
        break;
    }
    return restNoRoute();
}

HttpResponse FakeShop::routeLegacy(Context& ctx)
{
    switch (classify(ctx.route, true)) {
    case Resource::Products:
    case Resource::ProductBySku:
        // Both kinds of product route share one handler, which gets the whole route in ctx.
        return legacyProducts(ctx);
    case Resource::Categories:
        return legacyTerms(ctx, "categories");
    case Resource::Tags:
        return legacyTerms(ctx, "tags");
    case Resource::Terms:
        return legacyTerms(ctx, "terms");
    case Resource::Attributes:
        return legacyAttributes(ctx);
    case Resource::Orders:
    case Resource::None:
        break;
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Seeding and reading the data
// ---------------------------------------------------------------------------------------------------------------

void FakeShop::reset()
{
    // Clears data, records, faults, latency and used nonces, while the server keeps running on its
    // port with the same options and observer.
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_faults.clear();
    m_latencyMs = 0;
    m_usedNonces.clear();
    m_products.clear();
    m_media.clear();
    m_categories.clear();
    m_tags.clear();
    m_attributes.clear();
    m_terms.clear();
    m_orders.clear();
    m_defaultCategory = 0;
    // Numbering starts again at 1, so seeding in the same order after each reset gives the same
    // ids.
    m_nextProduct = m_nextMedia = m_nextCategory = m_nextTag = m_nextAttribute = m_nextTerm = m_nextOrder = 1;
}

// Adds to whatever the shop already holds; call reset() first when fixed ids matter. The category
// "Rims", the tag "summer", the attribute "Brand" and the size 225/45 R17 are left without a
// product.
void FakeShop::seedDemo()
{
    const int tyres = addCategory("Tyres");
    addCategory("Rims");
    const int winter = addTag("winter");
    addTag("summer");
    const int size = addAttribute("Size");
    for (const char* term : {"195/65 R15", "205/55 R16", "225/45 R17"})
        addTerm(size, term);
    const int brand = addAttribute("Brand");
    for (const char* term : {"Vredestein", "Michelin"})
        addTerm(brand, term);
    FakeProduct p;
    p.sku = "VR-195-65";
    p.name = "Vredestein Snowtrac 5 195/65 R15";
    p.regularPrice = "79.95";
    p.manageStock = true;
    p.stockQuantity = 12;
    p.categoryIds = {tyres};
    p.tagIds = {winter};
    p.attributes = {FakeProductAttribute{size, {}, 1, true, true, {"195/65 R15"}}};
    const int first = addProduct(p);
    // The same object is changed and added again, so the second product keeps the category, the
    // winter tag and manageStock from the first. Its quantity of 0 makes it the one without stock.
    p.sku = "MI-205-55";
    p.name = "Michelin Alpin 6 205/55 R16";
    p.regularPrice = "119.00";
    p.stockQuantity = 0;
    p.attributes = {FakeProductAttribute{size, {}, 1, true, true, {"205/55 R16"}}};
    addProduct(p);
    // The order line refers to the first product by SKU and by id, so that product must have been
    // added before.
    addOrder(QJsonObject{
        {"billing",
         QJsonObject{{"first_name", "Anna"},
                     {"last_name", "de Vries"},
                     {"address_1", "Kerkstraat 1"},
                     {"postcode", "1234 AB"},
                     {"city", "Utrecht"},
                     {"country", "NL"},
                     {"email", "anna@example.com"}}},
        {"line_items",
         QJsonArray{QJsonObject{{"sku", "VR-195-65"}, {"quantity", 4}, {"price", 79.95}, {"product_id", first}}}}});
}

} // namespace testsupport
