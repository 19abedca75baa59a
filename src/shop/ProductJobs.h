#pragma once

#include "platform/Result.h"
#include "shop/RestEventLog.h"
#include "table/ProductJob.h"

#include <functional>

namespace table {
class MainForm;
}

namespace shop {

// The main window's product jobs, each started from the product table's context menu or by "Update Changes".
enum class ProductJobKind {
    Insert, // "Insert Selected products"
    Attributes, // "Update  Filter Attributes"
    StockAndPricing, // "Update Article Stock && Pricing"
    FullUpdate, // "Update Images, Descriptions && Upsells"
    Delete, // "Delete Selected Products from Shop"
    CheckId, // "Check Product ID"
    RecentChanges, // "Update Changes": rows changed in the last five minutes
};

// Makes the row operation of one job on the job's worker thread, given the job's update mode: the product
// row operations against the shop in the program, fakes in tests.
using OperationFactory = std::function<table::RowOperation(ProductJobKind kind, bool stockAndPricingOnly)>;

// What the jobs use of the windows. Every function is called on the user-interface thread.
struct ProductJobLinks {
    table::MainForm* main = nullptr; // required
    OperationFactory operations; // required
    // Saves the product log to its file (settings/db/product_log.csv).
    std::function<platform::Result<void>()> saveProductLog;
    // True while the stock feed's automatic update runs; empty: it never runs.
    std::function<bool()> autoUpdateRunning;
    // Writes what the image ID table has not written yet (settings/db/images_id.csv).
    std::function<platform::Result<void>()> flushImageIds;
    // Every failed row's SKU and reason go here while "Log Events" is ticked; may be empty.
    RestEventLog* eventLog = nullptr;
};

// The status text "Update Changes" leaves on screen while the automatic update runs.
inline constexpr const char* AutoUpdateActiveText = "Auto Update stock & pricing active...";

// The whole description of one job: texts, mode, lock, rows, row operation and end.
table::JobSpec productJobSpec(ProductJobKind kind, const ProductJobLinks& links);

// Starts the job on a worker thread of its own and returns at once.
table::ProductJob* startProductJob(ProductJobKind kind, const ProductJobLinks& links);

} // namespace shop
