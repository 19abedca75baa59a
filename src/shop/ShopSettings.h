#pragma once

#include <QString>

namespace shop {

// Where the shop is and the REST credentials to use there, as the user entered them.
struct ShopSettings {
    QString baseUrl;
    QString consumerKey;
    QString consumerSecret;
};

} // namespace shop
