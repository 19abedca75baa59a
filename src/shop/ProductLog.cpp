/*
 * Gives LocalLogTable the product log's file and columns, with the shop id as key and the
 * permalink as value, and puts new entries on top.
 */
#include "shop/ProductLog.h"

namespace shop {

ProductLog::ProductLog(QObject* parent)
    : LocalLogTable(QString::fromLatin1(RelativePath), IdColumn, PermalinkColumn, parent)
{
}

QString ProductLog::permalink(const QString& id) const
{
    return valueOf(id);
}

ProductLog::RowId ProductLog::add(const QString& id, const QString& permalink)
{
    return insertTop({id, permalink, QString()});
}

void ProductLog::markAttributesSent(const QString& id)
{
    const QString mark = QString::fromLatin1(AttributesSentMark);
    // A permalink that is not empty proves that the id has a row, so firstRowWith finds one in the
    // else branch.
    if (permalink(id).isEmpty())
        insertTop({id, QString(), mark});
    else
        setCell(firstRowWith(id), MarkColumn, mark);
}

void ProductLog::clear()
{
    emptyCells(1);
}

} // namespace shop
