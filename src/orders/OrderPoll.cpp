#include "orders/OrderPoll.h"

#include "orders/OrderReader.h"
#include "orders/OrderXml.h"
#include "orders/StockDecrease.h"
#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"
#include "platform/UiBridge.h"

#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>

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

OrderPoll::OrderPoll(OrderPollLinks links)
    : m_links(std::move(links))
    , m_transport(std::make_unique<KeptHeaders>(m_links.transport))
    // Both requests go through one session: one kept-alive connection while both name the same shop.
    , m_listRequest(std::make_unique<shop::ShopRequest>(m_links.listShop, m_transport.get()))
    , m_orderRequest(std::make_unique<shop::ShopRequest>(m_links.orderShop, m_transport.get()))
{
}

OrderPoll::~OrderPoll() = default;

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

OrderPollOutcome OrderPoll::run()
{
    OrderPollOutcome outcome;
    OrderData* data = m_links.data;
    auto stop = [&](const QString& reason) {
        outcome.stopped = true;
        outcome.messages.append(stoppedText(reason));
    };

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
        return outcome;

    if (blocked) {
        stop(QStringLiteral("the order log could not be read, so no order is exported until it can be: ")
             + blockedReason);
    } else {
        for (int page = 1; !outcome.stopped; ++page) {
            platform::Result<shop::ShopAnswer> answer = m_listRequest->send(listCall(page));
            ++outcome.pages;
            const QByteArray total = m_transport->header("X-WP-Total");
            if (!answer) {
                stop(QStringLiteral("the list of completed orders failed: ") + answer.message());
                break;
            }
            if (answer->status() >= 400) {
                QString reason
                    = QStringLiteral("the list of completed orders failed: HTTP status %1").arg(answer->status());
                if (!answer->shopMessage().isEmpty())
                    reason += QStringLiteral(": ") + answer->shopMessage();
                stop(reason);
                break;
            }
            const QJsonDocument doc = QJsonDocument::fromJson(answer->body());
            if (!doc.isArray()) {
                stop(QStringLiteral("the shop's answer is not a list of orders."));
                break;
            }
            platform::Result<QList<shop::ShopRecord>> records = answer->records();
            if (!records) {
                stop(records.message());
                break;
            }
            bool exportedHere = false;
            for (const shop::ShopRecord& record : records.value()) {
                platform::Result<QString> status = record.field(QStringLiteral("status"));
                if (!status) {
                    stop(QStringLiteral("the list of completed orders could not be read: ") + status.message());
                    break;
                }
                if (status.value() != QLatin1String("completed"))
                    continue;
                platform::Result<QString> id = record.field(QStringLiteral("id"));
                if (!id) {
                    stop(QStringLiteral("the list of completed orders could not be read: ") + id.message());
                    break;
                }
                bool logged = true;
                if (!onUi([&] { logged = data->log().contains(id.value()); }))
                    return outcome;
                if (logged)
                    continue;
                exportedHere = true;
                if (!exportOrder(id.value(), outcome))
                    break;
            }
            if (outcome.stopped || platform::UiBridge::stopping())
                break;
            const bool fullPage = records->size() >= PageSize;
            if (!fullPage || !exportedHere)
                break;
            if (firstPoll) {
                bool known = false;
                const int all = total.toInt(&known);
                outcome.leftAlone = known ? std::max(0, all - int(records->size())) : -1;
                if (outcome.leftAlone != 0) {
                    outcome.messages.append(
                        known ? QStringLiteral("First order export: the newest %1 completed orders were exported, "
                                               "%2 older completed orders were left alone.")
                                    .arg(records->size())
                                    .arg(outcome.leftAlone)
                              : QStringLiteral("First order export: the newest %1 completed orders were exported, "
                                               "older completed orders were left alone.")
                                    .arg(records->size()));
                }
                break;
            }
        }
    }

    onUi([&] {
        // The log as it stands (the user may have edited it), also after a poll that exported nothing.
        if (!blocked) {
            if (platform::Result<void> saved = data->log().save(); !saved && !outcome.stopped) {
                outcome.stopped = true;
                outcome.messages.append(stoppedText(saved.message()));
            }
        }
        if (!outcome.messages.isEmpty() && m_links.showStatus)
            m_links.showStatus(outcome.messages.join(u' '));
    });
    return outcome;
}

