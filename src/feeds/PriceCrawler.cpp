/*
 * Fetches a competitor's price for rows of the price table, by SKU and EAN, and puts it into their
 * best price. The live crawl handles one row and blocks its caller until the answer is in. The
 * bulk crawl runs on a worker thread that finds a ticked row, crawls it, hands the answer back and
 * waits before the next. The worker reaches the table, the panel fields and the flags inside
 * UiBridge::call, while the crawling and waiting stay outside it. Both paths put the found price
 * through setCrawled, which works out the New price.
 */
#include "feeds/PriceCrawler.h"

#include "feeds/FeedData.h"
#include "platform/UiBridge.h"
#include "table/RunningJobs.h"
#include "table/ProductTable.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

namespace feeds {

namespace {

const QColor White{255, 255, 255};

// Serves both as the worker's own check between steps and as the stop test given to the crawler,
// so one condition ends a running crawl, the wait and the row loop.
bool bulkStopped()
{
    return QThread::currentThread()->isInterruptionRequested() || platform::UiBridge::stopping();
}

// The bulk crawl's wait, cut short when the program closes.
void pause(int ms)
{
    // The wait is cut into sleeps of at most 20 ms, so a stop during a 5000 ms pause is noticed at
    // the next slice. The lower bound of 1 keeps a remaining time of 0 from turning the loop into
    // a busy spin.
    const QDeadlineTimer until(ms);
    while (!until.hasExpired() && !bulkStopped())
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(until.remainingTime(), 1, 20)));
}

} // namespace

