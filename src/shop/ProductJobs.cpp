#include "shop/ProductJobs.h"

#include "platform/Dialogs.h"
#include "table/MainForm.h"

namespace shop {

namespace {

// The product log holds the ids the shop gave; it follows the product table to disk, and only when the
// table was saved (a table that failed to save ends the job).
void saveTableAndLog(const ProductJobLinks& links)
{
    // The order matters: a table that was not saved returns before the log is written. An empty
    // saveProductLog ends here too, because calling an empty std::function throws.
    if (!links.main->saveProductGrid() || !links.saveProductLog)
        return;
    if (platform::Result<void> saved = links.saveProductLog(); !saved)
        platform::Dialogs::current().error(nullptr, saved.message());
}

// The image ID table writes at most once a second while a job runs; at its end the rest goes to disk, and
// a table that cannot be written is said.
void flushImageIds(const ProductJobLinks& links)
{
    if (!links.flushImageIds)
        return;
    if (platform::Result<void> saved = links.flushImageIds(); !saved)
        platform::Dialogs::current().error(nullptr, saved.message());
}

} // namespace

table::JobSpec productJobSpec(ProductJobKind kind, const ProductJobLinks& links)
{
    table::JobSpec spec;
    table::MainForm* main = links.main;
    const OperationFactory operations = links.operations;
    spec.makeOperation = [operations, kind](bool stockAndPricingOnly) {
        return operations ? operations(kind, stockAndPricingOnly) : table::RowOperation();
    };
    if (RestEventLog* log = links.eventLog) {
        // With "Log Events" ticked, every failed row says why in the event log.
        spec.rowFailed = [log](const QString& sku, const QString& reason) {
            if (log->enabled())
                log->append(QStringLiteral("Failed: %1: %2").arg(sku.isEmpty() ? QStringLiteral("(no SKU)") : sku, reason));
        };
    }
    switch (kind) {
    case ProductJobKind::Insert:
        spec.className = QStringLiteral("thread3");
        spec.statusText = QStringLiteral("processing data... please wait");
        spec.doneVerb = QStringLiteral("Inserted");
        spec.lockTable = true;
        spec.rows = table::RowChoice::TickedWithoutId;
        spec.end = [links](const table::JobOutcome&) { saveTableAndLog(links); };
        break;
    case ProductJobKind::Attributes:
        spec.className = QStringLiteral("thread9");
        spec.statusText = QStringLiteral("Updating product filters, please wait...");
        spec.doneVerb = QStringLiteral("Updated the filter attributes of");
        spec.stockAndPricingOnly = false;
        spec.lockTable = true;
        spec.rows = table::RowChoice::TickedWithId;
        break;
    case ProductJobKind::StockAndPricing:
        spec.className = QStringLiteral("thread7");
        spec.statusText = QStringLiteral("Updating product info's, please wait...");
        spec.doneVerb = QStringLiteral("Updated");
        spec.stockAndPricingOnly = true;
        spec.lockTable = true;
        spec.rows = table::RowChoice::TickedWithId;
        spec.end = [links](const table::JobOutcome&) { flushImageIds(links); };
        break;
    case ProductJobKind::FullUpdate:
        spec.className = QStringLiteral("thread8");
        spec.statusText = QStringLiteral("Updating product info's, please wait...");
        spec.doneVerb = QStringLiteral("Updated");
        spec.stockAndPricingOnly = false;
        spec.lockTable = true;
        spec.rows = table::RowChoice::TickedWithId;
        // "Get orders", also when no row was taken.
        spec.end = [links, main](const table::JobOutcome&) {
            flushImageIds(links);
            main->getOrders();
        };
        break;
    case ProductJobKind::Delete:
        spec.className = QStringLiteral("thread5");
        spec.statusText = QStringLiteral("Deleting products, please wait...");
        spec.doneVerb = QStringLiteral("Deleted");
        spec.lockTable = true;
        spec.rows = table::RowChoice::TickedWithId;
        spec.end = [main](const table::JobOutcome&) { main->saveProductGrid(); };
        break;
    case ProductJobKind::CheckId:
        spec.className = QStringLiteral("thread6");
        spec.statusText = QStringLiteral("Checking Product ID's, please wait.");
        spec.doneVerb = QStringLiteral("Checked the IDs of");
        spec.rows = table::RowChoice::Ticked;
        spec.end = [links](const table::JobOutcome&) { saveTableAndLog(links); };
        break;
    case ProductJobKind::RecentChanges:
        spec.className = QStringLiteral("thread10");
        spec.statusText = QStringLiteral("Updating stock & pricing, please wait...");
        spec.doneVerb = QStringLiteral("Updated");
        spec.stockAndPricingOnly = true;
        spec.rows = table::RowChoice::RecentlyChanged;
        spec.end = [links](const table::JobOutcome& outcome) {
            flushImageIds(links);
            if (!links.autoUpdateRunning || !links.autoUpdateRunning())
                return;
            // The automatic update runs on: say so, and keep the busy indicator going. Failed rows of this
            // round stay visible next to it.
            QString text = QLatin1String(AutoUpdateActiveText);
            if (outcome.failed > 0)
                text += QLatin1Char(' ') + table::summaryText(QStringLiteral("Updated"), outcome);
            if (!outcome.stoppedFor.isEmpty())
                text += QLatin1Char(' ') + table::stoppedText(outcome);
            else if (!outcome.firstFailure.isEmpty())
                text += QLatin1Char(' ') + table::firstFailureText(outcome);
            links.main->setStatusText(text);
            links.main->setBusy(true);
        };
        break;
    }
    return spec;
}

table::ProductJob* startProductJob(ProductJobKind kind, const ProductJobLinks& links)
{
    return table::ProductJob::launch(*links.main, productJobSpec(kind, links));
}

} // namespace shop