bool OrderPoll::exportOrder(const QString& id, OrderPollOutcome& outcome)
{
    auto stop = [&](const QString& reason) {
        outcome.stopped = true;
        outcome.messages.append(stoppedText(QStringLiteral("order %1: %2").arg(id, reason)));
        return false;
    };
    platform::Result<shop::ShopCall> call = shop::shopCall(shop::RequestKind::ExportOrderXml, id);
    if (!call)
        return stop(call.message());
    platform::Result<shop::ShopAnswer> answer = m_orderRequest->send(call.value());
    if (!answer)
        return stop(answer.message());

    // Settings, contacts and the shop URL as they are at this moment, saved or not.
    OrderSettingsValues settings;
    QString shopUrl;
    std::optional<platform::Result<OrderDocument>> read;
    const QString shopBase = m_links.listShop ? m_links.listShop().baseUrl : QString();
    if (!onUi([&] {
            settings = m_links.data->settings().values();
            shopUrl = shopBase;
            const QStringList codes = m_links.serviceCodes ? m_links.serviceCodes() : serviceArticleCodes();
            ContactTable& contacts = m_links.data->contacts();
            read = OrderReader::read(
                answer->status(), answer->body(), settings,
                [&](const QString& customer) { return contacts.lookup(customer); }, codes);
        }))
        return false;
    if (!read->ok())
        return stop(read->message());
    OrderDocument order = std::move(read->value());
    order.orderId = id;
    const QStringList lines = OrderXml::lines(order, settings, shopUrl);
    const QString fileName = OrderXml::fileName(order.number, settings.rplDelCode);
    const QString path = exportFilePath(settings.exportPath, fileName);

    if (!onUi([&] { m_links.data->setXmlOutput(lines); }))
        return false;
    // The file first: an order whose file could not be written lowers no stock and is not logged.
    if (platform::Result<void> written = writeFile(path, OrderXml::bytes(lines)); !written)
        return stop(written.message());
    if (m_links.afterFileWritten)
        m_links.afterFileWritten(id);

    // Then the stock, the log and the table, in this order: a program ended between the log and the table
    // loses a decrease at worst, and never lowers stock twice for one order.
    bool saved = false;
    QString failure;
    QStringList notWhole;
    if (!onUi([&] {
            bool lowered = false;
            if (m_links.productGrid) {
                const QString stamp = m_links.stampNow ? m_links.stampNow() : QString();
                for (const OrderLine& line : order.lines) {
                    if (!line.stockQuantity)
                        continue;
                    const StockDecrease done
                        = decreaseStockBySku(*m_links.productGrid, line.articleCode, *line.stockQuantity, stamp);
                    lowered = lowered || done.rowsLowered > 0;
                    notWhole.append(done.notWhole);
                }
            }
            m_links.data->log().append(id);
            if (platform::Result<void> logSaved = m_links.data->log().save(); !logSaved) {
                failure = logSaved.message();
                return;
            }
            saved = true;
            if (lowered && m_links.saveProductTable)
                m_links.saveProductTable();
        }))
        return false;
    if (!saved)
        return stop(failure);
    ++outcome.exported;
    for (const QString& sku : notWhole) {
        outcome.messages.append(
            QStringLiteral("Order %1: the stock of %2 is no whole number and was not lowered.").arg(order.number, sku));
    }

    if (settings.forward) {
        const platform::FtpTarget target{settings.ftpServer, m_links.ftpPort, settings.ftpUser, settings.ftpPassword,
                                         settings.ftpFolder};
        if (platform::Result<void> up = platform::FtpClient::upload(target, path, fileName, m_links.ftpLimits); up)
            ++outcome.uploaded;
        else
            outcome.messages.append(QStringLiteral("FTP upload of %1 failed: %2").arg(fileName, up.message()));
    }
    return true;
}

} // namespace orders
