#pragma once

#include <QString>

namespace shop {

// Whether a text may stand for a shop id in a URL path or a file name: 1 to 18 ASCII digits. Ids come
// from shop answers and from the list files that mirror them; anything else ("../x", "5/../../812",
// " 7") could make a path or URL name something else, so it is never used.
inline bool isShopId(const QString& text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Whether the shop's answer may be stored as a product's id: a shop id that is not 0. Anything else
// ("12abc", 12.5, -5, 1e300) would sit in the product table as if it were the product's.
inline bool isProductId(const QString& text)
{
    if (!isShopId(text))
        return false;
    for (QChar c : text)
        if (c != QLatin1Char('0'))
            return true;
    return false;
}

} // namespace shop
