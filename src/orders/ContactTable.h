#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"

#include <QObject>
#include <QString>
#include <array>

namespace orders {

// What a contact row gives the order export: columns 1, 3, 4, 5, 6, 7, 8, 9 and 10.
struct Contact {
    QString debtorCode; // 1, the "DEB NR"
    QString name; // 3
    QString address; // 4
    QString city; // 5
    QString postcode; // 6
    QString country; // 7
    QString countryCode; // 8
    QString email; // 9
    QString extra; // 10, not written into the order file
};

// The customer contacts table, settings/woo_contacts.csv: row 0 the column names, then one contact a
// row keyed by the shop's customer id in column 2. Row 0 and column 0 cannot be edited.
class ContactTable : public QObject {
    Q_OBJECT

public:
    enum Column { DebtorColumn = 1, CustomerIdColumn = 2 };
    static constexpr int Columns = 11;

    explicit ContactTable(QObject* parent = nullptr);

    static QString filePath(); // <program folder>/settings/woo_contacts.csv

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }

    // Errors: "Cannot open file "%s". %s" and the table file errors; the rows stay as they were.
    platform::Result<void> load();
    // UTF-8 with byte-order mark, ',' as delimiter. Error: "Cannot create file "%s". %s".
    platform::Result<void> save() const;

    // The first row (from row 1) whose column 2 is exactly the customer id; all empty when none is.
    Contact lookup(const QString& customerId) const;

private:
    platform::StringGrid m_grid;
};

} // namespace orders
