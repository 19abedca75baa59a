/*
 * Builds JSON and HTML answers and turns request text into typed values, paths, slugs and page
 * ranges for the in-memory shop. The error builders end in json(), which serialises the body
 * through phpJson(), so error bodies and data bodies are escaped alike. Two families of readers
 * exist: the optional-returning ones (asInt, asBool, asIdList) report a value they cannot read as
 * nullopt, while the lenient ones (intval, strictTrue, wcStringToBool) fall back to 0 or false.
 * Apart from the clock that nowIso() reads, the functions depend on their arguments alone; their
 * static regular expressions are constant.
 */
#include "support/FakeShopDetail.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

namespace testsupport::fakeshop {

// ---------------------------------------------------------------------------------------------------------------
// Answer helpers
// ---------------------------------------------------------------------------------------------------------------

QPair<QByteArray, QByteArray> header(const QByteArray& name, const QByteArray& value)
{
    return {name, value};
}

// JSON text as PHP's json_encode writes it by default (WordPress answers this way): "/" as "\/" and every
// character beyond ASCII as a "\u" escape, so clients meet the escapes a real shop sends.
QByteArray phpJson(const QJsonDocument& doc)
{
    // Qt has already escaped quotes and control characters here, and a slash can occur only inside
    // a JSON string, so the loop may rewrite characters without tracking where strings begin.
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

HttpResponse json(int status, const QJsonValue& value, HeaderList headers)
{
    HttpResponse r;
    r.status = status;
    r.headers = std::move(headers);
    r.headers.append(header("Content-Type", "application/json; charset=UTF-8"));
    // A value that is neither an array nor an object ends up as an empty object, because
    // toObject() falls back to one.
    r.body = phpJson(value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()));
    return r;
}

HttpResponse restError(int status, const QString& code, const QString& message, QJsonObject data)
{
    // Inserted last, so the body repeats the HTTP status even when the caller's data already has a
    // "status" member; data is a copy, and the caller's object stays unchanged.
    data.insert("status", status);
    return json(status, QJsonObject{{"code", code}, {"message", message}, {"data", data}});
}

HttpResponse legacyError(int status, const QString& code, const QString& message)
{
    // Unlike the REST error, the legacy one wraps code and message in an "errors" array and
    // carries the status in the HTTP status line, not in the body.
    return json(status, QJsonObject{{"errors", QJsonArray{QJsonObject{{"code", code}, {"message", message}}}}});
}

HttpResponse htmlPage(int status, const QString& title)
{
    HttpResponse r;
    r.status = status;
    r.headers.append(header("Content-Type", "text/html; charset=UTF-8"));
    // The title goes into the page unescaped, so callers must pass text that is valid inside HTML.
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
    // The parameter is named twice, in the message and as the key of data.params; restError() then
    // adds the status beside "params".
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
        // Accepts a number only when it has no fraction: 5.0 gives 5, 5.5 gives nullopt.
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
        // Second try for whole numbers in a form toInt() rejects: "5.0" gives 5 and "1e2" gives
        // 100. "5.5", "abc" and an empty text give nullopt.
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
        // An empty text counts as false, not as an error. Words such as "yes" fall through to
        // nullopt, and so does " true", since the text is not trimmed.
        if (s == "false" || s == "0" || s.isEmpty())
            return false;
    }
    return std::nullopt;
}

