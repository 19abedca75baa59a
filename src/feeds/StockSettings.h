#pragma once

#include "platform/Result.h"
#include "platform/TextList.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace feeds {

// The feed window's settings: settings/stock_settings.csv, a line list (despite its name) with one value
// per line at a fixed place. Line 5 is not used and is written back as it was read.
struct StockSettings {
    enum Line {
        UpdatePricingLine = 0, // "Update pricing from Stock Update"
        OnlyLocalLine = 1, // "Only update localgrid "
        StockUrlLine = 2,
        BestPricesUrlLine = 3,
        CountryLine = 4, // the crawler's country code
        PositiveStockOnlyLine = 6, // "Update positive stock only"
        LineCount = 7,
    };

    bool updatePricing = false;
    bool onlyLocal = false;
    QString stockUrl;
    QString bestPricesUrl;
    QString country = QStringLiteral("FR");
    bool positiveStockOnly = false;

    static QString filePath(); // <program folder>/settings/stock_settings.csv

    // A Boolean line: "true" or "false" in any letter case, or a number (0 is false).
    static std::optional<bool> readBoolean(const QString& text);
    static QString booleanError(const QString& text); // "'%s' is not a valid boolean value"
};

// The settings as read at start, with every problem found. A missing file or a broken line is reported and
// the defaults stand in for what could not be read, so the rest of the start-up goes on.
struct StockSettingsLoad {
    StockSettings settings;
    platform::TextList lines; // as loaded (Memo4), for the next save
    QStringList errors;
};

StockSettingsLoad loadStockSettings(const QString& path);
// Writes the settings over the loaded lines: always at least seven lines, line 5 as loaded.
platform::Result<void> saveStockSettings(const QString& path, const StockSettings& settings, platform::TextList lines);

} // namespace feeds
