#include "support/FakeShop.h"

#include "support/TestCertificates.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace testsupport {

// ---------------------------------------------------------------------------------------------------------------
// Answer helpers
// ---------------------------------------------------------------------------------------------------------------
namespace {

QPair<QByteArray, QByteArray> header(const QByteArray& name, const QByteArray& value)
{
    return {name, value};
}

// JSON text as PHP's json_encode writes it by default (WordPress answers this way): "/" as "\/" and every
// character beyond ASCII as a "\u" escape, so clients meet the escapes a real shop sends.
QByteArray phpJson(const QJsonDocument& doc)
{
    const QString text = QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '/') {
            out += "\\/";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        }
    }
    return out;
}

HttpResponse json(int status, const QJsonValue& value, HeaderList headers = {})
{
    HttpResponse r;
    r.status = status;
    r.headers = std::move(headers);
    r.headers.append(header("Content-Type", "application/json; charset=UTF-8"));
    r.body = phpJson(value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()));
    return r;
}

HttpResponse restError(int status, const QString& code, const QString& message, QJsonObject data = {})
{
    data.insert("status", status);
    return json(status, QJsonObject{{"code", code}, {"message", message}, {"data", data}});
}

HttpResponse legacyError(int status, const QString& code, const QString& message)
{
    return json(status, QJsonObject{{"errors", QJsonArray{QJsonObject{{"code", code}, {"message", message}}}}});
}

HttpResponse htmlPage(int status, const QString& title)
{
    HttpResponse r;
    r.status = status;
    r.headers.append(header("Content-Type", "text/html; charset=UTF-8"));
    r.body = "<!DOCTYPE html>\n<html lang=\"en-US\"><head><meta charset=\"UTF-8\"><title>" + title.toUtf8()
        + " &#8211; Fake Shop</title></head>\n<body class=\"error404\"><h1>" + title.toUtf8()
        + "</h1><p>It looks like nothing was found at this location.</p></body></html>\n";
    return r;
}

HttpResponse restNoRoute()
{
    return restError(404, "rest_no_route", "No route was found matching the URL and request method.");
}

HttpResponse legacyNoRoute()
{
    return legacyError(404, "woocommerce_api_no_route", "No route was found matching the URL and request method");
}

HttpResponse invalidParam(const QString& name, const QString& detail)
{
    return restError(400, "rest_invalid_param", "Invalid parameter(s): " + name,
                     QJsonObject{{"params", QJsonObject{{name, detail}}}});
}

HttpResponse notOfType(const QString& name, const QString& type)
{
    return invalidParam(name, QStringLiteral("%1 is not of type %2.").arg(name, type));
}

// ---------------------------------------------------------------------------------------------------------------
// Values as WordPress coerces them: clients send every value as a JSON string.
// ---------------------------------------------------------------------------------------------------------------

std::optional<int> asInt(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return int(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        const int i = s.toInt(&ok);
        if (ok)
            return i;
        const double d = s.toDouble(&ok);
        if (ok && d == double(qint64(d)))
            return int(d);
    }
    return std::nullopt;
}

std::optional<bool> asBool(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
        return v.toDouble() == 1;
    if (v.isString()) {
        const QString s = v.toString().toLower();
        if (s == "true" || s == "1")
            return true;
        if (s == "false" || s == "0" || s.isEmpty())
            return false;
    }
    return std::nullopt;
}

// WordPress's wp_parse_list: a text is split at commas and white space.
QStringList parseList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<QStringList> asStringList(const QJsonValue& v)
{
    if (v.isString())
        return parseList(v.toString());
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : v.toArray()) {
        if (item.isString())
            out.append(item.toString());
        else if (item.isDouble())
            out.append(QString::number(item.toDouble()));
        else
            return std::nullopt;
    }
    return out;
}

std::optional<QList<int>> asIdList(const QJsonValue& v)
{
    QJsonArray items;
    if (v.isString()) {
        for (const QString& s : parseList(v.toString()))
            items.append(s);
    } else if (v.isArray()) {
        items = v.toArray();
    } else {
        return std::nullopt;
    }
    QList<int> out;
    for (const QJsonValue& item : items) {
        const auto id = asInt(item);
        if (!id)
            return std::nullopt;
        out.append(*id);
    }
    return out;
}

// PHP's strict "true === $value" of the legacy API: only a JSON true counts.
bool strictTrue(const QJsonValue& v)
{
    return v.isBool() && v.toBool();
}

// PHP's intval: leading digits of a text, 0 otherwise.
int intval(const QJsonValue& v)
{
    if (v.isDouble())
        return int(v.toDouble());
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto m = leading.match(v.toString());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool wcStringToBool(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool();
    const QString s = v.toVariant().toString().toLower();
    return s == "yes" || s == "true" || s == "1";
}

// WordPress's sanitize_title: accents dropped, lower case, blanks as "-", other punctuation removed.
// WordPress's sanitize_text_field: tags stripped, "%XX" octets removed, every run of white space (line breaks
// too) one blank, trimmed.
QString sanitizeTextField(QString text)
{
    static const QRegularExpression scriptOrStyle(QStringLiteral("<(script|style)[^>]*?>.*?</\\1>"),
                                                  QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression octet(QStringLiteral("%[a-fA-F0-9]{2}"));
    static const QRegularExpression blanks(QStringLiteral("[\\r\\n\\t ]+"));
    text.remove(scriptOrStyle);
    text.remove(tag);
    while (octet.match(text).hasMatch())
        text.remove(octet);
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

QString sanitizeTitle(const QString& title)
{
    QString text = title.normalized(QString::NormalizationForm_KD);
    text.replace(QChar(0x00DF), "ss");
    static const QRegularExpression entities(QStringLiteral("&.+?;"));
    text.remove(entities);
    QString kept;
    for (const QChar c : text) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar l = c.toLower();
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '_' || l == '-')
            kept += l;
        else if (l == '.' || l.isSpace())
            kept += (l == '.' ? '-' : ' ');
        else if (l.unicode() >= 0x80)
            kept += QString::fromLatin1(QString(l).toUtf8().toPercentEncoding().toLower());
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression dashes(QStringLiteral("-+"));
    kept.replace(blanks, "-");
    kept.replace(dashes, "-");
    while (kept.startsWith('-'))
        kept.remove(0, 1);
    while (kept.endsWith('-'))
        kept.chop(1);
    return kept;
}

// WooCommerce's wc_sanitize_taxonomy_name.
QString taxonomyName(const QString& name)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(sanitizeTitle(name).toUtf8())).toLower();
}

template <typename T> QList<T> values(const std::map<int, T>& map)
{
    QList<T> list;
    for (const auto& item : map)
        list.append(item.second);
    return list;
}

// WordPress hands the route over as a query variable, which PHP decodes with "+" as a blank.
QString decodeRouteSegment(QByteArray segment)
{
    segment.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
}

// The path part of the OAuth base string, after the home URL and its "/". Both APIs sign the request path as
// sent (percent-encoded), as PHP's parse_url reads it (a leading "//" starts a host name there).
QByteArray signedPath(const QByteArray& rawPath)
{
    QByteArray path = rawPath;
    if (path.startsWith("//")) {
        const qsizetype slash = path.indexOf('/', 2);
        path = slash < 0 ? QByteArray() : path.mid(slash);
    }
    while (path.startsWith('/'))
        path.remove(0, 1);
    return path;
}

bool isDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

QList<QPair<QString, QString>> decodeQuery(const QByteArray& query)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray& part : query.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        auto decode = [](QByteArray s) {
            s.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(s));
        };
        out.append({decode(part.left(eq < 0 ? part.size() : eq)), eq < 0 ? QString() : decode(part.mid(eq + 1))});
    }
    return out;
}

QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).chopped(1);
}

} // namespace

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
// One request while it is routed
// ---------------------------------------------------------------------------------------------------------------

struct FakeShop::Context {
    explicit Context(const HttpRequest& request)
        : http(request)
    {
    }
    const HttpRequest& http;
    bool legacy = false;
    int version = 3;
    QStringList route; // decoded segments after the API version
    QString method; // after the _method override
    QMap<QString, QString> query;
    QJsonObject body;
    bool hasBody = false;
    bool bodyInvalid = false;
    QJsonObject params; // REST: query values, then body members over them
    bool canWrite = true;

    QJsonValue param(const QString& name) const { return params.value(name); }
    bool isWrite() const { return method != "GET" && method != "HEAD"; }
};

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

FakeShop::~FakeShop()
{
    stop();
}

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

