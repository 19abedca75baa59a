#pragma once

#include <QLatin1StringView>

// The product table's columns by fixed index (row 0 holds their names). Every reader and writer of a
// product row names its columns through these.
namespace table::ProductColumn {

inline constexpr int Stamp = 0; // the change stamp of the row
inline constexpr int Id = 1; // the shop's product id; empty before the insert
inline constexpr int Sku = 2;
inline constexpr int Price = 4;
inline constexpr int Stock = 5;
inline constexpr int Category = 6;
inline constexpr int Title = 7;
inline constexpr int ShortDescription = 8;
inline constexpr int Description = 9;
inline constexpr int FirstImage = 10; // image URLs 1 to 3
inline constexpr int ImageCount = 3;
// The attribute columns: the header is the shop attribute's name, the cell the row's value. The
// attribute upload numbers them k = 1 to 35 (column FirstAttribute - 1 + k); only the first 23 can be
// hidden by the list of filters the shop does not show.
inline constexpr int FirstAttribute = 13;
inline constexpr int LastAttribute = 47;
inline constexpr int AttributeCount = LastAttribute - FirstAttribute + 1;
inline constexpr int HideableAttributes = 23;
// The columns of the table as designed, before a file with more is loaded.
inline constexpr int Designed = 28;

// The column found by its header: the products' link key of the upsell and cross-sell tables.
inline constexpr QLatin1StringView HashName("hash");

// The column of attribute k (1-based).
constexpr int attribute(int k)
{
    return FirstAttribute - 1 + k;
}

} // namespace table::ProductColumn
