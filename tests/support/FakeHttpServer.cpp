/*
 * Runs a small HTTP/1.1 server on the loopback address, with optional TLS, and lets a handler
 * function decide each response. One thread accepts connections and gives each its own thread,
 * which reads requests, calls the handler and writes the answers until either side ends the
 * connection. A response can also ask for a delay, a silent close, no answer at all or a body cut
 * short, so that clients can be tested against failures. The mutex guards the list of live
 * connections and their threads, and stop() uses that list to wake and join them.
 */
#include "support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Returns the first match, ignoring case. A missing header and one with an empty value look the
// same here; hasHeader() tells them apart.
QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// One accepted socket, plain or TLS. The serving thread reads, writes and finally closes it;
// stop() merely shuts the descriptor down to wake that thread.
struct FakeHttpServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    int number = 0; // 1-based, in order of acceptance
    bool closed = false; // guarded by the server's mutex, so that stop() never shuts a reused descriptor
    QByteArray buffer; // bytes read but not yet consumed

    // Up to some bytes into `buffer`; <= 0 when the peer closed or the read failed.
    int readMore()
    {
        char chunk[16384];
        int n;
        if (ssl) {
            n = SSL_read(ssl, chunk, sizeof chunk);
        } else {
            do {
                // A signal may interrupt the call without anything being wrong, so EINTR means try
                // again.
                n = int(::recv(fd, chunk, sizeof chunk, 0));
            } while (n < 0 && errno == EINTR);
        }
        if (n > 0)
            buffer.append(chunk, n);
        return n;
    }

    bool writeAll(const QByteArray& data)
    {
        // A call may take just part of the data, so the loop goes on from the first byte not yet
        // sent.
        qsizetype done = 0;
        while (done < data.size()) {
            int n;
            if (ssl) {
                n = SSL_write(ssl, data.constData() + done, int(data.size() - done));
            } else {
                // MSG_NOSIGNAL turns a vanished peer into an error return. SSL_write has no such
                // flag, which is why start() also ignores SIGPIPE.
                n = int(::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL));
                if (n < 0 && errno == EINTR)
                    continue;
            }
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    // Reads until `buffer` holds at least `size` bytes.
    bool fill(qsizetype size)
    {
        while (buffer.size() < size) {
            if (readMore() <= 0)
                return false;
        }
        return true;
    }

    // Reads until `buffer` holds `marker`; returns its index or -1.
    qsizetype fillUntil(const QByteArray& marker, qsizetype from = 0)
    {
        qsizetype at;
        // Each search starts again at `from`, so a marker split over two reads is still found.
        while ((at = buffer.indexOf(marker, from)) < 0) {
            // Stops a peer that never sends the marker from growing the buffer without end. The
            // size is tested before a read, so it can pass 4 MiB by one chunk.
            if (buffer.size() > 4 * 1024 * 1024 || readMore() <= 0)
                return -1;
        }
        return at;
    }
};

namespace {

// A status not listed gets a placeholder phrase, so a handler may return any number.
const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Reads a chunked body from the connection's buffer, which starts at the first chunk-size line.
bool readChunked(auto& conn, QByteArray& body)
{
    for (;;) {
        const qsizetype lineEnd = conn.fillUntil("\r\n");
        if (lineEnd < 0)
            return false;
        // The size is hexadecimal and may be followed by an extension: "1a;name=x" is cut to "1a"
        // and means 26 bytes.
        QByteArray sizeText = conn.buffer.left(lineEnd);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return false;
        conn.buffer.remove(0, lineEnd + 2);
        if (size == 0) {
            // Trailers, if any, end with an empty line.
            const qsizetype end = conn.fillUntil("\r\n");
            if (end < 0)
                return false;
            // An empty line right after the zero-size chunk means there are no trailers. Otherwise
            // everything up to the next blank line is dropped.
            if (end == 0) {
                conn.buffer.remove(0, 2);
                return true;
            }
            const qsizetype trailerEnd = conn.fillUntil("\r\n\r\n");
            if (trailerEnd < 0)
                return false;
            conn.buffer.remove(0, trailerEnd + 4);
            return true;
        }
        // The two extra bytes are the line break that closes each chunk; it is awaited and removed
        // but not added to the body.
        if (!conn.fill(size + 2))
            return false;
        body.append(conn.buffer.constData(), size);
        conn.buffer.remove(0, size + 2);
    }
}

} // namespace

FakeHttpServer::FakeHttpServer() = default;

// The threads use this object, so they have to be joined before its members go away.
FakeHttpServer::~FakeHttpServer()
{
    stop();
}

