#include "orders/OrderPoll.h"

#include "orders/OrderReader.h"
#include "orders/OrderXml.h"
#include "orders/StockDecrease.h"
#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"
#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <thread>

namespace orders {

namespace {

QString stoppedText(const QString& reason)
{
    return QStringLiteral("Order export stopped: ") + reason;
}

platform::Result<void> writeFile(const QString& path, const QByteArray& bytes)
{
    const QString name = platform::nativeFilePath(path);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return platform::Error{platform::cannotCreateMessage(name, file.errorString())};
    file.write(bytes);
    if (!file.commit())
        return platform::Error{platform::cannotCreateMessage(name, file.errorString())};
    return platform::success();
}

} // namespace

// The poll's HTTP session, keeping the headers of the last answer (the shop's count of orders).
class OrderPoll::KeptHeaders : public platform::HttpTransport {
public:
    explicit KeptHeaders(platform::HttpTransport* inner)
        : m_inner(inner)
    {
        if (!m_inner) {
            m_own = std::make_unique<platform::HttpSession>();
            m_inner = m_own.get();
        }
    }
    platform::Result<platform::HttpResponse> send(const platform::HttpRequest& request) override
    {
        platform::Result<platform::HttpResponse> response = m_inner->send(request);
        m_last = response ? response->headers : platform::HttpHeaders();
        return response;
    }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : m_last) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }

private:
    std::unique_ptr<platform::HttpSession> m_own;
    platform::HttpTransport* m_inner;
    platform::HttpHeaders m_last;
};

// An order fetched and laid out, waiting to be written, lowered and logged.
struct OrderPoll::Prepared {
    QString id;
    OrderDocument order;
    OrderSettingsValues settings;
    QStringList lines;
    QString fileName;
    QString path;
};

// The steps the poll hands to the user-interface thread without waiting for them, one at a time: the
// next is handed over only once the one before has run.
class OrderPoll::Commits {
public:
    // Runs step on the user-interface thread and returns at once (runs it directly when already there).
    // Call wait() before the next post().
    void post(std::function<bool()> step)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || platform::UiBridge::stopping()) {
            finish(false);
            return;
        }
        if (QThread::currentThread() == app->thread()) {
            finish(step());
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_busy = true;
        }
        // The guard reports the end also when the call is dropped unrun (the program is closing).
        auto done = std::make_shared<Done>(*this);
        QMetaObject::invokeMethod(
            app,
            [step = std::move(step), done] {
                if (!platform::UiBridge::stopping())
                    done->ok = step();
            },
            Qt::QueuedConnection);
    }
    // Waits for the step handed over last; false once a step failed or did not run.
    bool wait()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return !m_busy; });
        return m_ok;
    }

private:
    struct Done {
        explicit Done(Commits& commits)
            : commits(commits)
        {
        }
        ~Done() { commits.finish(ok); }
        Commits& commits;
        bool ok = false;
    };
    void finish(bool ok)
    {
        std::lock_guard lock(m_mutex);
        m_ok = m_ok && ok;
        m_busy = false;
        m_ended.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_busy = false;
    bool m_ok = true;
};

// The uploads of the written files, one after the other on a thread of their own.
class OrderPoll::Uploads {
public:
    explicit Uploads(OrderPoll& poll)
        : m_poll(poll)
    {
    }
    ~Uploads() { finish(); }

    void add(platform::FtpTarget target, QString path, QString fileName)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(target), std::move(path), std::move(fileName)});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
        m_added.notify_one();
    }
    // Returns once every file added is uploaded or has failed.
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_added.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Item {
        platform::FtpTarget target;
        QString path;
        QString fileName;
    };
    void work()
    {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(m_mutex);
                m_added.wait(lock, [this] { return m_closed || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
            const platform::Result<void> up
                = platform::FtpClient::upload(item.target, item.path, item.fileName, m_poll.m_links.ftpLimits);
            std::lock_guard lock(m_poll.m_mutex);
            if (up)
                ++m_poll.m_outcome.uploaded;
            else
                m_poll.m_outcome.messages.append(
                    QStringLiteral("FTP upload of %1 failed: %2").arg(item.fileName, up.message()));
        }
    }

    OrderPoll& m_poll;
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::deque<Item> m_queue;
    bool m_closed = false;
    std::thread m_thread;
};

OrderPoll::OrderPoll(OrderPollLinks links)
    : m_links(std::move(links))
    , m_transport(std::make_unique<KeptHeaders>(m_links.transport))
    // Both requests go through one session: one kept-alive connection while both name the same shop.
    , m_listRequest(std::make_unique<shop::ShopRequest>(m_links.listShop, m_transport.get()))
    // Each order's request takes the shop settings window's fields as they were read in the last step on
    // the user-interface thread, so that it need not wait for the writing of the order before it.
    , m_orderRequest(std::make_unique<shop::ShopRequest>([this] { return m_orderShop; }, m_transport.get()))
    , m_commits(std::make_unique<Commits>())
{
}

OrderPoll::~OrderPoll()
{
    m_commits->wait();
    if (m_uploads)
        m_uploads->finish();
}

