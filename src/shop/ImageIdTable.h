#pragma once

#include "shop/LocalLogTable.h"

namespace shop {

// Per image URL the id of the media library item the shop made from it, so that a later product update
// sends the id and the shop does not store the picture again. Kept in settings/db/images_id.csv; the
// window TForm4 shows it. Column 2 is never filled by the program but is kept through save and load.
class ImageIdTable : public LocalLogTable {
    Q_OBJECT

public:
    static constexpr int MediaIdColumn = 0;
    static constexpr int UrlColumn = 1;
    static constexpr const char* RelativePath = "settings/db/images_id.csv";

    explicit ImageIdTable(QObject* parent = nullptr);

    // The media id of the first entry for the URL (ImageIdByUrl); empty text when there is none.
    QString mediaId(const QString& url) const;
    // A new entry (media id, url, "") above all others.
    RowId add(const QString& mediaId, const QString& url);
    // Empties every cell and keeps the number of rows.
    void clear();
    // The user's row delete. The last row is emptied instead of removed: the table always has a row.
    void deleteRow(int row);
};

} // namespace shop
