#pragma once

#include "support/FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace testsupport {

struct FakeImage {
    int id = 0; // media id
    QString src; // the shop's own address of the file
    QString sourceUrl; // the address the image was uploaded from (the "src" a client sent)
    QString name;
    QString alt;
};

struct FakeProductAttribute {
    int id = 0; // shop attribute id; 0 for a product's own (local) attribute
    QString name; // the attribute's name (filled in from the attribute table when id is set)
    int position = 0;
    bool visible = false;
    bool variation = false;
    QStringList options;
};

struct FakeProduct {
    int id = 0;
    QString sku;
    QString name;
    QString slug; // made from the name when empty
    QString type = "simple";
    QString status = "publish";
    QString description;
    QString shortDescription;
    QString regularPrice;
    QString salePrice;
    bool manageStock = false;
    std::optional<int> stockQuantity;
    QString stockStatus = "instock"; // instock, outofstock, onbackorder
    QString backorders = "no";
    bool reviewsAllowed = true;
    QList<FakeImage> images; // the first is the product image, the others the gallery
    QList<int> categoryIds;
    QList<int> tagIds;
    QList<FakeProductAttribute> attributes;
    QList<int> upsellIds;
    QList<int> crossSellIds;

    QString price() const { return salePrice.isEmpty() ? regularPrice : salePrice; }
};

// A category, a tag or a term of an attribute.
struct FakeTerm {
    int id = 0;
    QString name;
    QString slug;
    QString description;
    int parent = 0;
    int menuOrder = 0;
    int count = 0;
};

struct FakeAttribute {
    int id = 0;
    QString name;
    QString slug; // without the "pa_" that the shop puts in front in its answers
    QString type = "select";
    QString orderBy = "menu_order";
    bool hasArchives = false;
};

// A way for the shop to misbehave, for the requests whose raw path starts with `pathPrefix` (empty: every
// request), for the next `count` of them (-1: until cleared). The first matching fault of the list applies.
struct ShopFault {
    enum class Kind {
        Status, // answer `status` with a JSON error body, without touching the shop's data
        Html, // answer 200 with an HTML page, without touching the data
        EmptyBody, // answer 200 with an empty body, without touching the data
        Truncated, // do the request, announce its whole answer, send half, close
        CutJson, // do the request and answer the first half of its JSON as the whole body (a PHP error midway)
        NoAnswer, // read the request and never answer (the connection stays open until the client gives up)
        Close, // read the request and close the connection without an answer
        Delay, // do the request and answer after `delayMs`
    };
    Kind kind = Kind::Status;
    int status = 500;
    int delayMs = 0;
    QByteArray pathPrefix;
    int count = -1;

    // Builders, e.g. ShopFault::of(ShopFault::Kind::NoAnswer).times(1).forPath("/wp-json/wc/v3/products").
    static ShopFault of(Kind kind)
    {
        ShopFault f;
        f.kind = kind;
        return f;
    }
    ShopFault times(int n) const { return with(&ShopFault::count, n); }
    ShopFault forPath(const QByteArray& prefix) const { return with(&ShopFault::pathPrefix, prefix); }
    ShopFault withStatus(int code) const { return with(&ShopFault::status, code); }
    ShopFault withDelay(int ms) const { return with(&ShopFault::delayMs, ms); }

private:
    template <typename T> ShopFault with(T ShopFault::*member, const T& value) const
    {
        ShopFault f = *this;
        f.*member = value;
        return f;
    }
};

// One request as the shop received it, with the query decoded for convenience.
struct RecordedRequest : HttpRequest {
    QList<QPair<QString, QString>> query; // decoded ("+" as blank, as PHP reads a query), in order
    QString decodedPath; // the path with each segment percent-decoded
    int status = 0; // the status answered; 0 when no answer was sent

    QString queryValue(const QString& name) const; // the last value of that name, as PHP keeps it
    bool hasQuery(const QString& name) const;
};

