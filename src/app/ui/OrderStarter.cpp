#include "app/ui/OrderStarter.h"

#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "orders/OrderPollJob.h"
#include "shop/ShopData.h"
#include "shop/ui/TForm3.h"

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
    links.showStatus = [form2](const QString& text) { form2->setStatusText(text); };
    links.serviceCodes = [form2] { return form2->serviceArticleCodes(); };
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
