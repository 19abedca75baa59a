#include "shop/ShopJobs.h"

#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "shop/ShopData.h"
#include "table/MainForm.h"
#include "table/ProductTable.h"

namespace shop {

// One job's row operations with the session they share; the operations go first.
struct ShopJobs::JobOperations {
    std::unique_ptr<platform::HttpTransport> transport;
    std::unique_ptr<ProductOps> ops;
};

namespace {

void reportFailure(const platform::Result<void>& result)
{
    if (!result)
        platform::Dialogs::current().error(nullptr, result.message());
}

} // namespace

ShopJobs::ShopJobs(Links links)
    : m_links(std::move(links))
{
    Q_ASSERT(m_links.main && m_links.data);
}

table::RowOperation ShopJobs::rowOperation(ShopJobKind kind, bool stockAndPricingOnly) const
{
    if (m_links.operations)
        return m_links.operations(kind, stockAndPricingOnly);
    const std::shared_ptr<JobOperations> job = operations(stockAndPricingOnly);
    const auto operation = jobKind(kind).rowOperation;
    return [job, operation](ProductOps::RowId row) { return (job->ops.get()->*operation)(row); };
}

table::PhasedRowOperation ShopJobs::phasedSync(bool stockAndPricingOnly) const
{
    const std::shared_ptr<JobOperations> job = operations(stockAndPricingOnly);
    table::PhasedRowOperation op = job->ops->phasedSync();
    // The phases hold the operations (and their session) until the job lets go of them.
    op.read = [job, read = std::move(op.read)](ProductOps::RowId row) { return read(row); };
    return op;
}

std::shared_ptr<ShopJobs::JobOperations> ShopJobs::operations(bool stockAndPricingOnly) const
{
    ShopData* data = m_links.data;
    table::MainForm* main = m_links.main;
    ProductOpsContext context;
    context.productTable = &main->productTable().grid();
    context.productLog = &data->productLog();
    context.imageIds = &data->imageIds();
    context.upsells = &data->upsells();
    context.crossSells = &data->crossSells();
    context.attributes = &data->lists().attributeTable();
    context.categories = &data->lists().categoryTable();
    context.tags = &data->lists().tagTable();
    context.nonShowFilters = [main] { return main->nonShowFilters(); };
    context.splitFilterBySpaces = [data] { return data->splitFilterBySpaces(); };
    context.stampNow = [main] { return main->productTable().stampNow(); };
    context.shopSettings = [data] { return data->shopSettings(); };
    context.eventLog = &data->eventLog();
    context.mode = stockAndPricingOnly ? UpdateMode::StockAndPricing : UpdateMode::Full;

    auto job = std::make_shared<JobOperations>();
    if (m_links.transport)
        job->transport = m_links.transport();
    job->ops = std::make_unique<ProductOps>(context, job->transport.get());
    return job;
}

table::JobPlan ShopJobs::plan(ShopJobKind kind) const
{
    const ShopJobKindInfo& info = jobKind(kind);
    table::JobPlan plan;
    plan.className = QLatin1String(info.className);
    plan.statusText = QLatin1String(info.statusText);
    plan.doneVerb = QLatin1String(info.doneVerb);
    plan.stockAndPricingOnly = info.stockAndPricingOnly;
    plan.lockTable = info.lockTable;
    plan.rows = info.rows;
    const ShopJobs jobs = *this;
    plan.makeOperation
        = [jobs, kind](bool stockAndPricingOnly) { return jobs.rowOperation(kind, stockAndPricingOnly); };
    // The updates run over many rows: in phases, one hand-over to the user-interface thread a row.
    if (!m_links.operations && info.rowOperation == &ProductOps::SyncProductRow)
        plan.makePhased = [jobs](bool stockAndPricingOnly) { return jobs.phasedSync(stockAndPricingOnly); };
    // With "Log Events" ticked, every failed row says why in the event log.
    RestEventLog* log = &m_links.data->eventLog();
    plan.rowFailed = [log](const QString& sku, const QString& reason) {
        if (log->enabled())
            log->append(QStringLiteral("Failed: %1: %2").arg(sku.isEmpty() ? QStringLiteral("(no SKU)") : sku, reason));
    };
    if (info.end != EndStep::None)
        plan.end = [jobs, end = info.end](const table::JobOutcome& outcome) { jobs.runEnd(end, outcome); };
    return plan;
}

table::RowJob* ShopJobs::start(ShopJobKind kind) const
{
    return table::RowJob::launch(*m_links.main, plan(kind));
}

void ShopJobs::runEnd(EndStep end, const table::JobOutcome& outcome) const
{
    table::MainForm* main = m_links.main;
    ShopData* data = m_links.data;
    switch (end) {
    case EndStep::None:
        return;
    case EndStep::SaveTableAndLog:
        // The product log holds the ids the shop gave; it follows the product table to disk, and only when
        // the table was saved (a table that failed to save ends the job).
        if (main->saveProductGrid())
            reportFailure(data->productLog().save(LocalLogTable::Save::Automatic));
        return;
    case EndStep::SaveTable:
        main->saveProductGrid();
        return;
    case EndStep::FlushImageIds:
    case EndStep::FlushImageIdsAndGetOrders:
    case EndStep::FlushImageIdsAndAutoUpdateStatus:
        // The image ID table writes at most once a second while a job runs; at its end the rest goes to
        // disk through the worker's write, and a table that cannot be written is said once that has ended.
        data->imageIds().saveThen(reportFailure);
        break;
    }
    if (end == EndStep::FlushImageIdsAndGetOrders) {
        main->getOrders();
        return;
    }
    if (end != EndStep::FlushImageIdsAndAutoUpdateStatus || !m_links.autoUpdateRunning || !m_links.autoUpdateRunning())
        return;
    // The automatic update runs on: say so, and keep the busy indicator going. Failed rows of this round stay
    // visible next to it.
    QString text = QLatin1String(AutoUpdateActiveText);
    if (outcome.failed > 0)
        text += QLatin1Char(' ') + table::summaryText(QStringLiteral("Updated"), outcome);
    if (!outcome.stoppedFor.isEmpty())
        text += QLatin1Char(' ') + table::stoppedText(outcome);
    else if (!outcome.firstFailure.isEmpty())
        text += QLatin1Char(' ') + table::firstFailureText(outcome);
    main->setStatusText(text);
    main->setBusy(true);
}

} // namespace shop