// A WooCommerce shop in memory for tests: the REST API v1-v3 under /wp-json/wc/ and the legacy API v2/v3 under
// /wc-api/, authenticated as a stock shop does it (Basic or consumer_key/consumer_secret over HTTPS only, OAuth
// 1.0a one-legged over plain HTTP, the legacy v1/v2 routes keyed with the bare secret), answering with
// WooCommerce's shapes and status codes. As a real shop, its legacy SKU route finds only plain SKUs, its legacy
// writes strip HTML from texts unless asked not to, and it fetches every image it is given. It records every request,
// counts TCP connections, and can be told to fail in the ways the client must survive.
// All accessors are thread-safe; the server runs on its own threads.
class FakeShop {
public:
    struct Options {
        bool https = false;
        quint16 port = 0; // 0: a free port
        QString key = "ck_fake_0123456789abcdef";
        QString secret = "cs_fake_0123456789abcdef";
        QString readOnlyKey; // when set, a second key pair that may read but not write
        QString readOnlySecret;
        QString homeHost; // host[:port] of the shop's home URL, signed in OAuth; default 127.0.0.1:<port>
        bool legacyApi = true; // false: /wc-api/ answers 404 with an HTML page, as a WooCommerce 9 shop does
        // true: every plain-HTTP request is answered 301 with the same address over https://, as a shop that
        // forces HTTPS does.
        bool redirectHttpToHttps = false;
    };

    FakeShop();
    explicit FakeShop(Options options);
    ~FakeShop();
    FakeShop(const FakeShop&) = delete;
    FakeShop& operator=(const FakeShop&) = delete;

    bool start();
    void stop();

    QString baseUrl() const; // "http://127.0.0.1:<port>" or "https://..."; what a user types as shop URL
    QString homeUrl() const; // the shop's own idea of its address (used in permalinks and OAuth)
    quint16 port() const { return m_server.port(); }
    bool isHttps() const { return m_options.https; }
    QString key() const { return m_options.key; }
    QString secret() const { return m_options.secret; }
    static QString caFile(); // trust this CA to reach an HTTPS fake shop
    static QString untrustedCaFile(); // a CA that did not sign the shop's certificate

    // Faults and latency.
    void addFault(const ShopFault& fault);
    void clearFaults();
    void setLatency(int ms); // added before every answer

    // Recorded requests and connections.
    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;
    int requestCount() const;
    void clearRequests();
    int connectionCount() const { return m_server.connectionCount(); }
    // Called on the server thread for every request as it arrives, before it is answered; the callback may use
    // the shop's accessors.
    void setRequestObserver(std::function<void(const RecordedRequest&)> observer);

    // The shop's data. Seed helpers return the new id; ids count from 1 per kind.
    int addProduct(FakeProduct product);
    std::optional<FakeProduct> product(int id) const;
    std::optional<FakeProduct> productBySku(const QString& sku) const;
    QList<FakeProduct> products() const;
    int addMedia(const QString& sourceUrl);
    // An image address the shop cannot fetch (unreachable): a product request naming it is refused whole.
    // Addresses that are not http(s) or do not name an image file cannot be fetched either.
    void addUnfetchableImage(const QString& url);

    int addCategory(const QString& name, int parent = 0);
    QList<FakeTerm> categories() const;
    int addTag(const QString& name);
    QList<FakeTerm> tags() const;
    int addAttribute(const QString& name, const QString& slug = {});
    QList<FakeAttribute> attributes() const;
    int addTerm(int attributeId, const QString& name);
    QList<FakeTerm> terms(int attributeId) const;
    // The shop's default product category ("Uncategorized" in a stock shop): it is listed like any other,
    // and its forced delete is refused with 500 woocommerce_rest_cannot_delete. Returns its id.
    int addDefaultCategory(const QString& name = QStringLiteral("Uncategorized"));
    int defaultCategory() const;

