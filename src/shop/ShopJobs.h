#pragma once

#include "shop/ShopJobKind.h"

#include <functional>
#include <memory>

namespace platform {
class HttpTransport;
}

namespace table {
class MainForm;
}

namespace shop {

class ShopData;

// Makes the HTTP session of one job (tests shorten its time-outs); empty: the job makes its own.
using TransportMaker = std::function<std::unique_ptr<platform::HttpTransport>()>;
// Makes the row operation of one job on its worker, given the kind and the job's update mode (tests put
// fakes here).
using OperationFactory = std::function<table::RowOperation(ShopJobKind kind, bool stockAndPricingOnly)>;

// The status text "Update Changes" leaves on screen while the automatic update runs.
inline constexpr const char* AutoUpdateActiveText = "Auto Update stock & pricing active...";

// Starts the shop jobs of this run: each kind's row from the job kinds table, its row operation on a
// ProductOps of the job's own (one kept-alive connection per job) over the shop data and the main form.
class ShopJobs {
public:
    struct Links {
        table::MainForm* main = nullptr; // required
        ShopData* data = nullptr; // required
        TransportMaker transport;
        OperationFactory operations; // empty: the kind's ProductOps row operation
        // True while the stock feed's automatic update runs; empty: it never runs. User-interface thread.
        std::function<bool()> autoUpdateRunning;
    };

    explicit ShopJobs(Links links);

    // The whole job of a kind: texts, mode, lock, rows, row operation and end.
    table::JobPlan plan(ShopJobKind kind) const;
    // Starts the job on a worker thread of its own and returns at once.
    table::RowJob* start(ShopJobKind kind) const;

private:
    struct JobOperations;
    std::shared_ptr<JobOperations> operations(bool stockAndPricingOnly) const;
    table::RowOperation rowOperation(ShopJobKind kind, bool stockAndPricingOnly) const;
    table::PhasedRowOperation phasedSync(bool stockAndPricingOnly) const;
    void runEnd(EndStep end, const table::JobOutcome& outcome) const;

    Links m_links;
};

} // namespace shop
