// The fake shop's orders: the REST list and item routes and the seeded order shape.
#include "support/FakeShopDetail.h"

#include <QJsonArray>
#include <algorithm>

namespace testsupport {

using namespace fakeshop;

// ---------------------------------------------------------------------------------------------------------------
// Orders
// ---------------------------------------------------------------------------------------------------------------

HttpResponse FakeShop::restOrders(Context& ctx)
{
    // Held for the whole request, since the list copies and the item route edits m_orders in
    // place. addOrder, order and orders take the same mutex, so they must not be called from here.
    std::lock_guard lock(m_mutex);
    if (ctx.route.size() == 1) {
        if (ctx.method != "GET")
            return restNoRoute();
        const QString statusText = ctx.params.value("status").toString();
        // An empty list stands for no filter. "processing,completed" splits into two names, and an
        // order passes when its status equals one of them exactly.
        const QStringList statuses
            = statusText.isEmpty() || statusText == "any" ? QStringList() : statusText.split(',');
        QList<QJsonObject> list;
        // The map is sorted by id, so walking it backwards puts the highest id first without a
        // look at date_created.
        for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
            if (statuses.isEmpty() || statuses.contains(it->second.value("status").toString()))
                list.append(it->second);
        }
        if (ctx.params.value("order").toString() == "asc")
            std::reverse(list.begin(), list.end());
        return pagedAnswer(
            list, restPage(ctx.params, list.size()), [](const QJsonObject& o) { return o; }, "X-WP-Total",
            "X-WP-TotalPages");
    }
    // Text that is no number becomes 0 and is looked up like another id. The method is tested
    // before the result, so a DELETE gets the no-route answer even for an unknown order.
    auto it = m_orders.find(ctx.route[1].toInt());
    if (ctx.method != "GET" && ctx.method != "PUT" && ctx.method != "POST")
        return restNoRoute();
    if (it == m_orders.end())
        return restError(404, "woocommerce_rest_shop_order_invalid_id", "Invalid ID.");
    // Status is the one member a write changes, and the text is stored without a check against
    // known statuses. Other members are passed over, and the answer is still 200.
    if (ctx.method != "GET" && ctx.params.value("status").isString())
        it->second.insert("status", ctx.params.value("status").toString());
    return json(200, it->second);
}

// ---------------------------------------------------------------------------------------------------------------
// Seeding and reading the data
// ---------------------------------------------------------------------------------------------------------------

int FakeShop::addOrder(QJsonObject order)
{
    std::lock_guard lock(m_mutex);
    // A given id is kept and the counter moves past it: with m_nextOrder at 5, id 40 makes the
    // next one 41, while id 3 leaves it at 5. An id already in use replaces that order.
    const int id = order.contains("id") ? order.value("id").toInt() : m_nextOrder;
    m_nextOrder = std::max(m_nextOrder, id + 1);
    const QJsonObject address{{"first_name", ""}, {"last_name", ""}, {"company", ""}, {"address_1", ""},
                              {"address_2", ""},  {"city", ""},      {"state", ""},   {"postcode", ""},
                              {"country", ""},    {"email", ""},     {"phone", ""}};
    const QJsonObject defaults{{"id", id},
                               {"parent_id", 0},
                               {"number", QString::number(id)},
                               {"order_key", QStringLiteral("wc_order_%1").arg(id)},
                               {"created_via", "checkout"},
                               {"version", "7.9.0"},
                               {"status", "completed"},
                               {"currency", "EUR"},
                               {"date_created", nowIso()},
                               {"discount_total", "0.00"},
                               {"shipping_total", "0.00"},
                               {"total", "0.00"},
                               {"customer_id", 0},
                               {"customer_note", ""},
                               {"payment_method", ""},
                               {"payment_method_title", ""},
                               {"line_items", QJsonArray{}}};
    // Fills gaps only. A member given as null counts as present and stays null.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (!order.contains(it.key()))
            order.insert(it.key(), it.value());
    }
    // Billing and shipping are completed member by member, so a test may give just a city. A
    // missing address reads as an empty object and ends up with blank texts.
    for (const char* part : {"billing", "shipping"}) {
        QJsonObject merged = address;
        const QJsonObject given = order.value(part).toObject();
        for (auto it = given.begin(); it != given.end(); ++it)
            merged.insert(it.key(), it.value());
        // Shipping goes without these two members even if the caller gave them.
        if (QStringLiteral("shipping") == part)
            merged.remove("email"), merged.remove("phone");
        order.insert(part, merged);
    }
    QJsonArray items;
    int itemId = id * 100;
    for (const QJsonValue& v : order.value("line_items").toArray()) {
        QJsonObject item{{"id", ++itemId}, {"name", "Product"}, {"product_id", 0},    {"variation_id", 0},
                         {"quantity", 1},  {"tax_class", ""},   {"subtotal", "0.00"}, {"total", "0.00"},
                         {"sku", ""},      {"price", 0}};
        const QJsonObject given = v.toObject();
        for (auto it = given.begin(); it != given.end(); ++it)
            item.insert(it.key(), it.value());
        items.append(item);
    }
    order.insert("line_items", items);
    m_orders[id] = order;
    return id;
}

// Returns a copy, so later writes through the API do not show in it.
std::optional<QJsonObject> FakeShop::order(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_orders.find(id);
    if (it == m_orders.end())
        return std::nullopt;
    return it->second;
}

QList<QJsonObject> FakeShop::orders() const
{
    std::lock_guard lock(m_mutex);
    return values(m_orders);
}

} // namespace testsupport
