#pragma once

#include "orders/OrderPoll.h"

namespace app {

struct Windows;

// The links the completed-order poll of this run uses: the order data, the main window's product table,
// status text and shop settings, and the shop settings window's typed fields for each order.
orders::OrderPollLinks orderPollLinks(Windows& windows);

// Connects "Get orders" (the hidden Button1 and Orders > "Get Webshop Orders") to the poll.
void connectOrderPoll(Windows& windows);

} // namespace app
