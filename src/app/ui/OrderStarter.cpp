/*
 * Collects what the order poll needs from the windows into a set of links and hangs the poll on
 * the main window's hook. Windows and order data must exist first, as the links hold pointers to
 * them.
 */
#include "app/ui/OrderStarter.h"

#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "orders/OrderPollJob.h"
#include "shop/ShopData.h"
#include "shop/ui/TForm3.h"
#include "table/RowJob.h"

namespace app {

orders::OrderPollLinks orderPollLinks(Windows& windows)
{
    TForm2* form2 = windows.form2;
    shop::TForm3* form3 = windows.form3;
    orders::OrderPollLinks links;
    links.data = windows.orderData;
    links.productGrid = &form2->productTable().grid();
    links.stampNow = [form2] { return form2->productTable().stampNow(); };
    links.saveProductTable = [form2] { return form2->saveProductGrid(); };
    // A failed poll that a full update asked for must not hide the rows that update could not send.
    links.showStatus = [form2](const QString& text) {
        const QString now = form2->statusText();
        // If the present status reports failed rows, the new text is added after a space;
        // otherwise it replaces the status.
        form2->setStatusText(table::reportsFailedRows(now) ? now + QLatin1Char(' ') + text : text);
    };
    links.serviceCodes = [form2] { return form2->serviceArticleCodes(); };
    // The two settings sources differ: one reads the stored shop settings, the other the fields as
    // typed in form3.
    links.listShop = shop::settingsOnUiThread([shop = windows.shopData] { return shop->shopSettings(); });
    links.orderShop = shop::settingsOnUiThread([form3] { return form3->typedSettings(); });
    return links;
}

void connectOrderPoll(Windows& windows)
{
    const orders::OrderPollLinks links = orderPollLinks(windows);
    windows.form2->hooks().getOrders = [links] { orders::OrderPollJob::start(links); };
}

} // namespace app
