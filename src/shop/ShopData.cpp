/*
 * Stores a new value before emitting its signal, so slots read it; only the switch skips the
 * signal when unchanged.
 */
#include "shop/ShopData.h"

namespace shop {

ShopData::ShopData(QObject* parent)
    : QObject(parent)
{
}

void ShopData::setShopSettings(const ShopSettings& settings)
{
    m_settings = settings;
    emit settingsChanged();
}

void ShopData::setSplitFilterBySpaces(bool on)
{
    if (m_splitFilterBySpaces == on)
        return;
    m_splitFilterBySpaces = on;
    emit splitFilterBySpacesChanged(on);
}

} // namespace shop
