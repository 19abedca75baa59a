#include "shop/ShopListRequests.h"

#include "shop/ShopId.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shop {

namespace {

// The error code of an answer: "code" of a REST error, the first "errors" code of a legacy one.
QString errorCode(const QJsonObject& top)
{
    if (top.value(QLatin1String("code")).isString())
        return top.value(QLatin1String("code")).toString();
    const QJsonArray errors = top.value(QLatin1String("errors")).toArray();
    return errors.isEmpty() ? QString() : errors.first().toObject().value(QLatin1String("code")).toString();
}

QString idText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

QString refusalText(const ShopAnswer& answer)
{
    const QString message = answer.shopMessage();
    QString text = QStringLiteral("HTTP status %1").arg(answer.status());
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

ItemAnswer failedCall(const platform::Error& error)
{
    ItemAnswer out;
    out.reason = error.message;
    out.callFailed = true;
    out.noAnswer = platform::noAnswer(error);
    return out;
}

ItemAnswer notSent(ItemOutcome outcome, const QString& reason)
{
    ItemAnswer out;
    out.outcome = outcome;
    out.reason = reason;
    return out;
}

} // namespace

ShopListRequests::ShopListRequests(SettingsSource settings, platform::HttpTransport* transport)
    : m_request(std::make_unique<ShopRequest>(std::move(settings), transport))
{
}

ShopListRequests::~ShopListRequests() = default;

JsonObject ShopListRequests::categoryBody(const QString& name)
{
    return JsonObject().add(QStringLiteral("name"), name).add(QStringLiteral("slug"), name);
}

QString ShopListRequests::attributeSlug(const QString& name)
{
    QString slug = name;
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    return slug;
}

JsonObject ShopListRequests::attributeBody(const QString& name)
{
    return JsonObject().add(QStringLiteral("product_attribute"),
                            JsonObject()
                                .add(QStringLiteral("name"), name)
                                .add(QStringLiteral("slug"), attributeSlug(name))
                                .add(QStringLiteral("count"), QStringLiteral("0")));
}

JsonObject ShopListRequests::nameBody(const QString& name)
{
    return JsonObject().add(QStringLiteral("name"), name);
}

ItemAnswer ShopListRequests::classifyCreation(const Result<ShopAnswer>& answer, const QString& root)
{
    if (!answer)
        return failedCall(answer.error());
    ItemAnswer out;
    out.status = answer->status();
    const QJsonObject top = QJsonDocument::fromJson(answer->body()).object();
    if (out.status >= 200 && out.status < 300) {
        const auto records = answer->records(root);
        if (records) {
            for (const ShopRecord& record : *records) {
                const auto id = record.field(QStringLiteral("id"));
                if (id && isShopId(*id))
                    out.id = *id;
            }
        }
        if (out.id.isEmpty() && !root.isEmpty()) {
            // Without the new item's id nothing can be added to it; the caller must not guess one.
            out.reason = records ? QStringLiteral("The shop's answer holds no id of the new item.") : records.message();
            return out;
        }
        out.outcome = ItemOutcome::Created;
        return out;
    }
    const QString code = errorCode(top);
    if (out.status == 400 && code == QLatin1String("term_exists")) {
        out.outcome = ItemOutcome::AlreadyThere;
        const QString existing
            = idText(top.value(QLatin1String("data")).toObject().value(QLatin1String("resource_id")));
        if (isShopId(existing))
            out.id = existing;
        return out;
    }
    // An attribute whose slug is taken: the shop says so in its text and names no id.
    if (out.status == 400 && answer->shopMessage().contains(QLatin1String("already in use"))) {
        out.outcome = ItemOutcome::AlreadyThere;
        return out;
    }
    out.reason = refusalText(*answer);
    return out;
}

ItemAnswer ShopListRequests::classifyDeletion(const Result<ShopAnswer>& answer)
{
    if (!answer)
        return failedCall(answer.error());
    ItemAnswer out;
    out.status = answer->status();
    if ((out.status >= 200 && out.status < 300) || out.status == 404) {
        out.outcome = ItemOutcome::Gone;
        return out;
    }
    out.reason = refusalText(*answer);
    return out;
}

ItemAnswer ShopListRequests::create(RequestKind kind, const QString& id, JsonObject body)
{
    Result<ShopCall> call = shopCall(kind, id);
    if (!call)
        return notSent(ItemOutcome::Refused, call.message());
    call->body = std::move(body);
    return classifyCreation(m_request->send(*call), call->root);
}

ItemAnswer ShopListRequests::remove(RequestKind kind, const QString& id)
{
    if (!isShopId(id))
        return notSent(ItemOutcome::Refused, QStringLiteral("No request sent: \"%1\" is no shop id.").arg(id));
    Result<ShopCall> call = shopCall(kind, id);
    if (!call)
        return notSent(ItemOutcome::Refused, call.message());
    return classifyDeletion(m_request->send(*call));
}

ItemAnswer ShopListRequests::createCategory(const QString& name)
{
    return create(RequestKind::CreateCategory, {}, categoryBody(name));
}

ItemAnswer ShopListRequests::createAttribute(const QString& name)
{
    return create(RequestKind::CreateAttribute, {}, attributeBody(name));
}

ItemAnswer ShopListRequests::createAttributeTerm(const QString& name, const QString& attributeId)
{
    if (name.isEmpty())
        return notSent(ItemOutcome::NotSent, {});
    if (!isShopId(attributeId))
        return notSent(ItemOutcome::Refused,
                       QStringLiteral("No request sent: \"%1\" is no attribute id.").arg(attributeId));
    return create(RequestKind::CreateAttributeTerm, attributeId, nameBody(name));
}

ItemAnswer ShopListRequests::createTag(const QString& name)
{
    return create(RequestKind::CreateTag, {}, nameBody(name));
}

ItemAnswer ShopListRequests::deleteAttribute(const QString& id)
{
    return remove(RequestKind::DeleteAttribute, id);
}

ItemAnswer ShopListRequests::deleteCategory(const QString& id)
{
    return remove(RequestKind::DeleteCategory, id);
}

ItemAnswer ShopListRequests::deleteTag(const QString& id)
{
    return remove(RequestKind::DeleteTag, id);
}

} // namespace shop
