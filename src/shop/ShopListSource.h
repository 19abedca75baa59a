#pragma once

#include "platform/Result.h"
#include "shop/ShopSettings.h"

#include <QList>
#include <QString>

namespace shop {

// One record of a shop list answer: its "name" and "id" fields as text.
struct ListRecord {
    QString name;
    QString id;
};
using ListRecords = QList<ListRecord>;

// Where the shop lists come from: one GET of a list path (appended to the settings' URL), its records
// taken at a root element (empty: the top-level value). A record lacking "name" or "id", a status of
// 500 or above, an answer that is not JSON or lacks the root: the call fails.
// Runs on the calling thread; safe to call from a worker.
class ShopListSource {
public:
    virtual ~ShopListSource() = default;
    virtual platform::Result<ListRecords> fetchList(const ShopSettings& settings, const QString& path,
                                                    const QString& root)
        = 0;
};

} // namespace shop
