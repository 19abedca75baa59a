// The HTTP transport against a small loopback server of the test's own: methods and bytes on the wire,
// kept-alive connections, the silence limit, broken answers, redirects and the stop flag.
#include "platform/HttpClient.h"

#include "platform/UiBridge.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// A plain HTTP/1.1 server on 127.0.0.1 at a free port. Each connection is served on its own thread;
// the handler writes the raw answer for each request (or nothing, or closes).
class LoopbackServer {
public:
    struct Request {
        QByteArray head; // request line and headers
        QByteArray body;
    };
    // Returns the raw bytes to send; closeAfter ends the connection after them.
    using Handler = std::function<QByteArray(const Request&, int fd, bool& closeAfter)>;

    explicit LoopbackServer(Handler handler)
        : m_handler(std::move(handler))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system pick a free one; getsockname() then reads back
        // which it was. Tests therefore cannot clash over a fixed port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 16);
        // Started last, when the socket already listens and the port is known. A client may
        // connect as soon as the constructor returns; until accept() takes the connection it waits
        // in the queue.
        m_accept = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer()
    {
        // The order matters. The flag ends the loops, then the accept thread is joined because it
        // is the one that adds to m_workers, and only then can the workers be walked and joined. A
        // handler that waits must watch stopping(), or the join waits for it.
        m_stop = true;
        m_accept.join();
        for (std::thread& t : m_workers)
            t.join();
        ::close(m_listen);
    }

