#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

class StampPattern;

// The one date-time text the system writes and reads back: change stamps, revision copy names, price
// table stamps. The user's regional short date, a blank and the long time, but always with a four-digit
// year and without a time-zone name, so a text parses back to the same second in every locale.
class StampFormat {
public:
    explicit StampFormat(const QLocale& locale = QLocale());
    // Pinned patterns (QDateTime syntax), normalised the same way as the regional ones; for tests.
    StampFormat(const QString& datePattern, const QString& timePattern, const QLocale& locale = QLocale());

    QString format() const; // the QDateTime pattern in use
    QString toText(const QDateTime& moment) const; // the moment in local time, to the second
    // Reads what toText wrote, and also the same text with single-digit fields, Latin digits in a
    // locale with its own digits, other white space, and an AM/PM text of the locale or in English.
    std::optional<QDateTime> parse(const QString& text) const;

    // The present moment of Clock::current() as text.
    QString now() const;

    // A regional pattern with its year made four-digit and its time-zone name removed.
    static QString normalisePattern(const QString& pattern);

private:
    QLocale m_locale;
    QString m_format;
    std::shared_ptr<const StampPattern> m_pattern; // the tokens of m_format with the locale's names
};

} // namespace platform
