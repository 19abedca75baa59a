#pragma once

#include "shop/ShopListSource.h"

#include <memory>

namespace shop {

// The shop lists as the shop serves them, through ShopRequest. The calls of one object share one
// kept-alive connection, so the pages of a list cost one handshake.
class ShopRequestListSource : public ShopListSource {
public:
    // With no transport the source makes its own HTTP session.
    explicit ShopRequestListSource(platform::HttpTransport* transport = nullptr);
    ~ShopRequestListSource() override;

    platform::Result<ListRecords> fetchList(const ShopSettings& settings, const ShopCall& call) override;
    bool lastCallFoundNoRoute() const override;

private:
    ShopSettings m_settings; // of the call under way
    std::unique_ptr<ShopRequest> m_request;
};

} // namespace shop
