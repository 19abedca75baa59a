#pragma once

#include "platform/StringGrid.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace feeds {

// The crawler's output split into fields: ";" separates, a field in double quotes may hold ";" and blanks
// ("" standing for one quote), and blanks and control characters separate fields as well. A ";" that ends
// the text adds one empty field.
QStringList splitCrawlerFields(const QString& output);
// The competitor price in an output: its third field, once the output holds at least two ";". None when
// the output is no answer.
std::optional<QString> crawledPrice(const QString& output);

// The product table's EAN column: the last one whose name, with a to z upper-cased, is "EAN"; -1 without.
int findEanColumn(const platform::StringGrid& products);
// The EAN of the last product row with exactly this SKU; empty without such a row or without EAN column.
QString lookupEanBySku(const platform::StringGrid& products, const QString& sku);

// What one crawl gave for an EAN.
struct CrawlAnswer {
    enum class Kind {
        Price, // price holds the crawler's price text, as printed
        NoResult, // the crawler ran and printed no answer
        Failed, // the crawler could not be run to its end: reason says why
    };
    Kind kind = Kind::Failed;
    QString price;
    QString reason;
};

// The user's own crawler program, <program folder>/crawlers/crawler (crawler.exe when only that exists),
// started in that folder with the country code and the EAN as its two arguments.
class Crawler {
public:
    static constexpr int DefaultTimeoutMs = 60000;

    static QString folder();
    static QString programPath();

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Runs the crawler and waits for its end, its time-out or cancelled() (checked several times a second).
    CrawlAnswer crawl(const QString& country, const QString& ean, const std::function<bool()>& cancelled = {}) const;

private:
    int m_timeoutMs = DefaultTimeoutMs;
};

} // namespace feeds
