#include "feeds/StockSettings.h"

#include "platform/ProgramFolder.h"
#include "platform/RegionalNumber.h"

namespace feeds {

QString StockSettings::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/stock_settings.csv"));
}

std::optional<bool> StockSettings::readBoolean(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> number = platform::RegionalNumber().toFloat(text))
        return *number != 0;
    return std::nullopt;
}

QString StockSettings::booleanError(const QString& text)
{
    return QStringLiteral("'%1' is not a valid boolean value").arg(text);
}

StockSettingsLoad loadStockSettings(const QString& path)
{
    StockSettingsLoad load;
    if (platform::Result<void> read = load.lines.loadFromFile(path); !read) {
        load.errors.append(read.message());
        return load;
    }
    const platform::TextList& lines = load.lines;
    auto boolean = [&](int line, bool& into) {
        const std::optional<bool> value = StockSettings::readBoolean(lines.line(line));
        if (value)
            into = *value;
        else
            load.errors.append(StockSettings::booleanError(lines.line(line)));
    };
    StockSettings& s = load.settings;
    boolean(StockSettings::UpdatePricingLine, s.updatePricing);
    boolean(StockSettings::OnlyLocalLine, s.onlyLocal);
    boolean(StockSettings::PositiveStockOnlyLine, s.positiveStockOnly);
    s.stockUrl = lines.line(StockSettings::StockUrlLine);
    s.bestPricesUrl = lines.line(StockSettings::BestPricesUrlLine);
    s.country = lines.line(StockSettings::CountryLine);
    return load;
}

platform::Result<void> saveStockSettings(const QString& path, const StockSettings& settings, platform::TextList lines)
{
    auto text = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    lines.setLine(StockSettings::LineCount - 1, lines.line(StockSettings::LineCount - 1));
    lines.setLine(StockSettings::UpdatePricingLine, text(settings.updatePricing));
    lines.setLine(StockSettings::OnlyLocalLine, text(settings.onlyLocal));
    lines.setLine(StockSettings::StockUrlLine, settings.stockUrl);
    lines.setLine(StockSettings::BestPricesUrlLine, settings.bestPricesUrl);
    lines.setLine(StockSettings::CountryLine, settings.country);
    lines.setLine(StockSettings::PositiveStockOnlyLine, text(settings.positiveStockOnly));
    return lines.saveToFile(path);
}

} // namespace feeds
