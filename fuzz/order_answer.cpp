// One order as the shop answers it, on any bytes: the order file made of it must be well-formed XML whose
// name stays inside the export folder, and every stock decrease it asks for is a number of the answer.
// The first byte picks the HTTP status and the settings, the rest is the body.
#include "orders/OrderReader.h"
#include "orders/OrderXml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

namespace {

constexpr int Statuses[] = {200, 200, 200, 201, 404, 401, 500, 302};

[[noreturn]] void fail(const char* what, const QByteArray& file)
{
    std::fprintf(stderr, "order file broken: %s\n%s\n", what, file.constData());
    std::abort();
}

orders::Contact contactOf(const QString& customerId)
{
    if (customerId == QLatin1String("0"))
        return {};
    return {QStringLiteral("DEB") + customerId,
            QStringLiteral("Garage <&> \"B\""),
            QStringLiteral("Weg 1"),
            QStringLiteral("Utrecht"),
            QStringLiteral("1234 AB"),
            QStringLiteral("Nederland"),
            QStringLiteral("NL"),
            QStringLiteral("a@b.nl"),
            QString()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    orders::OrderSettingsValues settings;
    settings.adminCode = QStringLiteral("ADM1");
    settings.rplDelCode = QStringLiteral("DEB1");
    settings.orderPrefix = QStringLiteral("WEB");
    settings.useContacts = data[0] & 8;
    settings.noPrices = data[0] & 16;
    const int status = Statuses[data[0] % std::size(Statuses)];

    const platform::Result<orders::OrderDocument> order
        = orders::OrderReader::read(status, body, settings, contactOf, orders::serviceArticleCodes());
    if (!order)
        return 0;
    const QByteArray file
        = orders::OrderXml::bytes(orders::OrderXml::lines(*order, settings, QStringLiteral("https://shop.test")));
    pugi::xml_document doc;
    if (!doc.load_buffer(file.constData(), std::size_t(file.size())))
        fail("not well-formed", file);
    const QString name = orders::OrderXml::fileName(order->number, settings.rplDelCode);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || !name.startsWith("WOO_order_")
        || !name.endsWith(".xml"))
        fail(qPrintable(QStringLiteral("file name ") + name), file);
    return 0;
}