HttpResponse FakeShop::handle(const HttpRequest& request)
{
    RecordedRequest record;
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
        std::lock_guard lock(m_mutex);
        index = m_requests.size();
        m_requests.append(record);
        observer = m_observer;
        latency = m_latencyMs;
        for (qsizetype i = 0; i < m_faults.size(); ++i) {
            ShopFault& f = m_faults[i];
            if (!request.path.startsWith(f.pathPrefix))
                continue;
            fault = f;
            if (f.count > 0 && --f.count == 0)
                m_faults.removeAt(i);
            break;
        }
    }
    if (observer)
        observer(record);

    HttpResponse response;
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
            response = htmlPage(200, "Maintenance");
            break;
        case ShopFault::Kind::EmptyBody:
            response.headers.append(header("Content-Type", "application/json; charset=UTF-8"));
            break;
        case ShopFault::Kind::Truncated:
            response = routed();
            response.mode = HttpResponse::Mode::Truncated;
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
    response.delayMs += latency;

    std::lock_guard lock(m_mutex);
    const bool answered = response.mode == HttpResponse::Mode::Normal || response.mode == HttpResponse::Mode::Truncated;
    if (index < m_requests.size() && m_requests[index].target == request.target)
        m_requests[index].status = answered ? response.status : 0;
    return response;
}

// ---------------------------------------------------------------------------------------------------------------
// Routing and authentication
// ---------------------------------------------------------------------------------------------------------------