PriceCrawler::PriceCrawler(FeedData& feed, table::ProductTable& products, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
    , m_products(products)
{
}

void PriceCrawler::setSum(const QString& text)
{
    m_fields.sum = text;
}

void PriceCrawler::setNewPrice(const QString& text)
{
    m_fields.newPrice = text;
}

// The text is stored even when it is no number, and fieldsChanged goes out before the errors are
// returned, so the panel shows what was entered. With 10 crawled and a Sum of -0.15 the New price
// becomes 9.85. If both texts are bad, the error names the crawled one, as it is tested first.
platform::Result<void> PriceCrawler::setCrawled(const QString& text)
{
    m_fields.crawled = text;
    const platform::RegionalNumber& numbers = m_feed.priceTable().numbers();
    const std::optional<double> crawled = numbers.toFloat(text);
    const std::optional<double> sum = numbers.toFloat(m_fields.sum);
    if (crawled && sum)
        m_fields.newPrice = numbers.general(*crawled + *sum);
    emit fieldsChanged();
    if (!crawled)
        return platform::Error{platform::RegionalNumber::notAFloat(text)};
    if (!sum)
        return platform::Error{platform::RegionalNumber::notAFloat(m_fields.sum)};
    return platform::success();
}

// Ends in setCrawled, so the New price is worked out again as 0 plus the Sum and fieldsChanged is
// emitted. The Sum itself is kept, since it belongs to the user and not to a crawl.
void PriceCrawler::resetFields()
{
    // Zero in the user's own number form. Clearing the fields raises no error box: a Sum that is no number
    // is reported by the next crawl that needs it.
    const QString zero = QStringLiteral("0") + m_feed.priceTable().numbers().decimalSeparator() + QStringLiteral("00");
    m_fields.sku.clear();
    m_fields.ean.clear();
    m_fields.oldPrice = zero;
    (void)setCrawled(zero);
}

QString PriceCrawler::lookupEan(const QString& sku) const
{
    return lookupEanBySku(m_products.grid(), sku);
}

void PriceCrawler::logCrawlFailure(const QString& sku, const QString& reason)
{
    m_feed.appendLog(
        {m_feed.now() + QStringLiteral(" : crawler for SKU ") + sku + QStringLiteral(" failed: ") + reason});
}

// The panel is reset before the checks, so a click that crawls nothing still clears the previous
// result. Row 0 is the header and is refused like a row past the end; the menu then comes back
// with popUp false.
LiveCrawlMenu PriceCrawler::liveCrawl(int row)
{
    resetFields();
    LiveCrawlMenu menu;
    platform::StringGrid& grid = m_feed.priceTable().grid();
    if (!m_crawlCountry || row < 1 || row >= grid.rowCount())
        return menu;
    const QString sku = grid.cell(PriceTable::SkuColumn, row);
    const QString oldPrice = grid.cell(PriceTable::PriceColumn, row);
    const QString ean = lookupEan(sku);
    menu.popUp = true;
    if (ean.isEmpty()) {
        menu.items << QStringLiteral("NO EAN code found in maingrid!");
        return menu;
    }
    const QString country = m_feed.settings().country;
    // The stop test lets a closing program cut this blocking call short. The worker's interruption
    // flag plays no part here, because no bulk job is involved.
    const CrawlAnswer answer = m_crawler.crawl(country, ean, [] { return platform::UiBridge::stopping(); });
    switch (answer.kind) {
    case CrawlAnswer::Kind::Failed:
        menu.items << QStringLiteral("crawler could not be run: ") + answer.reason;
        logCrawlFailure(sku, answer.reason);
        return menu;
    case CrawlAnswer::Kind::NoResult:
        menu.items << QStringLiteral("no results found from crawler");
        // The "0" is a given best price, not an empty one: the colour rules count the row as
        // having a best price, yet compare it as 0.
        grid.setCell(PriceTable::BestColumn, row, QStringLiteral("0"));
        return menu;
    case CrawlAnswer::Kind::Price:
        break;
    }
    menu.items << QStringLiteral("Live Crawler ") + country + QLatin1Char(' ') + sku << answer.price;
    // setCrawled already emits fieldsChanged once, while SKU, EAN and old price are still the
    // cleared ones. They are filled in afterwards and announced by a second signal, and the error
    // is looked at only then, so the panel is complete even for an unreadable price.
    const platform::Result<void> crawled = setCrawled(answer.price);
    m_fields.sku = sku;
    m_fields.ean = ean;
    m_fields.oldPrice = oldPrice;
    emit fieldsChanged();
    if (!crawled) {
        // No New price to write: the row stays as it was.
        emit m_feed.errorRaised(crawled.message());
        return menu;
    }
    // Without this switch the result stays in the menu and the panel, and the table is not
    // touched. With it the best price receives the New price, Sum included, unlike in the bulk
    // crawl.
    if (m_updateDirect) {
        grid.setRowColour(row, White);
        grid.setCell(PriceTable::BestColumn, row, m_fields.newPrice);
        grid.setCellBold(PriceTable::BestColumn, row, true);
        grid.setTicked(row, true);
    }
    return menu;
}

platform::Result<void> PriceCrawler::crawlSelected()
{
    if (!m_bulkActive)
        return platform::Error{QStringLiteral("Bulk mode is not Active")};
    // Jobs may overlap, so they are counted: the table is locked on the step from 0 to 1 and
    // released on the step from 1 to 0. A second job started meanwhile sends no second lock
    // signal.
    if (++m_bulkJobs == 1)
        emit priceTableLocked(true);
    // The job holds a bare pointer to this object, which therefore has to outlive it. The finished
    // handlers are connected before start, or a job that ends at once could be missed and the
    // table would stay locked.
    QThread* job = QThread::create([this] { runBulk(); });
    job->setObjectName(QStringLiteral("thread"));
    // However the job ends, the price table takes input again once no bulk crawl is left.
    connect(job, &QThread::finished, this, [this] {
        if (--m_bulkJobs == 0)
            emit priceTableLocked(false);
        emit bulkFinished();
    });
    connect(job, &QThread::finished, job, &QObject::deleteLater);
    table::RunningJobs::track(job);
    job->start();
    return platform::success();
}

// Gives false when the row was left alone, which runBulk counts for its closing status. An answer
// without a result gives true, because "0" was written.
bool PriceCrawler::takeBulkAnswer(quint64 rowId, const QString& sku, const QString& ean, const CrawlAnswer& answer)
{
    if (answer.kind == CrawlAnswer::Kind::Failed) {
        logCrawlFailure(sku, answer.reason);
        return false;
    }
    platform::StringGrid& grid = m_feed.priceTable().grid();
    // The table may have been rebuilt, cleared or sorted during the crawl: the answer goes only to the row
    // it was asked for, and only while that row still holds the SKU.
    const int row = grid.rowOf(rowId);
    if (row < 1 || grid.cell(PriceTable::SkuColumn, row) != sku) {
        m_feed.appendLog({m_feed.now() + QStringLiteral(" : crawled price for SKU ") + sku
                          + QStringLiteral(" not written: its row in the price table has changed")});
        return false;
    }
    if (answer.kind == CrawlAnswer::Kind::NoResult) {
        grid.setCell(PriceTable::BestColumn, row, QStringLiteral("0"));
        return true;
    }
    const platform::Result<void> crawled = setCrawled(answer.price);
    m_fields.sku = sku;
    m_fields.ean = ean;
    m_fields.oldPrice = grid.cell(PriceTable::PriceColumn, row);
    emit fieldsChanged();
    if (!crawled)
        emit m_feed.errorRaised(crawled.message());
    // The bulk crawl writes the crawler's price as printed, without the Sum.
    grid.setCell(PriceTable::BestColumn, row, answer.price);
    grid.setCellBold(PriceTable::BestColumn, row, true);
    return true;
}

// The lambdas fill local variables by reference, and the worker reads them as soon as the call
// returns. A call that gives false ends the job, as the locals may then hold nothing useful.
void PriceCrawler::runBulk()
{
    using platform::UiBridge;
    bool active = false;
    if (!UiBridge::call([&] {
            resetFields();
            // Looked up again although crawlSelected has tested it, because bulk mode can be
            // switched off between the start of the job and this point.
            active = m_bulkActive;
        }))
        return;
    if (!active) {
        UiBridge::call([&] {
            emit m_feed.errorRaised(QStringLiteral("Bulk mode needs to be active to lookup selected products"));
        });
        return;
    }
    int maximum = 0;
    if (!UiBridge::call([&] {
            maximum = m_feed.priceTable().tickedCount();
            emit progressChanged(0, maximum);
        }))
        return;

    int done = 0;
    int unchanged = 0;
    // The lambda below moves row on to the next ticked row, and the loop's own step then passes
    // it. With ticks on rows 3 and 7 the first search stops at 3, the second starts at 4 and stops
    // at 7, and the third finds nothing and ends the loop.
    for (int row = 1;; ++row) {
        if (bulkStopped())
            return;
        // The next ticked row, with the ticks as they stand now.
        bool found = false;
        platform::StringGrid::RowId id = platform::StringGrid::NoRow;
        QString sku;
        QString ean;
        QString country;
        if (!UiBridge::call([&] {
                const platform::StringGrid& grid = m_feed.priceTable().grid();
                for (; row < grid.rowCount(); ++row) {
                    if (!grid.ticked(row))
                        continue;
                    found = true;
                    // The id is kept along with the SKU because the row number may mean another
                    // row by the time the answer arrives.
                    id = grid.idOf(row);
                    sku = grid.cell(PriceTable::SkuColumn, row);
                    ean = lookupEan(sku);
                    country = m_feed.settings().country;
                    return;
                }
            }))
            return;
        if (!found)
            break;
        const CrawlAnswer answer = m_crawler.crawl(country, ean, bulkStopped);
        // An answer that arrives after a stop is dropped: a crawl cut short says nothing about the
        // product and must not be logged or written as one.
        if (bulkStopped())
            return;
        ++done;
        if (!UiBridge::call([&] {
                if (!takeBulkAnswer(id, sku, ean, answer))
                    ++unchanged;
                emit progressChanged(done, maximum);
                m_feed.setStatus(QStringLiteral("checking %1 out of %2").arg(done).arg(maximum));
            }))
            return;
        pause(m_pauseMs);
    }
    if (unchanged > 0)
        UiBridge::call([&] {
            m_feed.setStatus(QStringLiteral("checking %1 out of %2; %3 not updated, see the log")
                                 .arg(done)
                                 .arg(maximum)
                                 .arg(unchanged));
        });
}

} // namespace feeds
