/*
 * Carries one request through routing and shapes what goes back. A Context keeps the raw request
 * beside its decoded route, method and parameters, which the handlers read. For a list, a handler
 * collects the matching items, gives their number to restPage and passes items and Page on to
 * pagedAnswer, which cuts out the page and adds the totals as headers. Coercions that return an
 * optional leave it to the handler to turn an empty result into an answer such as notOfType.
 */
#pragma once

// What the fake shop's resource handlers share: answers in WordPress's shapes, request values coerced as
// WordPress coerces them, and paging. Only the fake shop's own sources include this.
#include "support/FakeShop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace testsupport {

// One request while it is routed
struct FakeShop::Context {
    explicit Context(const HttpRequest& request)
        : http(request)
    {
    }
    // Held by reference, so a Context must not outlive the request it was built from.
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

    // A missing name yields an undefined value, not null, so handlers can tell an absent member
    // from an explicit null.
    QJsonValue param(const QString& name) const { return params.value(name); }
    bool isWrite() const { return method != "GET" && method != "HEAD"; }
};

namespace fakeshop {

// Answer helpers
QPair<QByteArray, QByteArray> header(const QByteArray& name, const QByteArray& value);
QByteArray phpJson(const QJsonDocument& doc);
HttpResponse json(int status, const QJsonValue& value, HeaderList headers = {});
HttpResponse restError(int status, const QString& code, const QString& message, QJsonObject data = {});
HttpResponse legacyError(int status, const QString& code, const QString& message);
HttpResponse htmlPage(int status, const QString& title);
HttpResponse restNoRoute();
HttpResponse legacyNoRoute();
HttpResponse invalidParam(const QString& name, const QString& detail);
HttpResponse notOfType(const QString& name, const QString& type);

// Values as WordPress coerces them
std::optional<int> asInt(const QJsonValue& v);
std::optional<bool> asBool(const QJsonValue& v);
QStringList parseList(const QString& text);
std::optional<QStringList> asStringList(const QJsonValue& v);
std::optional<QList<int>> asIdList(const QJsonValue& v);
bool strictTrue(const QJsonValue& v);
int intval(const QJsonValue& v);
bool wcStringToBool(const QJsonValue& v);
QString sanitizeTextField(QString text);
QString sanitizeTitle(const QString& title);
QString taxonomyName(const QString& name);
QString decodeRouteSegment(QByteArray segment);
QByteArray signedPath(const QByteArray& rawPath);
bool isDigits(const QString& s);
QList<QPair<QString, QString>> decodeQuery(const QByteArray& query);
QString nowIso();

// The map iterates by ascending key, so the list comes out in id order.
template <typename T> QList<T> values(const std::map<int, T>& map)
{
    QList<T> list;
    for (const auto& item : map)
        list.append(item.second);
    return list;
}

// Paging
struct Page {
    // A half-open range: from is included, to is not. pagedAnswer indexes with both unchecked, so
    // they must lie within the list.
    qsizetype from = 0, to = 0;
    qsizetype total = 0, pages = 0;
    // When set, it is the whole answer and the range is not looked at.
    std::optional<HttpResponse> error;
};

Page restPage(const QJsonObject& params, qsizetype total, int defaultPerPage = 10);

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
    // Without a root the body is the bare array; with "products" it becomes an object holding the
    // array under that name.
    if (root.isEmpty())
        return json(200, array, headers);
    return json(200, QJsonObject{{root, array}}, headers);
}

// Callers set *invalid to false first and read it after the call.
bool forceParam(const QJsonValue& v, bool* invalid);

} // namespace fakeshop

} // namespace testsupport