shop::ShopCall OrderPoll::listCall(int page)
{
    shop::ShopCall call = shop::shopCall(shop::RequestKind::PollCompletedOrders).value();
    call.path += QStringLiteral("&per_page=%1&page=%2").arg(PageSize).arg(page);
    return call;
}

QString OrderPoll::exportFilePath(const QString& exportPath, const QString& fileName)
{
    // A relative folder would depend on where the program was started from.
    if (exportPath.isEmpty() || QDir::isRelativePath(exportPath))
        return platform::ProgramFolder::path() + u'/' + exportPath + fileName;
    return exportPath + fileName;
}

bool OrderPoll::onUi(const std::function<void()>& step)
{
    return platform::UiBridge::call(step);
}

void OrderPoll::stopFor(const QString& reason)
{
    std::lock_guard lock(m_mutex);
    m_outcome.stopped = true;
    m_outcome.messages.append(stoppedText(reason));
}

void OrderPoll::note(const QString& message)
{
    std::lock_guard lock(m_mutex);
    m_outcome.messages.append(message);
}

void OrderPoll::readOrderShop()
{
    m_orderShop = m_links.orderShop ? m_links.orderShop() : shop::ShopSettings();
}

bool OrderPoll::stopped()
{
    std::lock_guard lock(m_mutex);
    return m_outcome.stopped;
}

OrderPollOutcome OrderPoll::run()
{
    {
        std::lock_guard lock(m_mutex);
        m_outcome = OrderPollOutcome();
    }
    m_uploads = std::make_unique<Uploads>(*this);
    OrderData* data = m_links.data;
    bool blocked = false;
    bool firstPoll = false;
    QString blockedReason;
    if (!onUi([&] {
            blocked = data->log().blocked();
            blockedReason = data->log().blockedReason();
            firstPoll = true;
            for (const QString& line : data->log().lines())
                firstPoll = firstPoll && line.trimmed().isEmpty();
        }))
        return {};

    if (blocked)
        stopFor(QStringLiteral("the order log could not be read, so no order is exported until it can be: ")
                + blockedReason);
    else
        pollPages(firstPoll);
    // Every order handed over is written and logged, and every file uploaded, before the poll ends.
    m_commits->wait();
    m_uploads->finish();

    std::lock_guard lock(m_mutex);
    onUi([&] {
        // The log as it stands (the user may have edited it), also after a poll that exported nothing.
        if (!blocked) {
            if (platform::Result<void> saved = data->log().save(); !saved && !m_outcome.stopped) {
                m_outcome.stopped = true;
                m_outcome.messages.append(stoppedText(saved.message()));
            }
        }
        if (!m_outcome.messages.isEmpty() && m_links.showStatus)
            m_links.showStatus(m_outcome.messages.join(u' '));
    });
    return m_outcome;
}

void OrderPoll::pollPages(bool firstPoll)
{
    QSet<QString> handedOver; // an id the shop lists twice is exported once
    for (int page = 1;; ++page) {
        platform::Result<shop::ShopAnswer> answer = m_listRequest->send(listCall(page));
        {
            std::lock_guard lock(m_mutex);
            ++m_outcome.pages;
        }
        const QByteArray total = m_transport->header("X-WP-Total");
        if (!answer) {
            stopFor(QStringLiteral("the list of completed orders failed: ") + answer.message());
            return;
        }
        if (answer->status() >= 400) {
            QString reason = QStringLiteral("the list of completed orders failed: HTTP status %1").arg(answer->status());
            if (!answer->shopMessage().isEmpty())
                reason += QStringLiteral(": ") + answer->shopMessage();
            stopFor(reason);
            return;
        }
        if (!QJsonDocument::fromJson(answer->body()).isArray()) {
            stopFor(QStringLiteral("the shop's answer is not a list of orders."));
            return;
        }
        platform::Result<QList<shop::ShopRecord>> records = answer->records();
        if (!records) {
            stopFor(records.message());
            return;
        }
        QStringList completed;
        for (const shop::ShopRecord& record : records.value()) {
            platform::Result<QString> status = record.field(QStringLiteral("status"));
            platform::Result<QString> id = status ? record.field(QStringLiteral("id")) : status;
            if (!id) {
                stopFor(QStringLiteral("the list of completed orders could not be read: ") + id.message());
                return;
            }
            if (status.value() == QLatin1String("completed"))
                completed.append(id.value());
        }
        // The page's ids against the log at once: the orders handed over meanwhile are known here.
        QList<bool> logged;
        if (!onUi([&] {
                for (const QString& id : completed)
                    logged.append(m_links.data->log().contains(id));
                readOrderShop();
            }))
            return;
        bool exportedHere = false;
        for (qsizetype i = 0; i < completed.size(); ++i) {
            if (logged.at(i) || handedOver.contains(completed.at(i).trimmed()))
                continue;
            exportedHere = true;
            handedOver.insert(completed.at(i).trimmed());
            if (!exportOrder(completed.at(i)))
                break;
        }
        // Paging goes on only once every order of this page is logged.
        if (!m_commits->wait() || stopped() || platform::UiBridge::stopping())
            return;
        const bool fullPage = records->size() >= PageSize;
        if (!fullPage || !exportedHere)
            return;
        if (firstPoll) {
            bool known = false;
            const int all = total.toInt(&known);
            const int leftAlone = known ? std::max(0, all - int(records->size())) : -1;
            {
                std::lock_guard lock(m_mutex);
                m_outcome.leftAlone = leftAlone;
            }
            if (leftAlone != 0) {
                note(known ? QStringLiteral("First order export: the newest %1 completed orders were exported, "
                                            "%2 older completed orders were left alone.")
                                 .arg(records->size())
                                 .arg(leftAlone)
                           : QStringLiteral("First order export: the newest %1 completed orders were exported, "
                                            "older completed orders were left alone.")
                                 .arg(records->size()));
            }
            return;
        }
    }
}

