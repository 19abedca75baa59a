#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"
#include "shop/ShopListSource.h"
#include "shop/ShopSettings.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace shop {

enum class ShopListKind { Attributes, Terms, Categories, Tags };

// What one fetch read from the shop, before it touches a table: the records taken, in the order the
// tables receive them (pages in order, records in answer order), and the failure that ended it. The
// download runs on any thread; the table changes (apply) on the user-interface thread.
struct ListDownload {
    ShopListKind kind = ShopListKind::Attributes;
    bool started = false; // false: nothing was fetched and the table is left alone (bad attribute id)
    ListRecords records;
    std::optional<platform::Error> failure;
    int requests = 0;
};

// The four lists that mirror the shop's attributes, the terms of one attribute, the categories and the
// tags: two-column tables (name as the shop returns it, id as decimal text) without header row, kept
// under settings/db. Fetches insert every record at the top, so a table holds its records in the
// reverse order of the answers. Tables belong to the user-interface thread.
class ShopLists {
public:
    static constexpr int PageSize = 100;
    // A stop for a shop that never answers a short page; far beyond any real catalogue.
    static constexpr int MaxPages = 1000;
    static inline const QColor FilterColumnColour{230, 230, 250};

    ShopLists();

    platform::StringGrid& table(ShopListKind kind);
    const platform::StringGrid& table(ShopListKind kind) const;
    platform::StringGrid& attributeTable() { return table(ShopListKind::Attributes); }
    platform::StringGrid& termTable() { return table(ShopListKind::Terms); }
    platform::StringGrid& categoryTable() { return table(ShopListKind::Categories); }
    platform::StringGrid& tagTable() { return table(ShopListKind::Tags); }

    // Files under the program folder.
    static QString attributesFile();
    static QString categoriesFile();
    static QString tagsFile();
    // settings/db/atributes_<id>.csv; fails unless the id is 1 to 18 digits.
    static platform::Result<QString> termsFile(const QString& attributeId);
    static QString fileOf(ShopListKind kind); // not for Terms

    // The attribute id field as the term fetch takes it: a whole number, in decimal. Fails with the
    // conversion error for any other text, and for a number that is no shop id (negative, too long).
    static platform::Result<QString> attributeIdFromText(const QString& text);

    // Window creation: loads the attribute, category and tag files that exist; a missing file is
    // skipped. A file that cannot be read leaves its table as it was; the first such error comes back.
    platform::Result<void> loadFiles();

    // The requests of one fetch. Tags and terms are paged: pages follow one another until a page holds
    // fewer than PageSize records. A record whose id is not a shop id is skipped, as is an attribute
    // without a name. attributeId: the decimal id (attributeIdFromText) for Terms.
    static ListDownload download(ShopListSource& source, ShopListKind kind, const ShopSettings& settings,
                                 const QString& attributeId = {});
    // Resets the table, inserts the records at the top and, when the download was whole, finishes the
    // table (the attribute table loses its reset row). A failed download leaves the rows it read in the
    // table, marks it incomplete and hands back the failure. Saves nothing.
    platform::Result<void> apply(const ListDownload& download);
    platform::Result<void> fetch(ShopListSource& source, ShopListKind kind, const ShopSettings& settings,
                                 const QString& attributeId = {});

    // Writes the whole table to its file. The table of a failed fetch is never written (its file keeps
    // the whole list it had), and that is no error: the caller goes on. attributeId names the term file.
    platform::Result<void> save(ShopListKind kind, const QString& attributeId = {});
    // Whether the last fetch of the table failed (its rows are a part of the shop's list).
    bool incomplete(ShopListKind kind) const;
    // One empty row, and complete again (the shop reset empties the lists this way before it saves).
    void clearTable(ShopListKind kind);

    // Column 0 of the attribute table, top row first (the product table shades these columns).
    QStringList attributeNames() const;
    // Whether column 0 of some attribute row is exactly the name.
    bool attributeExists(const QString& name) const;
    // The product-table columns from 6 on that a new attribute may be made of: named, not one of the
    // title, description and image columns, and not yet an attribute; in column order.
    QStringList filterColumnChoices(const platform::StringGrid* productTable) const;
    // Shades every product-table column (header included) named exactly like an attribute. Columns
    // shaded before stay shaded.
    void markFilterColumns(platform::StringGrid& productTable) const;

private:
    platform::StringGrid m_tables[4];
    bool m_incomplete[4] = {false, false, false, false};
};

} // namespace shop
