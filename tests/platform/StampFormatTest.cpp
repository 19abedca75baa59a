/*
 * Writes moments as text in a regional format and reads them back, exact to the second. A
 * StampFormat gets its pattern from a locale or from a given date and time pattern, and either way
 * the pattern is normalised: the year has four digits and the time zone field goes. Whatever
 * toText writes, parse must read, but parse also takes looser forms that people type. The current
 * time comes from a clock shared by the process, which the last test replaces and puts back.
 */
#include "platform/StampFormat.h"

#include "platform/Clock.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using platform::Clock;
using platform::FixedClock;
using platform::StampFormat;

namespace {

// The moments cover an afternoon hour that a 12-hour format can tell only by AM/PM, the last
// second of a year, midnight, noon, and days and months of one digit. They are in local time.
const QList<QDateTime> moments = {
    QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)),      QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
    QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),       QDateTime(QDate(2031, 7, 9), QTime(12, 0, 1)),
    QDateTime(QDate(2025, 6, 15), QTime(9, 8, 7, 654)), // milliseconds are not written
};

// Gives what parse can be expected to return: 9:08:07.654 is written without its milliseconds and
// comes back as 9:08:07.
QDateTime toSecond(const QDateTime& moment)
{
    return QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
}

// True when the pattern still has a field letter "t" outside quotes.
bool hasZoneField(const QString& pattern)
{
    // Each quote turns the state over, so a doubled quote leaves it as it was. In "'at' h t" the
    // first t is skipped as text and the last one is found.
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u't')
            return true;
    }
    return false;
}

struct LocaleCase {
    const char* name;
    bool nativeDigits; // the locale writes digits other than 0-9
};

class StampFormatLocale : public ::testing::TestWithParam<LocaleCase> { };

TEST_P(StampFormatLocale, RoundTripsToTheSecondWithFourDigitYearAndNoZone)
{
    const QLocale locale(QString::fromLatin1(GetParam().name));
    const StampFormat stamps(locale);
    EXPECT_TRUE(stamps.format().contains(QLatin1String("yyyy"))) << stamps.format().toStdString();
    EXPECT_FALSE(hasZoneField(stamps.format())) << stamps.format().toStdString();
    // Compares the flag in the table with Qt's own locale data, so that the digit check further
    // down is not skipped by a wrong entry.
    EXPECT_EQ(locale.zeroDigit() != QLatin1String("0"), GetParam().nativeDigits);

    QLocale digits = locale;
    // Without this, some locales would write the year as 2,024, which does not occur in the stamp.
    digits.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const QDateTime& moment : moments) {
        const QString text = stamps.toText(moment);
        SCOPED_TRACE(text.toStdString());
        const auto back = stamps.parse(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, toSecond(moment));
        EXPECT_TRUE(text.contains(digits.toString(moment.date().year())));
        for (const QString& zone :
             {QStringLiteral("UTC"), QStringLiteral("GMT"), QTimeZone::systemTimeZone().abbreviation(moment)}) {
            EXPECT_FALSE(text.contains(zone));
        }
        // The range 0-9 in the expression matches ASCII digits only, so the locale's own digits do
        // not count.
        if (GetParam().nativeDigits) {
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9]"))));
        }
    }
}

// The locale name becomes part of the test name, where letters, digits and underscores are
// allowed, so a name written with a hyphen would not do.
INSTANTIATE_TEST_SUITE_P(Locales, StampFormatLocale,
                         ::testing::Values(LocaleCase{"en_US", false}, LocaleCase{"en_GB", false},
                                           LocaleCase{"nl_NL", false}, LocaleCase{"de_DE", false},
                                           LocaleCase{"fr_FR", false}, LocaleCase{"ja_JP", false},
                                           LocaleCase{"ar_EG", true}, LocaleCase{"fa_IR", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StampFormat, EveryLocaleOfQtRoundTrips)
{
    const auto all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards the loop: with an empty or very short list the test would pass while checking next to
    // nothing.
    ASSERT_GT(all.size(), 100);
    for (const QLocale& locale : all) {
        const StampFormat stamps(locale);
        ASSERT_FALSE(hasZoneField(stamps.format())) << locale.name().toStdString();
        for (const QDateTime& moment : moments) {
            const QString text = stamps.toText(moment);
            EXPECT_EQ(stamps.parse(text), std::optional(toSecond(moment)))
                << locale.name().toStdString() << " " << stamps.format().toStdString() << " " << text.toStdString();
        }
    }
}

TEST(StampFormat, PatternsAreNormalised)
{
    const struct {
        const char* locale;
        const char* format;
    } cases[] = {
        {"en_US", "M/d/yyyy h:mm:ss AP"}, // "yy" and " t"
        {"de_DE", "dd.MM.yyyy HH:mm:ss"},
        {"fa_IR", "yyyy/M/d H:mm:ss"}, // "(t)" goes with its brackets
        {"zh_CN", "yyyy/M/d HH:mm:ss"}, // the zone in front, with the blank after it
    };
    for (const auto& c : cases)
        EXPECT_EQ(StampFormat(QLocale(QString::fromLatin1(c.locale))).format(), QString::fromLatin1(c.format))
            << c.locale;
    // Quoted text stays as it is: 'yy' is not widened and the t of 'at' is kept, while the t
    // outside goes together with the blank before it.
    EXPECT_EQ(StampFormat::normalisePattern(QStringLiteral("'at' h 'yy' t")), QStringLiteral("'at' h 'yy'"));
}

TEST(StampFormat, PinnedPatternsWriteTheRegionalExample)
{
    const StampFormat stamps(QStringLiteral("d-M-yyyy"), QStringLiteral("H:mm:ss"), QLocale(QLocale::Dutch));
    EXPECT_EQ(stamps.toText(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))), QStringLiteral("3-3-2024 14:05:09"));
    // Patterns given by hand are normalised just as those of a locale: yy becomes yyyy and " t" is
    // dropped.
    EXPECT_EQ(StampFormat(QStringLiteral("d/M/yy"), QStringLiteral("H:mm:ss t")).format(),
              QStringLiteral("d/M/yyyy H:mm:ss"));
}

