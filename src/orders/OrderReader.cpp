/*
 * Builds one order document from a shop answer, in stages: the HTTP status, the JSON object, the
 * two required fields, the customer values and last the order lines. A failure in an earlier stage
 * returns an error at once, so the caller gets either a complete document or none. Line items are
 * judged one by one and skipped instead of failing the order. The functions keep nothing between
 * calls; settings, contact lookup and service codes come in as arguments.
 */
#include "orders/OrderReader.h"

#include "shop/ShopRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace orders {

namespace {

// Halves away from zero, on the shop's number itself (not on its regional text).
std::optional<int> wholeQuantity(const QJsonValue& value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number) || std::fabs(number) > 1e9)
        return std::nullopt;
    return int(std::lround(number));
}

} // namespace

// Entries must be upper case: isServiceCode upper-cases only the code it looks up, not this list.
QStringList serviceArticleCodes()
{
    return {QStringLiteral("BSOPSL"),   QStringLiteral("BSSTIK"),   QStringLiteral("BSMONTLM"),
            QStringLiteral("BSMONTST"), QStringLiteral("BSMONTRF"), QStringLiteral("BSUITL"),
            QStringLiteral("BSPROFIT"), QStringLiteral("BSPARTNER")};
}

const QString OrderReader::NoGarageComment
    = QStringLiteral("Let op er is geen garage geselecteerd, banden worden direct naar klant gestuurd.");

// Example: "195_65-o-R15" becomes "195#65~R15". The match is case-sensitive, so "-O-" stays as it
// is.
QString OrderReader::articleCode(const QString& sku)
{
    QString code = sku;
    code.replace(QLatin1Char('_'), QLatin1Char('#'));
    code.replace(QLatin1String("-o-"), QLatin1String("~"));
    return code;
}

bool OrderReader::isServiceCode(const QString& code, const QStringList& serviceCodes)
{
    // QString::toUpper would also change other letters: "Bßtik" would turn into "BSSTIK" and match
    // a service code. Here "bsuitl" matches "BSUITL", while "BSUITL2" does not.
    QString upper = code;
    for (QChar& ch : upper) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - 'a' + 'A');
    }
    return serviceCodes.contains(upper);
}

platform::Result<OrderDocument> OrderReader::read(int status, const QByteArray& body,
                                                  const OrderSettingsValues& settings, const ContactLookup& contacts,
                                                  const QStringList& serviceCodes)
{
    const shop::ShopAnswer answer(status, body);
    if (status < 200 || status >= 300) {
        QString text = QStringLiteral("the shop answered with HTTP status %1").arg(status);
        if (!answer.shopMessage().isEmpty())
            text += QStringLiteral(": ") + answer.shopMessage();
        return platform::Error{text};
    }
    // Invalid JSON gives a null document, so this one test refuses both unreadable text and an
    // answer that is a list.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return platform::Error{QStringLiteral("the shop's answer is not one order")};
    const shop::ShopRecord order(doc.object(), QStringLiteral("."));

    // Required even when the contacts are not used and the value itself goes nowhere.
    platform::Result<QString> customerId = order.field(QStringLiteral("customer_id"));
    if (!customerId)
        return customerId.error();
    platform::Result<QString> number = order.field(QStringLiteral("number"));
    if (!number)
        return number.error();

    OrderDocument out;
    out.number = number.value();
    out.customerNote = order.field(QStringLiteral("customer_note")).ok()
        ? order.field(QStringLiteral("customer_note")).value()
        : QString();
    // Stays unset, rather than empty, when the field is missing: OrderXml::lines tests for
    // presence to decide on the comment elements.
    if (platform::Result<QString> via = order.field(QStringLiteral("created_via")))
        out.createdVia = via.value();

    CustomerValues& c = out.customer;
    if (settings.useContacts) {
        const Contact contact = contacts ? contacts(customerId.value()) : Contact();
        // Filled by position, so this order must follow the declaration of CustomerValues. City
        // comes before postcode here, the reverse of the billing names below.
        c = {contact.debtorCode, contact.name,        contact.address, contact.city, contact.postcode,
             contact.country,    contact.countryCode, contact.email,   QString()};
    } else {
        const shop::ShopRecord billing(doc.object().value(QLatin1String("billing")),
                                       QStringLiteral(" in \"billing\"."));
        // The order of the names below fixes the indexes used afterwards: 4 is the postcode, 5 the
        // city, 6 the country. A name inserted in the middle shifts them.
        QStringList values;
        for (const char* name :
             {"first_name", "last_name", "address_1", "address_2", "postcode", "city", "country", "email"}) {
            platform::Result<QString> value = billing.field(QString::fromLatin1(name));
            if (!value)
                return value.error();
            values.append(value.value());
        }
        c.debtorCode = settings.rplDelCode;
        c.name = values[0] + u' ' + values[1];
        // The space is added even when the second part is empty: "Kade 1" without a second address
        // line becomes "Kade 1 ".
        c.address = values[2] + u' ' + values[3];
        c.postcode = values[4];
        c.city = values[5];
        c.country = values[6];
        c.countryCode = values[6];
        c.email = values[7];
        c.thirdComment = NoGarageComment;
    }

    // A missing "line_items", or one that is no array, gives an empty array, and the order is
    // returned without lines.
    for (const QJsonValue& itemValue : doc.object().value(QLatin1String("line_items")).toArray()) {
        const shop::ShopRecord item(itemValue, QStringLiteral(" in \"line_items\"."));
        const platform::Result<QString> sku = item.field(QStringLiteral("sku"));
        const platform::Result<QString> quantity = item.field(QStringLiteral("quantity"));
        const platform::Result<QString> price = item.field(QStringLiteral("price"));
        if (!sku || !quantity || !price)
            continue;
        OrderLine line;
        line.articleCode = articleCode(sku.value());
        // Tested on the converted code, so the list has to hold codes in their "#" and "~" form,
        // not as the shop's SKU.
        if (isServiceCode(line.articleCode, serviceCodes))
            continue;
        line.quantity = quantity.value();
        line.price = price.value();
        line.stockQuantity = wholeQuantity(itemValue.toObject().value(QLatin1String("quantity")));
        out.lines.append(line);
    }
    return out;
}

} // namespace orders