HttpResponse FakeShop::route(Context& ctx)
{
    QByteArray raw = ctx.http.path;
    while (raw.startsWith('/'))
        raw.remove(0, 1);
    while (raw.endsWith('/'))
        raw.chop(1);
    QStringList segments;
    for (const QByteArray& s : raw.split('/'))
        segments.append(decodeRouteSegment(s));

    const bool rest = segments.value(0) == "wp-json";
    const bool legacy = segments.value(0) == "wc-api";
    if (!rest && !legacy)
        return htmlPage(404, "Page not found");
    if (legacy && !m_options.legacyApi)
        return htmlPage(404, "Page not found");

    static const QRegularExpression versionPattern(QStringLiteral("^v([1-3])$"));
    QString versionText;
    if (rest) {
        if (segments.value(1) != "wc")
            return restNoRoute();
        versionText = segments.value(2);
        segments = segments.mid(3);
    } else {
        versionText = segments.value(1);
        segments = segments.mid(2);
    }
    const auto m = versionPattern.match(versionText);
    if (!m.hasMatch() || (legacy && versionText == "v1"))
        return legacy ? legacyNoRoute() : restNoRoute();
    ctx.legacy = legacy;
    ctx.version = m.captured(1).toInt();
    ctx.route = segments;

    for (const auto& [key, value] : decodeQuery(ctx.http.queryString))
        ctx.query.insert(key, value);
    ctx.method = QString::fromLatin1(ctx.http.method).toUpper();
    if (ctx.query.contains("_method"))
        ctx.method = ctx.query.value("_method").toUpper();
    else if (ctx.http.hasHeader("X-HTTP-Method-Override"))
        ctx.method = QString::fromLatin1(ctx.http.header("X-HTTP-Method-Override")).toUpper();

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
    for (auto it = ctx.body.constBegin(); it != ctx.body.constEnd(); ++it)
        ctx.params.insert(it.key(), it.value());

    if (legacy && ctx.route.isEmpty() && ctx.method == "GET") // the API index needs no key
        return json(200, QJsonObject{{"store", QJsonObject{{"name", "Fake Shop"}, {"URL", homeUrl()}}}});

    if (auto refused = authenticate(ctx))
        return *refused;

    if (legacy)
        return routeLegacy(ctx);
    if (ctx.bodyInvalid)
        return restError(400, "rest_invalid_json", "Invalid JSON body passed.");
    return routeRest(ctx);
}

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
    auto refuse = [&](const QString& code, const QString& message) {
        return ctx.legacy ? legacyError(401, "woocommerce_api_authentication_error", message)
                          : restError(401, code, message);
    };

    std::optional<Key> granted;
    if (ctx.http.tls) {
        QString user, password;
        if (!ctx.query.value("consumer_key").isEmpty() && !ctx.query.value("consumer_secret").isEmpty()) {
            user = ctx.query.value("consumer_key");
            password = ctx.query.value("consumer_secret");
        } else {
            const QByteArray auth = ctx.http.header("Authorization");
            if (auth.startsWith("Basic ")) {
                const QByteArray pair = QByteArray::fromBase64(auth.mid(6).trimmed());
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
        for (const auto& [k, v] : decodeQuery(ctx.http.queryString))
            params.insert(k.toUtf8(), v.toUtf8());
        const QByteArray auth = ctx.http.header("Authorization");
        if (!ctx.legacy && auth.startsWith("OAuth ")) {
            static const QRegularExpression pair(QStringLiteral("(oauth_[a-z_-]*)=(:?\"([^\"]*)\"|([^,]*))"));
            auto it = pair.globalMatch(QString::fromUtf8(auth));
            while (it.hasNext()) {
                const auto m = it.next();
                QByteArray value = (m.captured(3).isEmpty() ? m.captured(4) : m.captured(3)).toUtf8();
                value.replace('+', ' ');
                params.insert(m.captured(1).toUtf8(), QByteArray::fromPercentEncoding(value));
            }
        }
        const QByteArrayList required{"oauth_consumer_key", "oauth_timestamp", "oauth_nonce", "oauth_signature",
                                      "oauth_signature_method"};
        QStringList missing;
        for (const QByteArray& name : required) {
            if (params.value(name).isEmpty())
                missing.append(QString::fromLatin1(name));
        }
        if (missing.size() == required.size()) {
            if (ctx.legacy)
                return refuse({}, "oauth_consumer_key parameter is missing");
            // Not signed in: the route's permission check refuses.
            const bool item = isDigits(ctx.route.value(ctx.route.size() - 1));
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
        QByteArray signature = params.take("oauth_signature");
        signature.replace(' ', '+');
        signature = QByteArray::fromPercentEncoding(signature);
        QByteArrayList pairs;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            pairs.append(it.key().toPercentEncoding() + '=' + it.value().toPercentEncoding());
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
        if (!ok || timestamp < now - window || (!ctx.legacy && timestamp > now + window))
            return refuse("woocommerce_rest_authentication_error", "Invalid timestamp.");
        const QByteArray nonce = k->key.toUtf8() + '\n' + params.value("oauth_nonce");
        {
            std::lock_guard lock(m_mutex);
            if (m_usedNonces.contains(nonce))
                return refuse("woocommerce_rest_authentication_error", "Invalid nonce - nonce has already been used.");
            m_usedNonces.insert(nonce);
        }
        granted = k;
    }

    ctx.canWrite = granted->write;
    if (ctx.isWrite() && !ctx.canWrite)
        return refuse("woocommerce_rest_authentication_error", "The API key provided does not have write permissions.");
    return std::nullopt;
}

namespace {

enum class Resource { None, Products, ProductBySku, Categories, Tags, Attributes, Terms, Orders };

// Which collection a route names; an item id must be all digits, as the shop's route patterns ask.
Resource classify(const QStringList& r, bool legacy)
{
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
        if (r.size() >= 4 && isDigits(r[2]) && r[3] == "terms" && collectionOrItem(4))
            return Resource::Terms;
        return Resource::None;
    }
    if (second == "sku")
        return legacy && r.size() == 3 ? Resource::ProductBySku : Resource::None;
    return collectionOrItem(1) ? Resource::Products : Resource::None;
}

} // namespace

HttpResponse FakeShop::routeRest(Context& ctx)
{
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
// Paging
// ---------------------------------------------------------------------------------------------------------------
namespace {

struct Page {
    qsizetype from = 0, to = 0;
    qsizetype total = 0, pages = 0;
    std::optional<HttpResponse> error;
};

Page restPage(const QJsonObject& params, qsizetype total, int defaultPerPage = 10)
{
    Page page;
    page.total = total;
    int perPage = defaultPerPage, number = 1;
    if (params.contains("per_page")) {
        const auto v = asInt(params.value("per_page"));
        if (!v)
            page.error = notOfType("per_page", "integer");
        else if (*v < 1 || *v > 100)
            page.error = invalidParam("per_page", "per_page must be between 1 (inclusive) and 100 (inclusive)");
        else
            perPage = *v;
    }
    if (!page.error && params.contains("page")) {
        const auto v = asInt(params.value("page"));
        if (!v)
            page.error = notOfType("page", "integer");
        else if (*v < 1)
            page.error = invalidParam("page", "page must be greater than or equal to 1");
        else
            number = *v;
    }
    page.pages = (total + perPage - 1) / perPage;
    page.from = std::min<qsizetype>(total, qsizetype(number - 1) * perPage);
    page.to = std::min<qsizetype>(total, page.from + perPage);
    return page;
}

template <typename T, typename ToJson>
HttpResponse pagedAnswer(const QList<T>& items, const Page& page, ToJson toJson, const char* totalHeader,
                         const char* pagesHeader, const QString& root = {})
{
    if (page.error)
        return *page.error;
    QJsonArray array;
    for (qsizetype i = page.from; i < page.to; ++i)
        array.append(toJson(items[i]));
    HeaderList headers{{totalHeader, QByteArray::number(page.total)}, {pagesHeader, QByteArray::number(page.pages)}};
    if (root.isEmpty())
        return json(200, array, headers);
    return json(200, QJsonObject{{root, array}}, headers);
}

bool forceParam(const QJsonValue& v, bool* invalid)
{
    *invalid = false;
    if (v.isUndefined())
        return false;
    const auto b = asBool(v);
    *invalid = !b;
    return b.value_or(false);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Products
// ---------------------------------------------------------------------------------------------------------------

QString FakeShop::permalink(const FakeProduct& p) const
{
    return homeUrl() + "/product/" + p.slug + "/";
}

QString FakeShop::uniqueProductSlug(const QString& base, int selfId) const
{
    const QString start = base.isEmpty() ? QString::number(selfId) : base;
    QString slug = start;
    for (int n = 2;; ++n) {
        const bool taken = std::any_of(m_products.begin(), m_products.end(), [&](const auto& item) {
            return item.first != selfId && item.second.slug == slug;
        });
        if (!taken)
            return slug;
        slug = start + '-' + QString::number(n);
    }
}

int FakeShop::newMedia(const QString& sourceUrl)
{
    FakeImage image;
    image.id = m_nextMedia++;
    image.sourceUrl = sourceUrl;
    QString file = QUrl(sourceUrl).fileName();
    if (file.isEmpty())
        file = QStringLiteral("image-%1.jpg").arg(image.id);
    image.src = homeUrl() + "/wp-content/uploads/2026/01/" + file;
    image.name = QFileInfo(file).completeBaseName();
    m_media[image.id] = image;
    return image.id;
}

namespace {

QJsonArray intArray(const QList<int>& ids)
{
    QJsonArray a;
    for (int id : ids)
        a.append(id);
    return a;
}

// When stock is managed the shop derives the stock status from the quantity, and forgets the quantity otherwise.
void settleStock(FakeProduct& p)
{
    if (!p.manageStock) {
        p.stockQuantity.reset();
        return;
    }
    if (p.stockQuantity.value_or(0) > 0)
        p.stockStatus = "instock";
    else
        p.stockStatus = p.backorders == "no" ? "outofstock" : "onbackorder";
}

} // namespace

// The members that the REST and the legacy product answers share.
QJsonObject FakeShop::commonProductMembers(const FakeProduct& p, const QJsonArray& categories, const QJsonArray& tags,
                                           const QJsonArray& images, const QJsonArray& attributes) const
{
    return QJsonObject{{"id", p.id},
                       {"permalink", permalink(p)},
                       {"type", p.type},
                       {"status", p.status},
                       {"featured", false},
                       {"catalog_visibility", "visible"},
                       {"description", p.description},
                       {"short_description", p.shortDescription},
                       {"sku", p.sku},
                       {"price", p.price()},
                       {"regular_price", p.regularPrice},
                       {"on_sale", !p.salePrice.isEmpty()},
                       {"total_sales", 0},
                       {"virtual", false},
                       {"downloadable", false},
                       {"tax_status", "taxable"},
                       {"tax_class", ""},
                       {"backorders_allowed", p.backorders != "no"},
                       {"backordered", false},
                       {"reviews_allowed", p.reviewsAllowed},
                       {"average_rating", "0.00"},
                       {"rating_count", 0},
                       {"related_ids", QJsonArray{}},
                       {"upsell_ids", intArray(p.upsellIds)},
                       {"cross_sell_ids", intArray(p.crossSellIds)},
                       {"parent_id", 0},
                       {"categories", categories},
                       {"tags", tags},
                       {"images", images},
                       {"attributes", attributes},
                       {"variations", QJsonArray{}},
                       {"menu_order", 0}};
}

QJsonObject FakeShop::restProduct(const FakeProduct& p, int version) const
{
    QJsonArray categories, tags, images, attributes;
    for (int id : p.categoryIds) {
        if (auto it = m_categories.find(id); it != m_categories.end())
            categories.append(QJsonObject{{"id", id}, {"name", it->second.name}, {"slug", it->second.slug}});
    }
    for (int id : p.tagIds) {
        if (auto it = m_tags.find(id); it != m_tags.end())
            tags.append(QJsonObject{{"id", id}, {"name", it->second.name}, {"slug", it->second.slug}});
    }
    for (qsizetype i = 0; i < p.images.size(); ++i) {
        const FakeImage& img = p.images[i];
        QJsonObject o{{"id", img.id},
                      {"date_created", "2026-01-01T10:00:00"},
                      {"date_modified", "2026-01-01T10:00:00"},
                      {"src", img.src},
                      {"name", img.name},
                      {"alt", img.alt}};
        if (version < 3)
            o.insert("position", int(i));
        images.append(o);
    }
    if (images.isEmpty() && version < 3) {
        images.append(QJsonObject{{"id", 0},
                                  {"src", homeUrl() + "/wp-content/uploads/woocommerce-placeholder.png"},
                                  {"name", "Placeholder"},
                                  {"alt", "Placeholder"},
                                  {"position", 0}});
    }
    for (const FakeProductAttribute& a : p.attributes) {
        attributes.append(QJsonObject{{"id", a.id},
                                      {"name", a.name},
                                      {"position", a.position},
                                      {"visible", a.visible},
                                      {"variation", a.variation},
                                      {"options", QJsonArray::fromStringList(a.options)}});
    }
    QJsonObject o = commonProductMembers(p, categories, tags, images, attributes);
    const QJsonObject own{
        {"name", p.name},
        {"slug", p.slug},
        {"sale_price", p.salePrice},
        {"purchasable", !p.price().isEmpty()},
        {"manage_stock", p.manageStock},
        {"stock_quantity", p.stockQuantity ? QJsonValue(*p.stockQuantity) : QJsonValue(QJsonValue::Null)},
        {"backorders", p.backorders},
        {"default_attributes", QJsonArray{}},
        {"meta_data", QJsonArray{}}};
    for (auto it = own.begin(); it != own.end(); ++it)
        o.insert(it.key(), it.value());
    if (version < 3)
        o.insert("in_stock", p.stockStatus != "outofstock");
    if (version >= 2)
        o.insert("stock_status", p.stockStatus);
    return o;
}

QJsonObject FakeShop::legacyProduct(const FakeProduct& p) const
{
    QJsonArray categories, tags, images, attributes;
    for (int id : p.categoryIds) {
        if (auto it = m_categories.find(id); it != m_categories.end())
            categories.append(it->second.name);
    }
    for (int id : p.tagIds) {
        if (auto it = m_tags.find(id); it != m_tags.end())
            tags.append(it->second.name);
    }
    for (qsizetype i = 0; i < p.images.size(); ++i) {
        const FakeImage& img = p.images[i];
        images.append(QJsonObject{{"id", img.id},
                                  {"created_at", "2026-01-01T10:00:00Z"},
                                  {"updated_at", "2026-01-01T10:00:00Z"},
                                  {"src", img.src},
                                  {"title", img.name},
                                  {"alt", img.alt},
                                  {"position", int(i)}});
    }
    if (images.isEmpty()) {
        images.append(QJsonObject{{"id", 0},
                                  {"created_at", "2026-01-01T10:00:00Z"},
                                  {"updated_at", "2026-01-01T10:00:00Z"},
                                  {"src", homeUrl() + "/wp-content/uploads/woocommerce-placeholder.png"},
                                  {"title", "Placeholder"},
                                  {"alt", "Placeholder"},
                                  {"position", 0}});
    }
    for (const FakeProductAttribute& a : p.attributes) {
        QString slug = a.name;
        if (auto it = m_attributes.find(a.id); a.id && it != m_attributes.end())
            slug = it->second.slug;
        attributes.append(QJsonObject{{"name", a.name},
                                      {"slug", slug},
                                      {"position", a.position},
                                      {"visible", a.visible},
                                      {"variation", a.variation},
                                      {"options", QJsonArray::fromStringList(a.options)}});
    }
    QJsonObject o = commonProductMembers(p, categories, tags, images, attributes);
    const QJsonObject own{
        {"title", p.name},
        {"created_at", "2026-01-01T10:00:00Z"},
        {"updated_at", "2026-01-01T10:00:00Z"},
        {"sale_price", p.salePrice.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.salePrice)},
        {"price_html", p.price().isEmpty() ? QString() : "<span class=\"amount\">" + p.price() + "</span>"},
        {"taxable", true},
        {"managing_stock", p.manageStock},
        {"stock_quantity", p.stockQuantity.value_or(0)},
        {"in_stock", p.stockStatus != "outofstock"},
        {"sold_individually", false},
        {"purchaseable", !p.price().isEmpty()},
        {"visible", true},
        {"featured_src", p.images.isEmpty() ? QString() : p.images.first().src},
        {"downloads", QJsonArray{}},
        {"parent", QJsonArray{}}};
    for (auto it = own.begin(); it != own.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

std::optional<HttpResponse> FakeShop::applyRestProduct(FakeProduct& p, const QJsonObject& in, int version)
{
    auto text = [&](const char* name, QString& field) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        if (!in.value(name).isString())
            return notOfType(name, "string");
        field = in.value(name).toString();
        return std::nullopt;
    };
    auto oneOf = [&](const char* name, QString& field, const QStringList& allowed) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        const QString v = in.value(name).toString();
        if (!in.value(name).isString() || !allowed.contains(v))
            return invalidParam(name, QStringLiteral("%1 is not one of %2.").arg(name, allowed.join(", ")));
        field = v;
        return std::nullopt;
    };
    auto boolean = [&](const char* name, bool& field) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        const auto b = asBool(in.value(name));
        if (!b)
            return notOfType(name, "boolean");
        field = *b;
        return std::nullopt;
    };
    auto ids = [&](const char* name, QList<int>& field) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        const auto list = asIdList(in.value(name));
        if (!list)
            return notOfType(name, "array");
        field = *list;
        return std::nullopt;
    };
    auto termIds = [&](const char* name, QList<int>& field,
                       const std::map<int, FakeTerm>& known) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        if (!in.value(name).isArray())
            return notOfType(name, "array");
        QList<int> out;
        for (const QJsonValue& item : in.value(name).toArray()) {
            if (!item.isObject())
                return notOfType(QStringLiteral("%1[%2]").arg(name).arg(out.size()), "object");
            const auto id = asInt(item.toObject().value("id"));
            if (id && known.count(*id) && !out.contains(*id))
                out.append(*id);
        }
        field = out;
        return std::nullopt;
    };

    std::optional<HttpResponse> error;
    bool inStock = p.stockStatus != "outofstock";
    (error = text("name", p.name)) || (error = text("slug", p.slug)) || (error = text("description", p.description))
        || (error = text("short_description", p.shortDescription)) || (error = text("sku", p.sku))
        || (error = text("regular_price", p.regularPrice)) || (error = text("sale_price", p.salePrice))
        || (error = oneOf("type", p.type, {"simple", "grouped", "external", "variable"}))
        || (error = oneOf("status", p.status, {"draft", "pending", "private", "publish"}))
        || (error = oneOf("backorders", p.backorders, {"no", "notify", "yes"}))
        || (error = boolean("manage_stock", p.manageStock)) || (error = boolean("reviews_allowed", p.reviewsAllowed))
        || (error = ids("upsell_ids", p.upsellIds)) || (error = ids("cross_sell_ids", p.crossSellIds))
        || (error = termIds("categories", p.categoryIds, m_categories)) || (error = termIds("tags", p.tagIds, m_tags));
    if (error)
        return error;
    if (version >= 2 && (error = oneOf("stock_status", p.stockStatus, {"instock", "outofstock", "onbackorder"})))
        return error;
    if (version < 3 && in.contains("in_stock")) {
        // Versions 1 and 2 take a truth value; version 3 knows only stock_status and ignores it.
        if ((error = boolean("in_stock", inStock)))
            return error;
        p.stockStatus = inStock ? "instock" : "outofstock";
    }
    if (in.contains("stock_quantity")) {
        const QJsonValue v = in.value("stock_quantity");
        const auto q = asInt(v);
        if (!q && !v.isNull())
            return notOfType("stock_quantity", "integer");
        p.stockQuantity = q;
    }

    if (in.contains("images")) {
        if (!in.value("images").isArray())
            return notOfType("images", "array");
        QList<FakeImage> featured, gallery;
        int index = 0;
        for (const QJsonValue& item : in.value("images").toArray()) {
            const QString at = QStringLiteral("images[%1]").arg(index++);
            if (!item.isObject())
                return notOfType(at, "object");
            const QJsonObject o = item.toObject();
            int id = 0;
            if (o.contains("id")) {
                const auto v = asInt(o.value("id"));
                if (!v)
                    return notOfType(at + "[id]", "integer");
                id = *v;
            }
            int position = index - 1;
            if (o.contains("position")) {
                const auto v = asInt(o.value("position"));
                if (!v)
                    return notOfType(at + "[position]", "integer");
                position = *v;
            }
            if (id == 0) {
                const QString src = o.value("src").toString();
                if (!o.contains("src"))
                    continue;
                if (QUrl(src).scheme().isEmpty())
                    return restError(400, "woocommerce_product_image_upload_error", "Invalid URL " + src);
                if (!canFetchImage(src))
                    return restError(400, "woocommerce_product_image_upload_error",
                                     "Error getting remote image " + src + ". Error: Not Found");
                id = newMedia(src);
            } else if (!m_media.count(id)) {
                return restError(400, "woocommerce_product_invalid_image_id",
                                 QStringLiteral("#%1 is an invalid image ID.").arg(id));
            }
            FakeImage image = m_media[id];
            if (o.contains("alt"))
                image.alt = o.value("alt").toString();
            if (o.contains("name"))
                image.name = o.value("name").toString();
            // Version 3 takes the array's order; older versions make the image of position 0 the product image.
            if ((version >= 3 && featured.isEmpty()) || (version < 3 && position == 0 && featured.isEmpty()))
                featured.append(image);
            else
                gallery.append(image);
        }
        p.images = featured + gallery;
    }

    if (in.contains("attributes")) {
        if (!in.value("attributes").isArray())
            return notOfType("attributes", "array");
        QList<FakeProductAttribute> list;
        int index = 0;
        for (const QJsonValue& item : in.value("attributes").toArray()) {
            const QString at = QStringLiteral("attributes[%1]").arg(index++);
            if (!item.isObject())
                return notOfType(at, "object");
            const QJsonObject o = item.toObject();
            FakeProductAttribute a;
            if (o.contains("id")) {
                const auto v = asInt(o.value("id"));
                if (!v)
                    return notOfType(at + "[id]", "integer");
                a.id = *v;
            }
            if (o.contains("position")) {
                const auto v = asInt(o.value("position"));
                if (!v)
                    return notOfType(at + "[position]", "integer");
                a.position = *v;
            }
            for (const auto& [name, field] : {std::pair{"visible", &a.visible}, std::pair{"variation", &a.variation}}) {
                if (!o.contains(name))
                    continue;
                const auto v = asBool(o.value(name));
                if (!v)
                    return notOfType(at + '[' + name + ']', "boolean");
                *field = *v;
            }
            if (o.contains("options")) {
                const auto v = asStringList(o.value("options"));
                if (!v)
                    return notOfType(at + "[options]", "array");
                a.options = *v;
            }
            if (a.id) {
                const auto it = m_attributes.find(a.id);
                if (it == m_attributes.end())
                    continue; // the shop passes over an attribute id it does not know
                a.name = it->second.name;
            } else {
                a.name = o.value("name").toString();
                if (a.name.isEmpty())
                    continue;
            }
            if (a.options.isEmpty())
                continue;
            list.append(a);
        }
        p.attributes = list;
    }
    return std::nullopt;
}

