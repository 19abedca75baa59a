/*
 * Runs one bounded HTTP request per call and turns every bad outcome into an Error. downloadText
 * and headLastModified both go through fetch, which checks the address before any connection is
 * made and accepts only a 2xx answer. The two differ in method, in time limit and in which parts
 * of the answer they keep. Addresses put into this code's own messages pass through displayUrl
 * first.
 */
#include "platform/TextDownload.h"

#include "platform/HttpClient.h"

#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>

namespace platform {

namespace {

Result<HttpResponse> fetch(const QString& url, const QByteArray& method, int totalMs, const DownloadLimits& limits)
{
    // Strict parsing refuses malformed addresses instead of repairing them; the isValid() test
    // below depends on it.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (url.trimmed().isEmpty())
        return Error{QStringLiteral("No address is set.")};
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || parsed.host().isEmpty())
        return Error{QStringLiteral("Only http:// and https:// addresses can be downloaded: %1").arg(displayUrl(url))};
    HttpRequest request;
    request.method = method;
    request.url = parsed.toEncoded();
    request.connectTimeoutMs = limits.connectMs;
    request.totalTimeoutMs = totalMs;
    request.readTimeoutMs = totalMs;
    request.maxRedirects = limits.maxRedirects;
    HttpSession session;
    Result<HttpResponse> response = session.send(request);
    if (!response)
        return response;
    if (response->status < 200 || response->status > 299)
        return Error{QStringLiteral("The server answered %1 for %2").arg(response->status).arg(displayUrl(url))};
    return response;
}

} // namespace

DownloadLimits& DownloadLimits::current()
{
    // One object for the whole process, handed out by reference: a change made through it holds
    // for later calls that use the default argument.
    static DownloadLimits limits;
    return limits;
}

Result<TextDownload> downloadText(const QString& url, const DownloadLimits& limits)
{
    Result<HttpResponse> response = fetch(url, "GET", limits.getMs, limits);
    if (!response)
        return response.error();
    // Only the body is moved out, so the headers can still be read afterwards.
    return TextDownload{std::move(response->body), response->header("Content-Type")};
}

Result<std::optional<QDateTime>> headLastModified(const QString& url, const DownloadLimits& limits)
{
    Result<HttpResponse> response = fetch(url, "HEAD", limits.headMs, limits);
    if (!response)
        return response.error();
    const QByteArray header = response->header("Last-Modified");
    // No header is a success without a value, not an Error; a header that is no date ends the same
    // way through parseHttpDate.
    if (header.isEmpty())
        return std::optional<QDateTime>();
    return parseHttpDate(header);
}

std::optional<QDateTime> parseHttpDate(const QByteArray& text)
{
    const time_t seconds = curl_getdate(text.constData(), nullptr);
    if (seconds == time_t(-1))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toLocalTime();
}

QString displayUrl(const QString& url)
{
    // By text, not through QUrl, so that an address QUrl cannot read still loses its password.
    static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)[^/?#]*@"));
    QString shown = url;
    shown.replace(userInfo, QStringLiteral("\\1"));
    return shown;
}

} // namespace platform
