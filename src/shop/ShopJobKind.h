#pragma once

#include "shop/ProductOps.h"
#include "table/RowJob.h"

#include <optional>

namespace shop {

// The main window's shop jobs, each started from the product table's context menu or by "Update Changes".
enum class ShopJobKind {
    Insert, // "Insert Selected products"
    Attributes, // "Update  Filter Attributes"
    StockAndPricing, // "Update Article Stock && Pricing"
    FullUpdate, // "Update Images, Descriptions && Upsells"
    Delete, // "Delete Selected Products from Shop"
    CheckId, // "Check Product ID"
    RecentChanges, // "Update Changes": rows changed in the last five minutes
};

// What a job does on the user-interface thread once its rows are done and the frame has shown the summary.
enum class EndStep {
    None,
    SaveTableAndLog, // the product table, then the product log (only when the table was saved)
    SaveTable,
    FlushImageIds, // the image ID table's unwritten rest
    FlushImageIdsAndGetOrders, // then "Get orders", also when no row was taken
    FlushImageIdsAndAutoUpdateStatus, // then, while the automatic update runs, its status
};

// One row of the job kinds table.
struct ShopJobKindInfo {
    const char* className; // the worker's object name
    const char* statusText; // shown while the job runs
    const char* doneVerb; // the summary's verb
    std::optional<bool> stockAndPricingOnly; // the update mode the job sets; none: left as it is
    bool lockTable;
    table::RowChoice rows;
    platform::Result<void> (ProductOps::*rowOperation)(ProductOps::RowId);
    EndStep end;
};

// Everything one kind of job is, in one table.
inline const ShopJobKindInfo& jobKind(ShopJobKind kind)
{
    using table::RowChoice;
    // In the order of ShopJobKind.
    static const ShopJobKindInfo kinds[] = {
        {"thread3", "processing data... please wait", "Inserted", std::nullopt, true, RowChoice::TickedWithoutId,
         &ProductOps::InsertProductRow, EndStep::SaveTableAndLog},
        {"thread9", "Updating product filters, please wait...", "Updated the filter attributes of", false, true,
         RowChoice::TickedWithId, &ProductOps::SyncAttributesRow, EndStep::None},
        {"thread7", "Updating product info's, please wait...", "Updated", true, true, RowChoice::TickedWithId,
         &ProductOps::SyncProductRow, EndStep::FlushImageIds},
        {"thread8", "Updating product info's, please wait...", "Updated", false, true, RowChoice::TickedWithId,
         &ProductOps::SyncProductRow, EndStep::FlushImageIdsAndGetOrders},
        {"thread5", "Deleting products, please wait...", "Deleted", std::nullopt, true, RowChoice::TickedWithId,
         &ProductOps::DeleteProductRow, EndStep::SaveTable},
        {"thread6", "Checking Product ID's, please wait.", "Checked the IDs of", std::nullopt, false,
         RowChoice::Ticked, &ProductOps::CheckProductIdRow, EndStep::SaveTableAndLog},
        {"thread10", "Updating stock & pricing, please wait...", "Updated", true, false, RowChoice::RecentlyChanged,
         &ProductOps::SyncProductRow, EndStep::FlushImageIdsAndAutoUpdateStatus},
    };
    return kinds[static_cast<int>(kind)];
}

} // namespace shop
