#pragma once

#include "shop/ProductJobs.h"

#include <functional>
#include <memory>

namespace platform {
class HttpTransport;
}

namespace app {

struct Windows;

// Makes the HTTP session of one job (tests shorten its time-outs); empty: the job makes its own.
using TransportMaker = std::function<std::unique_ptr<platform::HttpTransport>()>;

// The product row operations against the shop of this run's main window: one set of operations per job,
// made on the job's worker with the job's update mode, sharing one kept-alive connection, and reaching the
// product table, the product log, the image ID table, the upsell, cross-sell and shop list tables, the
// attribute options and the REST event log of these windows.
shop::OperationFactory shopOperations(Windows& windows, TransportMaker transport = {});

} // namespace app
