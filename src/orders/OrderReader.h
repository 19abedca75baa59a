#pragma once

#include "orders/ContactTable.h"
#include "orders/OrderSettings.h"
#include "orders/OrderXml.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace orders {

// The eight article codes that never go into an order file (they stand for services, not goods).
QStringList serviceArticleCodes();

// Turns one order as the shop answers it into the contents of its order file.
class OrderReader {
public:
    using ContactLookup = std::function<Contact(const QString& customerId)>;

    // The text of the third comment when the customer values come from the order.
    static const QString NoGarageComment;

    // Fails (and nothing of the order may be used) when the answer is not one order object, on an error
    // status, without "customer_id", without "number", or, while the customer values come from the
    // order, without one of the billing fields read. A missing "customer_note" is empty text; a missing
    // "created_via" leaves the comment lines out. A line item without "sku", "quantity" or "price" and a
    // line of a service code are left out; a quantity that is no number is written but lowers no stock.
    static platform::Result<OrderDocument> read(int status, const QByteArray& body, const OrderSettingsValues& settings,
                                                const ContactLookup& contacts, const QStringList& serviceCodes);

    // The SKU as the shop holds it turned back: "_" to "#", then "-o-" to "~".
    static QString articleCode(const QString& sku);
    // Whether the code, its ASCII letters upper-cased, is one of the service codes (whole code).
    static bool isServiceCode(const QString& code, const QStringList& serviceCodes);
};

} // namespace orders