// Starts listening and returns true once clients can connect. Port 0 lets the system choose a free
// port. TLS is used when a certificate file is given.
bool FakeHttpServer::start(Handler handler, quint16 port, const QByteArray& certFile, const QByteArray& keyFile)
{
    stop();
    // stop() leaves this flag set, so it is reset after that call and before any thread starts.
    m_stopping = false;
    m_connections = 0;
    m_handler = std::move(handler);
    // A client that hangs up while we write must not end the test process.
    ::signal(SIGPIPE, SIG_IGN);

    if (!certFile.isEmpty()) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certFile.constData()) != 1
            || SSL_CTX_use_PrivateKey_file(ctx, keyFile.constData(), SSL_FILETYPE_PEM) != 1) {
            // Accepts null, so this also covers a context that could not be created.
            SSL_CTX_free(ctx);
            return false;
        }
        m_sslCtx = ctx;
    }

    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    // Lets a fixed port be bound again soon after a previous server on it has stopped.
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 128) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // Read back from the socket, so it holds the real port when 0 was asked for.
    m_port = ntohs(addr.sin_port);
    // Started last, because the thread relies on the handler, the TLS context and the listening
    // socket being set.
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void FakeHttpServer::stop()
{
    // Nothing is running, either because the server never started or because it was already
    // stopped, so repeated calls do no harm.
    if (m_listenFd < 0 && !m_acceptThread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex: a connection accepted meanwhile is either already in m_live and
        // shut down below, or acceptLoop() sees the flag and drops it.
        m_stopping = true;
        for (const auto& connection : m_live) {
            if (!connection->closed)
                ::shutdown(connection->fd, SHUT_RDWR);
        }
    }
    m_stopCv.notify_all();
    if (m_listenFd >= 0)
        ::shutdown(m_listenFd, SHUT_RDWR); // wakes accept()
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // Closed after the accept thread is joined, so that thread cannot call accept on a reused
    // descriptor number.
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    // The threads are moved out and joined without the mutex, because each one takes it in
    // finish() and would otherwise block for good.
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (auto& thread : threads)
        thread.join();
    {
        std::lock_guard lock(m_mutex);
        m_live.clear();
    }
    // Freed last, since the serving threads create their TLS sessions from it.
    if (m_sslCtx) {
        SSL_CTX_free(static_cast<SSL_CTX*>(m_sslCtx));
        m_sslCtx = nullptr;
    }
}

// Waits for the given time and returns true if the server is stopping, in which case the caller
// gives up its response.
bool FakeHttpServer::waitOrStop(int ms)
{
    // A condition-variable wait wakes up late by up to a scheduler tick, which inflates a few milliseconds of
    // added latency by a tenth or more. Sleep on the condition variable until shortly before the deadline,
    // then yield until it, so the added delay is what was asked for.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    {
        std::unique_lock lock(m_mutex);
        // The last millisecond is left to the loop below: for 20 ms this sleeps up to 19 and
        // yields through the rest.
        if (m_stopCv.wait_until(lock, deadline - std::chrono::milliseconds(1), [this] { return m_stopping.load(); }))
            return true;
    }
    while (Clock::now() < deadline) {
        if (m_stopping)
            return true;
        std::this_thread::yield();
    }
    return m_stopping;
}

void FakeHttpServer::acceptLoop()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call, or a client that gave up before being accepted, says nothing
            // about the listening socket.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // the listening socket was shut down
        }
        // Held for the rest of the pass, so that testing the flag and registering the connection
        // are one step for stop().
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(fd);
            return;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        connection->number = ++m_connections;
        // Join the threads of connections that have ended, so that a long run of short connections does not
        // pile up finished threads.
        for (size_t i = m_live.size(); i-- > 0;) {
            // m_live and m_threads run in parallel, so index i means the same connection in both
            // and they must be changed together. Going backwards keeps the remaining indexes valid
            // after an erase.
            if (m_live[i]->closed) {
                // Joining with the mutex held cannot deadlock: closed is set at the end of
                // finish(), after which the thread no longer needs the mutex.
                m_threads[i].join();
                m_threads.erase(m_threads.begin() + std::ptrdiff_t(i));
                m_live.erase(m_live.begin() + std::ptrdiff_t(i));
            }
        }
        m_live.push_back(connection);
        // The thread holds its own shared pointer, so the connection stays valid even after it is
        // removed from m_live.
        m_threads.emplace_back([this, connection] { serve(connection); });
    }
}

