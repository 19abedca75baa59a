#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace platform {

// What kind of failure an Error is, for callers that react differently to it (a job gives up on a shop
// that does not answer); the message is what the user reads.
enum class ErrorKind {
    Other,
    Cancelled, // the program is closing
    Network, // no connection, or the connection broke off before the answer was complete
    Timeout, // connected, but no data for the time-out
    File, // a file that cannot be read or written, or does not hold what it should
};

// An error the user may see: the message is the system's own text, ready to show.
struct Error {
    QString message;
    ErrorKind kind = ErrorKind::Other;
};

// Whether the failure was for want of an answer: no connection, a dropped one, or silence.
inline bool noAnswer(const Error& error)
{
    return error.kind == ErrorKind::Network || error.kind == ErrorKind::Timeout;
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

private:
    std::optional<Error> m_error;
};

inline Result<void> success()
{
    return {};
}

} // namespace platform
