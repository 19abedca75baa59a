#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace platform {

// What kind of failure an Error is, for callers that react differently to it (a job gives up on a shop
// that does not answer; a cancelled row is not a failed row); the message is what the user reads.
enum class ErrorKind {
    Other,
    Cancelled, // the program is closing
    Network, // no connection: name not resolved, refused, unreachable, connect time-out
    Timeout, // connected, but no data for the time-out
    Tls, // handshake failed, certificate not trusted or not for this host
    Transfer, // the connection broke off, or the answer is malformed or truncated on the wire
    NotSent, // the request could not be made: bad address, empty key, no HTTP library
    Refused, // the shop answered with an error (HTTP status, error object, redirect)
    BadAnswer, // the shop answered, but not with what was asked for
    File, // a file that cannot be read or written, or does not hold what it should
};

// An error the user may see: the message is the system's own text, ready to show.
struct Error {
    using Kind = ErrorKind;

    QString message;
    Kind kind = Kind::Other;

    bool is(Kind k) const { return kind == k; }

    // The one error of every step that stops because the program is closing.
    static Error cancelled() { return Error{QStringLiteral("Cancelled: the program is closing."), Kind::Cancelled}; }
};

// Whether the failure was for want of an answer: no connection, a refused handshake, a dropped one, or
// silence.
inline bool noAnswer(const Error& error)
{
    return error.kind == ErrorKind::Network || error.kind == ErrorKind::Timeout || error.kind == ErrorKind::Tls
        || error.kind == ErrorKind::Transfer;
}

// Either a value or an Error. I/O and shop calls return this; no exception crosses a slot or a thread.
template <typename T> class Result {
public:
    Result(T value)
        : m_v(std::move(value))
    {
    }
    Result(Error error)
        : m_v(std::move(error))
    {
    }

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_v); }
    const T& value() const& { return std::get<0>(m_v); }
    T&& value() && { return std::get<0>(std::move(m_v)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_v); }
    const QString& message() const { return error().message; }
    Error::Kind kind() const { return error().kind; }

private:
    std::variant<T, Error> m_v;
};

template <> class Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
    {
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }
    const QString& message() const { return m_error->message; }
    Error::Kind kind() const { return m_error->kind; }

private:
    std::optional<Error> m_error;
};

inline Result<void> success()
{
    return {};
}

} // namespace platform