void FakeHttpServer::serve(const std::shared_ptr<Connection>& connection)
{
    Connection& conn = *connection;
    // Every way out of serve() goes through this. The TLS session ends while the descriptor is
    // still open, and closing and marking happen under one lock so that stop() never sees one
    // without the other.
    auto finish = [&] {
        if (conn.ssl) {
            SSL_shutdown(conn.ssl);
            SSL_free(conn.ssl);
            conn.ssl = nullptr;
        }
        std::lock_guard lock(m_mutex);
        ::close(conn.fd);
        conn.closed = true;
    };

    if (m_sslCtx) {
        conn.ssl = SSL_new(static_cast<SSL_CTX*>(m_sslCtx));
        SSL_set_fd(conn.ssl, conn.fd);
        if (SSL_accept(conn.ssl) != 1) {
            // The OpenSSL error queue belongs to the thread, and a refused handshake leaves
            // entries in it.
            ERR_clear_error();
            finish();
            return;
        }
    }

    // One pass per request. Bytes that arrived beyond the current request stay in the buffer for
    // the next pass.
    while (!m_stopping) {
        const qsizetype headerEnd = conn.fillUntil("\r\n\r\n");
        if (headerEnd < 0)
            break;
        HttpRequest request;
        request.connection = conn.number;
        request.tls = conn.ssl != nullptr;
        const QList<QByteArray> lines = conn.buffer.left(headerEnd).split('\n');
        conn.buffer.remove(0, headerEnd + 4);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // A request line needs method, target and version; anything else ends the connection
        // without a response.
        if (requestLine.size() != 3)
            break;
        request.method = requestLine[0];
        request.target = requestLine[1];
        request.version = requestLine[2];
        // "/a?b=1" gives the path "/a" and the query "b=1". Neither is percent-decoded, and target
        // keeps the full text.
        const qsizetype question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.queryString = question < 0 ? QByteArray() : request.target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            // Lines without a colon, or with nothing before it, are skipped.
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }

        // A client that sends this header may hold its body back until it gets the interim answer,
        // so this has to come before the body is read.
        if (request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0
            && !conn.writeAll("HTTP/1.1 100 Continue\r\n\r\n"))
            break;
        // Tested first, so chunked encoding wins when a request also carries a Content-Length.
        if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
            if (!readChunked(conn, request.body))
                break;
        } else if (request.hasHeader("Content-Length")) {
            bool ok = false;
            const qsizetype length = request.header("Content-Length").toLongLong(&ok);
            if (!ok || length < 0 || !conn.fill(length))
                break;
            request.body = conn.buffer.left(length);
            conn.buffer.remove(0, length);
        }

        // Called on the connection's own thread without the mutex, so a handler can run for
        // several connections at once and must guard what it shares.
        const HttpResponse response = m_handler(request);
        // The delay comes before the mode is looked at, so it also applies to a close or a missing
        // answer.
        if (response.delayMs > 0 && waitOrStop(response.delayMs))
            break;

        if (response.mode == HttpResponse::Mode::Close)
            break;
        if (response.mode == HttpResponse::Mode::NoAnswer) {
            // Hold the connection open until the client hangs up or the server stops.
            while (!m_stopping) {
                // Waiting in steps of 50 ms lets the loop notice a stop. Data that arrives is read
                // and ignored; a closed or failed read ends the wait.
                pollfd p{conn.fd, POLLIN, 0};
                const int ready = ::poll(&p, 1, 50);
                if (ready > 0 && conn.readMore() <= 0)
                    break;
            }
            break;
        }

        const QByteArray connectionHeader = request.header("Connection").toLower();
        // HTTP/1.1 keeps the connection unless told to close it; other versions must ask for
        // keep-alive.
        const bool keepAlive = request.version == "HTTP/1.1" ? !connectionHeader.contains("close")
                                                             : connectionHeader.contains("keep-alive");
        QByteArray head
            = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : response.headers) {
            // A length set by the handler is sent as it is and no second one is added.
            hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
            head += name + ": " + value + "\r\n";
        }
        // Promises more than it sends: a body of 40 bytes is announced as 140 and cut to 20, then
        // the connection ends and the client is left waiting for the rest.
        const bool truncated = response.mode == HttpResponse::Mode::Truncated;
        if (!hasLength)
            head += "Content-Length: " + QByteArray::number(response.body.size() + (truncated ? 100 : 0)) + "\r\n";
        head += keepAlive && !truncated ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        head += "\r\n";
        const QByteArray body = truncated ? response.body.left(response.body.size() / 2) : response.body;
        // HEAD gets the same headers, including the length the body would have, but no body.
        if (!conn.writeAll(head + (request.method == "HEAD" ? QByteArray() : body)) || truncated || !keepAlive)
            break;
    }
    finish();
}

} // namespace testsupport
