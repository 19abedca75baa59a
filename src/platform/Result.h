#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace platform {

// An error the user may see: the message is the system's own text, ready to show.
struct Error
{
    QString message;
};

// Either a value or an Error. I/O and shop calls return this; no exception crosses a slot or a thread.
template <typename T> class Result
{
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

template <> class Result<void>
{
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
