// The shop's answers on any bytes: the status rules of a call, the records and fields a job reads, the shop's
// error text, the indented form for the event log, how a creation or deletion is taken, and a list fetch.
// The first byte picks the HTTP status, the second the kind of call; the rest is the body.
#include "shop/ShopId.h"
#include "shop/ShopListRequests.h"
#include "shop/ShopRequest.h"
#include "shop/ShopRequestListSource.h"

#include <cstdint>

namespace {

class CannedTransport : public platform::HttpTransport {
public:
    platform::Result<platform::HttpResponse> send(const platform::HttpRequest&) override { return answer; }
    platform::HttpResponse answer;
};

constexpr int Statuses[] = {200, 201, 204, 400, 401, 403, 404, 500, 502, 301, 302, 100, 0, 299, 399, 600};

const shop::RequestKind Kinds[] = {
    shop::RequestKind::UpdateProduct,    shop::RequestKind::InsertProduct,  shop::RequestKind::GetProductIdBySku,
    shop::RequestKind::FetchShopFilters, shop::RequestKind::FetchCategories, shop::RequestKind::FetchTags,
    shop::RequestKind::CreateAttribute,  shop::RequestKind::DeleteTag,       shop::RequestKind::PollCompletedOrders,
};

void readRecords(const shop::ShopAnswer& answer, const QString& root)
{
    const platform::Result<QList<shop::ShopRecord>> records = answer.records(root);
    if (!records)
        return;
    for (const shop::ShopRecord& record : *records) {
        for (const char* name : {"id", "permalink", "name", "sku", "images"}) {
            const platform::Result<QString> field = record.field(QLatin1String(name));
            if (field)
                (void)shop::isProductId(*field);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int status = Statuses[data[0] % std::size(Statuses)];
    const shop::RequestKind kind = Kinds[data[1] % std::size(Kinds)];
    CannedTransport transport;
    transport.answer.status = status;
    transport.answer.body = QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    if (data[0] & 0x80)
        transport.answer.headers.append({"Location", transport.answer.body.left(40)});

    const shop::ShopSettings settings{QStringLiteral("https://shop.test"), QStringLiteral("ck"), QStringLiteral("cs")};
    shop::ShopRequest request([&] { return settings; }, &transport);
    const platform::Result<shop::ShopCall> call = shop::shopCall(kind, QStringLiteral("12"));
    if (!call)
        return 0;
    const platform::Result<shop::ShopAnswer> answer = request.send(*call);
    if (answer) {
        (void)answer->formatted();
        (void)answer->shopMessage();
        readRecords(*answer, call->root);
        readRecords(*answer, QString());
        readRecords(*answer, QStringLiteral("images"));
    }
    (void)shop::ShopListRequests::classifyCreation(answer, call->root);
    (void)shop::ShopListRequests::classifyDeletion(answer);

    shop::ShopRequestListSource lists(&transport);
    (void)lists.fetchList(settings, *call);
    return 0;
}