std::optional<QPair<int, QString>> FakeShop::skuTaken(const FakeProduct& p) const
{
    if (p.sku.isEmpty())
        return std::nullopt;
    for (const auto& [id, other] : m_products) {
        if (id != p.id && other.sku.compare(p.sku, Qt::CaseInsensitive) == 0)
            return QPair<int, QString>{id, other.sku};
    }
    return std::nullopt;
}

HttpResponse FakeShop::restProducts(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    const bool item = ctx.route.size() == 2;
    const QString base = QStringLiteral("/wp-json/wc/v%1/products").arg(ctx.version);

    if (!item) {
        if (ctx.method == "GET") {
            QList<FakeProduct> list;
            const QStringList skus
                = ctx.params.contains("sku") ? ctx.params.value("sku").toString().split(',') : QStringList();
            const QString status = ctx.params.value("status").toString();
            const QString search = ctx.params.value("search").toString();
            for (const auto& [id, p] : m_products) {
                if (!skus.isEmpty() && !skus.contains(p.sku, Qt::CaseInsensitive))
                    continue;
                if ((status.isEmpty() || status == "any") ? p.status == "trash" : p.status != status)
                    continue;
                if (!search.isEmpty() && !p.name.contains(search, Qt::CaseInsensitive))
                    continue;
                list.append(p);
            }
            // Newest first, as the shop orders by date unless told otherwise.
            if (ctx.params.value("order").toString() != "asc")
                std::reverse(list.begin(), list.end());
            const Page page = restPage(ctx.params, list.size());
            return pagedAnswer(
                list, page, [&](const FakeProduct& p) { return restProduct(p, ctx.version); }, "X-WP-Total",
                "X-WP-TotalPages");
        }
        if (ctx.method == "POST") {
            FakeProduct p;
            p.id = m_nextProduct;
            if (auto error = applyRestProduct(p, ctx.params, ctx.version))
                return *error;
            if (const auto taken = skuTaken(p))
                return restError(400, "product_invalid_sku", "Invalid or duplicated SKU.",
                                 QJsonObject{{"resource_id", taken->first}, {"unique_sku", p.sku + "-1"}});
            if (p.name.isEmpty())
                p.name = "Product";
            p.slug = uniqueProductSlug(sanitizeTitle(p.slug.isEmpty() ? p.name : p.slug), p.id);
            settleStock(p);
            ++m_nextProduct;
            m_products[p.id] = p;
            return json(201, restProduct(p, ctx.version),
                        {{"Location", (base + '/' + QString::number(p.id)).toUtf8()}});
        }
        return restNoRoute();
    }

    const int id = ctx.route[1].toInt();
    auto it = m_products.find(id);
    if (ctx.method != "GET" && ctx.method != "POST" && ctx.method != "PUT" && ctx.method != "PATCH"
        && ctx.method != "DELETE")
        return restNoRoute();
    if (it == m_products.end())
        return restError(404, "woocommerce_rest_product_invalid_id", "Invalid ID.");
    if (ctx.method == "GET")
        return json(200, restProduct(it->second, ctx.version));
    if (ctx.method == "DELETE") {
        bool invalid = false;
        const bool force = forceParam(ctx.param("force"), &invalid);
        if (invalid)
            return notOfType("force", "boolean");
        const QJsonObject answer = restProduct(it->second, ctx.version);
        if (force) {
            m_products.erase(it);
            return json(200, answer);
        }
        if (it->second.status == "trash")
            return restError(410, "woocommerce_rest_already_trashed", "The product has already been deleted.");
        it->second.status = "trash";
        return json(200, restProduct(it->second, ctx.version));
    }
    FakeProduct p = it->second;
    if (auto error = applyRestProduct(p, ctx.params, ctx.version))
        return *error;
    if (const auto taken = skuTaken(p))
        return restError(400, "product_invalid_sku", "Invalid or duplicated SKU.",
                         QJsonObject{{"resource_id", taken->first}, {"unique_sku", p.sku + "-1"}});
    if (p.slug != it->second.slug)
        p.slug = uniqueProductSlug(sanitizeTitle(p.slug), p.id);
    settleStock(p);
    it->second = p;
    return json(200, restProduct(p, ctx.version));
}

