#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace platform {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it goes on the wire. The URL is sent exactly as given (already percent-encoded).
struct HttpRequest {
    QByteArray method = "GET"; // GET, HEAD, POST, PUT or any other verb the server knows
    QByteArray url;
    HttpHeaders headers;
    QByteArray body;
    bool hasBody = false;
    // Milliseconds; 0 means no limit. The read time-out is a limit on silence (no byte sent or received for
    // that long), never on the whole transfer, so a large answer that keeps flowing is not cut off.
    int connectTimeoutMs = 30000;
    int readTimeoutMs = 30000;
    // A limit on the whole transfer, connect included; 0 means none.
    int totalTimeoutMs = 0;
    // Redirects followed, to http and https addresses only; 0 (shop calls) follows none.
    int maxRedirects = 0;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers; // of the final answer, names as the server wrote them
    QByteArray body;

    // First header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// What a shop or feed call sends through; tests put a recording fake behind it. A failure's kind says
// why the transfer failed (Network, Timeout, Tls, Transfer, NotSent, Cancelled).
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual Result<HttpResponse> send(const HttpRequest& request) = 0;
};

// A synchronous HTTP(S) client for worker threads. One session keeps its connections open between calls
// (keep-alive), so the requests of one job share one TCP connection and TLS handshake. A session is used
// by one thread at a time; each job makes its own. Redirects are followed only where a request allows them
// (a redirect could carry the credentials elsewhere); certificates are always verified. Every call ends promptly once
// the program is closing.
class HttpSession : public HttpTransport {
public:
    HttpSession();
    ~HttpSession() override;
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    Result<HttpResponse> send(const HttpRequest& request) override;

    // A file of trusted certificates used instead of the system's (tests with a throwaway authority).
    void setCaFile(const QString& path);

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    QString m_caFile;
};

} // namespace platform
