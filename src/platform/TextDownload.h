#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {

// Limits of a feed download. Every call is bounded, so a server that hangs never holds a worker for long.
struct DownloadLimits {
    int connectMs = 10000;
    int getMs = 120000; // the whole GET
    int headMs = 15000; // the whole HEAD
    int maxRedirects = 5;

    // The limits in use; tests make them short.
    static DownloadLimits& current();
};

struct TextDownload {
    QByteArray body;
    QByteArray contentType;
};

// One GET of a feed address, as the field holds it. Only http:// and https:// addresses are fetched, also
// after redirects (at most maxRedirects); certificates are verified. An answer other than 2xx is an error
// that names the status. Synchronous: call it on a worker thread.
Result<TextDownload> downloadText(const QString& url, const DownloadLimits& limits = DownloadLimits::current());

// The "Last-Modified" header of a HEAD request for the address, in local time; none when the answer has no
// such header or one that is no date. Errors as downloadText.
Result<std::optional<QDateTime>> headLastModified(const QString& url,
                                                  const DownloadLimits& limits = DownloadLimits::current());

// An HTTP date (RFC 822, 850 or asctime form) as a moment; none when it is no date.
std::optional<QDateTime> parseHttpDate(const QByteArray& text);

// The address as it may be shown or logged: without any user name and password.
QString displayUrl(const QString& url);

} // namespace platform
