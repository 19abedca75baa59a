#pragma once

#include <QString>

namespace shop {

// The connection to the shop: base URL, REST consumer key (Basic user name) and consumer secret
// (Basic password). Held in clear in memory only; on disk the secret is always protected.
struct ShopSettings {
    QString url;
    QString key;
    QString secret;

    friend bool operator==(const ShopSettings&, const ShopSettings&) = default;
};

} // namespace shop
