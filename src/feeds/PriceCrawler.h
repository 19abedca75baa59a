#pragma once

#include "feeds/Crawler.h"
#include "platform/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace table {
class ProductTable;
}

namespace feeds {

class FeedData;

// The texts of the crawler panel: what the last crawl found, and the amount added to it.
struct CrawlFields {
    QString sku; // Edit4
    QString ean; // Edit7
    QString crawled = QStringLiteral("0.00"); // Edit3
    QString oldPrice = QStringLiteral("0,00"); // Edit8
    QString sum = QStringLiteral("-0,15"); // Edit5
    QString newPrice = QStringLiteral("0,00"); // Edit6
};

// What a live crawl leaves for its answer menu.
struct LiveCrawlMenu {
    QStringList items;
    bool popUp = false;
};

// The price crawler of the feed window: the live crawl of one price row and the bulk crawl of the ticked
// rows, both writing the competitor's price into the row's best price. A crawl that fails (the crawler
// cannot be started, runs out of time, is killed or crashes) leaves the row as it was and says why; only
// a crawler that ran and printed no answer leaves "0".
class PriceCrawler : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultPauseMs = 5000;

    PriceCrawler(FeedData& feed, table::ProductTable& products, QObject* parent = nullptr);

    Crawler& crawler() { return m_crawler; }
    // The wait after each crawled row of the bulk crawl.
    int pauseMs() const { return m_pauseMs; }
    void setPauseMs(int ms) { m_pauseMs = ms; }

    // --- the panel ---
    const CrawlFields& fields() const { return m_fields; }
    bool crawlCountry() const { return m_crawlCountry; } // "Crawl Country": a right-click crawls
    void setCrawlCountry(bool on) { m_crawlCountry = on; }
    bool updateDirect() const { return m_updateDirect; }
    void setUpdateDirect(bool on) { m_updateDirect = on; }
    bool bulkActive() const { return m_bulkActive; }
    void setBulkActive(bool on) { m_bulkActive = on; }
    void setSum(const QString& text); // typing a Sum changes no New price
    void setNewPrice(const QString& text);
    // A new crawled price, also when the user types it: New price := crawled + Sum, unless either is no
    // number (then New price keeps its text and the error says which).
    platform::Result<void> setCrawled(const QString& text);

    // --- crawls ---
    // A right-click on a price row: crawls it at once, on this thread, and returns the answer menu.
    LiveCrawlMenu liveCrawl(int row);
    // "Crawl Selected": starts the bulk crawl of the ticked rows on a worker thread.
    platform::Result<void> crawlSelected();
    bool bulkRunning() const { return m_bulkJobs > 0; }

signals:
    void fieldsChanged();
    void progressChanged(int value, int maximum);
    // The price table takes no input while a bulk crawl runs.
    void priceTableLocked(bool locked);
    void bulkFinished();

private:
    void resetFields();
    void runBulk();
    QString lookupEan(const QString& sku) const;
    // A bulk answer for the row started with; written only while that row still holds the SKU.
    bool takeBulkAnswer(quint64 rowId, const QString& sku, const QString& ean, const CrawlAnswer& answer);
    void logCrawlFailure(const QString& sku, const QString& reason);

    FeedData& m_feed;
    table::ProductTable& m_products;
    Crawler m_crawler;
    CrawlFields m_fields;
    bool m_crawlCountry = false;
    bool m_updateDirect = false;
    bool m_bulkActive = false;
    int m_pauseMs = DefaultPauseMs;
    int m_bulkJobs = 0;
};

} // namespace feeds
