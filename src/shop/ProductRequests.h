#pragma once

#include "shop/JsonBody.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace platform {
class StringGrid;
}

namespace shop {

// The texts and bodies of the product requests (update, attributes, insert), built from values already read
// from the tables. No table, network or thread here: the row operations (ProductOps) read the tables on the
// user-interface thread and hand the values in.

// What the product update sends: stock and prices always, and in the full mode also the name, both
// descriptions and the images.
enum class UpdateMode { StockAndPricing, Full };

// Repairs of HTML entities and mis-decoded UTF-8 in product names, in a fixed order, each applied to the
// result of the ones before. Patterns match regardless of letter case, compared one character at a time
// (upper-casing the whole text would turn "ß" into "SS" and shift every position after it).
QString CleanShopText(const QString& text);

// A price as the shop takes it: every "," written as ".".
QString decimalPoint(const QString& price);

// The SKU as the insert sends it: "#" written as "_", then "~" as "-o-". Orders turn it back.
QString shopSkuForm(const QString& sku);

// The stock cell as a whole number: leading blanks, an optional sign, then decimal digits, or hexadecimal ones
// after "$" or "0x", up to the end of the text, within 32 bits. Anything else (empty, a trailing blank,
// "abc") is no number.
std::optional<int> parseStock(const QString& text);

// The stock quantity sent: "0" for no stock or a price of exactly "0"; never more than 50.
QString stockQuantityText(int stock, const QString& price);

// One product row's values for the update, the price already with a decimal point.
struct ProductUpdateInput {
    QString shopId;
    int stock = 0;
    QString title;
    QString price;
    QString shortDescription;
    QString description;
    std::array<QString, 3> imageUrls;
    QString hash;
};

// What the local tables say for that row: the media id of each image URL (empty when unknown) and the upsell
// and cross-sell id lists.
struct ProductUpdateLookups {
    std::array<QString, 3> mediaIds;
    QString upsellIds;
    QString crossSellIds;
};

JsonObject productUpdateBody(const ProductUpdateInput& in, const ProductUpdateLookups& lookups, UpdateMode mode);

// One attribute column of a row: the shop attribute id of its header, its value, and whether the header is
// on the list of non-shown filters.
struct AttributeValue {
    QString attributeId;
    QString value;
    bool listedAsHidden = false;
};

// {"attributes":[...]}: one object per column k (1-based position in the list) whose value and attribute id
// are both non-empty, in column order.
JsonObject productAttributesBody(const QList<AttributeValue>& columns);

// The shop attribute id of an attribute name: column 1 (trimmed) of the first row, from row 0, whose column 0
// equals the name, both trimmed, letter case counting; empty when none does.
QString AttributeIdByName(const platform::StringGrid& attributes, const QString& name);
// Whether a name is on the list of non-shown filters: a line, trimmed, equal to the name as it is.
bool isListedAsHidden(const QStringList& nonShowFilters, const QString& name);
// "false" for a listed name, "true" otherwise.
QString IsFilterVisible(const QStringList& nonShowFilters, const QString& name);
// Blanks of an attribute value as the shop shows them without splitting: "&nbsp;".
QString unsplitBlanks(const QString& value);

// One product row's values for the insert.
struct ProductInsertInput {
    QString sku; // as the table holds it
    QString title;
    QString shortDescription;
    QString description;
    QString price;
    QString categoryName;
    QString hash;
};

// The category id of a name: column 1 of the first row whose column 0 equals it, both trimmed; the name itself
// when no row does.
QString categoryIdByName(const platform::StringGrid& categories, const QString& name);

JsonObject productInsertBody(const ProductInsertInput& in, const QString& categoryId, const QString& tagId);
// The same insert for the REST route (a shop without the legacy API): POST /wp-json/wc/v3/products.
JsonObject productInsertRestBody(const ProductInsertInput& in, const QString& categoryId, const QString& tagId);

} // namespace shop