// WordPress's wp_parse_list: a text is split at commas and white space.
QStringList parseList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    // Skipping empty parts makes "1, 2,,3" three entries and an empty text an empty list.
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<QStringList> asStringList(const QJsonValue& v)
{
    // Only a plain text is split: "a,b" gives two entries, but the array ["a,b"] keeps its single
    // entry. One element that is neither text nor number refuses the whole list.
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
        // The pieces are put back as JSON strings so that both input forms pass through asInt()
        // below. An empty text therefore gives an empty list, which differs from the nullopt of an
        // unreadable value. Order and duplicates are kept.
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
    // The text "true" and the number 1 both give false here, unlike in asBool().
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
    // "12abc" gives 12 and "abc" gives 0. Null, arrays and objects read as an empty text, so they
    // give 0 too.
    const auto m = leading.match(v.toString());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool wcStringToBool(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool();
    // Going through a variant lets the number 1 match "1". Anything unrecognised is false, so
    // callers cannot tell a bad value from a real "no".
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
    // Must run before the general tag pattern, which would strip the script or style tags but
    // leave their contents in the text.
    text.remove(scriptOrStyle);
    text.remove(tag);
    // Removing one octet can join its neighbours into a new one: "%2%200" becomes "%20" after the
    // first pass, so this repeats until none is left.
    while (octet.match(text).hasMatch())
        text.remove(octet);
    // Comes after the removals because they can leave blanks side by side.
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

QString sanitizeTitle(const QString& title)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, which the
    // loop below skips: "é" ends as "e". The sharp s has no decomposition and is replaced by hand.
    QString text = title.normalized(QString::NormalizationForm_KD);
    text.replace(QChar(0x00DF), "ss");
    static const QRegularExpression entities(QStringLiteral("&.+?;"));
    // Done before the character loop, which would drop "&" and ";" but keep the letters between
    // them: "Salt &amp; Pepper" must give "salt-pepper", not "salt-amp-pepper".
    text.remove(entities);
    QString kept;
    for (const QChar c : text) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar l = c.toLower();
        // Letters beyond ASCII that survive decomposition are kept as lower-case percent octets,
        // so a Cyrillic "д" becomes "%d0%b4". ASCII punctuation matching no branch is dropped, and
        // a dot becomes a dash: "v1.5" gives "v1-5".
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
    // Runs after blanks have become dashes, so "a - b" collapses to "a-b". The loops below then
    // trim the ends; a title of punctuation alone comes out empty.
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
    // Decoding turns the octets that sanitizeTitle() wrote back into letters, so "Цвет" gives
    // "цвет". A "%" typed in the name was already dropped, so nothing else gets decoded.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(sanitizeTitle(name).toUtf8())).toLower();
}

// WordPress hands the route over as a query variable, which PHP decodes with "+" as a blank.
QString decodeRouteSegment(QByteArray segment)
{
    // Must precede percent-decoding, or an encoded plus would turn into a blank: "a+b%2Bc" gives
    // "a b+c".
    segment.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
}

// The path part of the OAuth base string, after the home URL and its "/". Both APIs sign the request path as
// sent (percent-encoded), as PHP's parse_url reads it (a leading "//" starts a host name there).
QByteArray signedPath(const QByteArray& rawPath)
{
    QByteArray path = rawPath;
    // The first segment is dropped as a host name: "//wp-json/wc/v3" leaves "wc/v3", and
    // "//wp-json" alone leaves an empty path.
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
    // The empty check is needed because all_of() is true for an empty range. Signs and non-ASCII
    // digits are refused.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

QList<QPair<QString, QString>> decodeQuery(const QByteArray& query)
{
    QList<QPair<QString, QString>> out;
    // Splits before decoding, so an encoded "&" or "=" stays inside its value: "sku=A%26B&x" gives
    // sku with "A&B" and x with an empty value. Only the first "=" separates, and repeated names
    // are kept in order.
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
    // Qt ends a UTC time in ISO form with "Z"; chopping one character leaves the time without a
    // zone mark.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).chopped(1);
}

// ---------------------------------------------------------------------------------------------------------------
// Paging
// ---------------------------------------------------------------------------------------------------------------

Page restPage(const QJsonObject& params, qsizetype total, int defaultPerPage)
{
    Page page;
    page.total = total;
    // These defaults stay in force when a parameter is refused, so the arithmetic below remains
    // valid even with page.error set. defaultPerPage must be above 0, since it becomes a divisor.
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
    // Skipped after a per_page error, so the first error is the one reported.
    if (!page.error && params.contains("page")) {
        const auto v = asInt(params.value("page"));
        if (!v)
            page.error = notOfType("page", "integer");
        else if (*v < 1)
            page.error = invalidParam("page", "page must be greater than or equal to 1");
        else
            number = *v;
    }
    // Rounds up: 25 items at 10 per page make 3 pages, and no items make 0. The range runs from
    // "from" up to but excluding "to": page 3 covers 20 to 25, while page 4 is clamped to 25 and
    // 25, an empty page and not an error.
    page.pages = (total + perPage - 1) / perPage;
    page.from = std::min<qsizetype>(total, qsizetype(number - 1) * perPage);
    page.to = std::min<qsizetype>(total, page.from + perPage);
    return page;
}

bool forceParam(const QJsonValue& v, bool* invalid)
{
    *invalid = false;
    // An absent parameter is a valid false; *invalid is set only for a value that is present but
    // unreadable, such as "yes". Callers must check it, because the return value is false in both
    // cases.
    if (v.isUndefined())
        return false;
    const auto b = asBool(v);
    *invalid = !b;
    return b.value_or(false);
}

} // namespace testsupport::fakeshop
