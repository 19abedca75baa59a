#pragma once

#include "feeds/PriceCrawler.h"
#include "feeds/PriceTable.h"
#include "feeds/StockSettings.h"
#include "platform/Result.h"
#include "platform/StringGrid.h"
#include "platform/TextList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace table {
class ProductTable;
class StatusLine;
} // namespace table

namespace feeds {

// What the feeds reach of the main window: its product table, its status controls, its table lock and its
// "Update Changes" action. Filled in by start-up (tests fill in their own).
struct FeedLinks {
    table::ProductTable* products = nullptr; // required
    table::StatusLine* status = nullptr;
    std::function<void(bool locked)> lockProductTable;
    std::function<void()> updateChanges; // starts the upload of the rows changed in the last five minutes
    std::function<bool()> uploadRunning; // true while that upload runs
};

// What a feed download gave: the bytes, or why they are no feed.
struct DownloadOutcome {
    bool ok = false;
    QByteArray bytes;
    QString error;
};
// The checks every feed download passes: a transfer error, an empty file or a web page instead of a feed
// is no feed.
DownloadOutcome downloadFeed(const QString& url);
bool looksLikeWebPage(const QByteArray& bytes, const QByteArray& contentType);
// The bytes as the feed file stores them: every line ended by CR LF.
QByteArray withCrLf(const QByteArray& bytes);

// The texts the feed window shows beside its grids.
struct FeedTexts {
    QString productsToUpdate = QStringLiteral(".............."); // Label3
    QString priceFileDate = QStringLiteral("............."); // Label7
    QString stockFileDate = QStringLiteral("............."); // Label8
    QString totalProducts; // Label10
    QString bestPrices; // Label12
    QString bestWithStock; // Label13
    QString emptyBestWithStock; // Label14
    QString bestPriceLines = QStringLiteral("........."); // Label15
    QString status = QStringLiteral("................."); // Label16
};

// The stock and price feeds of this run, created once at start-up: the settings, the two feed grids, the
// price table, the log, the texts of the last downloads, and the automatic update. The feed window shows
// and edits it; tests drive it without any window. Downloads run on a worker thread; everything else, and
// every change of a table, on the user-interface thread.
class FeedData : public QObject {
    Q_OBJECT

public:
    // The log keeps at most this many lines, the oldest going first.
    static constexpr int MaxLogLines = 20000;
    static constexpr int AutoUpdateIntervalMs = 300000;

    explicit FeedData(FeedLinks links, QObject* parent = nullptr);

    // --- start ---
    // Reads the settings (going on with defaults after an error), writes settings/updatelinks.txt, loads
    // the price table. Returns the errors to show.
    QStringList loadAtStart();

    // --- settings and files ---
    const StockSettings& settings() const { return m_settings; }
    void setUpdatePricing(bool on) { m_settings.updatePricing = on; }
    void setOnlyLocal(bool on) { m_settings.onlyLocal = on; }
    void setPositiveStockOnly(bool on) { m_settings.positiveStockOnly = on; }
    void setBestPricesUrl(const QString& url) { m_settings.bestPricesUrl = url; }
    void setCountry(const QString& country) { m_settings.country = country; }
    // Every change of the Stock URL also rewrites settings/updatelinks.txt.
    platform::Result<void> setStockUrl(const QString& url);
    const platform::TextList& settingsLines() const { return m_settingsLines; } // Memo4
    // "Save Settings": the settings, the best-price grid and the price table, each file replaced whole.
    platform::Result<void> saveSettings();

    platform::StringGrid& stockFeed() { return m_stockFeed; } // AdvStringGrid1
    platform::StringGrid& bestPrices() { return m_bestPrices; } // AdvStringGrid2
    PriceTable& priceTable() { return m_prices; } // AdvStringGrid3
    PriceCrawler& crawler() { return *m_crawler; } // the crawler panel
    QString lastDownload() const { return m_lastDownload; } // Memo2
    QString updateLinks() const { return m_updateLinks; } // Memo3
    const QStringList& log() const { return m_log; } // Memo1
    void appendLog(const QStringList& lines);
    const FeedTexts& texts() const { return m_texts; }
    void setStatus(const QString& text);

    // A dropped file into a feed grid: one file whose upper-cased name holds ".CSV" (read as CSV) or ".XLS"
    // (the first sheet of a workbook, .xlsx too); anything else changes nothing. Returns an error to show.
    platform::Result<void> dropFiles(platform::StringGrid& grid, const QStringList& paths);

    // --- downloads (each returns at once; the finished signal follows) ---
    void checkPriceDate(); // "Check Price Date"
    void checkStockDate(); // "Check Stock Date"
    void downloadBestPrices(); // "Download Beste pricing"
    // "Download && Import Stock". byUser: a file error is also shown in a message box.
    void downloadAndImportStock(bool byUser = true);
    // "Update manually to Maingrid": the last downloaded feed file into the product table, then "Update
    // Changes" unless only the local table is to change.
    platform::Result<void> importStockFile();
    bool stockRunning() const { return m_stockRunning; }

    // --- price table actions ---
    void rebuildPriceTable(); // after the user said OK; saves settings and table
    void updateStockAndPrices();
    void matchBestPricing();
    platform::Result<void> colorRows();
    platform::Result<void> calcDifferences();
    // Showing the window: dates, then stock and prices, colours and differences (stopping at an error).
    platform::Result<void> showSteps();
    platform::Result<void> selectAll(bool onlyStock);
    void deselectAll();
    void userTickChanged();
    void setRuleOfTicked(bool include);
    platform::Result<void> writeBack();

    // --- automatic update ---
    void startAutoUpdate(); // the timer itself belongs to the window
    void stopAutoUpdate();
    bool autoUpdateRunning() const { return m_autoUpdate; }
    // One tick of the automatic update: download, apply and upload, unless the last tick's download or
    // upload still runs.
    void tick();

    // The date-time text of stamps and log lines: the product table's.
    QString now() const;

signals:
    void textsChanged();
    void logAppended(const QStringList& lines);
    void settingsChanged();
    void errorRaised(const QString& message);
    void dateChecked();
    void bestPricesFinished(bool ok);
    void stockImportFinished(bool applied);

private:
    void logFailure(const QString& what, const QString& message);
    void finishStockDownload(const QString& url, const DownloadOutcome& outcome, bool byUser);
    void reportError(const QString& message, bool box);

    FeedLinks m_links;
    StockSettings m_settings;
    platform::TextList m_settingsLines;
    platform::StringGrid m_stockFeed;
    platform::StringGrid m_bestPrices;
    PriceTable m_prices;
    PriceCrawler* m_crawler = nullptr;
    QString m_lastDownload;
    QString m_updateLinks;
    QStringList m_log;
    FeedTexts m_texts;
    bool m_stockRunning = false;
    bool m_bestRunning = false;
    bool m_autoUpdate = false;
};

} // namespace feeds
