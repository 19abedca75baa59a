/*
 * Fills the main window's job hooks with callables that each start one kind of product job. All of
 * them share one set of links, made from the windows of this run, so the windows and shop data
 * must exist before connecting.
 */
#include "app/ui/JobStarters.h"

#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "shop/ShopData.h"

namespace app {

shop::ProductJobLinks productJobLinks(Windows& windows, shop::OperationFactory operations)
{
    table::MainForm* main = windows.form2;
    // The lambdas below capture plain pointers into the shop data, which therefore has to outlive
    // the links and their copies.
    shop::ProductLog* log = &windows.shopData->productLog();
    shop::ProductJobLinks links;
    links.main = main;
    links.operations = std::move(operations);
    links.saveProductLog = [log] { return log->save(shop::LocalLogTable::Save::Automatic); };
    shop::ImageIdTable* images = &windows.shopData->imageIds();
    links.flushImageIds = [images] { return images->flush(); };
    links.eventLog = &windows.shopData->eventLog();
    // The feed window answers this once it runs its automatic update.
    links.autoUpdateRunning = [main] {
        // The hook is looked up at each call, so it may be set after the links are made; while it
        // is empty the answer is false.
        const auto& running = main->hooks().autoUpdateRunning;
        return running && running();
    };
    return links;
}

void connectProductJobs(Windows& windows, shop::OperationFactory operations)
{
    const shop::ProductJobLinks links = productJobLinks(windows, std::move(operations));
    table::MainFormHooks& hooks = windows.form2->hooks();
    // Builds a hook for one kind. Each hook carries its own copy of the links, so they stay valid
    // after this function returns.
    auto starter = [links](shop::ProductJobKind kind) { return [links, kind] { shop::startProductJob(kind, links); }; };
    hooks.insertSelected = starter(shop::ProductJobKind::Insert);
    hooks.updateAttributes = starter(shop::ProductJobKind::Attributes);
    hooks.updateStockAndPricing = starter(shop::ProductJobKind::StockAndPricing);
    hooks.fullUpdate = starter(shop::ProductJobKind::FullUpdate);
    hooks.deleteSelected = starter(shop::ProductJobKind::Delete);
    hooks.checkProductId = starter(shop::ProductJobKind::CheckId);
    hooks.updateChanges = starter(shop::ProductJobKind::RecentChanges);
}

} // namespace app
