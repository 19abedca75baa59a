/*
 * Moves stock and price feeds from the web into files, from there into grids, and on into the
 * product and price tables. A download fetches its bytes on a worker thread; its callback, back on
 * the user-interface thread, stores the file, loads the grid from it, applies it and emits a
 * finished signal. One running flag per feed, touched only on the user-interface thread, stops a
 * second download of the same feed. Texts and log lines are collected in members and announced by
 * signals. The automatic update goes down the same stock path through tick().
 */
#include "feeds/FeedData.h"

#include "feeds/BackgroundCall.h"
#include "feeds/StockImport.h"
#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"
#include "platform/TextDownload.h"
#include "table/MainForm.h"
#include "table/ProductTable.h"

#include <QFile>
#include <QSaveFile>

namespace feeds {

namespace {

QString updateLinksPath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/updatelinks.txt"));
}
QString bestPricesSavePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/best_prizes.csv"));
}
QString stockFeedPath()
{
    return platform::ProgramFolder::file(QStringLiteral("updates/update_wc.csv"));
}
QString bestFeedPath()
{
    return platform::ProgramFolder::file(QStringLiteral("updates/best_prices.csv"));
}

// QSaveFile writes to a temporary file and commit() puts it in place of the old one. After a
// failed or short write commit() is not reached, so the previous file stays intact.
platform::Result<void> writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return platform::Error{platform::cannotCreateMessage(path, file.errorString())};
    if (file.write(bytes) != bytes.size() || !file.commit())
        return platform::Error{platform::cannotCreateMessage(path, file.errorString())};
    return platform::success();
}

QString decoded(const QByteArray& bytes)
{
    return platform::decodeText(bytes, platform::sniffEncoding(bytes));
}

int lineCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    platform::TextList lines;
    lines.setText(text);
    return lines.count();
}

// A feed grid as it starts: a header row over the columns the layout names.
void setUpFeedGrid(platform::StringGrid& grid, int columns)
{
    grid.setColCount(columns);
    grid.setRowCount(1);
    grid.setFixedRows(1);
}

} // namespace

bool looksLikeWebPage(const QByteArray& bytes, const QByteArray& contentType)
{
    // Compared as a prefix because the header often carries more, as in "text/html;
    // charset=utf-8".
    if (contentType.trimmed().toLower().startsWith("text/html"))
        return true;
    QByteArray start = bytes.left(512);
    // The byte order mark has to go first: trimmed() does not count it as white space, and it
    // would hide the tag behind it.
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

// A CR LF pair counts as one line end, a lone CR or LF as one each: "a\rb\nc\r\nd" becomes four
// lines, each ending in CR LF. Blank lines are kept, and empty input stays empty.
QByteArray withCrLf(const QByteArray& bytes)
{
    QByteArray out;
    // Leaves room for one added byte per 16 and a final line end; longer output merely makes the
    // array grow.
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            out.append("\r\n");
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
        } else {
            out.append(c);
        }
        ++i;
    }
    if (!out.isEmpty() && !out.endsWith("\r\n"))
        out.append("\r\n");
    return out;
}

// Called on a worker thread, so it uses nothing but its argument and returns every problem as
// text. The transfer error is checked first, because a body exists only after success.
DownloadOutcome downloadFeed(const QString& url)
{
    DownloadOutcome outcome;
    platform::Result<platform::TextDownload> got = platform::downloadText(url);
    if (!got) {
        outcome.error = got.message();
    } else if (got->body.trimmed().isEmpty()) {
        outcome.error = QStringLiteral("%1 sent an empty file.").arg(platform::displayUrl(url));
    } else if (looksLikeWebPage(got->body, got->contentType)) {
        outcome.error = QStringLiteral("%1 sent a web page, not a feed.").arg(platform::displayUrl(url));
    } else {
        outcome.ok = true;
        outcome.bytes = std::move(got->body);
    }
    return outcome;
}

FeedData::FeedData(FeedLinks links, QObject* parent)
    : QObject(parent)
    , m_links(std::move(links))
{
    // Must hold before the crawler is created below, since that dereferences the pointer. Q_ASSERT
    // checks it in debug builds only.
    Q_ASSERT(m_links.products);
    setUpFeedGrid(m_stockFeed, 3);
    setUpFeedGrid(m_bestPrices, 2);
    m_crawler = new PriceCrawler(*this, *m_links.products, this);
}

