/*
 * Sends one HTTP request at a time over a session's libcurl handles and returns the answer or a
 * classified error. The transfer runs through curl's multi interface, so that send keeps control
 * between steps and can check for the program's end and for a silent server. The callbacks share a
 * Transfer on send's stack: they fill the response and note the last activity, which the loop
 * reads. A curl code becomes an HttpFailure and then an Error, while an HTTP status such as 404 is
 * an ordinary answer.
 */
#include "platform/HttpClient.h"

#include "platform/UiBridge.h"

#include <QUrl>
#include <chrono>
#include <climits>
#include <curl/curl.h>
#include <mutex>

namespace platform {

namespace {

// Why a transfer failed, as the transfer sees it.
enum class HttpFailure { None, Connect, Timeout, Tls, Aborted, Transfer, Refused };

// Translates the failures of this code into the kinds that callers see. None is not a failure and
// falls through to Other.
Error::Kind errorKind(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::Connect:
        return Error::Kind::Network;
    case HttpFailure::Timeout:
        return Error::Kind::Timeout;
    case HttpFailure::Tls:
        return Error::Kind::Tls;
    case HttpFailure::Aborted:
        return Error::Kind::Cancelled;
    case HttpFailure::Transfer:
        return Error::Kind::Transfer;
    case HttpFailure::Refused:
        return Error::Kind::NotSent;
    case HttpFailure::None:
        break;
    }
    return Error::Kind::Other;
}

using Clock = std::chrono::steady_clock;

// How often a waiting transfer wakes up to check the stop flag and the silence limit: short enough that a
// closing program never waits noticeably, long enough to cost nothing.
constexpr int kPollMs = 50;

// The once flag covers sessions created on several threads at the same time; the constructor of
// Handles calls this before it creates a handle.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one transfer, seen by libcurl's callbacks.
struct Transfer {
    // Borrowed from send, which sets it before the transfer starts; the callbacks use it
    // unchecked.
    HttpResponse* response = nullptr;
    Clock::time_point lastActivity = Clock::now();
    // Set by onConnected. The loop ignores lastActivity until then, and send uses it to tell a
    // connect time-out from one during the transfer.
    bool connected = false;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;

    void touch() { lastActivity = Clock::now(); }
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->response->body.append(data, qsizetype(size * count));
    t->touch();
    // Any other count than the one received makes curl end the transfer with a write error.
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    // curl hands over one complete header line per call, with its line end, which trimmed removes.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    t->touch();
    if (line.startsWith("HTTP/")) {
        // A new status line (after an interim answer): only the final answer's headers count.
        t->response->headers.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Splits at the first colon only, so a value such as "host:80" stays whole. The blank line
        // that ends the headers has no colon and is dropped.
        t->response->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
{
    auto* t = static_cast<Transfer*>(user);
    // curl calls this even when nothing moves, so only changed byte counts are activity. Touching
    // the time on every call would keep the silence limit from ever being reached. Sent bytes
    // count too, so a long upload is not taken for silence.
    if (down != t->lastDown || up != t->lastUp) {
        t->lastDown = down;
        t->lastUp = up;
        t->touch();
    }
    return UiBridge::stopping() ? 1 : 0;
}

// Called once the connection is ready (new, after its TLS handshake, or reused): from here on the
// silence limit applies; before, the connect time-out does.
int onConnected(void* user, char*, char*, int, int)
{
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->touch();
    return CURL_PREREQFUNC_OK;
}

long limitMs(int ms)
{
    // For curl 0 means its built-in default (300 s), not "no limit".
    return ms > 0 ? long(ms) : long(INT_MAX);
}

// Sorts by curl's code alone. A time-out counts as Connect here, because the code does not tell
// which limit ran out; send corrects it when the connection was already up.
HttpFailure classify(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return HttpFailure::Tls;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::Refused;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpFailure::Aborted;
    default:
        return HttpFailure::Transfer;
    }
}

// 30000 gives "30" and 1500 gives "1.5".
QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 3);
}

} // namespace

