/*
 * Builds the factory that turns a job kind into a function run per product row. The context of
 * tables, settings callbacks and logs is gathered once; the factory then copies it for a job, sets
 * the update mode, and makes a transport and a ProductOps that live as long as the returned row
 * function. The context holds pointers into the shop data and the main form, so both must outlive
 * the factory and its row functions.
 */
#include "shop/ShopOperations.h"

#include "platform/HttpClient.h"
#include "shop/ProductOps.h"
#include "shop/ShopData.h"
#include "table/MainForm.h"
#include "table/ProductTable.h"

namespace shop {

namespace {
// One job's operations with the session they share; the operations go first.
struct JobOperations {
    // Members are destroyed in reverse order, so declaring the transport first keeps it alive
    // while ops, which gets a raw pointer to it, is torn down.
    std::unique_ptr<platform::HttpTransport> transport;
    std::unique_ptr<ProductOps> ops;
};
} // namespace

OperationFactory shopOperations(ShopData& data, table::MainForm& main, TransportMaker transport)
{
    ShopData* shop = &data;
    table::MainForm* form = &main;
    ProductOpsContext base;
    base.productTable = &main.productTable().grid();
    base.productLog = &data.productLog();
    base.imageIds = &data.imageIds();
    base.upsells = &data.upsells();
    base.crossSells = &data.crossSells();
    base.attributes = &data.lists().attributeTable();
    base.categories = &data.lists().categoryTable();
    base.tags = &data.lists().tagTable();
    // A callback, so the filters are read when an operation asks, not when the factory is built.
    base.nonShowFilters = [form] { return form->nonShowFilters(); };
    base.splitFilterBySpaces = [shop] { return shop->splitFilterBySpaces(); };
    const table::ProductTable* table = &main.productTable();
    base.stampNow = [table] { return table->stampNow(); };
    base.shopSettings = [shop] { return shop->shopSettings(); };
    base.eventLog = &data.eventLog();

    return [base, transport](ProductJobKind kind, bool stockAndPricingOnly) -> table::RowOperation {
        // A copy per job, so one job's mode cannot reach another.
        ProductOpsContext context = base;
        context.mode = stockAndPricingOnly ? UpdateMode::StockAndPricing : UpdateMode::Full;
        auto job = std::make_shared<JobOperations>();
        if (transport)
            job->transport = transport();
        job->ops = std::make_unique<ProductOps>(context, job->transport.get());
        ProductOps* ops = job->ops.get();
        using Operation = platform::Result<void> (ProductOps::*)(ProductOps::RowId);
        // Stays in force for the three update kinds; what they send differs through context.mode,
        // which follows stockAndPricingOnly and not the kind.
        Operation operation = &ProductOps::SyncProductRow;
        switch (kind) {
        case ProductJobKind::Insert:
            operation = &ProductOps::InsertProductRow;
            break;
        case ProductJobKind::Attributes:
            operation = &ProductOps::SyncAttributesRow;
            break;
        case ProductJobKind::Delete:
            operation = &ProductOps::DeleteProductRow;
            break;
        case ProductJobKind::CheckId:
            operation = &ProductOps::CheckProductIdRow;
            break;
        case ProductJobKind::StockAndPricing:
        case ProductJobKind::FullUpdate:
        case ProductJobKind::RecentChanges:
            break;
        }
        // Capturing job keeps ops valid for as long as a copy of this function exists.
        return [job, ops, operation](ProductOps::RowId row) { return (ops->*operation)(row); };
    };
}

} // namespace shop
