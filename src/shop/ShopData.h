#pragma once

#include "shop/CrossSellTable.h"
#include "shop/ImageIdTable.h"
#include "shop/ProductLog.h"
#include "shop/ShopEventLog.h"
#include "shop/ShopLists.h"
#include "shop/ShopSettingsSink.h"
#include "shop/UpsellTable.h"

#include <QObject>

namespace shop {

// The shop's data of this run, created once at start-up before any window: the saved connection settings
// every shop call of the main window's jobs uses, the four shop lists, the product log, the image ID table,
// the upsell and cross-sell tables, the REST event log and the "Split filter by spaces (3D)" switch. The
// windows show and edit it and follow its signals (and the tables' own); the product jobs and tests reach it
// with no window created. Everything belongs to the user-interface thread, apart from what ShopEventLog
// says of itself.
class ShopData : public QObject, public ShopSettingsSink {
    Q_OBJECT

public:
    explicit ShopData(QObject* parent = nullptr);

    // The saved copies (the main window's Edit1..Edit3); "Save domain settings" replaces them.
    ShopSettings shopSettings() const override { return m_settings; }
    void setShopSettings(const ShopSettings& settings) override;

    ShopLists& lists() { return m_lists; }
    const ShopLists& lists() const { return m_lists; }
    ProductLog& productLog() { return m_productLog; }
    ImageIdTable& imageIds() { return m_imageIds; }
    UpsellTable& upsells() { return m_upsells; }
    CrossSellTable& crossSells() { return m_crossSells; }
    ShopEventLog& eventLog() { return m_eventLog; }

    // Whether a filter value is split into several attribute values at its spaces.
    bool splitFilterBySpaces() const { return m_splitFilterBySpaces; }
    void setSplitFilterBySpaces(bool on);

signals:
    void settingsChanged();
    void splitFilterBySpacesChanged(bool on);

private:
    ShopSettings m_settings;
    ShopLists m_lists;
    ProductLog m_productLog;
    ImageIdTable m_imageIds;
    UpsellTable m_upsells;
    CrossSellTable m_crossSells;
    ShopEventLog m_eventLog;
    bool m_splitFilterBySpaces = false;
};

} // namespace shop
