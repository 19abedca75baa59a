// The fake shop's categories, tags, attributes and attribute terms, over both APIs. A stock shop keeps one
// default product category that can be renamed but never deleted.
#include "support/FakeShopDetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace testsupport {

using namespace fakeshop;

// ---------------------------------------------------------------------------------------------------------------
// Categories, tags and attribute terms
// ---------------------------------------------------------------------------------------------------------------
namespace {

// The REST shape of a term. Only categories carry parent, display and image, and only tags go
// without menu_order. The kind is the route word, so "terms" matches neither test and takes the
// last return.
QJsonObject restTerm(const FakeTerm& t, const QString& kind)
{
    if (kind == "categories")
        return QJsonObject{{"id", t.id},
                           {"name", t.name},
                           {"slug", t.slug},
                           {"parent", t.parent},
                           {"description", t.description},
                           {"display", "default"},
                           {"image", QJsonValue(QJsonValue::Null)},
                           {"menu_order", t.menuOrder},
                           {"count", t.count}};
    if (kind == "tags")
        return QJsonObject{
            {"id", t.id}, {"name", t.name}, {"slug", t.slug}, {"description", t.description}, {"count", t.count}};
    return QJsonObject{{"id", t.id},
                       {"name", t.name},
                       {"slug", t.slug},
                       {"description", t.description},
                       {"menu_order", t.menuOrder},
                       {"count", t.count}};
}

// The legacy counterpart of restTerm. No kind has menu_order here, and attribute terms leave out
// description too, so the two functions can't be merged without changing what one API answers.
QJsonObject legacyTerm(const FakeTerm& t, const QString& kind)
{
    if (kind == "categories")
        return QJsonObject{{"id", t.id},
                           {"name", t.name},
                           {"slug", t.slug},
                           {"parent", t.parent},
                           {"description", t.description},
                           {"display", "default"},
                           {"image", ""},
                           {"count", t.count}};
    if (kind == "tags")
        return QJsonObject{
            {"id", t.id}, {"name", t.name}, {"slug", t.slug}, {"description", t.description}, {"count", t.count}};
    return QJsonObject{{"id", t.id}, {"name", t.name}, {"slug", t.slug}, {"count", t.count}};
}

// Filters first, then orders, working on copies so the stored map stays untouched. With empty
// params, as legacyTerms passes them, nothing is filtered and the result is ordered by name,
// ascending.
QList<FakeTerm> sortedTerms(const std::map<int, FakeTerm>& map, const QJsonObject& params)
{
    QList<FakeTerm> list;
    const QString search = params.value("search").toString();
    const QString slug = params.value("slug").toString();
    // The map iterates by ascending id, so the list is in id order before any sorting; the "id"
    // and "include" orderings below rely on that.
    for (const auto& [id, t] : map) {
        if (!search.isEmpty() && !t.name.contains(search, Qt::CaseInsensitive))
            continue;
        if (!slug.isEmpty() && t.slug != slug)
            continue;
        list.append(t);
    }
    const QString orderBy = params.value("orderby").toString();
    // Any other orderby value, a missing one included, ends up sorting by name unless it is
    // "slug". The stable sort leaves terms whose names differ only in case in id order.
    if (orderBy != "id" && orderBy != "include") {
        std::stable_sort(list.begin(), list.end(), [&](const FakeTerm& a, const FakeTerm& b) {
            if (orderBy == "slug")
                return a.slug < b.slug;
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
    }
    // Reverses the finished list, so ties turn round as well: if ids 3 and 5 share a name, "desc"
    // puts 5 before 3.
    if (params.value("order").toString() == "desc")
        std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// Returns a pointer into the shop's own members and takes no lock, so the caller must hold m_mutex
// for as long as it uses the map. attributeId matters only when kind is neither "categories" nor
// "tags"; an unknown attribute is the one case that gives nullptr.
std::map<int, FakeTerm>* FakeShop::termMap(const QString& kind, int attributeId)
{
    if (kind == "categories")
        return &m_categories;
    if (kind == "tags")
        return &m_tags;
    // Must come before the subscript below, because operator[] on m_terms would create an empty
    // entry for an attribute that doesn't exist.
    if (!m_attributes.count(attributeId))
        return nullptr;
    return &m_terms[attributeId];
}

// The terms the route names: "products/attributes/<id>/terms/..." reaches the terms of that attribute.
std::map<int, FakeTerm>* FakeShop::termMapOfRoute(const Context& ctx, const QString& kind)
{
    // For "products/attributes/7/terms/12" segment 2 is "7". A segment that is no number becomes 0
    // and is then looked up like any other id.
    return termMap(kind, kind == "terms" ? ctx.route[2].toInt() : 0);
}

// Hands out the counter by reference so that insertTerm can advance it. Terms of all attributes
// draw on the single m_nextTerm, so ids given out this way don't repeat from one attribute to
// another.
int& FakeShop::nextTermId(const QString& kind)
{
    return kind == "categories" ? m_nextCategory : kind == "tags" ? m_nextTag : m_nextTerm;
}

// Creates a term as WordPress's wp_insert_term does; on a name already used at that level, returns the error
// code "term_exists" with the existing id in `existing`.
int FakeShop::insertTerm(std::map<int, FakeTerm>& map, int& nextId, const QString& name, const QString& slug,
                         int parent, int* existing)
{
    // Names clash only under the same parent and regardless of case: "Shoes" under 0 and "shoes"
    // under 4 can coexist, "Shoes" and "shoes" under 0 can't. `existing` is written on this path
    // alone, and nextId is not used up.
    for (const auto& [id, t] : map) {
        if (t.parent == parent && t.name.compare(name, Qt::CaseInsensitive) == 0) {
            *existing = id;
            // 0 is the failure value that callers test for, so the id counters must never hand out
            // 0.
            return 0;
        }
    }
    const QString base = sanitizeTitle(slug.isEmpty() ? name : slug);
    QString unique = base;
    // Unlike names, slugs must be unique in the whole map, whatever the parent. The suffix is
    // always put on base, not on the last attempt: with "shoes" and "shoes-2" taken, the loop
    // tries both and stops at "shoes-3".
    for (int n = 2; std::any_of(map.begin(), map.end(), [&](const auto& t) { return t.second.slug == unique; }); ++n)
        unique = base + '-' + QString::number(n);
    FakeTerm t;
    t.id = nextId++;
    t.name = name;
    t.slug = unique;
    t.parent = parent;
    // The fields not set above keep FakeTerm's defaults; a caller that has a description writes it
    // into the stored term afterwards.
    map[t.id] = t;
    return t.id;
}

// Serves the collection and the single term for all three kinds. The lock covers the whole
// request, since the map pointer, the iterator and the references below all point into shared
// members.
HttpResponse FakeShop::restTerms(Context& ctx, const QString& kind)
{
    std::lock_guard lock(m_mutex);
    std::map<int, FakeTerm>* map = termMapOfRoute(ctx, kind);
    if (!map)
        return restError(404, "woocommerce_rest_taxonomy_invalid", "Resource does not exist.");
    // Index of the term id in the route: 2 in "products/categories/15", 4 in
    // "products/attributes/7/terms/15". A route that ends before this index names the collection.
    const qsizetype itemAt = kind == "terms" ? 4 : 2;
    const bool item = ctx.route.size() > itemAt;
    // The collection's path, used for the Location header. Version 3 with "products/tags/15" gives
    // "/wp-json/wc/v3/products/tags", to which a new term's id is added.
    const QString base = QStringLiteral("/wp-json/wc/v%1/").arg(ctx.version) + ctx.route.mid(0, itemAt).join('/');

    if (!item) {
        if (ctx.method == "GET") {
            // Filtering happens before paging, so restPage receives the number of matching terms
            // and not the size of the whole map.
            const QList<FakeTerm> list = sortedTerms(*map, ctx.params);
            return pagedAnswer(
                list, restPage(ctx.params, list.size()), [&](const FakeTerm& t) { return restTerm(t, kind); },
                "X-WP-Total", "X-WP-TotalPages");
        }
        if (ctx.method != "POST")
            return restNoRoute();
        if (!ctx.params.contains("name"))
            return restError(400, "rest_missing_callback_param", "Missing parameter(s): name",
                             QJsonObject{{"params", QJsonArray{"name"}}});
        // The name is checked in steps, each with its own error: present, then a string, then not
        // empty once trimmed. A name of blanks passes the first two and fails the third.
        if (!ctx.params.value("name").isString())
            return notOfType("name", "string");
        const QString name = ctx.params.value("name").toString().trimmed();
        if (name.isEmpty())
            return restError(400, "empty_term_name", "A name is required for this term.");
        // Stays 0 for tags and attribute terms even if the request sends a parent, which makes
        // insertTerm's name check span their whole map.
        int parent = 0;
        if (kind == "categories" && ctx.params.contains("parent")) {
            const auto v = asInt(ctx.params.value("parent"));
            if (!v)
                return notOfType("parent", "integer");
            parent = *v;
        }
        int existing = 0;
        const int id = insertTerm(*map, nextTermId(kind), name, ctx.params.value("slug").toString(), parent, &existing);
        if (!id)
            return restError(400, "term_exists",
                             kind == "categories" ? "A term with the name provided already exists with this parent."
                                                  : "A term with the name provided already exists in this taxonomy.",
                             QJsonObject{{"resource_id", existing}});
        // insertTerm takes no description, so it is added here. The reference is needed: a copy
        // would show the description in this answer but lose it for later requests.
        FakeTerm& t = (*map)[id];
        t.description = ctx.params.value("description").toString();
        return json(201, restTerm(t, kind), {{"Location", (base + '/' + QString::number(id)).toUtf8()}});
    }

    // The lookup result is judged only after the method check, so an unsupported method gets the
    // no-route answer even when the id is unknown.
    auto it = map->find(ctx.route[itemAt].toInt());
    if (ctx.method != "GET" && ctx.method != "POST" && ctx.method != "PUT" && ctx.method != "PATCH"
        && ctx.method != "DELETE")
        return restNoRoute();
    if (it == map->end())
        return restError(404, "woocommerce_rest_term_invalid", "Resource does not exist.");
    if (ctx.method == "GET")
        return json(200, restTerm(it->second, kind));
    if (ctx.method == "DELETE") {
        bool invalid = false;
        // A delete has to pass three tests in turn: a readable force value, force being true, and
        // the term not being the protected default category. Nothing is changed until all three
        // have passed.
        const bool force = forceParam(ctx.param("force"), &invalid);
        if (invalid)
            return notOfType("force", "boolean");
        if (!force)
            return restError(501, "woocommerce_rest_trash_not_supported", "Resource does not support trashing.");
        // Reads m_defaultCategory without locking, relying on the lock taken at the top of this
        // method.
        if (auto refused = protectedTermDelete(kind, it->first))
            return *refused;
        // The answer shows the term as it was, so it and the id are copied out before erase makes
        // the iterator invalid.
        const QJsonObject answer = restTerm(it->second, kind);
        const int id = it->first;
        map->erase(it);
        // Products refer to categories and tags by id, so the deleted id is taken out of each
        // product's list to leave no dangling reference. For attribute terms the loop changes
        // nothing.
        for (auto& [pid, p] : m_products) {
            if (kind == "categories")
                p.categoryIds.removeAll(id);
            else if (kind == "tags")
                p.tagIds.removeAll(id);
        }
        return json(200, answer);
    }
    // POST, PUT and PATCH all act as a partial update: only keys present in the request are
    // written, the other fields keep their values.
    FakeTerm& t = it->second;
    if (ctx.params.contains("name"))
        t.name = ctx.params.value("name").toString();
    if (ctx.params.contains("slug"))
        t.slug = sanitizeTitle(ctx.params.value("slug").toString());
    if (ctx.params.contains("description"))
        t.description = ctx.params.value("description").toString();
    // A parent that asInt can't read leaves the old one in place, through value_or.
    if (kind == "categories" && ctx.params.contains("parent"))
        t.parent = asInt(ctx.params.value("parent")).value_or(t.parent);
    return json(200, restTerm(t, kind));
}

// Same route layout and maps as restTerms, but the input sits in the body under a key named after
// the kind, and answers are wrapped under such a key too.
HttpResponse FakeShop::legacyTerms(Context& ctx, const QString& kind)
{
    std::lock_guard lock(m_mutex);
    std::map<int, FakeTerm>* map = termMapOfRoute(ctx, kind);
    if (!map)
        return legacyError(404, "woocommerce_api_invalid_product_attribute_id", "A valid attribute ID is required");
    // Serves both as the JSON key and as a part of the error codes: "product_tag" leads to
    // "woocommerce_api_missing_product_tag_data". Changing it therefore alters both.
    const QString single = kind == "categories" ? "product_category"
        : kind == "tags"                        ? "product_tag"
                                                : "product_attribute_term";
    const QString plural = kind == "categories" ? "product_categories"
        : kind == "tags"                        ? "product_tags"
                                                : "product_attribute_terms";
    const qsizetype itemAt = kind == "terms" ? 4 : 2;

    if (ctx.route.size() <= itemAt) {
        if (ctx.method == "GET") {
            QJsonArray array;
            // Empty params mean no search, no slug filter and no paging, so the full list goes out
            // in name order.
            for (const FakeTerm& t : sortedTerms(*map, {}))
                array.append(legacyTerm(t, kind));
            return json(200, QJsonObject{{plural, array}});
        }
        if (ctx.method != "POST")
            return legacyNoRoute();
        // toObject gives an empty object for any other JSON type, so reading the value ahead of
        // the isObject test does no harm.
        const QJsonObject in = ctx.body.value(single).toObject();
        if (!ctx.body.value(single).isObject())
            return legacyError(400, "woocommerce_api_missing_" + single + "_data",
                               QStringLiteral("No %1 data specified to create %1").arg(single));
        // Going through QVariant accepts scalars that aren't strings: a JSON name of 42 becomes
        // "42", where restTerms answers with a type error.
        const QString name = in.value("name").toVariant().toString();
        if (name.trimmed().isEmpty())
            return legacyError(400, "woocommerce_api_missing_" + single + "_name", "Missing parameter name");
        int existing = 0;
        const int id = insertTerm(*map, nextTermId(kind), name.trimmed(), in.value("slug").toVariant().toString(),
                                  kind == "categories" ? intval(in.value("parent")) : 0, &existing);
        if (!id)
            return legacyError(400, "woocommerce_api_cannot_create_" + single,
                               kind == "categories" ? "A term with the name provided already exists with this parent."
                                                    : "A term with the name provided already exists in this taxonomy.");
        (*map)[id].description = in.value("description").toVariant().toString();
        return json(201, QJsonObject{{single, legacyTerm((*map)[id], kind)}});
    }

    auto it = map->find(ctx.route[itemAt].toInt());
    // Here an unknown id is answered before the method is looked at, the reverse of the order in
    // restTerms.
    if (it == map->end())
        return legacyError(404, "woocommerce_api_invalid_" + single + "_id",
                           QStringLiteral("A valid %1 ID is required").arg(single));
    if (ctx.method == "GET")
        return json(200, QJsonObject{{single, legacyTerm(it->second, kind)}});
    if (ctx.method == "DELETE") {
        map->erase(it);
        return json(200, QJsonObject{{"message", "Deleted " + single}});
    }
    // Only keys present in the body are written. PATCH is not accepted by this API and falls
    // through to legacyNoRoute.
    if (ctx.method == "PUT" || ctx.method == "POST") {
        const QJsonObject in = ctx.body.value(single).toObject();
        if (in.contains("name"))
            it->second.name = in.value("name").toVariant().toString();
        if (in.contains("description"))
            it->second.description = in.value("description").toVariant().toString();
        return json(200, QJsonObject{{single, legacyTerm(it->second, kind)}});
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------------------------
namespace {

// Slugs are stored bare and get their prefix only here, for both APIs: a stored "color" is sent as
// "pa_color".
QJsonObject attributeJson(const FakeAttribute& a)
{
    return QJsonObject{{"id", a.id},     {"name", a.name},        {"slug", "pa_" + a.slug},
                       {"type", a.type}, {"order_by", a.orderBy}, {"has_archives", a.hasArchives}};
}

} // namespace

// Checks and stores a new attribute as wc_create_attribute does; returns the id, or 0 with `error` set.
int FakeShop::createAttribute(const QString& name, const QString& slugGiven, const QString& type,
                              const QString& orderBy, bool hasArchives, QString* error)
{
    // Drops one leading prefix so that the stored slug is bare. If the name or slug comes out as
    // "pa_color", "color" is stored, and attributeJson doesn't end up sending "pa_pa_color".
    QString slug = taxonomyName(slugGiven.isEmpty() ? name : slugGiven);
    if (slug.startsWith("pa_"))
        slug.remove(0, 3);
    if (name.isEmpty()) {
        *error = "Please, provide an attribute name.";
        return 0;
    }
    // The length is measured after the prefix is gone: 28 bare characters pass, 29 are refused.
    if (slug.size() > 28) {
        *error = QStringLiteral("Slug \"%1\" is too long (28 characters max).").arg(slug);
        return 0;
    }
    // Uniqueness rests on the slug alone, so two attributes may share a name as long as their
    // slugs differ.
    for (const auto& [id, a] : m_attributes) {
        if (a.slug == slug) {
            *error = QStringLiteral("Slug \"%1\" is already in use.").arg(slug);
            return 0;
        }
    }
    FakeAttribute a;
    // The counter moves only once every check has passed, so a refused attribute uses up no id.
    a.id = m_nextAttribute++;
    a.name = name;
    a.slug = slug;
    // An empty type or order means "not given" and leaves FakeAttribute's default standing.
    if (!type.isEmpty())
        a.type = type;
    if (!orderBy.isEmpty())
        a.orderBy = orderBy;
    a.hasArchives = hasArchives;
    m_attributes[a.id] = a;
    // The bare subscript is deliberate: operator[] creates the attribute's empty term map.
    m_terms[a.id];
    return a.id;
}

// All attributes, ordered by their slug as the shop lists them.
QJsonArray FakeShop::attributesJson() const
{
    // Sorts a copy and takes no lock; both attribute handlers call this with m_mutex already held.
    QList<FakeAttribute> list = values(m_attributes);
    std::stable_sort(list.begin(), list.end(),
                     [](const FakeAttribute& a, const FakeAttribute& b) { return a.slug < b.slug; });
    QJsonArray array;
    for (const FakeAttribute& a : list)
        array.append(attributeJson(a));
    return array;
}

HttpResponse FakeShop::restAttributes(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    // Two segments, "products/attributes", name the collection; in a longer route segment 2 is the
    // attribute id.
    if (ctx.route.size() == 2) {
        if (ctx.method == "GET") {
            const QJsonArray array = attributesJson();
            return json(200, array);
        }
        if (ctx.method != "POST")
            return restNoRoute();
        if (!ctx.params.contains("name"))
            return restError(400, "rest_missing_callback_param", "Missing parameter(s): name",
                             QJsonObject{{"params", QJsonArray{"name"}}});
        QString error;
        // Keys that are absent turn into empty strings, which createAttribute reads as "not
        // given". A has_archives value that asBool can't read counts as false.
        const int id = createAttribute(ctx.params.value("name").toString(), ctx.params.value("slug").toString(),
                                       ctx.params.value("type").toString(), ctx.params.value("order_by").toString(),
                                       asBool(ctx.params.value("has_archives")).value_or(false), &error);
        if (!id)
            return restError(400, "woocommerce_rest_cannot_create", error);
        return json(
            201, attributeJson(m_attributes[id]),
            {{"Location", QStringLiteral("/wp-json/wc/v%1/products/attributes/%2").arg(ctx.version).arg(id).toUtf8()}});
    }
    auto it = m_attributes.find(ctx.route[2].toInt());
    if (ctx.method != "GET" && ctx.method != "POST" && ctx.method != "PUT" && ctx.method != "PATCH"
        && ctx.method != "DELETE")
        return restNoRoute();
    if (it == m_attributes.end())
        return restError(404, "woocommerce_rest_attribute_invalid", "Resource does not exist.");
    if (ctx.method == "GET")
        return json(200, attributeJson(it->second));
    if (ctx.method == "DELETE") {
        bool invalid = false;
        const bool force = forceParam(ctx.param("force"), &invalid);
        if (invalid)
            return notOfType("force", "boolean");
        if (!force)
            return restError(501, "woocommerce_rest_trash_not_supported", "Resource does not support trashing.");
        const QJsonObject answer = attributeJson(it->second);
        // The terms go first because this line still needs the iterator, which the next erase
        // invalidates. Removing them also keeps m_terms free of entries without an attribute.
        m_terms.erase(it->first);
        m_attributes.erase(it);
        return json(200, answer);
    }
    if (ctx.params.contains("name"))
        it->second.name = ctx.params.value("name").toString();
    if (ctx.params.contains("type"))
        it->second.type = ctx.params.value("type").toString();
    if (ctx.params.contains("order_by"))
        it->second.orderBy = ctx.params.value("order_by").toString();
    return json(200, attributeJson(it->second));
}

HttpResponse FakeShop::legacyAttributes(Context& ctx)
{
    std::lock_guard lock(m_mutex);
    if (ctx.route.size() == 2) {
        if (ctx.method == "GET") {
            const QJsonArray array = attributesJson();
            return json(200, QJsonObject{{"product_attributes", array}});
        }
        if (ctx.method != "POST")
            return legacyNoRoute();
        if (!ctx.body.value("product_attribute").isObject())
            return legacyError(400, "woocommerce_api_missing_product_attribute_data",
                               "No product_attribute data specified to create product_attribute");
        const QJsonObject in = ctx.body.value("product_attribute").toObject();
        if (!in.contains("name"))
            return legacyError(400, "woocommerce_api_missing_product_attribute_name", "Missing parameter name");
        QString error;
        // Differs from restAttributes in how input is read: text fields go through QVariant, so
        // numbers are accepted, and has_archives goes through strictTrue instead of asBool.
        const int id
            = createAttribute(in.value("name").toVariant().toString(), in.value("slug").toVariant().toString(),
                              in.value("type").toVariant().toString(), in.value("order_by").toVariant().toString(),
                              strictTrue(in.value("has_archives")), &error);
        if (!id)
            return legacyError(400, "woocommerce_api_cannot_create_product_attribute", error);
        return json(201, QJsonObject{{"product_attribute", attributeJson(m_attributes[id])}});
    }
    auto it = m_attributes.find(ctx.route[2].toInt());
    if (it == m_attributes.end())
        return legacyError(404, "woocommerce_api_invalid_product_attribute_id", "A valid attribute ID is required");
    if (ctx.method == "GET")
        return json(200, QJsonObject{{"product_attribute", attributeJson(it->second)}});
    if (ctx.method == "DELETE") {
        // As in restAttributes, the terms must be erased while the iterator is still valid.
        m_terms.erase(it->first);
        m_attributes.erase(it);
        return json(200, QJsonObject{{"message", "Deleted product_attribute"}});
    }
    if (ctx.method == "PUT" || ctx.method == "POST") {
        const QJsonObject in = ctx.body.value("product_attribute").toObject();
        if (in.contains("name"))
            it->second.name = in.value("name").toVariant().toString();
        return json(200, QJsonObject{{"product_attribute", attributeJson(it->second)}});
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Seeding and reading the data
// ---------------------------------------------------------------------------------------------------------------

int FakeShop::seedTerm(const QString& kind, int attributeId, const QString& name, int parent)
{
    // Locks on its own, so callers must not already hold m_mutex.
    std::lock_guard lock(m_mutex);
    std::map<int, FakeTerm>* map = termMap(kind, attributeId);
    if (!map)
        return 0;
    int existing = 0;
    const int id = insertTerm(*map, nextTermId(kind), name, {}, parent, &existing);
    // A duplicate name yields the id of the term already there, so seeding is repeatable:
    // addTag("Sale") and then addTag("sale") return the same id, and the first spelling stays. 0
    // comes back only when the attribute is unknown.
    return id ? id : existing;
}

int FakeShop::addCategory(const QString& name, int parent)
{
    return seedTerm("categories", 0, name, parent);
}

// Returns a copy made under the lock, so a test can go through it freely while requests change the
// shop; later changes don't show up in it.
QList<FakeTerm> FakeShop::categories() const
{
    std::lock_guard lock(m_mutex);
    return values(m_categories);
}

int FakeShop::addTag(const QString& name)
{
    return seedTerm("tags", 0, name, 0);
}

QList<FakeTerm> FakeShop::tags() const
{
    std::lock_guard lock(m_mutex);
    return values(m_tags);
}

// Returns 0 when createAttribute refuses, and the error text is dropped. Unlike seedTerm, a slug
// already in use gives 0 and not the existing id.
int FakeShop::addAttribute(const QString& name, const QString& slug)
{
    std::lock_guard lock(m_mutex);
    QString error;
    return createAttribute(name, slug, {}, {}, false, &error);
}

QList<FakeAttribute> FakeShop::attributes() const
{
    std::lock_guard lock(m_mutex);
    return values(m_attributes);
}

// The attribute has to exist beforehand; for an unknown attributeId the result is 0 and nothing is
// stored.
int FakeShop::addTerm(int attributeId, const QString& name)
{
    return seedTerm("terms", attributeId, name, 0);
}

QList<FakeTerm> FakeShop::terms(int attributeId) const
{
    std::lock_guard lock(m_mutex);
    // Uses find because operator[] is not available in a const method; an unknown attribute simply
    // gives an empty list.
    const auto it = m_terms.find(attributeId);
    return it == m_terms.end() ? QList<FakeTerm>() : values(it->second);
}

int FakeShop::addDefaultCategory(const QString& name)
{
    // Has to run before the lock is taken, since seedTerm locks m_mutex itself and the same thread
    // would otherwise lock it twice. If a top-level category of this name exists, that one becomes
    // the default.
    const int id = addCategory(name);
    std::lock_guard lock(m_mutex);
    m_defaultCategory = id;
    return id;
}

int FakeShop::defaultCategory() const
{
    std::lock_guard lock(m_mutex);
    return m_defaultCategory;
}

// An empty optional means the delete may go ahead; otherwise the caller returns the contained
// response as it is. Takes no lock, so m_mutex must be held by the caller.
std::optional<HttpResponse> FakeShop::protectedTermDelete(const QString& kind, int id) const
{
    if (kind != QLatin1String("categories") || id == 0 || id != m_defaultCategory)
        return std::nullopt;
    // As WC_REST_Product_Categories_Controller answers it.
    HttpResponse r;
    // The status is repeated inside the body under data.status, so the two values have to be
    // changed together.
    r.status = 500;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8")));
    r.body = QJsonDocument(QJsonObject{{"code", "woocommerce_rest_cannot_delete"},
                                       {"message", "Default product category cannot be deleted."},
                                       {"data", QJsonObject{{"status", 500}}}})
                 .toJson(QJsonDocument::Compact);
    return r;
}

} // namespace testsupport
