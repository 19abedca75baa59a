#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// The one date-time text the system writes and reads back: change stamps, revision copy names, price
// table stamps. The user's regional short date, a blank and the long time, but always with a four-digit
// year and without a time-zone name, so a text parses back to the same second in every locale.
class StampFormat
{
public:
    explicit StampFormat(const QLocale& locale = QLocale());

    QString format() const; // the QDateTime pattern in use
    QString toText(const QDateTime& moment) const;
    std::optional<QDateTime> parse(const QString& text) const;

    // The present moment of Clock::current() as text.
    QString now() const;

private:
    QLocale m_locale;
    QString m_format;
};

} // namespace platform
