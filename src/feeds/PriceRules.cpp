/*
 * Holds the arithmetic of one price row: its colour and rule, its difference and the price to
 * write back. The functions work on the cell texts alone and change no table; PriceTable gathers
 * the cells, calls them and stores the results. Texts are turned into numbers by one helper, and
 * the first unreadable one ends the call with an error naming it.
 */
#include "feeds/PriceRules.h"

namespace feeds {

namespace {

// A cell as a number; empty gives 0 where the rules allow it.
platform::Result<double> number(const QString& text, const platform::RegionalNumber& numbers, bool emptyIsZero)
{
    if (emptyIsZero && text.isEmpty())
        return 0.0;
    if (const std::optional<double> value = numbers.toFloat(text))
        return *value;
    return platform::Error{platform::RegionalNumber::notAFloat(text)};
}

} // namespace

// Numbers are read in the order stock, price, minimum, best, so a row with several bad cells
// reports the first of these.
platform::Result<PriceJudgement> judgePriceRow(const PriceCells& cells, const platform::RegionalNumber& numbers)
{
    const platform::Result<double> stock = number(cells.stock, numbers, false);
    if (!stock)
        return stock.error();
    const platform::Result<double> price = number(cells.price, numbers, true);
    if (!price)
        return price.error();
    const platform::Result<double> minimum = number(cells.minimum, numbers, true);
    if (!minimum)
        return minimum.error();
    const platform::Result<double> best = number(cells.best, numbers, true);
    if (!best)
        return best.error();
    const double S = *stock, P = *price, M = *minimum, B = *best;

    PriceJudgement j;
    j.rule = cells.rule;
    // Decided by the text, not the number: a best price of "0" counts as given, an empty one does
    // not, although both are compared as 0 below.
    if (!cells.best.isEmpty()) {
        j.hasBest = true;
        j.bestWithStock = S != 0;
    } else {
        j.emptyBestWithStock = S > 0;
    }
    // Later tests overwrite earlier ones, so their order is the priority. Price 10, minimum 11,
    // best 12 and stock 5 turns Chartreuse, then Salmon, and ends as Gold. With best 9 and minimum
    // 8 it turns PaleGreen and ends as Plum.
    QColor colour;
    if (M > P)
        colour = PriceColour::Salmon;
    if (P > B)
        colour = PriceColour::PaleGreen;
    if (P < B)
        colour = PriceColour::Chartreuse;
    // Grey gives way to the price comparisons below. It lasts, for example, with stock 0, best 0
    // and both price and minimum at 10.
    if (S <= 0)
        colour = PriceColour::LightGrey;
    if (B < P && B != 0)
        colour = PriceColour::Plum;
    if (M > P)
        colour = PriceColour::Salmon;
    if (B == 0 && P > M)
        colour = PriceColour::PowderBlue;
    if (P == B && B != 0)
        colour = PriceColour::PaleGreen;
    if (B > P && B != 0)
        colour = PriceColour::Gold;
    if (cells.rule == QLatin1String(ExcludeRule))
        colour = PriceColour::Salmon;
    // Stands last because a price of 0 beats every other outcome. It also changes the rule, and
    // once the caller has stored that, the write-back passes the row over.
    if (P == 0) {
        colour = PriceColour::Salmon;
        j.rule = QLatin1String(ExcludeRule);
    }
    j.colour = colour;
    return j;
}

platform::Result<QString> priceDifference(const PriceCells& cells, const platform::RegionalNumber& numbers)
{
    // Price 10, best 9.5 and minimum 8 give 0.5; with an empty best price the second branch gives
    // 2. A best price of "0" is not empty, so the result is then the whole price, 10.
    if (!cells.best.isEmpty() && !cells.price.isEmpty() && !cells.minimum.isEmpty()) {
        const platform::Result<double> price = number(cells.price, numbers, false);
        if (!price)
            return price.error();
        const platform::Result<double> best = number(cells.best, numbers, false);
        if (!best)
            return best.error();
        // The minimum takes no part in the sum but must still be a number.
        if (const platform::Result<double> minimum = number(cells.minimum, numbers, false); !minimum)
            return minimum.error();
        return numbers.general(*price - *best);
    }
    if (!cells.price.isEmpty() && !cells.minimum.isEmpty()) {
        const platform::Result<double> price = number(cells.price, numbers, false);
        if (!price)
            return price.error();
        const platform::Result<double> minimum = number(cells.minimum, numbers, false);
        if (!minimum)
            return minimum.error();
        return numbers.general(*price - *minimum);
    }
    return QStringLiteral("0");
}

// There are two layers of result: an error for an unreadable number, and an empty optional for a
// row that gets no price. The numbers are read before the rule is tested, so a bad cell fails even
// in an excluded row.
platform::Result<std::optional<double>> writeBackPrice(const PriceCells& cells, const platform::RegionalNumber& numbers)
{
    platform::Result<double> best = number(cells.best, numbers, true);
    if (!best)
        return best.error();
    const platform::Result<double> minimum = number(cells.minimum, numbers, false);
    if (!minimum)
        return minimum.error();
    double B = *best;
    // The minimum is the floor: best 7 with minimum 8 gives 8, best 9 gives 9, and an empty best
    // price gives 8.
    if (B < *minimum)
        B = *minimum;
    if (cells.rule == QLatin1String(IncludeRule) && B != 0)
        return std::optional<double>(B);
    return std::optional<double>();
}

} // namespace feeds