// Errors are gathered and do not stop the start. The settings have to be in m_settings before
// setStockUrl is called, which here only passes the loaded URL on to m_updateLinks and the links
// file. settingsChanged is emitted after errors too, so listeners see whatever values are then in
// force.
QStringList FeedData::loadAtStart()
{
    QStringList errors;
    StockSettingsLoad load = loadStockSettings(StockSettings::filePath());
    errors += load.errors;
    m_settings = load.settings;
    m_settingsLines = load.lines;
    if (platform::Result<void> written = setStockUrl(m_settings.stockUrl); !written)
        errors.append(written.message());
    // Even after a settings error the price table is loaded, so that the next save never empties its file.
    if (platform::Result<void> loaded = m_prices.load(); !loaded)
        errors.append(loaded.message());
    emit settingsChanged();
    return errors;
}

// The members change before the file is written, so after a failed write the new URL is still the
// one in use.
platform::Result<void> FeedData::setStockUrl(const QString& url)
{
    m_settings.stockUrl = url;
    m_updateLinks = url;
    platform::TextList lines;
    lines.setLines({url});
    return lines.saveToFile(updateLinksPath());
}

// Stops at the first file that fails. Files saved before it keep their new content, and those
// after it are not written.
platform::Result<void> FeedData::saveSettings()
{
    if (platform::Result<void> saved = saveStockSettings(StockSettings::filePath(), m_settings, m_settingsLines);
        !saved)
        return saved;
    // What was written is what the next save starts from.
    m_settingsLines.loadFromFile(StockSettings::filePath());
    if (platform::Result<void> saved = m_bestPrices.saveToCSV(bestPricesSavePath()); !saved)
        return saved;
    return m_prices.save();
}

QString FeedData::now() const
{
    return m_links.products->stampNow();
}

void FeedData::appendLog(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    m_log += lines;
    // The oldest lines are at the front, so trimming there keeps the newest MaxLogLines.
    if (m_log.size() > MaxLogLines)
        m_log.remove(0, m_log.size() - MaxLogLines);
    // Listeners get no more than the log itself can hold: of 20005 lines added at once, only the
    // last 20000 are sent.
    emit logAppended(lines.size() > MaxLogLines ? lines.mid(lines.size() - MaxLogLines) : lines);
}

void FeedData::setStatus(const QString& text)
{
    m_texts.status = text;
    emit textsChanged();
}

// For failed downloads and date checks: they go to the log only and never raise errorRaised,
// unlike reportError with box set.
void FeedData::logFailure(const QString& what, const QString& message)
{
    appendLog({now() + QStringLiteral(" : ") + what + QStringLiteral(" failed: ") + message});
}

void FeedData::reportError(const QString& message, bool box)
{
    appendLog({now() + QStringLiteral(" : ") + message});
    if (box)
        emit errorRaised(message);
}

platform::Result<void> FeedData::dropFiles(platform::StringGrid& grid, const QStringList& paths)
{
    // No path, or several at once, is ignored without an error.
    if (paths.size() != 1)
        return platform::success();
    const QString upper = paths.first().toUpper();
    // CSV is tested first, so a name like "list.xls.csv" is read as CSV.
    if (upper.contains(QLatin1String(".CSV")))
        return grid.loadFromCSV(paths.first());
    if (upper.contains(QLatin1String(".XLS")))
        return grid.loadFromWorkbook(paths.first());
    return platform::success();
}

// --- downloads ---

void FeedData::checkPriceDate()
{
    // Copied on the user-interface thread, so the worker never reads m_settings while a setter may
    // be changing it.
    const QString url = m_settings.bestPricesUrl;
    runInBackground<platform::Result<std::optional<QDateTime>>>(
        this, [url] { return platform::headLastModified(url); },
        [this](platform::Result<std::optional<QDateTime>>& date) {
            // Three cases: a failure is logged, a date is shown, and an answer without a date
            // leaves the old text standing. dateChecked follows in all three.
            if (!date) {
                logFailure(QStringLiteral("Price file date"), date.message());
            } else if (*date) {
                m_texts.priceFileDate
                    = QStringLiteral("Last PriceFile : ") + m_links.products->stampFormat().toText(**date);
                emit textsChanged();
            }
            emit dateChecked();
        });
}

void FeedData::checkStockDate()
{
    const QString url = m_settings.stockUrl;
    runInBackground<platform::Result<std::optional<QDateTime>>>(
        this, [url] { return platform::headLastModified(url); },
        [this](platform::Result<std::optional<QDateTime>>& date) {
            // A failed check of the stock file changes nothing; its download reports the same problem.
            if (date && *date) {
                m_texts.stockFileDate
                    = QStringLiteral("Last Stockfile : ") + m_links.products->stampFormat().toText(**date);
                emit textsChanged();
            }
            emit dateChecked();
        });
}

