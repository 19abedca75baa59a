/*
 * Builds the factory that turns a job kind into a function handling one product row. Pointers to
 * the windows' tables are gathered once, up front; each factory call then makes its own operations
 * and optional transport, and the returned function keeps both alive.
 */
#include "app/ui/ShopOperations.h"

#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/HttpClient.h"
#include "shop/ProductOps.h"
#include "shop/ui/TForm10.h"
#include "shop/ui/TForm11.h"
#include "shop/ui/TForm13.h"
#include "shop/ui/TForm3.h"
#include "shop/ui/TForm4.h"
#include "shop/ui/TForm5.h"

#include <QCheckBox>
#include <QPointer>

namespace app {

namespace {
// One job's operations with the session they share; the operations go first.
struct JobOperations {
    // Members are destroyed in reverse order, so this must stay above ops, which is given a raw
    // pointer to it.
    std::unique_ptr<platform::HttpTransport> transport;
    std::unique_ptr<shop::ProductOps> ops;
};
} // namespace

shop::OperationFactory shopOperations(Windows& windows, TransportMaker transport)
{
    TForm2* main = windows.form2;
    shop::ProductOpsContext base;
    base.productTable = &main->productTable().grid();
    base.productLog = &windows.form5->productLog();
    base.imageIds = &windows.form4->imageIds();
    base.upsells = &windows.form10->upsells();
    base.crossSells = &windows.form11->crossSells();
    base.attributes = &windows.form3->lists().attributeTable();
    base.categories = &windows.form3->lists().categoryTable();
    base.tags = &windows.form3->lists().tagTable();
    base.nonShowFilters = [main] { return main->nonShowFilters(); };
    // QPointer turns null when the check box is deleted. A missing or deleted box then reads as
    // unticked instead of leaving a dangling pointer.
    QPointer<QCheckBox> split = windows.form3->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    base.splitFilterBySpaces = [split] { return split && split->isChecked(); };
    const table::ProductTable* table = &main->productTable();
    base.stampNow = [table] { return table->stampNow(); };
    base.shopSettings = [main] { return main->shopSettings(); };
    base.eventLog = windows.form13;

    return [base, transport](shop::ProductJobKind kind, bool stockAndPricingOnly) -> table::RowOperation {
        // A copy for each job, so setting the mode of one leaves the others alone.
        shop::ProductOpsContext context = base;
        context.mode = stockAndPricingOnly ? shop::UpdateMode::StockAndPricing : shop::UpdateMode::Full;
        auto job = std::make_shared<JobOperations>();
        // With no maker the pointer stays null, and null is what ProductOps receives.
        if (transport)
            job->transport = transport();
        job->ops = std::make_unique<shop::ProductOps>(context, job->transport.get());
        shop::ProductOps* ops = job->ops.get();
        using Operation = platform::Result<void> (shop::ProductOps::*)(shop::ProductOps::RowId);
        // The default covers the three kinds that only break below. The mode comes from
        // stockAndPricingOnly, not from the kind: RecentChanges with true runs SyncProductRow in
        // StockAndPricing mode, with false in Full mode.
        Operation operation = &shop::ProductOps::SyncProductRow;
        switch (kind) {
        case shop::ProductJobKind::Insert:
            operation = &shop::ProductOps::InsertProductRow;
            break;
        case shop::ProductJobKind::Attributes:
            operation = &shop::ProductOps::SyncAttributesRow;
            break;
        case shop::ProductJobKind::Delete:
            operation = &shop::ProductOps::DeleteProductRow;
            break;
        case shop::ProductJobKind::CheckId:
            operation = &shop::ProductOps::CheckProductIdRow;
            break;
        case shop::ProductJobKind::StockAndPricing:
        case shop::ProductJobKind::FullUpdate:
        case shop::ProductJobKind::RecentChanges:
            break;
        }
        // Capturing job is what keeps ops valid: the operations and transport live until the last
        // copy of this function is gone.
        return [job, ops, operation](shop::ProductOps::RowId row) { return (ops->*operation)(row); };
    };
}

} // namespace app
