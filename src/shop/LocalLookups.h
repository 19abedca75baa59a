#pragma once

#include <QString>

namespace platform {
class StringGrid;
}

namespace shop {

// Read-only lookups that turn local tables into values for shop requests. Keys compare exactly: the whole
// cell against the whole key, letter case counting, no trimming. Empty text means no match.
//
// They walk the grid; the product log and the image ID table also answer through an index
// (ProductLog::permalink, ImageIdTable::mediaId) with the same results.

// Column 1 of the first row (from row 0) whose column 0 is the shop product id.
QString ProductLogUrl(const platform::StringGrid& productLog, const QString& id);
// Column 0 of the first row (from row 0) whose column 1 is the image URL.
QString ImageIdByUrl(const platform::StringGrid& imageIds, const QString& url);
// Column 1 of the first row (from row 0) whose column 0 is the tag name; empty for an empty name.
QString TagIdByName(const platform::StringGrid& tags, const QString& name);
// Column 1 of the first row from row 1 (row 0 is the header) whose column 0 is the shop id; empty for an
// empty id, so products not yet in the shop never pick up the list of a row without id.
QString UpsellIds(const platform::StringGrid& upsells, const QString& id);
// Column 1 of every row from row 1 whose column 0 is the "hash" value, in row order, joined with ",".
// A matching row with an empty id leaves an empty entry between its neighbours.
QString CrossSellIds(const platform::StringGrid& crossSells, const QString& hash);

} // namespace shop
