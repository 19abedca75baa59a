/*
 * Turns a request kind into an HTTP request to the shop and its answer into records that are read
 * as text. shopCall builds a path and body from a table of recipes; ShopRequest::send reads the
 * settings, lets httpRequest add the address and authentication, passes the result to the
 * transport and sorts the answer by status. What passes is a ShopAnswer, whose records carry the
 * error context along, so that a missing field can be reported with the shop's own message. The
 * status and error code of the last answer stay in the ShopRequest, because callers may need them
 * after a failed send.
 */
#include "shop/ShopRequest.h"

#include "platform/UiBridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace shop {

namespace {

// The path is joined as prefix, encoded id, suffix, page number. Terms of attribute 7, page 2,
// give /wp-json/wc/v3/products/attributes/7/terms?per_page=100&page=2.
struct KindRecipe {
    Method method;
    const char* prefix; // before the id
    const char* suffix; // after the id (and before the page number of a paged list)
    // WithId and WithSku build the path alike; they differ only in the message for an empty value.
    enum Id { NoId, WithId, WithSku } id;
    bool paged;
    const char* root;
    bool forceBody; // a deletion
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind that has no recipe.
KindRecipe recipe(RequestKind kind)
{
    using K = RequestKind;
    switch (kind) {
    case K::GetProductIdBySku:
        return {Method::Get, "/wc-api/v2/products/sku/", "", KindRecipe::WithSku, false, "product", false};
    case K::DeleteProduct:
        // WordPress takes the _method parameter of a POST as the real method, so this is handled
        // as a DELETE.
        return {Method::Post, "/wp-json/wc/v3/products/", "?_method=DELETE", KindRecipe::WithId, false, "", true};
    case K::UpdateProduct:
        return {Method::Put, "/wp-json/wc/v3/products/", "", KindRecipe::WithId, false, "", false};
    case K::UpdateProductAttributes:
        return {Method::Post, "/wp-json/wc/v3/products/", "", KindRecipe::WithId, false, "", false};
    case K::InsertProduct:
        return {Method::Post, "/wc-api/v3/products/", "", KindRecipe::NoId, false, "product", false};
    case K::FetchShopFilters:
        return {Method::Get, "/wc-api/v3/products/attributes", "", KindRecipe::NoId, false, "product_attributes",
                false};
    case K::FetchCategories:
        return {Method::Get, "/wc-api/v3/products/categories", "", KindRecipe::NoId, false, "product_categories",
                false};
    case K::FetchTags:
        // The page size must agree with ShopLists::PageSize: the list download takes a page with
        // fewer records than that as the last one. The page number is appended directly, so the
        // text has to end in "page=".
        return {Method::Get, "/wp-json/wc/v3/products/tags?per_page=100&page=", "", KindRecipe::NoId, true, "", false};
    case K::FetchAttributeTerms:
        return {Method::Get,
                "/wp-json/wc/v3/products/attributes/",
                "/terms?per_page=100&page=",
                KindRecipe::WithId,
                true,
                "",
                false};
    case K::CreateAttribute:
        return {Method::Post, "/wc-api/v3/products/attributes", "", KindRecipe::NoId, false, "product_attribute",
                false};
    case K::CreateAttributeTerm:
    case K::CreateNewAttributeValue:
        return {Method::Post, "/wp-json/wc/v2/products/attributes/", "/terms", KindRecipe::WithId, false, "", false};
    case K::CreateCategory:
        return {Method::Post, "/wp-json/wc/v1/products/categories", "", KindRecipe::NoId, false, "", false};
    case K::CreateTag:
        return {Method::Post, "/wp-json/wc/v1/products/tags", "", KindRecipe::NoId, false, "", false};
    case K::DeleteAttribute:
        return {Method::Post, "/wp-json/wc/v3/products/attributes/", "?_method=DELETE", KindRecipe::WithId, false, "",
                true};
    case K::DeleteCategory:
        return {Method::Post, "/wp-json/wc/v3/products/categories/", "?_method=DELETE", KindRecipe::WithId, false, "",
                true};
    case K::DeleteTag:
        return {Method::Post, "/wp-json/wc/v3/products/tags/", "?_method=DELETE", KindRecipe::WithId, false, "", true};
    case K::PollCompletedOrders:
        return {Method::Get, "/wp-json/wc/v2/orders/?status=completed", "", KindRecipe::NoId, false, "", false};
    case K::ExportOrderXml:
        return {Method::Get, "/wp-json/wc/v2/orders/", "", KindRecipe::WithId, false, "", false};
    case K::GetProductIdBySkuRest:
        return {Method::Get, "/wp-json/wc/v3/products?sku=", "", KindRecipe::WithSku, false, "", false};
    case K::InsertProductRest:
        return {Method::Post, "/wp-json/wc/v3/products", "", KindRecipe::NoId, false, "", false};
    case K::FetchShopFiltersRest:
        return {Method::Get, "/wp-json/wc/v3/products/attributes", "", KindRecipe::NoId, false, "", false};
    case K::FetchCategoriesRest:
        // Paged, unlike the legacy category route above, so a caller that switches to this kind
        // has to ask for page after page.
        return {Method::Get, "/wp-json/wc/v3/products/categories?per_page=100&page=", "", KindRecipe::NoId, true, "",
                false};
    }
    // Reached only with a value outside the enumeration, since all the enumerators return above.
    return {Method::Get, "/", "", KindRecipe::NoId, false, "", false};
}

// The name is used for the request itself and, over plain HTTP, in the signature, so the two
// cannot differ.
QByteArray methodName(Method method)
{
    switch (method) {
    case Method::Post:
        return "POST";
    case Method::Put:
        return "PUT";
    case Method::Get:
        break;
    }
    return "GET";
}

bool isHttps(const QString& url)
{
    return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString statusText(int status, const QString& shopMessage)
{
    // The number is filled in before the shop's message is appended, so a "%1" within that message
    // is not taken for a placeholder here.
    QString text = QStringLiteral("HTTP status %1").arg(status);
    if (!shopMessage.isEmpty())
        text += QStringLiteral(": ") + shopMessage;
    return text;
}

} // namespace

QString pathSegment(const QString& id)
{
    // Encodes the UTF-8 bytes, so "A/B 1" becomes "A%2FB%201" and the slash cannot split the
    // segment.
    return QString::fromLatin1(id.toUtf8().toPercentEncoding());
}

Result<ShopCall> shopCall(RequestKind kind, const QString& id, int page)
{
    const KindRecipe r = recipe(kind);
    ShopCall call;
    call.method = r.method;
    call.root = QString::fromLatin1(r.root);
    call.path = QString::fromLatin1(r.prefix);
    if (r.id != KindRecipe::NoId) {
        // Trimming serves this test only; blanks around a value that is not blank are encoded into
        // the path as they are.
        if (id.trimmed().isEmpty()) {
            return Error{r.id == KindRecipe::WithSku ? QStringLiteral("No request sent: the SKU is empty.")
                                                     : QStringLiteral("No request sent: the id is empty."),
                         Error::Kind::NotSent};
        }
        call.path += pathSegment(id);
    }
    call.path += QString::fromLatin1(r.suffix);
    // The recipes of paged kinds end in "page=", with or without an id before it, so the number
    // always comes last.
    if (r.paged)
        call.path += QString::number(page);
    if (r.forceBody)
        call.body = JsonObject().add(QStringLiteral("force"), QStringLiteral("true"));
    if (kind == RequestKind::GetProductIdBySku || kind == RequestKind::GetProductIdBySkuRest) {
        // The shop may take long to find a SKU; this lookup waits as long as the connection stays open.
        call.connectTimeoutMs = 0;
        call.readTimeoutMs = 0;
    }
    return call;
}

QString shopUrl(const QString& baseUrl, const QString& path)
{
    // Requires "://", so a host typed with a port, such as "shop:8080", still counts as having no
    // scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    // "https://shop/" and "https://shop" are the same shop: the path must not start with "//", or the
    // shop would sign (and route) another path than the one the program signed.
    QString base = baseUrl.trimmed();
    // With an empty path there is nothing to double, so the slashes are left to the single chop at
    // the end.
    if (!path.isEmpty()) {
        while (base.endsWith('/'))
            base.chop(1);
    }
    QString url = (base + path).trimmed();
    if (!scheme.match(url).hasMatch())
        url.prepend(QStringLiteral("http://"));
    // The insert path "/wc-api/v3/products/" loses its last slash here. This happens before
    // httpRequest signs the address, so the signature covers exactly what is sent.
    if (url.endsWith('/'))
        url.chop(1);
    return url;
}

bool isLegacyPath(const QString& path)
{
    // Meant for ShopCall::path; a full address would never match, as it starts with the scheme.
    return path.startsWith(QLatin1String("/wc-api/"));
}

bool legacySkuRouteTakes(const QString& sku)
{
    for (const QChar c : sku) {
        // The ranges are spelled out because QChar's own letter and digit tests also accept
        // characters outside ASCII.
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-' || u == ' ';
        if (!ok)
            return false;
    }
    // "AB-12" passes, while "-AB", " AB" and the empty text do not; "AB.1" already failed in the
    // loop.
    return !sku.isEmpty() && sku.front() != QLatin1Char('-') && sku.front() != QLatin1Char(' ');
}

// Takes the status and code that ShopRequest keeps after a call, also a failed one. A 404 web page
// has no code and counts as a missing route; a 404 with woocommerce_api_invalid_product_sku only
// means that the product is unknown.
bool legacyRouteMissing(int status, const QString& errorCode)
{
    if (status != 404)
        return false;
    // The legacy API's own "not found" of an item names what was not found; anything else is no route.
    static const QStringList itemCodes{QStringLiteral("woocommerce_api_invalid_product_sku"),
                                       QStringLiteral("woocommerce_api_invalid_product_id")};
    return !itemCodes.contains(errorCode);
}

QString withoutUserInfo(const QString& url)
{
    const qsizetype sep = url.indexOf(QStringLiteral("://"));
    const qsizetype start = sep < 0 ? 0 : sep + 3;
    qsizetype end = url.size();
    // The host part ends at the first of these characters, so an "@" later in the path or query is
    // left alone.
    for (const QChar stop : {QChar('/'), QChar('?'), QChar('#')}) {
        if (const qsizetype at = url.indexOf(stop, start); at >= 0 && at < end)
            end = at;
    }
    // The last "@" of the host part is the separator, so a password that itself contains "@" is
    // removed whole: "user:a@b@shop" becomes "shop".
    const qsizetype at = url.lastIndexOf('@', end - 1);
    if (at < start)
        return url;
    return url.left(start) + url.mid(at + 1);
}

// --- records ---

ShopRecord::ShopRecord(QJsonValue value, QString context, Error::Kind missingKind)
    : m_value(std::move(value))
    , m_context(std::move(context))
    , m_missingKind(missingKind)
{
}

Result<QString> ShopRecord::field(const QString& name) const
{
    // A value that is not an object is treated like a missing member, so it fails below instead of
    // giving empty text.
    const QJsonValue v = m_value.isObject() ? m_value.toObject().value(name) : QJsonValue(QJsonValue::Undefined);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant variant = v.toVariant();
        // Qt keeps JSON integers that fit into 64 bits as such; reading them this way keeps the
        // digits of ids too large for a double to hold exactly.
        if (variant.typeId() == QMetaType::LongLong)
            return QString::number(variant.toLongLong());
        const double d = v.toDouble();
        // Catches whole numbers held as doubles. Below 1e15 a double holds whole numbers exactly
        // and the cast cannot overflow.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        QLocale locale;
        // Without this option 1234.5 could come out with a thousands separator; with it, a German
        // locale gives "1234,5".
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(d, 'g', 15);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Both texts go into one arg call, so a "%2" inside the member name is not replaced by the
        // context.
        return Error{QStringLiteral("The shop's answer has no \"%1\"%2").arg(name, m_context), m_missingKind};
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return Error{QStringLiteral("The shop's answer has no text in \"%1\"%2").arg(name, m_context), m_missingKind};
}

ShopAnswer::ShopAnswer(int status, QByteArray body)
    : m_status(status)
    , m_body(std::move(body))
    , m_doc(QJsonDocument::fromJson(m_body))
{
}

// Knows two shapes of error: a "message" at the top, or an "errors" array whose first entry holds
// it. If the answer is an array or no JSON at all, object() is empty and so is the result.
QString ShopAnswer::shopMessage() const
{
    const QJsonObject top = m_doc.object();
    if (top.value(QLatin1String("message")).isString())
        return top.value(QLatin1String("message")).toString();
    const QJsonArray errors = top.value(QLatin1String("errors")).toArray();
    if (!errors.isEmpty())
        return errors.first().toObject().value(QLatin1String("message")).toString();
    return {};
}

// Looks in the same two places as shopMessage, so code and message come from the same entry when
// the shop uses the "errors" form.
QString ShopAnswer::errorCode() const
{
    const QJsonObject top = m_doc.object();
    if (top.value(QLatin1String("code")).isString())
        return top.value(QLatin1String("code")).toString();
    const QJsonArray errors = top.value(QLatin1String("errors")).toArray();
    if (!errors.isEmpty())
        return errors.first().toObject().value(QLatin1String("code")).toString();
    return {};
}

// Returns the end of a sentence including its full stop, which is why the messages that use it
// have none of their own.
QString ShopAnswer::context() const
{
    // An error answer explains itself better than the missing member does.
    if (m_status >= 400 || !shopMessage().isEmpty())
        return QStringLiteral(" (%1).").arg(statusText(m_status, shopMessage()));
    return QStringLiteral(".");
}

// Uses the same condition as context(), and the two should change together. A status of 200 with a
// "message" member therefore also counts as a refusal when a field or root is missing.
Error::Kind ShopAnswer::missingKind() const
{
    return m_status >= 400 || !shopMessage().isEmpty() ? Error::Kind::Refused : Error::Kind::BadAnswer;
}

Result<QList<ShopRecord>> ShopAnswer::records(const QString& root) const
{
    QList<ShopRecord> out;
    // An empty list and not a failure. After send this happens only with statuses from 400 to 499,
    // because an empty success is turned away there; a caller must not take it for an empty list
    // in the shop.
    if (m_body.trimmed().isEmpty())
        return out;
    QJsonValue at;
    if (root.isEmpty()) {
        at = m_doc.isArray() ? QJsonValue(m_doc.array()) : QJsonValue(m_doc.object());
    } else {
        at = m_doc.object().value(root);
        // A root that is null counts as missing, while an empty array is a valid answer with no
        // records.
        if (at.isUndefined() || at.isNull())
            return Error{QStringLiteral("The shop's answer has no \"%1\"%2").arg(root, context()), missingKind()};
    }
    const QString ctx = context();
    if (at.isArray()) {
        for (const QJsonValue& element : at.toArray())
            out.append(ShopRecord(element, ctx, missingKind()));
    } else {
        // A plain text or number at the root also becomes one record, and reading a field from it
        // fails.
        out.append(ShopRecord(at, ctx, missingKind()));
    }
    return out;
}

QString ShopAnswer::formatted() const
{
    // A null document is one that did not parse. Even "{}" and "[]" give text, so send can use an
    // empty result as its test for unreadable answers.
    if (m_doc.isNull())
        return {};
    QString text = QString::fromUtf8(m_doc.toJson(QJsonDocument::Indented));
    while (text.endsWith('\n'))
        text.chop(1);
    return text;
}

// --- sending ---

SettingsSource settingsOnUiThread(std::function<ShopSettings()> read)
{
    // The inner function writes to a local variable by reference, so it relies on the bridge call
    // returning only after the read is done. If the read does not run, default settings are
    // returned.
    return [read = std::move(read)] {
        ShopSettings settings;
        platform::UiBridge::call([&] { settings = read(); });
        return settings;
    };
}

ShopRequest::ShopRequest(SettingsSource settings, platform::HttpTransport* transport)
    : m_settings(std::move(settings))
    , m_transport(transport)
{
    // A transport passed in is only borrowed and must outlive this object; otherwise
    // m_ownTransport owns the session and m_transport points to it.
    if (!m_transport) {
        m_ownTransport = std::make_unique<platform::HttpSession>();
        m_transport = m_ownTransport.get();
    }
}

ShopRequest::~ShopRequest() = default;

platform::HttpRequest ShopRequest::httpRequest(const ShopCall& call, const ShopSettings& settings,
                                               const oauth::Stamp& stamp)
{
    platform::HttpRequest request;
    request.method = methodName(call.method);
    // Built once and used for the choice of authentication, for signing and for sending, so the
    // three agree.
    const QString url = shopUrl(settings.baseUrl, call.path);
    request.headers = {
        {"Accept", "application/json"},
        {"Content-Type", "application/json"},
        {"User-Agent", "Corvalent/1.1"},
    };
    if (isHttps(url)) {
        // HTTP Basic expects key and secret joined by a colon and encoded as Base64.
        const QByteArray pair = (settings.consumerKey + ':' + settings.consumerSecret).toUtf8();
        request.headers.append({"Authorization", "Basic " + pair.toBase64()});
        request.url = url.toUtf8();
    } else {
        // Basic over plain HTTP would hand the secret to anyone on the way, and the shop refuses it.
        // The legacy v1 and v2 routes key the signature with the bare secret, the others with secret + "&".
        const bool bareKey
            = call.path.startsWith(QLatin1String("/wc-api/v1/")) || call.path.startsWith(QLatin1String("/wc-api/v2/"));
        request.url
            = oauth::signedUrl(QString::fromLatin1(request.method), url, settings.consumerKey, settings.consumerSecret,
                               stamp, bareKey ? oauth::SigningKey::BareSecret : oauth::SigningKey::SecretAndToken)
                  .toUtf8();
    }
    if (call.body) {
        request.body = call.body->toJson();
        request.hasBody = true;
    }
    request.connectTimeoutMs = call.connectTimeoutMs;
    request.readTimeoutMs = call.readTimeoutMs;
    return request;
}

Result<ShopAnswer> ShopRequest::send(const ShopCall& call, RestEventLog* log)
{
    // Read anew for each call, so a changed shop URL or key applies from the next call on.
    const ShopSettings settings = m_settings ? m_settings() : ShopSettings{};
    // Tested after the settings are read, since that read may wait for the user-interface thread
    // and the program may begin to stop meanwhile.
    if (platform::UiBridge::stopping())
        return Error::cancelled();
    // A fresh stamp per call, because OAuth lets a server reject a nonce that it has seen before.
    const platform::HttpRequest request = httpRequest(call, settings, oauth::freshStamp());
    if (log) {
        if (call.body && log->enabled())
            log->append(QString::fromLatin1(request.body));
        // Logs the address rebuilt from the path and not request.url, which over plain HTTP
        // carries the signature parameters.
        if (log->enabled())
            log->append(withoutUserInfo(shopUrl(settings.baseUrl, call.path)));
    }
    // Cleared before sending, so that a transport failure does not leave the previous answer's
    // status and code behind.
    m_lastStatus = 0;
    m_lastErrorCode.clear();
    Result<platform::HttpResponse> response = m_transport->send(request);
    if (!response)
        return response.error();
    const int status = response->status;
    ShopAnswer answer(status, std::move(response->body));
    // Stored before the checks below, since several of them return an error and legacyRouteMissing
    // still needs both values then.
    m_lastStatus = status;
    m_lastErrorCode = answer.errorCode();
    // Comes before the check for unreadable answers, so a web page sent with status 500 is
    // reported as a failure of the shop and not as a wrong format.
    if (status >= 500)
        return Error{QStringLiteral("The shop failed to answer (%1).").arg(statusText(status, answer.shopMessage())),
                     Error::Kind::Refused};
    if (status >= 300 && status < 400) {
        // Following it could hand the credentials to another address; the user should fix the shop URL.
        return Error{QStringLiteral("The shop redirected the request to %1 (HTTP status %2); check the shop URL.")
                         .arg(withoutUserInfo(QString::fromUtf8(response->header("Location"))))
                         .arg(status),
                     Error::Kind::Refused};
    }
    // With redirects and server errors handled, only 200 to 299 and 400 to 499 get past this line.
    if (status < 200)
        return Error{QStringLiteral("The shop gave no usable answer (HTTP status %1).").arg(status),
                     Error::Kind::BadAnswer};
    // A shop answers every call with data; an empty success (a proxy, a shop that died mid-answer) proves
    // nothing, least of all that a list is empty or that a write was done.
    if (status < 300 && answer.body().trimmed().isEmpty())
        return Error{QStringLiteral("The shop's answer is empty (HTTP status %1).").arg(status), Error::Kind::BadAnswer};
    // An empty body with a status from 400 to 499 passes here on purpose of the first condition;
    // only text that is present but does not parse is refused.
    if (!answer.body().trimmed().isEmpty() && answer.formatted().isEmpty()) {
        const bool html = answer.body().trimmed().startsWith('<');
        return Error{
            html ? QStringLiteral("The shop answered with a web page instead of data (HTTP status %1).").arg(status)
                 : QStringLiteral("The shop's answer could not be read (HTTP status %1).").arg(status),
            Error::Kind::BadAnswer};
    }
    // Success here means a readable answer, not consent: a 404 with a JSON error is returned too,
    // so callers have to look at the status or read a field.
    return answer;
}

// Accepts a null log, so callers can pass on their optional log unchecked.
void logAnswer(RestEventLog* log, const ShopAnswer& answer)
{
    if (log && log->enabled())
        log->append(answer.formatted());
}

} // namespace shop