std::optional<HttpResponse> FakeShop::applyLegacyProduct(FakeProduct& p, const QJsonObject& in)
{
    auto text = [&](const char* name, QString& field) {
        if (in.contains(name))
            field = in.value(name).toVariant().toString();
    };
    // The legacy API cleans its texts as WordPress's sanitize_text_field does; the descriptions keep their HTML
    // only when the body asks for it with a strict true.
    auto cleaned = [&](const char* name, QString& field, bool keepHtml) {
        if (in.contains(name))
            field = keepHtml ? in.value(name).toVariant().toString()
                             : sanitizeTextField(in.value(name).toVariant().toString());
    };
    cleaned("title", p.name, false);
    text("sku", p.sku);
    text("type", p.type);
    text("status", p.status);
    cleaned("description", p.description, strictTrue(in.value("enable_html_description")));
    cleaned("short_description", p.shortDescription, strictTrue(in.value("enable_html_short_description")));
    text("regular_price", p.regularPrice);
    text("sale_price", p.salePrice);
    text("backorders", p.backorders);
    // The legacy API tests these with PHP's strict "true ===", so the texts "true" and "false" both count as false.
    if (in.contains("reviews_allowed"))
        p.reviewsAllowed = strictTrue(in.value("reviews_allowed"));
    if (in.contains("in_stock"))
        p.stockStatus = strictTrue(in.value("in_stock")) ? "instock" : "outofstock";
    if (in.contains("managing_stock"))
        p.manageStock = wcStringToBool(in.value("managing_stock"));
    if (in.contains("stock_quantity"))
        p.stockQuantity = intval(in.value("stock_quantity"));
    auto termIds = [&](const char* name, QList<int>& field, const std::map<int, FakeTerm>& known) {
        if (!in.value(name).isArray())
            return;
        QList<int> out;
        for (const QJsonValue& v : in.value(name).toArray()) {
            const int id = intval(v);
            if (known.count(id) && !out.contains(id))
                out.append(id);
        }
        field = out;
    };
    termIds("categories", p.categoryIds, m_categories);
    termIds("tags", p.tagIds, m_tags);
    for (const auto& [name, field] :
         {std::pair{"upsell_ids", &p.upsellIds}, std::pair{"cross_sell_ids", &p.crossSellIds}}) {
        if (!in.value(name).isArray())
            continue;
        field->clear();
        for (const QJsonValue& v : in.value(name).toArray())
            field->append(std::abs(intval(v)));
    }
    if (in.value("images").isArray()) {
        QList<FakeImage> featured, gallery;
        for (const QJsonValue& v : in.value("images").toArray()) {
            const QJsonObject o = v.toObject();
            int id = std::abs(intval(o.value("id")));
            if (id == 0) {
                if (!o.contains("src"))
                    continue;
                const QString src = o.value("src").toString();
                if (QUrl(src).scheme().isEmpty())
                    return legacyError(400, "woocommerce_api_cannot_upload_product_image", "Invalid URL " + src);
                if (!canFetchImage(src))
                    return legacyError(400, "woocommerce_api_invalid_remote_product_image",
                                       "Error getting remote image " + src);
                id = newMedia(src);
            } else if (!m_media.count(id)) {
                return legacyError(400, "woocommerce_api_invalid_product_image",
                                   QStringLiteral("#%1 is an invalid image ID.").arg(id));
            }
            (intval(o.value("position")) == 0 && featured.isEmpty() ? featured : gallery).append(m_media[id]);
        }
        p.images = featured + gallery;
    }
    return std::nullopt;
}

