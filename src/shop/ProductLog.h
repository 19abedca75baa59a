#pragma once

#include "shop/LocalLogTable.h"

namespace shop {

// What the shop told us about its products: per shop product id the permalink, and "A" once the product's
// attribute values were sent. Kept in settings/db/product_log.csv; the window TForm5 shows it. The product
// requests add entries and read permalinks; the main window opens a product's page from it.
class ProductLog : public LocalLogTable {
    Q_OBJECT

public:
    static constexpr int IdColumn = 0;
    static constexpr int PermalinkColumn = 1;
    static constexpr int MarkColumn = 2;
    static constexpr const char* RelativePath = "settings/db/product_log.csv";
    static constexpr const char* AttributesSentMark = "A";

    explicit ProductLog(QObject* parent = nullptr);

    // The permalink of the first entry for the id (ProductLogUrl); empty text when there is none or the
    // entry has none.
    QString permalink(const QString& id) const;
    // A new entry (id, permalink, "") above all others.
    RowId add(const QString& id, const QString& permalink);
    // After an attribute upload, sent or not: marks the first entry of the id with "A"; when the id has no
    // permalink yet (unknown, or its first entry has none), adds a new entry (id, "", "A") instead.
    void markAttributesSent(const QString& id);
    // Empties every cell and leaves one empty row; the file is untouched until the next save.
    void clear();
};

} // namespace shop
