#pragma once

#include "platform/HttpClient.h"
#include "shop/ShopRequest.h"

#include <QString>
#include <memory>

namespace shop {

// How the shop took one creation or deletion.
enum class ItemOutcome {
    Created, // 2xx on a creation
    AlreadyThere, // the shop holds an item of that name already (400 "term_exists" or the legacy equivalent)
    Gone, // a deletion answered 2xx, or 404: the item is not in the shop any more
    Refused, // anything else: a refusal (read-only key, bad data, protected item) or a failed call
    NotSent, // nothing to send (a term without name)
};

// The outcome of one creation or deletion, with the item's id when the shop named it.
struct ItemAnswer {
    ItemOutcome outcome = ItemOutcome::Refused;
    QString id; // the new or existing item's shop id (digits only); empty when the shop named none
    QString reason; // for a refusal: the shop's own text, or why the call failed
    int status = 0; // HTTP status of the answer; 0 when there was none
    bool callFailed = false; // no usable answer at all (connection, 5xx, redirect, not JSON)
    bool noAnswer = false; // the call got no answer at all: no connection, a dropped one, a time-out

    // The item is where it was meant to be: created, there already, gone, or nothing was to be sent.
    bool done() const { return outcome != ItemOutcome::Refused; }
};

// The requests that create categories, attributes, attribute terms and tags in the shop and delete
// attributes, categories and tags, with the shop settings read at each call. Every answer is classified,
// so a refusal (a read-only key answers 401) is never taken for a success. One object serves one job:
// its calls share one kept-alive connection. Runs on the calling thread; touches no control.
class ShopListRequests {
public:
    // With no transport the object makes its own HTTP session.
    explicit ShopListRequests(SettingsSource settings, platform::HttpTransport* transport = nullptr);
    ~ShopListRequests();

    // The bodies: every value a JSON string, members in this order.
    static JsonObject categoryBody(const QString& name); // {"name":…,"slug":…} (the name again)
    static JsonObject attributeBody(const QString& name); // {"product_attribute":{"name","slug","count":"0"}}
    static JsonObject nameBody(const QString& name); // {"name":…} of a term or a tag
    // The attribute's slug: every blank " " becomes "-"; nothing else changes.
    static QString attributeSlug(const QString& name);

    ItemAnswer createCategory(const QString& name);
    // The id of a created attribute is read under "product_attribute"; a 2xx answer without one is
    // refused. When the name is taken the shop names no id: the answer is AlreadyThere without id.
    ItemAnswer createAttribute(const QString& name);
    // An empty name sends nothing (NotSent); an attribute id that is no shop id sends nothing (Refused).
    ItemAnswer createAttributeTerm(const QString& name, const QString& attributeId);
    ItemAnswer createTag(const QString& name);

    // Forced deletions (POST …/<id>?_method=DELETE with {"force":"true"}). An id that is no shop id
    // sends nothing and is refused: it could make the address name another item.
    ItemAnswer deleteAttribute(const QString& id);
    ItemAnswer deleteCategory(const QString& id);
    ItemAnswer deleteTag(const QString& id);

    // How an answer is taken; root is where a created item's record lies (empty: the top level).
    static ItemAnswer classifyCreation(const Result<ShopAnswer>& answer, const QString& root);
    static ItemAnswer classifyDeletion(const Result<ShopAnswer>& answer);

private:
    ItemAnswer create(RequestKind kind, const QString& id, JsonObject body);
    ItemAnswer remove(RequestKind kind, const QString& id);

    std::unique_ptr<ShopRequest> m_request;
};

} // namespace shop
