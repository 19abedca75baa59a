#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as it came over the wire: nothing decoded, the body's exact bytes.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // the raw request target, e.g. "/wc-api/v2/products/sku/A%231?x=1"
    QByteArray path; // the target up to "?", still percent-encoded
    QByteArray queryString; // after "?", still encoded; empty when there is none
    QByteArray version; // "HTTP/1.1"
    HeaderList headers; // in arrival order, names as sent
    QByteArray body; // decoded from chunked transfer when the client sent it so
    int connection = 0; // 1-based number of the TCP connection that carried it
    bool tls = false;

    // The first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// What to send back, and how: a whole answer, or one of the broken forms the tests need.
struct HttpResponse {
    enum class Mode {
        Normal,
        Truncated, // headers announce the whole body, half of it is sent, then the connection is closed
        NoAnswer, // nothing is sent; the connection is held until the client gives up or the server stops
        Close, // the connection is closed at once without an answer
    };
    int status = 200;
    HeaderList headers;
    QByteArray body;
    Mode mode = Mode::Normal;
    int delayMs = 0; // waited before answering
};

// A small HTTP/1.1 server on 127.0.0.1 with keep-alive (no limit on requests per connection), optional TLS, one
// thread per connection, and a count of accepted connections. The handler runs on the connection's thread.
class FakeHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port chosen by the system). With certFile/keyFile set, speaks TLS.
    bool start(Handler handler, quint16 port = 0, const QByteArray& certFile = {}, const QByteArray& keyFile = {});
    // Closes every connection, ends held and delayed answers, joins all threads. Safe to call twice.
    void stop();

    quint16 port() const { return m_port; }
    bool isTls() const { return m_sslCtx != nullptr; }
    int connectionCount() const { return m_connections.load(); }

private:
    struct Connection;
    void acceptLoop();
    void serve(const std::shared_ptr<Connection>& connection);
    bool waitOrStop(int ms);

    Handler m_handler;
    int m_listenFd = -1;
    quint16 m_port = 0;
    void* m_sslCtx = nullptr; // SSL_CTX*, kept opaque so that users need no OpenSSL headers
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptThread;
    std::mutex m_mutex; // guards m_live and m_threads
    std::condition_variable m_stopCv;
    std::vector<std::shared_ptr<Connection>> m_live;
    std::vector<std::thread> m_threads;
};

} // namespace testsupport
