#pragma once

#include "orders/OrderSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

namespace orderstest {

// The settings the golden files were written with.
inline orders::OrderSettingsValues goldenSettings()
{
    orders::OrderSettingsValues s;
    s.adminCode = "ADM1";
    s.rplDelCode = "DEB1";
    s.mandCode = "MC1";
    s.dpdSender = "DPD2";
    s.discCode = "DC3";
    s.selCode = "SC4";
    s.appId = "APP7";
    s.orderPrefix = "WEB";
    return s;
}

inline QJsonObject billing(const QString& first, const QString& last, const QString& a1, const QString& a2,
                           const QString& postcode, const QString& city, const QString& country, const QString& email)
{
    return {{"first_name", first},  {"last_name", last}, {"address_1", a1},    {"address_2", a2},
            {"postcode", postcode}, {"city", city},      {"country", country}, {"email", email}};
}

inline QJsonObject item(const QJsonValue& sku, const QJsonValue& quantity, const QJsonValue& price)
{
    return {{"sku", sku}, {"quantity", quantity}, {"price", price}, {"name", "Article"}};
}

// The plain order of the first golden file, as the shop answers it.
inline QJsonObject plainOrder()
{
    return {{"id", 501},
            {"number", "1001"},
            {"status", "completed"},
            {"customer_id", 0},
            {"customer_note", ""},
            {"created_via", "checkout"},
            {"billing", billing("Jan", "Jansen", "Straat 1", "", "1234 AB", "Utrecht", "NL", "jan@example.nl")},
            {"line_items", QJsonArray{item("AB_12-o-3", 2, 12.5)}}};
}

// Sets the regional format for the life of the object (numbers from the shop use its separator).
class RegionalFormat {
public:
    explicit RegionalFormat(const char* name)
        : m_old(QLocale())
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~RegionalFormat() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace orderstest
