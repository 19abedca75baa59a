#pragma once

#include "platform/Result.h"
#include "shop/ShopRequest.h"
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

// Where the shop lists come from: one list call to the shop of the settings, its records taken at the
// call's root element. A record lacking "name" or "id", a status of 500 or above, an answer that is not
// JSON or lacks the root: the call fails. Runs on the calling thread; one object serves one thread.
class ShopListSource {
public:
    virtual ~ShopListSource() = default;
    virtual platform::Result<ListRecords> fetchList(const ShopSettings& settings, const ShopCall& call) = 0;
    // Whether the last call's answer said its route does not exist (see legacyRouteMissing).
    virtual bool lastCallFoundNoRoute() const { return false; }
};

} // namespace shop