    // An order in the REST shape; missing members get defaults (id, number, status "completed", billing,
    // shipping, line_items ...). Returns the id.
    int addOrder(QJsonObject order);
    std::optional<QJsonObject> order(int id) const;
    QList<QJsonObject> orders() const;

    // Forgets all data, requests, faults and used nonces; ids start at 1 again.
    void reset();
    // A small catalogue for trying the desktop program by hand.
    void seedDemo();

private:
    struct Context;
    HttpResponse handle(const HttpRequest& request);
    HttpResponse route(Context& ctx);
    HttpResponse routeRest(Context& ctx);
    HttpResponse routeLegacy(Context& ctx);
    std::optional<HttpResponse> authenticate(Context& ctx);
    std::optional<HttpResponse> checkOAuth(Context& ctx, const QMap<QByteArray, QByteArray>& params, bool legacy);
    HttpResponse restProducts(Context& ctx);
    HttpResponse restTerms(Context& ctx, const QString& kind);
    HttpResponse restAttributes(Context& ctx);
    HttpResponse restOrders(Context& ctx);
    HttpResponse legacyProducts(Context& ctx);
    HttpResponse legacyTerms(Context& ctx, const QString& kind);
    HttpResponse legacyAttributes(Context& ctx);

    // Everything below is guarded by m_mutex.
    QJsonObject restProduct(const FakeProduct& p, int version) const;
    QJsonObject legacyProduct(const FakeProduct& p) const;
    QJsonObject commonProductMembers(const FakeProduct& p, const QJsonArray& categories, const QJsonArray& tags,
                                     const QJsonArray& images, const QJsonArray& attributes) const;
    QString permalink(const FakeProduct& p) const;
    QString uniqueProductSlug(const QString& base, int selfId) const;
    std::optional<HttpResponse> applyRestProduct(FakeProduct& p, const QJsonObject& in, int version);
    std::optional<HttpResponse> applyLegacyProduct(FakeProduct& p, const QJsonObject& in);
    std::optional<QPair<int, QString>> skuTaken(const FakeProduct& p) const;
    std::map<int, FakeTerm>* termMap(const QString& kind, int attributeId);
    std::map<int, FakeTerm>* termMapOfRoute(const Context& ctx, const QString& kind);
    int& nextTermId(const QString& kind);
    int insertTerm(std::map<int, FakeTerm>& map, int& nextId, const QString& name, const QString& slug, int parent,
                   int* existing);
    int createAttribute(const QString& name, const QString& slug, const QString& type, const QString& orderBy,
                        bool hasArchives, QString* error);
    QJsonArray attributesJson() const;
    int newMedia(const QString& sourceUrl);
    int seedTerm(const QString& kind, int attributeId, const QString& name, int parent);
    // The refusal of a forced term delete the shop never allows (its default category); guarded by m_mutex.
    std::optional<HttpResponse> protectedTermDelete(const QString& kind, int id) const;

    Options m_options;
    FakeHttpServer m_server;
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
    QList<ShopFault> m_faults;
    int m_latencyMs = 0;
    std::function<void(const RecordedRequest&)> m_observer;
    QSet<QByteArray> m_usedNonces;
    QSet<QString> m_unfetchableImages;
    // Whether the shop could fetch an image from this address; guarded by m_mutex.
    bool canFetchImage(const QString& url) const;

    std::map<int, FakeProduct> m_products;
    std::map<int, FakeImage> m_media;
    std::map<int, FakeTerm> m_categories;
    std::map<int, FakeTerm> m_tags;
    std::map<int, FakeAttribute> m_attributes;
    std::map<int, std::map<int, FakeTerm>> m_terms;
    std::map<int, QJsonObject> m_orders;
    int m_defaultCategory = 0;
    int m_nextProduct = 1, m_nextMedia = 1, m_nextCategory = 1, m_nextTag = 1, m_nextAttribute = 1, m_nextTerm = 1,
        m_nextOrder = 1;
};

} // namespace testsupport
