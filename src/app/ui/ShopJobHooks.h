#pragma once

#include "shop/ShopJobs.h"

namespace app {

struct Windows;

// Points the main window's job hooks (the context menu's jobs and "Update Changes") at the shop jobs of this
// run, over its shop data and main window. transport and operations: what tests put in instead of the real
// session or row operations.
void connectShopJobs(Windows& windows, shop::TransportMaker transport = {}, shop::OperationFactory operations = {});

} // namespace app
