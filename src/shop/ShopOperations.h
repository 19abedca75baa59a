#pragma once

#include "shop/ProductJobs.h"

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

// The product row operations against the shop: one set of operations per job, made on the job's worker with
// the job's update mode, sharing one kept-alive connection, and reaching the product table, hidden filters
// and change stamps of the main form and everything else through the shop data.
OperationFactory shopOperations(ShopData& data, table::MainForm& main, TransportMaker transport = {});

} // namespace shop