TEST(StampFormat, ParseIsLenient)
{
    // The hours work out as 2 PM = 2 + 12 = 14, 12 AM = 0 and 12 PM = 12. An hour without AM/PM is
    // read on the 24-hour clock, even where the locale's pattern has AM/PM.
    const struct {
        const char* locale;
        const char* text;
        QDateTime moment;
    } cases[] = {
        {"nl_NL", "11-9-2020 14:00:00", QDateTime(QDate(2020, 9, 11), QTime(14, 0))}, // single-digit fields
        {"nl_NL", " 03-03-2024  14:05:09 ", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))}, // extra blanks
        {"nl_NL", "03-03-2024 2:05:09 PM", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))}, // AM/PM without field
        {"nl_NL", "03-03-2024 2:05:09 p.m.", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))},
        {"en_US", "3/3/2024 2:05:09 pm", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))},
        {"en_US", "3/3/2024 12:00:00 AM", QDateTime(QDate(2024, 3, 3), QTime(0, 0))},
        {"en_US", "3/3/2024 12:30:00 PM", QDateTime(QDate(2024, 3, 3), QTime(12, 30))},
        {"en_US", "3/3/2024 14:05:09", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))}, // no AM/PM text
        {"ar_EG", "3/3/2024 2:05:09 PM", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))}, // Latin digits
        {"ar_EG", "\u0663/\u0663/\u0662\u0660\u0662\u0664 \u0662:\u0660\u0665:\u0660\u0669 \u0645",
         QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))}, // without the direction marks
    };
    for (const auto& c : cases) {
        const StampFormat stamps{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(stamps.parse(QString::fromUtf8(c.text)), std::optional(c.moment)) << c.locale << " " << c.text;
    }
}

TEST(StampFormat, ParseRejectsWhatIsNoMoment)
{
    const StampFormat stamps{QLocale(QStringLiteral("en_US"))};
    // Leniency ends at the values: a two-digit year, 30 February, hour 25, text after the time and
    // a date without a time are all refused. 13/3 is not read as 13 March either, since en_US puts
    // the month first.
    for (const char* text : {"", "garbage", "3/3/24 2:05:09 PM", "2/30/2024 1:00:00 AM", "3/3/2024 25:00:00",
                             "3/3/2024 2:05:09 PM x", "3/3/2024", "13/3/2024 1:00:00 AM"}) {
        EXPECT_EQ(stamps.parse(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

TEST(StampFormat, WritesLocalTimeAndNowComesFromTheClock)
{
    const StampFormat stamps(QStringLiteral("d-M-yyyy"), QStringLiteral("H:mm:ss"));
    const QDateTime moment(QDate(2024, 3, 3), QTime(14, 5, 9));
    // Both arguments are the same instant, so toText has to convert to local time before it
    // writes.
    EXPECT_EQ(stamps.toText(moment.toUTC()), stamps.toText(moment));

    FixedClock clock(moment);
    // The shared clock now points at a local object, so it must be reset before this test returns.
    Clock::setCurrent(&clock);
    EXPECT_EQ(stamps.now(), QStringLiteral("3-3-2024 14:05:09"));
    // 3601 seconds are one hour and one second, which takes 14:05:09 to 15:05:10.
    clock.advance(3601);
    EXPECT_EQ(stamps.now(), QStringLiteral("3-3-2024 15:05:10"));
    Clock::setCurrent(nullptr);
    // With the replacement gone, now() no longer answers with the fixed moment.
    EXPECT_NE(stamps.now(), QStringLiteral("3-3-2024 15:05:10"));
}

} // namespace