bool OrderPoll::exportOrder(const QString& id)
{
    QString failure;
    // The request overlaps the writing and logging of the order before.
    std::optional<Prepared> prepared = prepare(id, failure);
    // That order is logged before this one is written: a failure there ends the poll here.
    if (!m_commits->wait())
        return false;
    if (!prepared) {
        if (!failure.isEmpty())
            stopFor(QStringLiteral("order %1: %2").arg(id, failure));
        return false;
    }
    m_commits->post([this, order = std::move(*prepared)] { return commit(order); });
    return true;
}

std::optional<OrderPoll::Prepared> OrderPoll::prepare(const QString& id, QString& failure)
{
    platform::Result<shop::ShopCall> call = shop::shopCall(shop::RequestKind::ExportOrderXml, id);
    if (!call) {
        failure = call.message();
        return std::nullopt;
    }
    platform::Result<shop::ShopAnswer> answer = m_orderRequest->send(call.value());
    if (!answer) {
        failure = answer.message();
        return std::nullopt;
    }

    // Settings, contacts and the shop URL as they are at this moment, saved or not.
    Prepared p;
    p.id = id;
    QString shopUrl;
    std::optional<platform::Result<OrderDocument>> read;
    if (!onUi([&] {
            p.settings = m_links.data->settings().values();
            shopUrl = m_links.listShop ? m_links.listShop().baseUrl : QString();
            readOrderShop(); // for the next order's request
            const QStringList codes = m_links.serviceCodes ? m_links.serviceCodes() : serviceArticleCodes();
            ContactTable& contacts = m_links.data->contacts();
            read = OrderReader::read(
                answer->status(), answer->body(), p.settings,
                [&](const QString& customer) { return contacts.lookup(customer); }, codes);
        }))
        return std::nullopt;
    if (!read->ok()) {
        failure = read->message();
        return std::nullopt;
    }
    p.order = std::move(read->value());
    p.order.orderId = id;
    p.lines = OrderXml::lines(p.order, p.settings, shopUrl);
    p.fileName = OrderXml::fileName(p.order.number, p.settings.rplDelCode);
    p.path = exportFilePath(p.settings.exportPath, p.fileName);
    return p;
}

bool OrderPoll::commit(const Prepared& p)
{
    auto stop = [&](const QString& reason) {
        stopFor(QStringLiteral("order %1: %2").arg(p.id, reason));
        return false;
    };
    m_links.data->setXmlOutput(p.lines);
    // The file first: an order whose file could not be written lowers no stock and is not logged.
    if (platform::Result<void> written = writeFile(p.path, OrderXml::bytes(p.lines)); !written)
        return stop(written.message());
    if (m_links.afterFileWritten)
        m_links.afterFileWritten(p.id);

    // Then the stock, the log and the table, in this order: a program ended between the log and the table
    // loses a decrease at worst, and never lowers stock twice for one order.
    bool lowered = false;
    QStringList notWhole;
    if (m_links.productGrid) {
        const QString stamp = m_links.stampNow ? m_links.stampNow() : QString();
        for (const OrderLine& line : p.order.lines) {
            if (!line.stockQuantity)
                continue;
            const StockDecrease done
                = decreaseStockBySku(*m_links.productGrid, line.articleCode, *line.stockQuantity, stamp);
            lowered = lowered || done.rowsLowered > 0;
            notWhole.append(done.notWhole);
        }
    }
    m_links.data->log().append(p.id);
    if (platform::Result<void> logSaved = m_links.data->log().save(); !logSaved)
        return stop(logSaved.message());
    if (lowered && m_links.saveProductTable)
        m_links.saveProductTable();
    {
        std::lock_guard lock(m_mutex);
        ++m_outcome.exported;
        for (const QString& sku : notWhole)
            m_outcome.messages.append(QStringLiteral("Order %1: the stock of %2 is no whole number and was not lowered.")
                                          .arg(p.order.number, sku));
    }
    if (p.settings.forward) {
        m_uploads->add({p.settings.ftpServer, m_links.ftpPort, p.settings.ftpUser, p.settings.ftpPassword,
                        p.settings.ftpFolder},
                       p.path, p.fileName);
    }
    return true;
}

} // namespace orders
