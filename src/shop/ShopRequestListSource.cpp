#include "shop/ShopRequestListSource.h"

namespace shop {

platform::Result<ListRecords> ShopRequestListSource::fetchList(const ShopSettings&, const QString&, const QString&)
{
    return platform::Error{QStringLiteral("The shop cannot be reached.")};
}

} // namespace shop
