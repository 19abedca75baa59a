/*
 * Turns one shop call into a list of name and id pairs: the settings are stored, ShopRequest sends
 * the call, and the records under the call's root are copied in their order. The first failure is
 * returned instead of the list, so a caller gets no partial list.
 */
#include "shop/ShopRequestListSource.h"

namespace shop {

ShopRequestListSource::ShopRequestListSource(platform::HttpTransport* transport)
    : m_request(std::make_unique<ShopRequest>([this] { return m_settings; }, transport))
{
}

ShopRequestListSource::~ShopRequestListSource() = default;

platform::Result<ListRecords> ShopRequestListSource::fetchList(const ShopSettings& settings, const ShopCall& call)
{
    // The request reaches the settings through the lambda from the constructor, which returns
    // m_settings, so they have to be stored before send.
    m_settings = settings;
    const auto answer = m_request->send(call);
    if (!answer)
        return answer.error();
    const auto records = answer->records(call.root);
    if (!records)
        return records.error();
    ListRecords list;
    list.reserve(records->size());
    for (const ShopRecord& record : *records) {
        auto name = record.field(QStringLiteral("name"));
        if (!name)
            return name.error();
        auto id = record.field(QStringLiteral("id"));
        if (!id)
            return id.error();
        list.append({*name, *id});
    }
    return list;
}

bool ShopRequestListSource::lastCallFoundNoRoute() const
{
    return legacyRouteMissing(m_request->lastStatus(), m_request->lastErrorCode());
}

} // namespace shop