    QByteArray url(const char* path = "/") const { return "http://127.0.0.1:" + QByteArray::number(m_port) + path; }
    int connections() const { return m_connections; }
    std::vector<Request> requests()
    {
        // Returns a copy made under the lock, so a test can look through it while the workers may
        // still be adding requests.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    bool stopping() const { return m_stop; }

    // Each header line in extra must bring its own CR LF, since Content-Length follows it
    // directly.
    static QByteArray ok(const QByteArray& body, const QByteArray& extra = {})
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            // Waits at most 20 ms at a time, so that m_stop is noticed soon; a blocking accept()
            // would hold up the destructor until another client came.
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++m_connections;
            // No lock is needed: only this thread touches m_workers until the destructor has
            // joined it.
            m_workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        // Lives across reads, because a request may arrive in several pieces and bytes after its
        // end belong to the next request on the same connection.
        QByteArray buffer;
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            // 0 means that the client closed the connection, a negative value that reading failed;
            // either way this connection is done.
            if (n <= 0)
                break;
            buffer.append(chunk, n);
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            Request request;
            request.head = buffer.left(end);
            qsizetype length = 0;
            // Splitting at the line feed leaves a carriage return at the end of each line;
            // trimmed() takes it off before the number is read.
            for (const QByteArray& line : request.head.split('\n')) {
                // Header names may come in any case. 15 is the length of "content-length:", so the
                // rest of the line is the value; without this header the length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 stands for the blank line after the headers. With a head of 100 bytes and a
            // body of 20, nothing is handled until 124 bytes are there.
            if (buffer.size() < end + 4 + length)
                continue;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            {
                // The request is recorded before it is answered, so a client that has its answer
                // finds it in requests(). The lock is released before the handler runs, because a
                // handler may take long.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            bool closeAfter = false;
            const QByteArray answer = m_handler(request, fd, closeAfter);
            // An empty answer sends nothing and, unless closeAfter is set, leaves the connection
            // open: that is how a test plays a silent server. MSG_NOSIGNAL keeps a client that has
            // already gone from ending the test program with SIGPIPE.
            if (!answer.isEmpty())
                ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            if (closeAfter)
                break;
        }
        ::close(fd);
    }

    Handler m_handler;
    int m_listen = -1;
    quint16 m_port = 0;
    // Atomic, because the test's thread sets or reads these while the server's threads run.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_accept;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::vector<Request> m_requests;
};

HttpRequest get(const QByteArray& url, int readTimeoutMs = 30000)
{
    HttpRequest r;
    r.url = url;
    r.readTimeoutMs = readTimeoutMs;
    return r;
}

// Waits on the server thread without blocking the stop of the server.
void waitFor(const LoopbackServer& server, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!server.stopping() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

TEST(HttpClient, SendsMethodHeadersAndBodyAndReadsTheAnswer)
{
    LoopbackServer server([](const LoopbackServer::Request& r, int, bool&) {
        return LoopbackServer::ok("{\"echo\":" + QByteArray::number(r.body.size()) + "}", "X-WP-Total: 3\r\n");
    });
    HttpSession session;
    for (const char* method : {"GET", "POST", "PUT"}) {
        HttpRequest request = get(server.url("/wp-json/wc/v3/products/12?a=b%20c"));
        request.method = method;
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        // Wrapped in QByteArray so that the characters are compared; two const char pointers would
        // be compared by address.
        if (QByteArray(method) != "GET") {
            // A raw string: the escape goes out as six plain characters, not as one letter. The
            // body is 20 bytes long, so the server echoes 20 for POST and PUT and 0 for GET.
            request.body = R"({"name":"caf\u00e9"})";
            request.hasBody = true;
        }
        const Result<HttpResponse> response = session.send(request);
        ASSERT_TRUE(response.ok()) << response.message().toStdString();
        EXPECT_EQ(response->status, 200);
        // The server sends the name as X-WP-Total, so finding it in lower case shows that the
        // lookup ignores case.
        EXPECT_EQ(response->header("x-wp-total"), "3");
        EXPECT_EQ(response->body, "{\"echo\":" + QByteArray::number(request.body.size()) + "}");
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The address must reach the wire as given: %20 is neither decoded to a space nor encoded a
    // second time to %2520.
    EXPECT_TRUE(requests[0].head.startsWith("GET /wp-json/wc/v3/products/12?a=b%20c HTTP/1.1\r\n"));
    EXPECT_TRUE(requests[1].head.startsWith("POST /wp-json/wc/v3/products/12?a=b%20c HTTP/1.1\r\n"));
    EXPECT_TRUE(requests[2].head.startsWith("PUT /wp-json/wc/v3/products/12?a=b%20c HTTP/1.1\r\n"));
    EXPECT_EQ(requests[2].body, R"({"name":"caf\u00e9"})");
    EXPECT_TRUE(requests[2].head.contains("\r\nContent-Type: application/json"));
    // A client that sends Expect: 100-continue holds its body back for an interim answer, which
    // this server never gives.
    EXPECT_FALSE(requests[2].head.contains("Expect:"));
}

TEST(HttpClient, OneSessionKeepsOneConnection)
{
    LoopbackServer server([](const LoopbackServer::Request&, int, bool&) { return LoopbackServer::ok("{}"); });
    {
        // The inner scope ends this session before the next one starts. The second connection
        // further down shows that a kept connection belongs to its session and is not shared.
        HttpSession session;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(session.send(get(server.url())).ok());
    }
    EXPECT_EQ(server.connections(), 1);
    HttpSession other;
    ASSERT_TRUE(other.send(get(server.url())).ok());
    EXPECT_EQ(server.connections(), 2);
}

TEST(HttpClient, ReconnectsWhenTheServerClosedTheConnection)
{
    LoopbackServer server([](const LoopbackServer::Request&, int, bool& closeAfter) {
        // The header announces the close and the flag carries it out, so the second request cannot
        // use the old connection and has to succeed over a new one.
        closeAfter = true;
        return LoopbackServer::ok("{}", "Connection: close\r\n");
    });
    HttpSession session;
    ASSERT_TRUE(session.send(get(server.url())).ok());
    ASSERT_TRUE(session.send(get(server.url())).ok());
    EXPECT_EQ(server.connections(), 2);
}

TEST(HttpClient, SilenceBeyondTheReadTimeOutFails)
{
    // Reads the request, answers nothing and keeps the connection open, so only the client's own
    // limit can end the call.
    LoopbackServer server([&](const LoopbackServer::Request&, int, bool&) { return QByteArray(); });
    HttpSession session;
    const auto start = std::chrono::steady_clock::now();
    const Result<HttpResponse> response = session.send(get(server.url(), 300));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.kind(), Error::Kind::Timeout);
    // The limit is set in milliseconds but reported in seconds: 300 becomes 0.3.
    EXPECT_TRUE(response.message().contains("sent no data for 0.3 s")) << response.message().toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(HttpClient, AnAnswerThatKeepsFlowingIsNotCutOff)
{
    // Five pieces 150 ms apart: longer than the 400 ms limit in total, never silent for that long.
    LoopbackServer* self = nullptr;
    // The handler needs the server to see whether it is stopping, but the server is still being
    // built here. self is captured by reference and filled in below, before any request is sent
    // that could start the handler.
    LoopbackServer server([&](const LoopbackServer::Request&, int fd, bool&) {
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
        ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        for (int i = 0; i < 5; ++i) {
            waitFor(*self, 150);
            ::send(fd, "x", 1, MSG_NOSIGNAL);
        }
        // The handler has sent everything itself; the empty return value makes serve() add
        // nothing.
        return QByteArray();
    });
    self = &server;
    HttpSession session;
    const Result<HttpResponse> response = session.send(get(server.url(), 400));
    ASSERT_TRUE(response.ok()) << response.message().toStdString();
    EXPECT_EQ(response->body, "xxxxx");
}

TEST(HttpClient, BrokenAnswersFail)
{
    struct Case {
        QByteArray raw;
        Error::Kind kind;
    };
    // The first answer promises 100 bytes and delivers 7 before the connection closes, so a body
    // that is too short must not pass as complete.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"id\":1", Error::Kind::Transfer}, // truncated
        {"", Error::Kind::Transfer}, // closed without an answer
        {"garbage\r\n\r\n", Error::Kind::Transfer},
    };
    for (const Case& c : cases) {
        LoopbackServer server([&](const LoopbackServer::Request&, int, bool& closeAfter) {
            closeAfter = true;
            return c.raw;
        });
        HttpSession session;
        // If a broken answer went unnoticed until this limit, the kind would be Timeout instead of
        // Transfer and the check below would fail.
        const Result<HttpResponse> response = session.send(get(server.url(), 5000));
        EXPECT_FALSE(response.ok()) << c.raw.constData();
        EXPECT_EQ(response.kind(), c.kind) << c.raw.constData();
    }
}

TEST(HttpClient, RefusedPortAndForeignSchemesFailAtOnce)
{
    quint16 port = 0;
    {
        // Started only to be given a free port. At the end of the block its socket is closed, so
        // nothing of the test listens there any more.
        LoopbackServer closed([](const LoopbackServer::Request&, int, bool&) { return QByteArray(); });
        // Cuts the number out of the address: after the last colon comes the port with a slash,
        // and what stands before the slash is the port.
        port = quint16(closed.url().split(':').last().split('/').first().toUInt());
    }
    HttpSession session;
    const Result<HttpResponse> refused = session.send(get("http://127.0.0.1:" + QByteArray::number(port) + "/"));
    EXPECT_FALSE(refused.ok());
    // Network means that connecting was tried and failed; NotSent, expected below for the other
    // schemes, means that the request was turned down before that.
    EXPECT_EQ(refused.kind(), Error::Kind::Network);
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        const Result<HttpResponse> notSent = session.send(get(url));
        EXPECT_FALSE(notSent.ok()) << url;
        EXPECT_EQ(notSent.kind(), Error::Kind::NotSent) << url;
    }
}

TEST(HttpClient, RedirectsAreNotFollowed)
{
    LoopbackServer server([](const LoopbackServer::Request&, int, bool&) {
        return QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/steal\r\n"
                          "Content-Length: 0\r\n\r\n");
    });
    HttpSession session;
    const Result<HttpResponse> response = session.send(get(server.url()));
    // A redirect is a valid answer, not an error: the caller gets status and Location and decides
    // for itself. A client that followed it would go to port 1 and not return the 301.
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response->status, 301);
    EXPECT_EQ(response->header("Location"), "http://127.0.0.1:1/steal");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClient, ClosingTheProgramEndsABlockedCall)
{
    LoopbackServer server([](const LoopbackServer::Request&, int, bool&) { return QByteArray(); });
    HttpSession session;
    // The stop has to come from a second thread, since this one is blocked in send(). The delay
    // gives the request time to get out first.
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        UiBridge::requestStop();
    });
    const Result<HttpResponse> response = session.send(get(server.url(), 0)); // no limit of its own
    // Joined before the first check: a std::thread that is destroyed while still joinable ends the
    // whole program.
    closer.join();
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.kind(), Error::Kind::Cancelled);
    EXPECT_EQ(response.message(), Error::cancelled().message);
    // Once closing, nothing more is sent.
    EXPECT_FALSE(session.send(get(server.url())).ok());
    // Still the one request from before the stop, so the second call was refused without reaching
    // the server.
    EXPECT_EQ(server.requests().size(), 1u);
    // The stop flag is shared by the whole process; left set, it would make the requests of later
    // tests fail as well.
    UiBridge::reset();
}
