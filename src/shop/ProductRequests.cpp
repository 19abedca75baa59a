/*
 * Turns product values into the JSON bodies of the update, attribute and insert requests, with the
 * text repairs, stock parsing and name lookups that prepare those values. The body builders do no
 * lookups themselves: ids are resolved beforehand, for instance with AttributeIdByName or
 * categoryIdByName, and handed in. Nothing is kept between calls; results depend on the arguments
 * and the constant repair list alone. Both insert builders convert the price and the SKU on their
 * own, whereas productUpdateBody sends its price unchanged and relies on the decimal point being
 * there already.
 */
#include "shop/ProductRequests.h"

#include "platform/StringGrid.h"
#include "table/ProductColumn.h"

#include <climits>

namespace shop {

namespace {

// Both texts must be zero-terminated UTF-16, because CleanShopText hands them to
// QString::fromUtf16 without a length.
struct Repair {
    const char16_t* pattern;
    const char16_t* replacement;
};

// The order matters: later entries see the output of earlier ones, and several of them can no longer match
// anything by the time they run; they stay so the list reads as it always has.
constexpr Repair Repairs[] = {
    {u"&#223;", u"\u00DF"},
    {u"\u00C3\u0178", u"\u00DF"},
    {u"&#38;", u"&"},
    {u"&amp;", u"&"},
    {u"&#235;", u"\u00EB"},
    {u"&#246;", u"\u00F6"},
    {u"\u00C3\u00B6", u"\u00F6"},
    {u"&#252;", u"\u00FC"},
    {u"\u00C3\u00BC", u"\u00FC"},
    {u"&#239;", u"\u00EF"},
    {u"\u00C3\u0178", u"\u03B2"},
    {u"&#196;", u"\u00E4"},
    {u"&#228;", u"\u00E4"},
    {u"\u00C3\u00A4", u"\u00E4"},
    {u"&#214;", u"\u00F6"},
    {u"&#220;", u"\u00FC"},
    {u"\"c/", u" "},
    {u"N\u00BA", u"No"},
    {u"\u017E", u"z"},
    {u"\u00C3\u2013", u"\u00D6"},
    {u"&#39", u"'"},
    {u"S\u00C3\u00B8", u"\u00F8"},
    {u"\u00C3\u00A9", u"\u00E9"},
    {u"&apos;", u" "},
    {u"\u00C3\u00A5", u"\u00E5"},
    {u"\u00C3\u00B8", u"\u00F8"},
    {u"&#039;", u"'"},
    {u"\u00C3\u00A8", u"e"},
    {u"\u00C3\u00A8", u"e"},
    {u"\u00C3\u00A9", u"e"},
    {u"\u00C3\u00AE", u"i"},
    {u"\u00C3\u00A8", u"e"},
    {u"\u00C3", u"a"},
    {u"\u00C3\u00A9", u"e"},
    {u"\u00C3\u2030", u"e"},
    {u"\u00C3\u20AC", u"a"},
    {u"\u00C3\u00AE", u"i"},
    {u"\\u00C3\\u00A9", u"e"},
};

// Makes one pass from left to right and never scans inserted text again: with "&amp;" to "&", the
// text "&amp;amp;" becomes "&amp;", not "&".
QString replaceIgnoringCase(const QString& text, const QString& pattern, const QString& replacement)
{
    const qsizetype n = pattern.size();
    // An empty pattern has to leave here: it would match at every position without moving i, and
    // the loop would not end.
    if (n == 0 || text.size() < n)
        return text;
    QString upperPattern(n, QChar());
    for (qsizetype j = 0; j < n; ++j)
        upperPattern[j] = pattern[j].toUpper();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Near the end the pattern no longer fits; starting with false then keeps text[i + j]
        // within the text.
        bool match = i + n <= text.size();
        for (qsizetype j = 0; match && j < n; ++j)
            match = text[i + j].toUpper() == upperPattern[j];
        if (match) {
            out += replacement;
            i += n;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

// Gives 0 to 15 for a digit of either letter case and -1 for anything else; parseStock checks the
// result against its base.
int hexDigit(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

QString CleanShopText(const QString& text)
{
    QString out = text;
    // An entry can complete the pattern of a later one: "&#38;#252;" first becomes "&#252;" and
    // then "ü". Moving an entry can therefore change the result.
    for (const Repair& r : Repairs)
        out = replaceIgnoringCase(out, QString::fromUtf16(r.pattern), QString::fromUtf16(r.replacement));
    return out;
}

QString decimalPoint(const QString& price)
{
    QString out = price;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

// For example "A#1~2" becomes "A_1-o-2".
QString shopSkuForm(const QString& sku)
{
    QString out = sku;
    out.replace(QLatin1Char('#'), QLatin1Char('_'));
    out.replace(QLatin1Char('~'), QStringLiteral("-o-"));
    return out;
}

std::optional<int> parseStock(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // The prefix comes after the sign, so "-$10" gives -16. A lone "0" has no character after it
    // and stays decimal.
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Reached with nothing left to read, as for an empty text, a sign alone, "$" or "0x".
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        // The base check refuses letters in a decimal number: the F in "1F" is 15, which is not
        // below 10.
        const int digit = hexDigit(text[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // One more than INT_MAX is let through because the sign is not applied yet: "-2147483648"
        // is valid. Stopping here also keeps the 64-bit value from overflowing on long digit
        // strings.
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Now the sign counts: "2147483648" without a minus passed the check in the loop and is
    // refused here.
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return int(value);
}

QString stockQuantityText(int stock, const QString& price)
{
    if (stock == 0 || price == QLatin1String("0"))
        return QStringLiteral("0");
    // The shop never shows more than 50 in stock, whatever the feed says.
    return QString::number(stock > 50 ? 50 : stock);
}

JsonObject productUpdateBody(const ProductUpdateInput& in, const ProductUpdateLookups& lookups, UpdateMode mode)
{
    // A free product goes out as not in stock whatever its quantity. With price "0" and stock 5,
    // both "in_stock" members are "false", "backorders" is left out and "stock_quantity" is "0".
    const bool free = in.price == QLatin1String("0");
    const QString name = CleanShopText(in.title);
    JsonObject body;
    body.add("in_stock", free ? "false" : "true");
    // A product given away while stock is left must not be sold on back order either: the shop has always
    // been sent "in_stock" twice in that case.
    if (free && in.stock != 0)
        body.add("in_stock", "false");
    else
        body.add("backorders", "no");
    if (mode == UpdateMode::Full) {
        body.add("name", name);
        body.add("description", in.description);
        body.add("short_description", in.shortDescription);
        JsonArray images;
        // With the second URL empty, the array holds two images, at positions "0" and "2". A known
        // media id is preferred, since it refers to an image the shop already has, while "src"
        // makes the shop fetch the URL.
        for (int i = 0; i < 3; ++i) {
            if (in.imageUrls[i].isEmpty())
                continue;
            JsonObject image;
            if (!lookups.mediaIds[i].isEmpty())
                image.add("id", lookups.mediaIds[i]);
            else
                image.add("src", in.imageUrls[i]);
            image.add("position", QString::number(i)); // the column's place, not the place in the array
            images.append(image);
        }
        // Added even when all three URLs are empty; the array is then empty.
        body.add("images", images);
    }
    body.add("manage_stock", "true");
    body.add("stock_quantity", stockQuantityText(in.stock, in.price));
    body.add("price", in.price);
    body.add("regular_price", in.price);
    body.add("upsell_ids", lookups.upsellIds);
    body.add("cross_sell_ids", lookups.crossSellIds);
    return body;
}

JsonObject productAttributesBody(const QList<AttributeValue>& columns)
{
    JsonArray attributes;
    // Skipped columns leave gaps in the positions: if only columns 1 and 3 are filled, "1" and "3"
    // are sent. k must keep counting the columns, because the visibility rule depends on it too.
    for (int k = 1; k <= columns.size(); ++k) {
        const AttributeValue& column = columns[k - 1];
        if (column.value.isEmpty() || column.attributeId.isEmpty())
            continue;
        // The hidden list counts only for the first HideableAttributes columns; later ones are
        // visible even when listed.
        const bool visible = k > table::ProductColumn::HideableAttributes || !column.listedAsHidden;
        attributes.append(JsonObject()
                              .add("id", column.attributeId)
                              .add("position", QString::number(k))
                              .add("variation", "true")
                              .add("visible", visible ? "true" : "false")
                              .add("options", column.value));
    }
    return JsonObject().add("attributes", attributes);
}

QString AttributeIdByName(const platform::StringGrid& attributes, const QString& name)
{
    const QString wanted = name.trimmed();
    for (int row = 0; row < attributes.rowCount(); ++row) {
        if (attributes.cell(0, row).trimmed() == wanted)
            return attributes.cell(1, row).trimmed();
    }
    return {};
}

// Only the lines are trimmed, so a name with blanks around it can never match; callers must pass
// it trimmed.
bool isListedAsHidden(const QStringList& nonShowFilters, const QString& name)
{
    for (const QString& line : nonShowFilters)
        if (line.trimmed() == name)
            return true;
    return false;
}

QString IsFilterVisible(const QStringList& nonShowFilters, const QString& name)
{
    return isListedAsHidden(nonShowFilters, name) ? QStringLiteral("false") : QStringLiteral("true");
}

QString unsplitBlanks(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return out;
}

// The id comes back as the cell holds it, untrimmed, unlike in AttributeIdByName.
QString categoryIdByName(const platform::StringGrid& categories, const QString& name)
{
    const QString wanted = name.trimmed();
    for (int row = 0; row < categories.rowCount(); ++row) {
        if (categories.cell(0, row).trimmed() == wanted)
            return categories.cell(1, row);
    }
    return name;
}

// Expects categoryId already resolved and does not read in.categoryName. The input carries no
// stock, so the product is created as not in stock; productUpdateBody is what sends a quantity.
JsonObject productInsertBody(const ProductInsertInput& in, const QString& categoryId, const QString& tagId)
{
    const QString price = decimalPoint(in.price);
    JsonObject product;
    product.add("sku", shopSkuForm(in.sku))
        .add("title", in.title)
        .add("reviews_allowed", "false")
        .add("price", price)
        .add("regular_price", price)
        .add("description", in.description)
        .add("short_description", in.shortDescription)
        .add("in_stock", "false")
        .add("categories", JsonArray().append(categoryId))
        .add("tags", JsonArray().append(tagId))
        // Without these the shop strips tags, line breaks and "%XX" from the descriptions it stores.
        .addBool("enable_html_description", true)
        .addBool("enable_html_short_description", true);
    return JsonObject().add("product", product);
}

JsonObject productInsertRestBody(const ProductInsertInput& in, const QString& categoryId, const QString& tagId)
{
    const QString price = decimalPoint(in.price);
    // The same product as the legacy insert, in the REST API's member names (it keeps the texts as sent).
    JsonArray categories;
    // A blank id leaves the array empty instead of adding an object without a usable id; tags are
    // treated alike.
    if (!categoryId.trimmed().isEmpty())
        categories.append(JsonObject().add("id", categoryId));
    JsonArray tags;
    if (!tagId.trimmed().isEmpty())
        tags.append(JsonObject().add("id", tagId));
    // Returned without the "product" wrapper that productInsertBody puts around its members.
    JsonObject product;
    product.add("sku", shopSkuForm(in.sku))
        .add("name", in.title)
        .add("reviews_allowed", "false")
        .add("regular_price", price)
        .add("description", in.description)
        .add("short_description", in.shortDescription)
        .add("stock_status", "outofstock")
        .add("categories", categories)
        .add("tags", tags);
    return product;
}

} // namespace shop
