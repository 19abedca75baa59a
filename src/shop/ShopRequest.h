#pragma once

#include "platform/HttpClient.h"
#include "platform/Result.h"
#include "shop/JsonBody.h"
#include "shop/OAuth.h"
#include "shop/RestEventLog.h"
#include "shop/ShopSettings.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace shop {

using platform::Error;
using platform::Result;

enum class Method { Get, Post, Put };

// Every request the program makes to the shop.
enum class RequestKind {
    GetProductIdBySku,
    DeleteProduct,
    UpdateProduct,
    UpdateProductAttributes,
    InsertProduct,
    FetchShopFilters,
    FetchCategories,
    FetchTags,
    FetchAttributeTerms,
    CreateAttribute,
    CreateAttributeTerm,
    CreateNewAttributeValue,
    CreateCategory,
    CreateTag,
    DeleteAttribute,
    DeleteCategory,
    DeleteTag,
    PollCompletedOrders,
    ExportOrderXml,
    // The REST routes of the same meaning, for a SKU the legacy route cannot carry and a shop without the
    // legacy API (WooCommerce 9 and later).
    GetProductIdBySkuRest,
    InsertProductRest,
    FetchShopFiltersRest,
    FetchCategoriesRest,
};

constexpr int kDefaultTimeoutMs = 30000;

// One call to the shop before it is sent: what goes after the shop URL, the body, where its records are.
struct ShopCall {
    Method method = Method::Get;
    QString path; // begins with "/", ids already encoded, may carry a query
    std::optional<JsonObject> body;
    QString root; // where the caller reads the records first; empty is the top-level value
    int connectTimeoutMs = kDefaultTimeoutMs; // 0 = no limit
    int readTimeoutMs = kDefaultTimeoutMs; // 0 = no limit; a limit on silence, not on the whole call
};

// The call of a request kind. id is the product, attribute, category, tag or order id, or the SKU, for
// kinds whose path holds one; it goes into the path as one percent-encoded segment. page is for the paged
// lists. An empty or blank id gives an error and no call: sent, it would address the whole collection (an
// update would become a POST that creates an empty product). Deletions come with their {"force":"true"} body;
// other bodies are the caller's.
Result<ShopCall> shopCall(RequestKind kind, const QString& id = {}, int page = 1);

// An id or SKU as one path segment: every character outside ALPHA, DIGIT and "-._~" percent-encoded.
QString pathSegment(const QString& id);

// The address of a call: shop URL + path, trimmed of surrounding blanks, "http://" put in front when no
// scheme was typed, the shop URL's own trailing "/" dropped (so the path is never doubled) and one trailing
// "/" removed.
QString shopUrl(const QString& baseUrl, const QString& path);

// Whether a call goes to the legacy API (/wc-api/), which a shop may lack.
bool isLegacyPath(const QString& path);

// Whether the legacy SKU route can find a product with this SKU: the shop routes only ASCII letters,
// digits, "_", "-" and blanks there.
bool legacySkuRouteTakes(const QString& sku);

// Whether an answer of a legacy call says the route is not there (a shop without the legacy API answers
// 404 with a web page or a "no route" error), as opposed to the legacy API's own 404 for an unknown item.
bool legacyRouteMissing(int status, const QString& errorCode);

// The URL without "user:password@", for the log and messages.
QString withoutUserInfo(const QString& url);

// One record of an answer: an object whose fields are read as text.
class ShopRecord {
public:
    ShopRecord(QJsonValue value, QString context, platform::Error::Kind missingKind = platform::Error::Kind::BadAnswer);

    // A string as it is; a whole number as its digits; another number with up to 15 significant digits and
    // the regional decimal separator; true/false as "true"/"false". A missing or null member, or one that is
    // an object or array, is a failure.
    Result<QString> field(const QString& name) const;
    const QJsonValue& value() const { return m_value; }

private:
    QJsonValue m_value;
    QString m_context; // what the answer was, for the message of a failure
    platform::Error::Kind m_missingKind; // an error answer refuses; any other answer is a bad one
};

// The answer to one call, read at any root element, as often as needed.
class ShopAnswer {
public:
    ShopAnswer() = default;
    ShopAnswer(int status, QByteArray body);

    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }

    // The records at root (empty: the top-level value): one for an object, one per element for an array.
    // An empty answer has no records; a missing root is a failure.
    Result<QList<ShopRecord>> records(const QString& root = {}) const;

    // The answer over several lines with an indent of 4; empty when it is not JSON.
    QString formatted() const;

    // The shop's own error text ("message", or the first of "errors"), empty when there is none.
    QString shopMessage() const;
    // The shop's error code ("code", or the first of "errors"), empty when there is none.
    QString errorCode() const;

private:
    QString context() const;
    platform::Error::Kind missingKind() const;

    int m_status = 0;
    QByteArray m_body;
    QJsonDocument m_doc;
};

// Reads the shop settings at the moment of a call. A worker's source hands the read to the
// user-interface thread (see settingsOnUiThread).
using SettingsSource = std::function<ShopSettings()>;

// A source that reads the controls on the user-interface thread and waits for it.
SettingsSource settingsOnUiThread(std::function<ShopSettings()> read);

// Sends shop calls, one at a time, on the calling thread, and returns when the answer is read in full or
// the call has failed. One object serves one job: its calls share one kept-alive connection.
// Over https:// it authenticates with HTTP Basic; over plain http:// (and a shop URL typed without scheme)
// it signs each call with OAuth 1.0a in the query, so the consumer secret never travels in clear.
class ShopRequest {
public:
    // With no transport the object makes its own HTTP session.
    explicit ShopRequest(SettingsSource settings, platform::HttpTransport* transport = nullptr);
    ~ShopRequest();

    // Sends the call. With a log (only the product update passes one), the body and then the URL are
    // logged before sending while logging is on. Answers with status 500 and above, redirects, answers that
    // are not JSON and empty successes are failures; other statuses are read like a success, and their
    // records fail where a caller reads what they lack.
    Result<ShopAnswer> send(const ShopCall& call, RestEventLog* log = nullptr);
    // The HTTP status of the last answer received, also when send failed on it (a web page, a redirect);
    // 0 when the last call got no answer.
    int lastStatus() const { return m_lastStatus; }
    // The error code of the last answer ("code", or the first of "errors"), empty when it had none.
    const QString& lastErrorCode() const { return m_lastErrorCode; }

    // The HTTP request of a call, as sent (tests fix the stamp).
    static platform::HttpRequest httpRequest(const ShopCall& call, const ShopSettings& settings,
                                             const oauth::Stamp& stamp);

private:
    SettingsSource m_settings;
    std::unique_ptr<platform::HttpTransport> m_ownTransport;
    platform::HttpTransport* m_transport;
    int m_lastStatus = 0;
    QString m_lastErrorCode;
};

// After the caller has walked an answer: its formatted text as new lines while logging is on.
void logAnswer(RestEventLog* log, const ShopAnswer& answer);

} // namespace shop
