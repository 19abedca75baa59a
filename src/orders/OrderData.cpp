/*
 * Loads the order export's stored state, gathering failures as messages instead of stopping at
 * one, and announces new order file lines.
 */
#include "orders/OrderData.h"

namespace orders {

OrderData::OrderData(QObject* parent)
    : QObject(parent)
{
}

QStringList OrderData::load()
{
    QStringList messages;
    QStringList warnings;
    if (platform::Result<void> r = m_settings.load(&warnings); !r)
        messages.append(r.message());
    // Warnings are passed on even when the settings loaded without an error.
    messages.append(warnings);
    if (platform::Result<void> r = m_log.load(); !r)
        messages.append(r.message());
    if (platform::Result<void> r = m_contacts.load(); !r)
        messages.append(r.message());
    return messages;
}

void OrderData::setXmlOutput(const QStringList& lines)
{
    m_xmlOutput = lines;
    emit xmlOutputChanged();
}

} // namespace orders
