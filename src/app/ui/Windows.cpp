#include "app/ui/Windows.h"

#include "app/ui/OrderStarter.h"
#include "app/ui/ShopJobHooks.h"
#include "app/ui/TForm2.h"
#include "feeds/FeedData.h"
#include "feeds/ui/TForm6.h"
#include "orders/OrderData.h"
#include "orders/ui/TForm7.h"
#include "shop/ShopData.h"
#include "shop/ui/TForm10.h"
#include "shop/ui/TForm11.h"
#include "shop/ui/TForm13.h"
#include "shop/ui/TForm3.h"
#include "shop/ui/TForm4.h"
#include "shop/ui/TForm5.h"
#include "shop/ui/TForm9.h"
#include "tools/ui/TForm8.h"

#include "table/RunningJobs.h"

#include <QWindow>

namespace app {

QList<QWidget*> Windows::inOrder() const
{
    return {form2, form3, form4, form5, form6, form7, form8, form9, form10, form11, form13};
}

Windows& windows()
{
    static Windows all;
    return all;
}

QWidget* formWindow(int number)
{
    const Windows& w = windows();
    switch (number) {
    case 2: return w.form2;
    case 3: return w.form3;
    case 4: return w.form4;
    case 5: return w.form5;
    case 6: return w.form6;
    case 7: return w.form7;
    case 8: return w.form8;
    case 9: return w.form9;
    case 10: return w.form10;
    case 11: return w.form11;
    case 13: return w.form13;
    default: return nullptr;
    }
}

namespace {

// What the feeds reach of the main window: its table, status controls and lock, and "Update Changes" with
// a way to tell whether that upload still runs.
feeds::FeedLinks feedLinks(TForm2& main)
{
    feeds::FeedLinks links;
    links.products = &main.productTable();
    links.status = &main;
    links.lockProductTable = [&main](bool locked) { main.setTableLocked(locked); };
    links.updateChanges = [&main] { main.updateChanges(); };
    links.uploadRunning = [] { return table::RunningJobs::running(QStringLiteral("thread10")); };
    return links;
}

} // namespace

Windows& createWindows()
{
    Windows& w = windows();
    w.shopData = new shop::ShopData();
    shop::ShopData& shop = *w.shopData;
    w.form2 = new TForm2(shop);
    table::MainForm& main = *w.form2;
    platform::StringGrid* products = &w.form2->productTable().grid();
    w.form3 = new shop::TForm3(shop, {products, nullptr});
    w.form4 = new shop::TForm4(shop.imageIds());
    w.form5 = new shop::TForm5(shop.productLog());
    w.feedData = new feeds::FeedData(feedLinks(*w.form2));
    w.form6 = new feeds::TForm6(*w.feedData);
    w.orderData = new orders::OrderData();
    w.form7 = new orders::TForm7(*w.orderData);
    w.form8 = new tools::TForm8(tools::GridToolsHost::of(main));
    w.form9 = new shop::TForm9(main, shop);
    w.form10 = new shop::TForm10(shop.upsells(), products);
    w.form11 = new shop::TForm11(shop.crossSells(), products);
    w.form13 = new shop::TForm13(shop.eventLog());

    // The other windows stay on top of the main window and off the taskbar. They are not its
    // children, so a search for a control by name in the main window finds only the main window's.
    w.form2->winId();
    for (QWidget* window : w.inOrder()) {
        if (window == w.form2)
            continue;
        window->winId();
        if (window->windowHandle())
            window->windowHandle()->setTransientParent(w.form2->windowHandle());
    }

    // What the main window uses of the others.
    table::MainFormHooks& hooks = main.hooks();
    hooks.attributeNames = [&shop] { return shop.lists().attributeNames(); };
    hooks.productLogUrl = [&shop](const QString& id) { return shop.productLog().permalink(id); };
    feeds::FeedData* feed = w.feedData;
    hooks.autoUpdateRunning = [feed] { return feed->autoUpdateRunning(); };
    connectShopJobs(w);
    connectOrderPoll(w);
    return w;
}

void destroyWindows()
{
    Windows& w = windows();
    QList<QWidget*> all = w.inOrder();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete *it;
    delete w.feedData;
    delete w.orderData;
    delete w.shopData;
    w = Windows();
}

} // namespace app
