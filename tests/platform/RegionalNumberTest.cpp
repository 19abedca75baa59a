// Reading and writing numbers held as text, with a decimal comma and a decimal point.
#include "platform/RegionalNumber.h"

#include <gtest/gtest.h>

using platform::RegionalNumber;

namespace {

// Both locales are fixed here, so the results do not depend on the region set on the machine that
// runs the tests.
const RegionalNumber comma{QLocale(QLocale::Dutch, QLocale::Netherlands)};
const RegionalNumber point{QLocale::c()};

// One text with the value expected in each region; std::nullopt means that region must refuse the
// text rather than read part of it.
struct ReadCase {
    const char* text;
    std::optional<double> withComma;
    std::optional<double> withPoint;
};

TEST(RegionalNumberTest, ReadsOnlyTheRegionsOwnForm)
{
    const ReadCase cases[] = {
        {"12,5", 12.5, std::nullopt},
        {"12.50", std::nullopt, 12.5}, // a point is no decimal separator where the region uses a comma
        {"-0,15", -0.15, std::nullopt},
        {" 7 ", 7, 7},
        {"+3", 3, 3},
        {"1,5E3", 1500, std::nullopt},
        {",5", 0.5, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1.234,5", std::nullopt, std::nullopt}, // no thousands separators
        {"12 EUR", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1E", std::nullopt, std::nullopt},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(comma.toFloat(QString::fromUtf8(c.text)), c.withComma) << c.text;
        EXPECT_EQ(point.toFloat(QString::fromUtf8(c.text)), c.withPoint) << c.text;
    }
}

TEST(RegionalNumberTest, WholeNumbersAreDigitsOnly)
{
    EXPECT_EQ(comma.toInt(QStringLiteral("5")), 5);
    EXPECT_EQ(comma.toInt(QStringLiteral("-1")), -1);
    // 3,0 is whole in value but still refused: a separator is enough to make the text no whole
    // number.
    EXPECT_EQ(comma.toInt(QStringLiteral("3,0")), std::nullopt);
    EXPECT_EQ(comma.toInt(QString()), std::nullopt);
    EXPECT_EQ(comma.toInt(QStringLiteral("abc")), std::nullopt);
}

TEST(RegionalNumberTest, WritesTheGeneralForm)
{
    EXPECT_EQ(comma.general(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(comma.general(12.0), QStringLiteral("12"));
    EXPECT_EQ(comma.general(12.5 - 12.35), QStringLiteral("0,15")); // 15 significant digits hide the binary rest
    EXPECT_EQ(comma.general(12.99 - 0.15), QStringLiteral("12,84"));
    // Negative zero is written without its sign, so a rounded-away amount does not show as -0.
    EXPECT_EQ(comma.general(-0.0), QStringLiteral("0"));
    EXPECT_EQ(point.general(-0.15), QStringLiteral("-0.15"));
    // The value has more digits than the 15 the general form keeps, so it is written with an
    // exponent: capital E and no plus sign.
    EXPECT_EQ(point.general(1e20), QStringLiteral("1E20"));
    EXPECT_EQ(RegionalNumber::notAFloat(QStringLiteral("x")),
              QStringLiteral("'x' is not a valid floating point value"));
}

} // namespace