void FeedData::downloadBestPrices()
{
    // A second request is logged and dropped, not queued. The stock feed has its own flag, so both
    // feeds may download at the same time; m_lastDownload then holds the text of the one that
    // delivered last.
    if (m_bestRunning) {
        appendLog({now() + QStringLiteral(" : The best prices are still being downloaded.")});
        return;
    }
    m_bestRunning = true;
    m_lastDownload.clear();
    const QString url = m_settings.bestPricesUrl;
    runInBackground<DownloadOutcome>(
        this, [url] { return downloadFeed(url); },
        [this](DownloadOutcome& outcome) {
            // Cleared before any signal goes out, so a handler of bestPricesFinished can already
            // start the next download.
            m_bestRunning = false;
            if (!outcome.ok) {
                // The last good file stays; the best-price grid keeps what it shows.
                logFailure(QStringLiteral("Best price download"), outcome.error);
                m_texts.bestPriceLines = QStringLiteral("0");
                emit textsChanged();
                emit bestPricesFinished(false);
                return;
            }
            // The text shown is the feed as received; only the stored file gets its line ends
            // changed.
            m_lastDownload = decoded(outcome.bytes);
            // The grid is loaded from the stored file, not from memory, so a failed write also
            // leaves the grid as it was.
            platform::Result<void> done = writeWhole(bestFeedPath(), withCrLf(outcome.bytes));
            if (done)
                done = m_bestPrices.loadFromCSV(bestFeedPath());
            if (!done) {
                reportError(done.message(), true);
                emit bestPricesFinished(false);
                return;
            }
            // Needs the grid just loaded, as it compares the price table with m_bestPrices.
            matchBestPricing();
            m_texts.bestPriceLines = QString::number(lineCount(m_lastDownload));
            emit textsChanged();
            emit bestPricesFinished(true);
        });
}

// Returns at once. byUser is carried along to the callback, where it decides whether a file error
// raises errorRaised as well as being logged.
void FeedData::downloadAndImportStock(bool byUser)
{
    if (m_stockRunning) {
        appendLog({now() + QStringLiteral(" : The stock feed is still being downloaded.")});
        return;
    }
    m_stockRunning = true;
    m_lastDownload.clear();
    const QString url = m_settings.stockUrl;
    runInBackground<DownloadOutcome>(
        this, [url] { return downloadFeed(url); },
        [this, url, byUser](DownloadOutcome& outcome) { finishStockDownload(url, outcome, byUser); });
}

// Each step runs only if the one before succeeded: download, file, import, minimal prices. Every
// way out emits stockImportFinished exactly once, with true only at the end.
void FeedData::finishStockDownload(const QString&, const DownloadOutcome& outcome, bool byUser)
{
    // Reset first, so that no early return below can leave the feed blocked for later ticks.
    m_stockRunning = false;
    if (!outcome.ok) {
        // Nothing stale is applied or uploaded: the last good file stays and the next tick tries again.
        logFailure(QStringLiteral("Stock download"), outcome.error);
        emit stockImportFinished(false);
        return;
    }
    m_lastDownload = decoded(outcome.bytes);
    if (platform::Result<void> written = writeWhole(stockFeedPath(), withCrLf(outcome.bytes)); !written) {
        reportError(written.message(), byUser);
        emit stockImportFinished(false);
        return;
    }
    if (platform::Result<void> imported = importStockFile(); !imported) {
        reportError(imported.message(), byUser);
        emit stockImportFinished(false);
        return;
    }
    // Uses m_stockFeed as importStockFile has just filled it. Unless only the local table is to
    // change, updateChanges has been called by then.
    m_prices.matchMinimalPrices(m_stockFeed, now());
    emit stockImportFinished(true);
}

// Works from the stored file alone, so it can be repeated without a download. If loading fails,
// the product table is not touched and nothing is uploaded. Success means the feed was applied; it
// says nothing about how the upload ends.
platform::Result<void> FeedData::importStockFile()
{
    if (platform::Result<void> loaded = m_stockFeed.loadFromCSV(stockFeedPath()); !loaded)
        return loaded;
    const StockApply applied = applyStockFeed(m_stockFeed, *m_links.products, m_settings.updatePricing, now());
    appendLog(applied.log);
    m_texts.productsToUpdate = productsToUpdateText(applied.feedProducts);
    emit textsChanged();
    // The link is optional, and calling an empty std::function would throw.
    if (!m_settings.onlyLocal && m_links.updateChanges)
        m_links.updateChanges();
    return platform::success();
}

