#include "platform/StampFormat.h"

#include "platform/Clock.h"

// Placeholder until the regional format lands.
namespace platform {

StampFormat::StampFormat(const QLocale& locale)
    : m_locale(locale)
    , m_format(QStringLiteral("dd-MM-yyyy HH:mm:ss"))
{
}
QString StampFormat::format() const
{
    return m_format;
}
QString StampFormat::toText(const QDateTime& moment) const
{
    return m_locale.toString(moment, m_format);
}
std::optional<QDateTime> StampFormat::parse(const QString& text) const
{
    QDateTime t = m_locale.toDateTime(text, m_format);
    if (!t.isValid())
        return std::nullopt;
    return t;
}
QString StampFormat::now() const
{
    return toText(Clock::current().now());
}

} // namespace platform
