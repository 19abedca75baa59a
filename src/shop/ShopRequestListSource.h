#pragma once

#include "shop/ShopListSource.h"

namespace shop {

// The shop lists as the shop serves them: every fetch is one ShopRequest GET.
class ShopRequestListSource : public ShopListSource {
public:
    platform::Result<ListRecords> fetchList(const ShopSettings& settings, const QString& path,
                                            const QString& root) override;
};

} // namespace shop
