#pragma once

#include "shop/ProductJobs.h"

namespace app {

struct Windows;

// Connects the main window's job starters (the context menu's jobs and "Update Changes") to the product
// jobs, which run the given row operations and reach the product log and the feed window of this run.
void connectProductJobs(Windows& windows, shop::OperationFactory operations);

// The links the jobs of this run use; tests start jobs with fake operations through them.
shop::ProductJobLinks productJobLinks(Windows& windows, shop::OperationFactory operations);

} // namespace app
