#pragma once

#include "orders/OrderSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orders {

// The customer values of an order file, from the order's billing address or from a contact row.
struct CustomerValues {
    QString debtorCode;
    QString name;
    QString address;
    QString city;
    QString postcode;
    QString country;
    QString countryCode;
    QString email;
    QString thirdComment;
};

// One article line of an order file.
struct OrderLine {
    QString articleCode; // the SKU with the shop's encoding turned back
    QString quantity; // as the shop gave it
    QString price; // as the shop gave it, with the regional decimal separator
    std::optional<int> stockQuantity; // what the stock is lowered by; none when the quantity is no number
};

// Everything an order file holds besides the settings.
struct OrderDocument {
    QString orderId;
    QString number;
    QString customerNote;
    std::optional<QString> createdVia; // none: the comment lines are left out
    CustomerValues customer;
    QList<OrderLine> lines;
};

// The AccountView XML import file of one order, written line by line with its fixed indents.
class OrderXml {
public:
    // The file's lines, without line ends; a value holding a line break holds CR LF there.
    static QStringList lines(const OrderDocument& order, const OrderSettingsValues& settings, const QString& shopUrl);
    // The file's bytes: UTF-8 without byte-order mark, CR LF after every line.
    static QByteArray bytes(const QStringList& lines);

    // A value as XML character data: "&", "<" and ">" as entities, characters XML does not allow
    // dropped, every line break as CR LF.
    static QString text(const QString& value);
    // A text inside an XML comment: no "--" (a host "xn--..." would end the comment), no characters XML
    // does not allow.
    static QString commentText(const QString& value);

    // "WOO_order_<number>_<RPL_DEL code>.xml", each part kept to letters, digits, ".", "-" and "_"
    // (anything else becomes "_"), so neither an order number nor the code can leave the export folder
    // or reach an FTP command.
    static QString fileName(const QString& number, const QString& rplDelCode);
};

} // namespace orders