HttpResponse FakeShop::legacyProducts(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    const QStringList& r = ctx.route;
    if (r.value(1) == "sku") {
        // The strict legacy route takes word characters, blanks and dashes only; any other SKU finds no route.
        static const QRegularExpression skuRoute(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ \\t-]*$"));
        if (ctx.method != "GET" || !skuRoute.match(r[2]).hasMatch())
            return legacyNoRoute();
        for (const auto& [id, p] : m_products) {
            if (p.status != "trash" && !p.sku.isEmpty() && p.sku.compare(r[2], Qt::CaseInsensitive) == 0)
                return json(200, QJsonObject{{"product", legacyProduct(p)}});
        }
        return legacyError(404, "woocommerce_api_invalid_product_sku", "Invalid product SKU");
    }

    if (r.size() == 1) {
        if (ctx.method == "GET") {
            QList<FakeProduct> list;
            for (const auto& [id, p] : m_products) {
                if (p.status != "trash")
                    list.append(p);
            }
            std::reverse(list.begin(), list.end());
            int limit = 10;
            if (ctx.query.contains("filter[limit]"))
                limit = ctx.query.value("filter[limit]").toInt();
            QJsonObject pageParams{{"page", ctx.query.value("page", "1")}};
            if (limit > 0)
                pageParams.insert("per_page", QString::number(std::min(limit, 100)));
            else
                pageParams.insert("per_page", "100");
            const Page page = restPage(pageParams, list.size(), 10);
            return pagedAnswer(
                list, page, [&](const FakeProduct& p) { return legacyProduct(p); }, "X-WC-Total", "X-WC-TotalPages",
                "products");
        }
        if (ctx.method == "POST") {
            if (!ctx.body.value("product").isObject())
                return legacyError(400, "woocommerce_api_missing_product_data",
                                   "No product data specified to create product");
            const QJsonObject in = ctx.body.value("product").toObject();
            if (!in.contains("title"))
                return legacyError(400, "woocommerce_api_missing_product_title", "Missing parameter title");
            FakeProduct p;
            p.id = m_nextProduct;
            if (auto error = applyLegacyProduct(p, in))
                return *error;
            if (skuTaken(p))
                return legacyError(400, "woocommerce_api_product_sku_already_exists",
                                   "The SKU already exists on another product.");
            p.slug = uniqueProductSlug(sanitizeTitle(p.name), p.id);
            settleStock(p);
            ++m_nextProduct;
            m_products[p.id] = p;
            return json(201, QJsonObject{{"product", legacyProduct(p)}});
        }
        return legacyNoRoute();
    }

    auto it = m_products.find(r[1].toInt());
    if (it == m_products.end())
        return legacyError(404, "woocommerce_api_invalid_product_id", "Invalid product ID");
    if (ctx.method == "GET")
        return json(200, QJsonObject{{"product", legacyProduct(it->second)}});
    if (ctx.method == "PUT" || ctx.method == "POST" || ctx.method == "PATCH") {
        FakeProduct p = it->second;
        if (auto error = applyLegacyProduct(p, ctx.body.value("product").toObject()))
            return *error;
        if (skuTaken(p))
            return legacyError(400, "woocommerce_api_product_sku_already_exists",
                               "The SKU already exists on another product.");
        settleStock(p);
        it->second = p;
        return json(200, QJsonObject{{"product", legacyProduct(p)}});
    }
    if (ctx.method == "DELETE") {
        const QJsonValue forceValue
            = ctx.query.contains("force") ? QJsonValue(ctx.query.value("force")) : ctx.body.value("force");
        bool invalid = false;
        if (forceParam(forceValue, &invalid)) {
            m_products.erase(it);
            return json(200, QJsonObject{{"message", "Permanently deleted product"}});
        }
        it->second.status = "trash";
        return json(200, QJsonObject{{"message", "Deleted product"}});
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Categories, tags and attribute terms
// ---------------------------------------------------------------------------------------------------------------
namespace {

QJsonObject restTerm(const FakeTerm& t, const QString& kind)
{
    if (kind == "categories")
        return QJsonObject{{"id", t.id},
                           {"name", t.name},
                           {"slug", t.slug},
                           {"parent", t.parent},
                           {"description", t.description},
                           {"display", "default"},
                           {"image", QJsonValue(QJsonValue::Null)},
                           {"menu_order", t.menuOrder},
                           {"count", t.count}};
    if (kind == "tags")
        return QJsonObject{
            {"id", t.id}, {"name", t.name}, {"slug", t.slug}, {"description", t.description}, {"count", t.count}};
    return QJsonObject{{"id", t.id},
                       {"name", t.name},
                       {"slug", t.slug},
                       {"description", t.description},
                       {"menu_order", t.menuOrder},
                       {"count", t.count}};
}

QJsonObject legacyTerm(const FakeTerm& t, const QString& kind)
{
    if (kind == "categories")
        return QJsonObject{{"id", t.id},
                           {"name", t.name},
                           {"slug", t.slug},
                           {"parent", t.parent},
                           {"description", t.description},
                           {"display", "default"},
                           {"image", ""},
                           {"count", t.count}};
    if (kind == "tags")
        return QJsonObject{
            {"id", t.id}, {"name", t.name}, {"slug", t.slug}, {"description", t.description}, {"count", t.count}};
    return QJsonObject{{"id", t.id}, {"name", t.name}, {"slug", t.slug}, {"count", t.count}};
}

QList<FakeTerm> sortedTerms(const std::map<int, FakeTerm>& map, const QJsonObject& params)
{
    QList<FakeTerm> list;
    const QString search = params.value("search").toString();
    const QString slug = params.value("slug").toString();
    for (const auto& [id, t] : map) {
        if (!search.isEmpty() && !t.name.contains(search, Qt::CaseInsensitive))
            continue;
        if (!slug.isEmpty() && t.slug != slug)
            continue;
        list.append(t);
    }
    const QString orderBy = params.value("orderby").toString();
    if (orderBy != "id" && orderBy != "include") {
        std::stable_sort(list.begin(), list.end(), [&](const FakeTerm& a, const FakeTerm& b) {
            if (orderBy == "slug")
                return a.slug < b.slug;
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
    }
    if (params.value("order").toString() == "desc")
        std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

std::map<int, FakeTerm>* FakeShop::termMap(const QString& kind, int attributeId)
{
    if (kind == "categories")
        return &m_categories;
    if (kind == "tags")
        return &m_tags;
    if (!m_attributes.count(attributeId))
        return nullptr;
    return &m_terms[attributeId];
}

// The terms the route names: "products/attributes/<id>/terms/..." reaches the terms of that attribute.
std::map<int, FakeTerm>* FakeShop::termMapOfRoute(const Context& ctx, const QString& kind)
{
    return termMap(kind, kind == "terms" ? ctx.route[2].toInt() : 0);
}

int& FakeShop::nextTermId(const QString& kind)
{
    return kind == "categories" ? m_nextCategory : kind == "tags" ? m_nextTag : m_nextTerm;
}

// Creates a term as WordPress's wp_insert_term does; on a name already used at that level, returns the error
// code "term_exists" with the existing id in `existing`.
int FakeShop::insertTerm(std::map<int, FakeTerm>& map, int& nextId, const QString& name, const QString& slug,
                         int parent, int* existing)
{
    for (const auto& [id, t] : map) {
        if (t.parent == parent && t.name.compare(name, Qt::CaseInsensitive) == 0) {
            *existing = id;
            return 0;
        }
    }
    const QString base = sanitizeTitle(slug.isEmpty() ? name : slug);
    QString unique = base;
    for (int n = 2; std::any_of(map.begin(), map.end(), [&](const auto& t) { return t.second.slug == unique; }); ++n)
        unique = base + '-' + QString::number(n);
    FakeTerm t;
    t.id = nextId++;
    t.name = name;
    t.slug = unique;
    t.parent = parent;
    map[t.id] = t;
    return t.id;
}

HttpResponse FakeShop::restTerms(Context& ctx, const QString& kind)
{
    std::lock_guard lock(m_mutex);
    std::map<int, FakeTerm>* map = termMapOfRoute(ctx, kind);
    if (!map)
        return restError(404, "woocommerce_rest_taxonomy_invalid", "Resource does not exist.");
    const qsizetype itemAt = kind == "terms" ? 4 : 2;
    const bool item = ctx.route.size() > itemAt;
    const QString base = QStringLiteral("/wp-json/wc/v%1/").arg(ctx.version) + ctx.route.mid(0, itemAt).join('/');

    if (!item) {
        if (ctx.method == "GET") {
            const QList<FakeTerm> list = sortedTerms(*map, ctx.params);
            return pagedAnswer(
                list, restPage(ctx.params, list.size()), [&](const FakeTerm& t) { return restTerm(t, kind); },
                "X-WP-Total", "X-WP-TotalPages");
        }
        if (ctx.method != "POST")
            return restNoRoute();
        if (!ctx.params.contains("name"))
            return restError(400, "rest_missing_callback_param", "Missing parameter(s): name",
                             QJsonObject{{"params", QJsonArray{"name"}}});
        if (!ctx.params.value("name").isString())
            return notOfType("name", "string");
        const QString name = ctx.params.value("name").toString().trimmed();
        if (name.isEmpty())
            return restError(400, "empty_term_name", "A name is required for this term.");
        int parent = 0;
        if (kind == "categories" && ctx.params.contains("parent")) {
            const auto v = asInt(ctx.params.value("parent"));
            if (!v)
                return notOfType("parent", "integer");
            parent = *v;
        }
        int existing = 0;
        const int id = insertTerm(*map, nextTermId(kind), name, ctx.params.value("slug").toString(), parent, &existing);
        if (!id)
            return restError(400, "term_exists",
                             kind == "categories" ? "A term with the name provided already exists with this parent."
                                                  : "A term with the name provided already exists in this taxonomy.",
                             QJsonObject{{"resource_id", existing}});
        FakeTerm& t = (*map)[id];
        t.description = ctx.params.value("description").toString();
        return json(201, restTerm(t, kind), {{"Location", (base + '/' + QString::number(id)).toUtf8()}});
    }

    auto it = map->find(ctx.route[itemAt].toInt());
    if (ctx.method != "GET" && ctx.method != "POST" && ctx.method != "PUT" && ctx.method != "PATCH"
        && ctx.method != "DELETE")
        return restNoRoute();
    if (it == map->end())
        return restError(404, "woocommerce_rest_term_invalid", "Resource does not exist.");
    if (ctx.method == "GET")
        return json(200, restTerm(it->second, kind));
    if (ctx.method == "DELETE") {
        bool invalid = false;
        const bool force = forceParam(ctx.param("force"), &invalid);
        if (invalid)
            return notOfType("force", "boolean");
        if (!force)
            return restError(501, "woocommerce_rest_trash_not_supported", "Resource does not support trashing.");
        if (auto refused = protectedTermDelete(kind, it->first))
            return *refused;
        const QJsonObject answer = restTerm(it->second, kind);
        const int id = it->first;
        map->erase(it);
        for (auto& [pid, p] : m_products) {
            if (kind == "categories")
                p.categoryIds.removeAll(id);
            else if (kind == "tags")
                p.tagIds.removeAll(id);
        }
        return json(200, answer);
    }
    FakeTerm& t = it->second;
    if (ctx.params.contains("name"))
        t.name = ctx.params.value("name").toString();
    if (ctx.params.contains("slug"))
        t.slug = sanitizeTitle(ctx.params.value("slug").toString());
    if (ctx.params.contains("description"))
        t.description = ctx.params.value("description").toString();
    if (kind == "categories" && ctx.params.contains("parent"))
        t.parent = asInt(ctx.params.value("parent")).value_or(t.parent);
    return json(200, restTerm(t, kind));
}

HttpResponse FakeShop::legacyTerms(Context& ctx, const QString& kind)
{
    std::lock_guard lock(m_mutex);
    std::map<int, FakeTerm>* map = termMapOfRoute(ctx, kind);
    if (!map)
        return legacyError(404, "woocommerce_api_invalid_product_attribute_id", "A valid attribute ID is required");
    const QString single = kind == "categories" ? "product_category"
        : kind == "tags"                        ? "product_tag"
                                                : "product_attribute_term";
    const QString plural = kind == "categories" ? "product_categories"
        : kind == "tags"                        ? "product_tags"
                                                : "product_attribute_terms";
    const qsizetype itemAt = kind == "terms" ? 4 : 2;

    if (ctx.route.size() <= itemAt) {
        if (ctx.method == "GET") {
            QJsonArray array;
            for (const FakeTerm& t : sortedTerms(*map, {}))
                array.append(legacyTerm(t, kind));
            return json(200, QJsonObject{{plural, array}});
        }
        if (ctx.method != "POST")
            return legacyNoRoute();
        const QJsonObject in = ctx.body.value(single).toObject();
        if (!ctx.body.value(single).isObject())
            return legacyError(400, "woocommerce_api_missing_" + single + "_data",
                               QStringLiteral("No %1 data specified to create %1").arg(single));
        const QString name = in.value("name").toVariant().toString();
        if (name.trimmed().isEmpty())
            return legacyError(400, "woocommerce_api_missing_" + single + "_name", "Missing parameter name");
        int existing = 0;
        const int id = insertTerm(*map, nextTermId(kind), name.trimmed(), in.value("slug").toVariant().toString(),
                                  kind == "categories" ? intval(in.value("parent")) : 0, &existing);
        if (!id)
            return legacyError(400, "woocommerce_api_cannot_create_" + single,
                               kind == "categories" ? "A term with the name provided already exists with this parent."
                                                    : "A term with the name provided already exists in this taxonomy.");
        (*map)[id].description = in.value("description").toVariant().toString();
        return json(201, QJsonObject{{single, legacyTerm((*map)[id], kind)}});
    }

    auto it = map->find(ctx.route[itemAt].toInt());
    if (it == map->end())
        return legacyError(404, "woocommerce_api_invalid_" + single + "_id",
                           QStringLiteral("A valid %1 ID is required").arg(single));
    if (ctx.method == "GET")
        return json(200, QJsonObject{{single, legacyTerm(it->second, kind)}});
    if (ctx.method == "DELETE") {
        map->erase(it);
        return json(200, QJsonObject{{"message", "Deleted " + single}});
    }
    if (ctx.method == "PUT" || ctx.method == "POST") {
        const QJsonObject in = ctx.body.value(single).toObject();
        if (in.contains("name"))
            it->second.name = in.value("name").toVariant().toString();
        if (in.contains("description"))
            it->second.description = in.value("description").toVariant().toString();
        return json(200, QJsonObject{{single, legacyTerm(it->second, kind)}});
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------------------------
namespace {

QJsonObject attributeJson(const FakeAttribute& a)
{
    return QJsonObject{{"id", a.id},     {"name", a.name},        {"slug", "pa_" + a.slug},
                       {"type", a.type}, {"order_by", a.orderBy}, {"has_archives", a.hasArchives}};
}

} // namespace

// Checks and stores a new attribute as wc_create_attribute does; returns the id, or 0 with `error` set.
int FakeShop::createAttribute(const QString& name, const QString& slugGiven, const QString& type,
                              const QString& orderBy, bool hasArchives, QString* error)
{
    QString slug = taxonomyName(slugGiven.isEmpty() ? name : slugGiven);
    if (slug.startsWith("pa_"))
        slug.remove(0, 3);
    if (name.isEmpty()) {
        *error = "Please, provide an attribute name.";
        return 0;
    }
    if (slug.size() > 28) {
        *error = QStringLiteral("Slug \"%1\" is too long (28 characters max).").arg(slug);
        return 0;
    }
    for (const auto& [id, a] : m_attributes) {
        if (a.slug == slug) {
            *error = QStringLiteral("Slug \"%1\" is already in use.").arg(slug);
            return 0;
        }
    }
    FakeAttribute a;
    a.id = m_nextAttribute++;
    a.name = name;
    a.slug = slug;
    if (!type.isEmpty())
        a.type = type;
    if (!orderBy.isEmpty())
        a.orderBy = orderBy;
    a.hasArchives = hasArchives;
    m_attributes[a.id] = a;
    m_terms[a.id];
    return a.id;
}

// All attributes, ordered by their slug as the shop lists them.
QJsonArray FakeShop::attributesJson() const
{
    QList<FakeAttribute> list = values(m_attributes);
    std::stable_sort(list.begin(), list.end(),
                     [](const FakeAttribute& a, const FakeAttribute& b) { return a.slug < b.slug; });
    QJsonArray array;
    for (const FakeAttribute& a : list)
        array.append(attributeJson(a));
    return array;
}

HttpResponse FakeShop::restAttributes(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    if (ctx.route.size() == 2) {
        if (ctx.method == "GET") {
            const QJsonArray array = attributesJson();
            return json(200, array);
        }
        if (ctx.method != "POST")
            return restNoRoute();
        if (!ctx.params.contains("name"))
            return restError(400, "rest_missing_callback_param", "Missing parameter(s): name",
                             QJsonObject{{"params", QJsonArray{"name"}}});
        QString error;
        const int id = createAttribute(ctx.params.value("name").toString(), ctx.params.value("slug").toString(),
                                       ctx.params.value("type").toString(), ctx.params.value("order_by").toString(),
                                       asBool(ctx.params.value("has_archives")).value_or(false), &error);
        if (!id)
            return restError(400, "woocommerce_rest_cannot_create", error);
        return json(
            201, attributeJson(m_attributes[id]),
            {{"Location", QStringLiteral("/wp-json/wc/v%1/products/attributes/%2").arg(ctx.version).arg(id).toUtf8()}});
    }
    auto it = m_attributes.find(ctx.route[2].toInt());
    if (ctx.method != "GET" && ctx.method != "POST" && ctx.method != "PUT" && ctx.method != "PATCH"
        && ctx.method != "DELETE")
        return restNoRoute();
    if (it == m_attributes.end())
        return restError(404, "woocommerce_rest_attribute_invalid", "Resource does not exist.");
    if (ctx.method == "GET")
        return json(200, attributeJson(it->second));
    if (ctx.method == "DELETE") {
        bool invalid = false;
        const bool force = forceParam(ctx.param("force"), &invalid);
        if (invalid)
            return notOfType("force", "boolean");
        if (!force)
            return restError(501, "woocommerce_rest_trash_not_supported", "Resource does not support trashing.");
        const QJsonObject answer = attributeJson(it->second);
        m_terms.erase(it->first);
        m_attributes.erase(it);
        return json(200, answer);
    }
    if (ctx.params.contains("name"))
        it->second.name = ctx.params.value("name").toString();
    if (ctx.params.contains("type"))
        it->second.type = ctx.params.value("type").toString();
    if (ctx.params.contains("order_by"))
        it->second.orderBy = ctx.params.value("order_by").toString();
    return json(200, attributeJson(it->second));
}

HttpResponse FakeShop::legacyAttributes(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    if (ctx.route.size() == 2) {
        if (ctx.method == "GET") {
            const QJsonArray array = attributesJson();
            return json(200, QJsonObject{{"product_attributes", array}});
        }
        if (ctx.method != "POST")
            return legacyNoRoute();
        if (!ctx.body.value("product_attribute").isObject())
            return legacyError(400, "woocommerce_api_missing_product_attribute_data",
                               "No product_attribute data specified to create product_attribute");
        const QJsonObject in = ctx.body.value("product_attribute").toObject();
        if (!in.contains("name"))
            return legacyError(400, "woocommerce_api_missing_product_attribute_name", "Missing parameter name");
        QString error;
        const int id
            = createAttribute(in.value("name").toVariant().toString(), in.value("slug").toVariant().toString(),
                              in.value("type").toVariant().toString(), in.value("order_by").toVariant().toString(),
                              strictTrue(in.value("has_archives")), &error);
        if (!id)
            return legacyError(400, "woocommerce_api_cannot_create_product_attribute", error);
        return json(201, QJsonObject{{"product_attribute", attributeJson(m_attributes[id])}});
    }
    auto it = m_attributes.find(ctx.route[2].toInt());
    if (it == m_attributes.end())
        return legacyError(404, "woocommerce_api_invalid_product_attribute_id", "A valid attribute ID is required");
    if (ctx.method == "GET")
        return json(200, QJsonObject{{"product_attribute", attributeJson(it->second)}});
    if (ctx.method == "DELETE") {
        m_terms.erase(it->first);
        m_attributes.erase(it);
        return json(200, QJsonObject{{"message", "Deleted product_attribute"}});
    }
    if (ctx.method == "PUT" || ctx.method == "POST") {
        const QJsonObject in = ctx.body.value("product_attribute").toObject();
        if (in.contains("name"))
            it->second.name = in.value("name").toVariant().toString();
        return json(200, QJsonObject{{"product_attribute", attributeJson(it->second)}});
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Orders
// ---------------------------------------------------------------------------------------------------------------

HttpResponse FakeShop::restOrders(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    if (ctx.route.size() == 1) {
        if (ctx.method != "GET")
            return restNoRoute();
        const QString statusText = ctx.params.value("status").toString();
        const QStringList statuses
            = statusText.isEmpty() || statusText == "any" ? QStringList() : statusText.split(',');
        QList<QJsonObject> list;
        for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
            if (statuses.isEmpty() || statuses.contains(it->second.value("status").toString()))
                list.append(it->second);
        }
        if (ctx.params.value("order").toString() == "asc")
            std::reverse(list.begin(), list.end());
        return pagedAnswer(
            list, restPage(ctx.params, list.size()), [](const QJsonObject& o) { return o; }, "X-WP-Total",
            "X-WP-TotalPages");
    }
    auto it = m_orders.find(ctx.route[1].toInt());
    if (ctx.method != "GET" && ctx.method != "PUT" && ctx.method != "POST")
        return restNoRoute();
    if (it == m_orders.end())
        return restError(404, "woocommerce_rest_shop_order_invalid_id", "Invalid ID.");
    if (ctx.method != "GET" && ctx.params.value("status").isString())
        it->second.insert("status", ctx.params.value("status").toString());
    return json(200, it->second);
}

// ---------------------------------------------------------------------------------------------------------------
// Seeding and reading the data
// ---------------------------------------------------------------------------------------------------------------

int FakeShop::addProduct(FakeProduct product)
{
    std::lock_guard lock(m_mutex);
    product.id = m_nextProduct++;
    for (FakeImage& image : product.images) {
        if (image.id == 0) {
            image = m_media[newMedia(image.sourceUrl.isEmpty() ? image.src : image.sourceUrl)];
        } else {
            m_media[image.id] = image;
            m_nextMedia = std::max(m_nextMedia, image.id + 1);
        }
    }
    for (FakeProductAttribute& a : product.attributes) {
        if (auto it = m_attributes.find(a.id); a.id && it != m_attributes.end())
            a.name = it->second.name;
    }
    product.slug = uniqueProductSlug(sanitizeTitle(product.slug.isEmpty() ? product.name : product.slug), product.id);
    settleStock(product);
    m_products[product.id] = product;
    return product.id;
}

std::optional<FakeProduct> FakeShop::product(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_products.find(id);
    if (it == m_products.end())
        return std::nullopt;
    return it->second;
}

std::optional<FakeProduct> FakeShop::productBySku(const QString& sku) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [id, p] : m_products) {
        if (p.sku == sku)
            return p;
    }
    return std::nullopt;
}

QList<FakeProduct> FakeShop::products() const
{
    std::lock_guard lock(m_mutex);
    return values(m_products);
}

int FakeShop::addMedia(const QString& sourceUrl)
{
    std::lock_guard lock(m_mutex);
    return newMedia(sourceUrl);
}

void FakeShop::addUnfetchableImage(const QString& url)
{
    std::lock_guard lock(m_mutex);
    m_unfetchableImages.insert(url);
}

bool FakeShop::canFetchImage(const QString& url) const
{
    // The shop downloads the file and keeps it only when its name says it is an image of a permitted type.
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if ((scheme != "http" && scheme != "https") || parsed.host().isEmpty() || m_unfetchableImages.contains(url))
        return false;
    static const QStringList types{"jpg", "jpeg", "jpe",  "gif", "png",  "bmp",
                                   "tif", "tiff", "webp", "ico", "avif", "heic"};
    return types.contains(QFileInfo(parsed.path()).suffix().toLower());
}

int FakeShop::seedTerm(const QString& kind, int attributeId, const QString& name, int parent)
{
    std::lock_guard lock(m_mutex);
    std::map<int, FakeTerm>* map = termMap(kind, attributeId);
    if (!map)
        return 0;
    int existing = 0;
    const int id = insertTerm(*map, nextTermId(kind), name, {}, parent, &existing);
    return id ? id : existing;
}

int FakeShop::addCategory(const QString& name, int parent)
{
    return seedTerm("categories", 0, name, parent);
}

QList<FakeTerm> FakeShop::categories() const
{
    std::lock_guard lock(m_mutex);
    return values(m_categories);
}

int FakeShop::addTag(const QString& name)
{
    return seedTerm("tags", 0, name, 0);
}

QList<FakeTerm> FakeShop::tags() const
{
    std::lock_guard lock(m_mutex);
    return values(m_tags);
}

int FakeShop::addAttribute(const QString& name, const QString& slug)
{
    std::lock_guard lock(m_mutex);
    QString error;
    return createAttribute(name, slug, {}, {}, false, &error);
}

QList<FakeAttribute> FakeShop::attributes() const
{
    std::lock_guard lock(m_mutex);
    return values(m_attributes);
}

int FakeShop::addTerm(int attributeId, const QString& name)
{
    return seedTerm("terms", attributeId, name, 0);
}

QList<FakeTerm> FakeShop::terms(int attributeId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_terms.find(attributeId);
    return it == m_terms.end() ? QList<FakeTerm>() : values(it->second);
}

int FakeShop::addOrder(QJsonObject order)
{
    std::lock_guard lock(m_mutex);
    const int id = order.contains("id") ? order.value("id").toInt() : m_nextOrder;
    m_nextOrder = std::max(m_nextOrder, id + 1);
    const QJsonObject address{{"first_name", ""}, {"last_name", ""}, {"company", ""}, {"address_1", ""},
                              {"address_2", ""},  {"city", ""},      {"state", ""},   {"postcode", ""},
                              {"country", ""},    {"email", ""},     {"phone", ""}};
    const QJsonObject defaults{{"id", id},
                               {"parent_id", 0},
                               {"number", QString::number(id)},
                               {"order_key", QStringLiteral("wc_order_%1").arg(id)},
                               {"created_via", "checkout"},
                               {"version", "7.9.0"},
                               {"status", "completed"},
                               {"currency", "EUR"},
                               {"date_created", nowIso()},
                               {"discount_total", "0.00"},
                               {"shipping_total", "0.00"},
                               {"total", "0.00"},
                               {"customer_id", 0},
                               {"customer_note", ""},
                               {"payment_method", ""},
                               {"payment_method_title", ""},
                               {"line_items", QJsonArray{}}};
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (!order.contains(it.key()))
            order.insert(it.key(), it.value());
    }
    for (const char* part : {"billing", "shipping"}) {
        QJsonObject merged = address;
        const QJsonObject given = order.value(part).toObject();
        for (auto it = given.begin(); it != given.end(); ++it)
            merged.insert(it.key(), it.value());
        if (QStringLiteral("shipping") == part)
            merged.remove("email"), merged.remove("phone");
        order.insert(part, merged);
    }
    QJsonArray items;
    int itemId = id * 100;
    for (const QJsonValue& v : order.value("line_items").toArray()) {
        QJsonObject item{{"id", ++itemId}, {"name", "Product"}, {"product_id", 0},    {"variation_id", 0},
                         {"quantity", 1},  {"tax_class", ""},   {"subtotal", "0.00"}, {"total", "0.00"},
                         {"sku", ""},      {"price", 0}};
        const QJsonObject given = v.toObject();
        for (auto it = given.begin(); it != given.end(); ++it)
            item.insert(it.key(), it.value());
        items.append(item);
    }
    order.insert("line_items", items);
    m_orders[id] = order;
    return id;
}

std::optional<QJsonObject> FakeShop::order(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_orders.find(id);
    if (it == m_orders.end())
        return std::nullopt;
    return it->second;
}

QList<QJsonObject> FakeShop::orders() const
{
    std::lock_guard lock(m_mutex);
    return values(m_orders);
}

void FakeShop::reset()
{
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
    m_nextProduct = m_nextMedia = m_nextCategory = m_nextTag = m_nextAttribute = m_nextTerm = m_nextOrder = 1;
}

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
    p.sku = "MI-205-55";
    p.name = "Michelin Alpin 6 205/55 R16";
    p.regularPrice = "119.00";
    p.stockQuantity = 0;
    p.attributes = {FakeProductAttribute{size, {}, 1, true, true, {"205/55 R16"}}};
    addProduct(p);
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