// --- price table ---

void FeedData::rebuildPriceTable()
{
    // The table is rebuilt before saving, so a failed save leaves the new table in memory and only
    // raises the error.
    m_prices.rebuild(m_links.products->grid(), now());
    if (platform::Result<void> saved = saveSettings(); !saved)
        emit errorRaised(saved.message());
}

void FeedData::updateStockAndPrices()
{
    m_prices.updateStockAndPrices(m_links.products->grid());
}

void FeedData::matchBestPricing()
{
    const int n = m_prices.matchBestPricing(m_bestPrices, now());
    setStatus(QStringLiteral(" %1 rows updated").arg(n));
}

platform::Result<void> FeedData::colorRows()
{
    // On an error the function returns before any text is set, so the earlier counts stay on show.
    platform::Result<PriceCounters> counters = m_prices.colorRows();
    if (!counters)
        return counters.error();
    m_texts.totalProducts = QString::number(counters->rows);
    m_texts.bestPrices = QString::number(counters->bestPrices);
    m_texts.bestWithStock
        = QString::number(counters->bestWithStock) + QStringLiteral(" best product prices with stock");
    m_texts.emptyBestWithStock
        = QString::number(counters->emptyBestWithStock) + QStringLiteral(" empty best prices with stock");
    emit textsChanged();
    return platform::success();
}

platform::Result<void> FeedData::calcDifferences()
{
    return m_prices.calcDifferences();
}

// The two date checks only start here and report later through their callbacks. The remaining
// steps run at once and in this order, and an error while colouring skips the differences.
platform::Result<void> FeedData::showSteps()
{
    checkPriceDate();
    checkStockDate();
    updateStockAndPrices();
    if (platform::Result<void> coloured = colorRows(); !coloured)
        return coloured;
    return calcDifferences();
}

platform::Result<void> FeedData::selectAll(bool onlyStock)
{
    platform::Result<int> count = m_prices.selectAll(onlyStock);
    if (!count)
        return count.error();
    setStatus(QString::number(*count) + QStringLiteral(" rows selected."));
    return platform::success();
}

void FeedData::deselectAll()
{
    m_prices.deselectAll();
    setStatus(QStringLiteral("0 selected"));
}

void FeedData::userTickChanged()
{
    // Counts all ticks afresh instead of adding or subtracting one, so the number cannot drift
    // from the table.
    setStatus(QString::number(m_prices.tickedCount()) + QStringLiteral(" selected "));
}

void FeedData::setRuleOfTicked(bool include)
{
    m_prices.setRuleOfTicked(include);
}

// The number of changed rows is dropped: a run that changes none is a success too.
platform::Result<void> FeedData::writeBack()
{
    platform::Result<int> changed = m_prices.writeBack(*m_links.products, m_settings.positiveStockOnly);
    if (!changed)
        return changed.error();
    return platform::success();
}

// --- automatic update ---

void FeedData::startAutoUpdate()
{
    // Sets the state only; no download starts until tick() is called. Status line and table lock
    // are optional links, hence the checks. stopAutoUpdate undoes each of these steps.
    m_autoUpdate = true;
    if (m_links.status) {
        m_links.status->setStatusText(QStringLiteral("Auto Stock Update Active."));
        m_links.status->setBusy(true);
    }
    if (m_links.lockProductTable)
        m_links.lockProductTable(true);
}

void FeedData::stopAutoUpdate()
{
    m_autoUpdate = false;
    if (m_links.status) {
        m_links.status->hideStatus();
        m_links.status->setBusy(false);
    }
    if (m_links.lockProductTable)
        m_links.lockProductTable(false);
}

// A tick that comes too early is logged and skipped, not made up for later. Without an
// uploadRunning link no upload is assumed to run. If both are still going, the log names the
// download.
void FeedData::tick()
{
    const bool uploading = m_links.uploadRunning && m_links.uploadRunning();
    if (m_stockRunning || uploading) {
        appendLog({now() + QStringLiteral(" : Automatic update skipped: the last one is still ")
                   + (m_stockRunning ? QStringLiteral("downloading.") : QStringLiteral("uploading."))});
        return;
    }
    // Passing false keeps file errors in the log, so an unattended update raises no message box.
    downloadAndImportStock(false);
}

} // namespace feeds
