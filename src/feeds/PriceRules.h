#pragma once

#include "platform/RegionalNumber.h"
#include "platform/Result.h"

#include <QColor>
#include <QString>

namespace feeds {

// The colours of the price table's rows (by their RGB reading).
namespace PriceColour {
inline const QColor Salmon{233, 150, 122}; // a rule of its own says no, or the price is below the minimum
inline const QColor PaleGreen{152, 251, 152};
inline const QColor Chartreuse{127, 255, 0};
inline const QColor LightGrey{211, 211, 211};
inline const QColor Plum{221, 160, 221};
inline const QColor PowderBlue{176, 224, 230};
inline const QColor Gold{255, 215, 0};
inline const QColor White{255, 255, 255};
} // namespace PriceColour

inline constexpr const char* IncludeRule = "INCLUDE";
inline constexpr const char* ExcludeRule = "EXCLUDE";

// The texts of one price row the rules judge.
struct PriceCells {
    QString price;
    QString minimum;
    QString best;
    QString stock;
    QString rule;
};

// What the colour rules make of one row: its colour, its rule afterwards, and how it counts.
struct PriceJudgement {
    QColor colour;
    QString rule;
    bool hasBest = false; // a best price is given
    bool bestWithStock = false; // ... and the stock is not 0
    bool emptyBestWithStock = false; // no best price and stock above 0
};

// The colour rules, applied in order, the last that holds deciding. The stock must be a number; an empty
// price, minimum or best price counts as 0, any other that is no number fails.
platform::Result<PriceJudgement> judgePriceRow(const PriceCells& cells, const platform::RegionalNumber& numbers);

// The difference of one row: price - best when price, minimum and best are all given, price - minimum when
// only the best price is missing, "0" otherwise.
platform::Result<QString> priceDifference(const PriceCells& cells, const platform::RegionalNumber& numbers);

// The price the write-back gives a row: the larger of best price (0 when empty) and minimum price, when the
// rule is exactly "INCLUDE" and that price is not 0; none otherwise (an error when a number is none).
platform::Result<std::optional<double>> writeBackPrice(const PriceCells& cells,
                                                       const platform::RegionalNumber& numbers);

} // namespace feeds
