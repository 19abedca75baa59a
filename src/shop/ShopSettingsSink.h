#pragma once

#include "shop/ShopSettings.h"

namespace shop {

// The main window's copies of the shop settings, as the shop settings window may reach them. Start-up
// hands the window an implementation over the main window's fields, so this folder never includes app/.
class ShopSettingsSink {
public:
    virtual ~ShopSettingsSink() = default;
    // The copies every shop call of the main window's jobs uses.
    virtual ShopSettings shopSettings() const = 0;
    // "Save domain settings" puts the typed values here before it writes the file.
    virtual void setShopSettings(const ShopSettings& settings) = 0;
};

// A sink that only holds the values (tests, and a window created without a main window).
class HeldShopSettings : public ShopSettingsSink {
public:
    ShopSettings shopSettings() const override { return m_settings; }
    void setShopSettings(const ShopSettings& settings) override { m_settings = settings; }

private:
    ShopSettings m_settings;
};

} // namespace shop
