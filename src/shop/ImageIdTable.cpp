/*
 * Ties image URLs to media ids by choosing the key and value columns of LocalLogTable, which does
 * the lookups and the file work.
 */
#include "shop/ImageIdTable.h"

namespace shop {

ImageIdTable::ImageIdTable(QObject* parent)
    : LocalLogTable(QString::fromLatin1(RelativePath), UrlColumn, MediaIdColumn, parent)
{
}

QString ImageIdTable::mediaId(const QString& url) const
{
    return valueOf(url);
}

ImageIdTable::RowId ImageIdTable::add(const QString& mediaId, const QString& url)
{
    return insertTop({mediaId, url, QString()});
}

void ImageIdTable::clear()
{
    emptyCells(-1);
}

void ImageIdTable::deleteRow(int row)
{
    if (row < 0 || row >= grid().rowCount())
        return;
    // Removing the only row would leave none, so emptyCells(1) rebuilds it blank instead.
    if (grid().rowCount() > 1)
        grid().removeRow(row);
    else
        emptyCells(1);
}

} // namespace shop
