// The price table's colour rules, differences and write-back price, row by row.
#include "feeds/PriceRules.h"

#include "feeds/FeedTestSupport.h"

#include <gtest/gtest.h>

using namespace feeds;

namespace {

// ruleAfter stands apart from cells.rule because judging a row can rewrite its rule: a price of 0
// goes in with INCLUDE and comes out with EXCLUDE.
struct ColourCase {
    const char* what;
    PriceCells cells; // price, minimum, best, stock, rule
    QColor colour;
    const char* ruleAfter;
};

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Several rows satisfy more than one rule on purpose, so the table pins down which one wins. With
// price 10, minimum 12 and best 9, the best price is cheaper, which alone gives Plum, yet the
// price below its minimum makes the row Salmon. With best 12 and stock 0 the dearer best still
// gives Gold. Reordering the rules changes these colours even if each condition stays the same.
TEST(PriceRulesTest, TheLastRuleThatHoldsDecidesTheColour)
{
    const ColourCase cases[] = {
        {"minimum above price wins over cheaper best",
         {s("10"), s("12"), s("9"), s("5"), s("INCLUDE")},
         PriceColour::Salmon,
         "INCLUDE"},
        {"dearer best, no minimum", {s("10"), s(""), s("12"), s("3"), s("INCLUDE")}, PriceColour::Gold, "INCLUDE"},
        {"dearer best beats no stock", {s("10"), s(""), s("12"), s("0"), s("INCLUDE")}, PriceColour::Gold, "INCLUDE"},
        {"no best, above minimum", {s("10"), s("8"), s(""), s("0"), s("INCLUDE")}, PriceColour::PowderBlue, "INCLUDE"},
        {"best equals price", {s("10"), s(""), s("10"), s("2"), s("INCLUDE")}, PriceColour::PaleGreen, "INCLUDE"},
        {"best equals price, excluded",
         {s("10"), s(""), s("10"), s("2"), s("EXCLUDE")},
         PriceColour::Salmon,
         "EXCLUDE"},
        {"cheaper best", {s("10"), s("8"), s("9,5"), s("2"), s("INCLUDE")}, PriceColour::Plum, "INCLUDE"},
        {"no stock, no best, no minimum",
         {s("10"), s(""), s(""), s("-2"), s("INCLUDE")},
         PriceColour::PowderBlue,
         "INCLUDE"},
        {"price 0 excludes the row", {s("0"), s(""), s("5"), s("1"), s("INCLUDE")}, PriceColour::Salmon, "EXCLUDE"},
        {"empty price counts 0", {s(""), s(""), s(""), s("1"), s("include")}, PriceColour::Salmon, "EXCLUDE"},
        {"rule in lower case is no exclusion",
         {s("10"), s(""), s("10"), s("2"), s("exclude")},
         PriceColour::PaleGreen,
         "exclude"},
    };
    // The decimal comma matters to the cases: "9,5" has to be read as 9.5, below the price of 10,
    // for the row to become Plum.
    const platform::RegionalNumber numbers = feedtest::commaNumbers();
    for (const ColourCase& c : cases) {
        const platform::Result<PriceJudgement> judged = judgePriceRow(c.cells, numbers);
        // ASSERT leaves the test on a failed judgement, so the lines below never reach into a
        // result that holds no value.
        ASSERT_TRUE(judged.ok()) << c.what;
        EXPECT_EQ(judged->colour, c.colour) << c.what;
        EXPECT_EQ(judged->rule, QString::fromUtf8(c.ruleAfter)) << c.what;
    }
}

TEST(PriceRulesTest, CountsBestPricesAndStock)
{
    const platform::RegionalNumber numbers = feedtest::commaNumbers();
    // Price 10, no minimum and INCLUDE are fixed, so only best and stock vary. The result is
    // dereferenced without a check, so the stock given here must be a valid number; an empty one
    // is an error.
    const auto judge = [&](const char* best, const char* stock) {
        return *judgePriceRow({s("10"), s(""), s(best), s(stock), s("INCLUDE")}, numbers);
    };
    // hasBest looks at the best price alone, while the other two flags combine it with the stock.
    // The two stock tests differ: with a best price, -2 counts and only 0 does not; without one,
    // -2 does not count and 3 does.
    EXPECT_TRUE(judge("9", "-2").hasBest);
    EXPECT_TRUE(judge("9", "-2").bestWithStock); // negative stock counts as stock here
    EXPECT_FALSE(judge("9", "0").bestWithStock);
    EXPECT_FALSE(judge("", "-2").emptyBestWithStock); // ... but not here
    EXPECT_TRUE(judge("", "3").emptyBestWithStock);
    EXPECT_FALSE(judge("", "3").hasBest);
}

// One unreadable cell fails the whole row, and the message quotes that cell's text. Minimum and
// best may be empty, stock may not. "12.50" is refused rather than read as 12.5 or 1250, because
// the comma is the decimal sign here.
TEST(PriceRulesTest, TextsThatAreNoNumbersStopTheRules)
{
    const platform::RegionalNumber numbers = feedtest::commaNumbers();
    const struct {
        PriceCells cells;
        const char* message;
    } cases[] = {
        {{s("10"), s(""), s(""), s(""), s("INCLUDE")}, "'' is not a valid floating point value"}, // stock required
        {{s("10"), s(""), s(""), s("x"), s("INCLUDE")}, "'x' is not a valid floating point value"},
        {{s("12.50"), s(""), s(""), s("1"), s("INCLUDE")}, "'12.50' is not a valid floating point value"},
        {{s("10"), s("abc"), s(""), s("1"), s("INCLUDE")}, "'abc' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        const platform::Result<PriceJudgement> judged = judgePriceRow(c.cells, numbers);
        ASSERT_FALSE(judged.ok()) << c.message;
        EXPECT_EQ(judged.message(), QString::fromUtf8(c.message));
    }
}

// Worked through: 12,50 - 12,35 gives "0,15"; without a best price, 12,50 - 11 gives "1,5". An
// empty price or an empty minimum gives "0" even when a best price is there. The result is text
// with a decimal comma and no trailing zeros.
TEST(PriceRulesTest, DifferenceIsAgainstBestThenMinimum)
{
    const platform::RegionalNumber numbers = feedtest::commaNumbers();
    const struct {
        PriceCells cells;
        const char* difference;
    } cases[] = {
        {{s("12,50"), s("11"), s("12,35"), s("1"), s("")}, "0,15"},
        {{s("12,50"), s("11"), s(""), s("1"), s("")}, "1,5"},
        {{s("12,50"), s(""), s("12,35"), s("1"), s("")}, "0"},
        {{s(""), s("11"), s("12"), s("1"), s("")}, "0"},
        {{s("10"), s("12"), s("9"), s("1"), s("")}, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(*priceDifference(c.cells, numbers), QString::fromUtf8(c.difference)) << c.difference;
    // The minimum takes no part in price - best, but must still be a number.
    EXPECT_FALSE(priceDifference({s("10"), s("x"), s("9"), s("1"), s("")}, numbers).ok());
}

// There are two levels of outcome. The result fails only when a text is no number; a good result
// with an empty optional means that there is nothing to write. The rule must be exactly INCLUDE,
// so "include" writes nothing, like EXCLUDE.
TEST(PriceRulesTest, WriteBackTakesTheLargerOfBestAndMinimum)
{
    const platform::RegionalNumber numbers = feedtest::commaNumbers();
    const struct {
        PriceCells cells;
        std::optional<double> price;
    } cases[] = {
        {{s(""), s("10,50"), s("9,99"), s(""), s("INCLUDE")}, 10.5},
        {{s(""), s("10"), s("12"), s(""), s("INCLUDE")}, 12},
        {{s(""), s("0"), s(""), s(""), s("INCLUDE")}, std::nullopt}, // nothing to write: 0
        {{s(""), s("10"), s("12"), s(""), s("include")}, std::nullopt},
        {{s(""), s("10"), s("12"), s(""), s("EXCLUDE")}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto price = writeBackPrice(c.cells, numbers);
        ASSERT_TRUE(price.ok());
        // The star unwraps the result only; what is compared is the optional inside, so "nothing
        // to write" and a price are checked by the same line.
        EXPECT_EQ(*price, c.price) << qPrintable(c.cells.best) << " " << qPrintable(c.cells.minimum);
    }
    // A valid minimum of 10 does not rescue the row: the unreadable best price is an error, not a
    // missing value.
    EXPECT_EQ(writeBackPrice({s(""), s("10"), s("abc"), s(""), s("INCLUDE")}, numbers).message(),
              QStringLiteral("'abc' is not a valid floating point value"));
}

} // namespace