// Names are compared without regard to case, and the first match wins when a header is repeated. A
// missing header and one with an empty value look the same to the caller.
QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The multi handle holds the pool of open connections, so it has to live as long as the session
// for these to be reused. The error buffer sits beside the easy handle that writes into it.
struct HttpSession::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    Handles()
    {
        globalInit();
        multi = curl_multi_init();
        easy = curl_easy_init();
    }
    ~Handles()
    {
        // The easy handle goes before the multi handle, the order libcurl asks for. Either may be
        // null if its creation failed.
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

HttpSession::HttpSession()
    : m_handles(std::make_unique<Handles>())
{
}

// Defined here because Handles is a complete type only in this place, and destroying it needs
// that.
HttpSession::~HttpSession() = default;

void HttpSession::setCaFile(const QString& path)
{
    // Takes effect with the next send, which sets all options again; while the path is empty curl
    // keeps its default certificates.
    m_caFile = path;
}

// Blocks until the answer is complete or the transfer has failed. The session has a single easy
// handle, so calls on the same session must not overlap.
Result<HttpResponse> HttpSession::send(const HttpRequest& request)
{
    const QString host = QUrl(QString::fromUtf8(request.url)).host();
    auto fail = [](HttpFailure failure, const QString& message) -> Result<HttpResponse> {
        return Error{message, errorKind(failure)};
    };
    if (UiBridge::stopping())
        return Error::cancelled();
    if (!m_handles->multi || !m_handles->easy)
        return fail(HttpFailure::Refused, QStringLiteral("The HTTP library could not be started."));

    CURL* e = m_handles->easy;
    // A reset keeps the open connections of the session, which is the point of reusing it.
    curl_easy_reset(e);
    // curl may fail without writing a text; the message of an earlier request would then appear as
    // the reason.
    m_handles->errorText[0] = '\0';

    HttpResponse response;
    Transfer transfer;
    transfer.response = &response;

    const QByteArray method = request.method.toUpper();
    curl_easy_setopt(e, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.maxRedirects > 0) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(request.maxRedirects));
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        // A redirect answer then comes back to the caller as it is, with its status and headers.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (request.totalTimeoutMs > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.totalTimeoutMs));
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L); // the path must stay as signed
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limitMs(request.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_handles->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &transfer);

    // A GET with a body takes the last branch: it is set up like a POST and then renamed through
    // CUSTOMREQUEST.
    if (method == "GET" && !request.hasBody) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // Tells curl that no body follows; with only the method name changed it would wait for
        // one.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (request.hasBody || method == "POST" || method == "PUT") {
            // The explicit size lets a body contain zero bytes. curl does not copy the body, so
            // the request has to stay unchanged until the transfer ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.constData());
        }
        // POSTFIELDS already makes the request a POST; other methods, such as PUT or DELETE, need
        // their name put in.
        if (method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    curl_slist* headers = nullptr;
    // curl_slist_append copies the line, so the temporary may go. The list itself is not copied
    // and is freed only after the transfer.
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, QByteArray(name + ": " + value).constData());
    // Without this curl waits for a "100 Continue" before larger bodies, which simple servers never send.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);

    CURLM* m = m_handles->multi;
    curl_multi_add_handle(m, e);
    HttpFailure failure = HttpFailure::None;
    QString message;
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            failure = HttpFailure::Transfer;
            message = QStringLiteral("The HTTP library failed while talking to %1.").arg(host);
            break;
        }
        // No transfer is running any more. Its result is not in the return value of
        // curl_multi_perform but in the message queue, so the queue is read before leaving the
        // loop.
        if (running == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == e)
                    code = msg->data.result;
            }
            break;
        }
        // Tested before the silence limit, so that a closing program gets a cancellation and not a
        // time-out.
        if (UiBridge::stopping()) {
            failure = HttpFailure::Aborted;
            break;
        }
        // With a limit of 30000 ms, a server that sends its headers and then nothing is given up
        // about 30 s after the last byte, since each wait below is short. Zero or less turns the
        // limit off.
        if (request.readTimeoutMs > 0 && transfer.connected
            && Clock::now() - transfer.lastActivity > std::chrono::milliseconds(request.readTimeoutMs)) {
            failure = HttpFailure::Timeout;
            message = QStringLiteral("%1 sent no data for %2 s.").arg(host, seconds(request.readTimeoutMs));
            break;
        }
        // Returns early when the connection has something to do, so the poll time does not slow
        // down a running transfer.
        curl_multi_poll(m, nullptr, 0, kPollMs, nullptr);
    }
    // Removing an unfinished transfer ends it and closes its connection; a finished one keeps the
    // connection in the session's pool for the next call.
    curl_multi_remove_handle(m, e);
    // The handle outlives this call, so it must let go of the list before the list is freed.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    // Failures found by the loop already have their message; only those reported by curl are
    // classified here.
    if (failure == HttpFailure::None && code != CURLE_OK) {
        failure = classify(code);
        // curl also calls an HTTP/0.9 answer an unsupported protocol; once connected it is a broken answer.
        if (failure == HttpFailure::Refused && transfer.connected)
            failure = HttpFailure::Transfer;
        const QString detail = m_handles->errorText[0] ? QString::fromLocal8Bit(m_handles->errorText)
                                                       : QString::fromUtf8(curl_easy_strerror(code));
        switch (failure) {
        case HttpFailure::Connect:
            // A connect limit and a limit on the whole transfer end with the same curl code. If
            // onConnected has run, the connection was ready, so it was the latter.
            if (code == CURLE_OPERATION_TIMEDOUT && transfer.connected) {
                // The limit on the whole transfer, not the connect.
                failure = HttpFailure::Timeout;
                message = QStringLiteral("%1 did not finish sending within %2 s.")
                              .arg(host, seconds(request.totalTimeoutMs));
                break;
            }
            message = code == CURLE_OPERATION_TIMEDOUT
                ? QStringLiteral("No connection to %1 within %2 s.").arg(host, seconds(request.connectTimeoutMs))
                : QStringLiteral("Could not connect to %1: %2").arg(host, detail);
            break;
        case HttpFailure::Tls:
            message = QStringLiteral("The secure connection to %1 was refused: %2").arg(host, detail);
            break;
        case HttpFailure::Refused:
            message = QStringLiteral("Cannot send this address: %1").arg(detail);
            break;
        default:
            message = QStringLiteral("The connection to %1 broke off: %2").arg(host, detail);
            break;
        }
    }
    // Reached from the loop's own check as well as from onProgress; both give the same
    // cancellation, whatever message was set above.
    if (failure == HttpFailure::Aborted)
        return Error::cancelled();
    if (failure != HttpFailure::None)
        return fail(failure, message);

    long status = 0;
    // Still valid after the handle has left the multi handle; the next send's reset clears it.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    return response;
}

} // namespace platform
