/*
 * Gathers the run's main window, shop data and optional replacements into one ShopJobs object and
 * points seven main window hooks at it. The windows must already exist.
 */
#include "app/ui/ShopJobHooks.h"

#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"

namespace app {

void connectShopJobs(Windows& windows, shop::TransportMaker transport, shop::OperationFactory operations)
{
    table::MainForm* main = windows.form2;
    shop::ShopJobs::Links links;
    links.main = main;
    links.data = windows.shopData;
    links.transport = std::move(transport);
    links.operations = std::move(operations);
    // The feed window answers this once it runs its automatic update.
    links.autoUpdateRunning = [main] {
        // Asked afresh on every call, so a hook set later still counts; an empty one means no
        // update is running.
        const auto& running = main->hooks().autoUpdateRunning;
        return running && running();
    };
    const shop::ShopJobs jobs(std::move(links));
    table::MainFormHooks& hooks = main->hooks();
    // Each hook holds its own copy of jobs, because the local object ends with this function.
    auto start = [jobs](shop::ShopJobKind kind) { return [jobs, kind] { jobs.start(kind); }; };
    hooks.insertSelected = start(shop::ShopJobKind::Insert);
    hooks.updateAttributes = start(shop::ShopJobKind::Attributes);
    hooks.updateStockAndPricing = start(shop::ShopJobKind::StockAndPricing);
    hooks.fullUpdate = start(shop::ShopJobKind::FullUpdate);
    hooks.deleteSelected = start(shop::ShopJobKind::Delete);
    hooks.checkProductId = start(shop::ShopJobKind::CheckId);
    hooks.updateChanges = start(shop::ShopJobKind::RecentChanges);
}

} // namespace app
