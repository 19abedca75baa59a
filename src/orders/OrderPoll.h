#pragma once

#include "orders/OrderData.h"
#include "platform/FtpClient.h"
#include "platform/HttpClient.h"
#include "platform/StringGrid.h"
#include "shop/ShopRequest.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orders {

// What a poll uses outside its own thread. Every function and object here is used on the user-interface
// thread (the poll hands each step over); the settings sources hand their reads over themselves.
struct OrderPollLinks {
    OrderData* data = nullptr; // required
    platform::StringGrid* productGrid = nullptr; // the product table; null: no stock is lowered
    std::function<QString()> stampNow; // the change stamp of the present moment
    std::function<bool()> saveProductTable; // saves the product table (and reports a failure itself)
    std::function<void(const QString&)> showStatus; // the main window's status text
    std::function<QStringList()> serviceCodes; // empty: serviceArticleCodes()
    shop::SettingsSource listShop; // the main window's shop settings: the order list and the shop comment
    shop::SettingsSource orderShop; // the shop settings window's fields as typed: each order's request
    platform::HttpTransport* transport = nullptr; // null: a session of the poll's own
    int ftpPort = 21;
    platform::FtpClient::Limits ftpLimits;
    // Tests: called once an order's file is written, before anything else of that order happens (a test
    // kills its program here).
    std::function<void(const QString& orderId)> afterFileWritten;
};

// How a poll ended.
struct OrderPollOutcome {
    int exported = 0;
    int uploaded = 0;
    int pages = 0;
    bool stopped = false; // ended by a failure (the message says which)
    int leftAlone = 0; // completed orders beyond the first page of a first poll (-1: an unknown number)
    QStringList messages; // what the status text says, in order
};

// The completed-order poll: reads the shop's completed orders page by page (100 a page, newest first)
// and exports each one the order log does not hold: its AccountView XML file, the stock of its articles
// lowered and saved, its id logged and the log saved, then the file uploaded while forwarding is on.
// Paging ends at a short page or at a page whose completed orders are all logged already; a first poll
// (an empty log) takes only the first page. The first failure of the list, of an order or of writing a
// file ends the poll and is shown; an upload failure is shown and the poll goes on.
// The steps overlap: while the user-interface thread writes, logs and saves one order, the poll already
// requests the next, and the uploads run on a thread of their own. An order is written only once the
// one before it is logged, so a failure still ends the poll before any later order is written.
class OrderPoll {
public:
    static constexpr int PageSize = 100;

    explicit OrderPoll(OrderPollLinks links);
    ~OrderPoll();

    // Runs the whole poll on the calling thread (a worker's, or the user-interface thread in tests).
    OrderPollOutcome run();

    // The call of one page of the order list.
    static shop::ShopCall listCall(int page);
    // The folder an order file goes to: "Export XML Path" as typed, a relative one under the program folder.
    static QString exportFilePath(const QString& exportPath, const QString& fileName);

private:
    struct Prepared;
    class Commits;
    class Uploads;
    void pollPages(bool firstPoll);
    bool exportOrder(const QString& id);
    std::optional<Prepared> prepare(const QString& id, QString& failure);
    bool commit(const Prepared& order);
    bool onUi(const std::function<void()>& step);
    void stopFor(const QString& reason);
    void note(const QString& message);
    bool stopped();
    void readOrderShop(); // user-interface thread

    OrderPollLinks m_links;
    class KeptHeaders;
    std::unique_ptr<KeptHeaders> m_transport;
    std::unique_ptr<shop::ShopRequest> m_listRequest;
    shop::ShopSettings m_orderShop;
    std::unique_ptr<shop::ShopRequest> m_orderRequest;
    std::unique_ptr<Commits> m_commits;
    std::unique_ptr<Uploads> m_uploads;
    std::mutex m_mutex; // the outcome: the poll's thread, the user-interface thread and the uploads change it
    OrderPollOutcome m_outcome;
};

} // namespace orders
