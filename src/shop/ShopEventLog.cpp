#include "shop/ShopEventLog.h"

#include "platform/UiBridge.h"

namespace shop {

ShopEventLog::ShopEventLog(QObject* parent)
    : QObject(parent)
{
}

void ShopEventLog::setEnabled(bool on)
{
    if (m_on.exchange(on) != on)
        emit enabledChanged(on);
}

void ShopEventLog::append(const QString& text)
{
    platform::UiBridge::call([&] {
        // As the memo shows it: each text starts a line of its own.
        if (m_appended)
            m_text += QLatin1Char('\n');
        m_text += text;
        m_appended = true;
        emit appended(text);
    });
}

void ShopEventLog::clear()
{
    m_text.clear();
    m_appended = false;
    emit cleared();
}

} // namespace shop
