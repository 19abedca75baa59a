// The fake shop's products over both APIs: their JSON shapes, the checks and coercions of a write, paging and
// the SKU look-up.
#include "support/FakeShopDetail.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>
#include <algorithm>

namespace testsupport {

using namespace fakeshop;

// ---------------------------------------------------------------------------------------------------------------
// Products
// ---------------------------------------------------------------------------------------------------------------

QString FakeShop::permalink(const FakeProduct& p) const
{
    return homeUrl() + "/product/" + p.slug + "/";
}

// Tries the base, then the base with -2, -3 and so on until no other product has it: with "shirt"
// and "shirt-2" taken the result is "shirt-3". Trashed products still hold their slugs, as they
// stay in m_products. The caller must hold the lock.
QString FakeShop::uniqueProductSlug(const QString& base, int selfId) const
{
    // With no base the product's own id serves as the slug, so the result is not empty.
    const QString start = base.isEmpty() ? QString::number(selfId) : base;
    QString slug = start;
    for (int n = 2;; ++n) {
        const bool taken = std::any_of(m_products.begin(), m_products.end(), [&](const auto& item) {
            // The product's own entry is left out, or saving it again would push it to a new
            // suffix.
            return item.first != selfId && item.second.slug == slug;
        });
        if (!taken)
            return slug;
        slug = start + '-' + QString::number(n);
    }
}

// Records an image under the next media id without fetching or checking anything; request handlers
// call canFetchImage first. It takes no lock, so the caller must hold it.
int FakeShop::newMedia(const QString& sourceUrl)
{
    FakeImage image;
    image.id = m_nextMedia++;
    image.sourceUrl = sourceUrl;
    // A URL that ends in a slash has no file name, so one is made from the id, such as
    // image-12.jpg.
    QString file = QUrl(sourceUrl).fileName();
    if (file.isEmpty())
        file = QStringLiteral("image-%1.jpg").arg(image.id);
    image.src = homeUrl() + "/wp-content/uploads/2026/01/" + file;
    // Cuts off the last suffix only: "shirt.front.jpg" gives "shirt.front".
    image.name = QFileInfo(file).completeBaseName();
    m_media[image.id] = image;
    return image.id;
}

namespace {

QJsonArray intArray(const QList<int>& ids)
{
    QJsonArray a;
    for (int id : ids)
        a.append(id);
    return a;
}

// When stock is managed the shop derives the stock status from the quantity, and forgets the quantity otherwise.
void settleStock(FakeProduct& p)
{
    // Without managed stock the status stays as the request or the seed set it, and only the
    // quantity goes.
    if (!p.manageStock) {
        p.stockQuantity.reset();
        return;
    }
    // An unset quantity counts as 0. With 0 left, backorders "no" gives "outofstock", while
    // "notify" and "yes" give "onbackorder". This replaces a status sent in the same request, so
    // it has to run after the request's members are applied.
    if (p.stockQuantity.value_or(0) > 0)
        p.stockStatus = "instock";
    else
        p.stockStatus = p.backorders == "no" ? "outofstock" : "onbackorder";
}

} // namespace

// The members that the REST and the legacy product answers share.
QJsonObject FakeShop::commonProductMembers(const FakeProduct& p, const QJsonArray& categories, const QJsonArray& tags,
                                           const QJsonArray& images, const QJsonArray& attributes) const
{
    // The four arrays come in ready made because their entries differ between the APIs. Both
    // callers then insert their own members on top, and an insert under an existing key replaces
    // the value here.
    return QJsonObject{{"id", p.id},
                       {"permalink", permalink(p)},
                       {"type", p.type},
                       {"status", p.status},
                       {"featured", false},
                       {"catalog_visibility", "visible"},
                       {"description", p.description},
                       {"short_description", p.shortDescription},
                       {"sku", p.sku},
                       {"price", p.price()},
                       {"regular_price", p.regularPrice},
                       {"on_sale", !p.salePrice.isEmpty()},
                       {"total_sales", 0},
                       {"virtual", false},
                       {"downloadable", false},
                       {"tax_status", "taxable"},
                       {"tax_class", ""},
                       {"backorders_allowed", p.backorders != "no"},
                       {"backordered", false},
                       {"reviews_allowed", p.reviewsAllowed},
                       {"average_rating", "0.00"},
                       {"rating_count", 0},
                       {"related_ids", QJsonArray{}},
                       {"upsell_ids", intArray(p.upsellIds)},
                       {"cross_sell_ids", intArray(p.crossSellIds)},
                       {"parent_id", 0},
                       {"categories", categories},
                       {"tags", tags},
                       {"images", images},
                       {"attributes", attributes},
                       {"variations", QJsonArray{}},
                       {"menu_order", 0}};
}

QJsonObject FakeShop::restProduct(const FakeProduct& p, int version) const
{
    QJsonArray categories, tags, images, attributes;
    // An id whose term is no longer in the map is left out of the answer but stays in the product.
    // Tags work the same way.
    for (int id : p.categoryIds) {
        if (auto it = m_categories.find(id); it != m_categories.end())
            categories.append(QJsonObject{{"id", id}, {"name", it->second.name}, {"slug", it->second.slug}});
    }
    for (int id : p.tagIds) {
        if (auto it = m_tags.find(id); it != m_tags.end())
            tags.append(QJsonObject{{"id", id}, {"name", it->second.name}, {"slug", it->second.slug}});
    }
    for (qsizetype i = 0; i < p.images.size(); ++i) {
        const FakeImage& img = p.images[i];
        QJsonObject o{{"id", img.id},
                      {"date_created", "2026-01-01T10:00:00"},
                      {"date_modified", "2026-01-01T10:00:00"},
                      {"src", img.src},
                      {"name", img.name},
                      {"alt", img.alt}};
        // The position is the index in p.images, so the product image, which applyRestProduct puts
        // first, has position 0.
        if (version < 3)
            o.insert("position", int(i));
        images.append(o);
    }
    // Versions 1 and 2 answer a product without images with one placeholder of id 0; version 3
    // gives an empty array.
    if (images.isEmpty() && version < 3) {
        images.append(QJsonObject{{"id", 0},
                                  {"src", homeUrl() + "/wp-content/uploads/woocommerce-placeholder.png"},
                                  {"name", "Placeholder"},
                                  {"alt", "Placeholder"},
                                  {"position", 0}});
    }
    for (const FakeProductAttribute& a : p.attributes) {
        attributes.append(QJsonObject{{"id", a.id},
                                      {"name", a.name},
                                      {"position", a.position},
                                      {"visible", a.visible},
                                      {"variation", a.variation},
                                      {"options", QJsonArray::fromStringList(a.options)}});
    }
    QJsonObject o = commonProductMembers(p, categories, tags, images, attributes);
    // Members that the legacy answer names or shapes differently, such as a stock quantity that is
    // null when unset.
    const QJsonObject own{
        {"name", p.name},
        {"slug", p.slug},
        {"sale_price", p.salePrice},
        {"purchasable", !p.price().isEmpty()},
        {"manage_stock", p.manageStock},
        {"stock_quantity", p.stockQuantity ? QJsonValue(*p.stockQuantity) : QJsonValue(QJsonValue::Null)},
        {"backorders", p.backorders},
        {"default_attributes", QJsonArray{}},
        {"meta_data", QJsonArray{}}};
    for (auto it = own.begin(); it != own.end(); ++it)
        o.insert(it.key(), it.value());
    // Version 1 answers with in_stock alone, version 2 with both members and version 3 with
    // stock_status alone. A product on backorder counts as in stock here.
    if (version < 3)
        o.insert("in_stock", p.stockStatus != "outofstock");
    if (version >= 2)
        o.insert("stock_status", p.stockStatus);
    return o;
}

// The legacy shape of a product: terms are plain names instead of objects, and the product's name
// is called title. It reads the term, attribute and product data without locking, so the caller
// must hold the lock.
QJsonObject FakeShop::legacyProduct(const FakeProduct& p) const
{
    QJsonArray categories, tags, images, attributes;
    for (int id : p.categoryIds) {
        if (auto it = m_categories.find(id); it != m_categories.end())
            categories.append(it->second.name);
    }
    for (int id : p.tagIds) {
        if (auto it = m_tags.find(id); it != m_tags.end())
            tags.append(it->second.name);
    }
    for (qsizetype i = 0; i < p.images.size(); ++i) {
        const FakeImage& img = p.images[i];
        images.append(QJsonObject{{"id", img.id},
                                  {"created_at", "2026-01-01T10:00:00Z"},
                                  {"updated_at", "2026-01-01T10:00:00Z"},
                                  {"src", img.src},
                                  {"title", img.name},
                                  {"alt", img.alt},
                                  {"position", int(i)}});
    }
    // The placeholder appears whatever the request, unlike in restProduct, where it depends on the
    // version.
    if (images.isEmpty()) {
        images.append(QJsonObject{{"id", 0},
                                  {"created_at", "2026-01-01T10:00:00Z"},
                                  {"updated_at", "2026-01-01T10:00:00Z"},
                                  {"src", homeUrl() + "/wp-content/uploads/woocommerce-placeholder.png"},
                                  {"title", "Placeholder"},
                                  {"alt", "Placeholder"},
                                  {"position", 0}});
    }
    for (const FakeProductAttribute& a : p.attributes) {
        // A custom attribute, with id 0, has no slug of its own and shows its name. One with a
        // known id shows the slug registered in the shop.
        QString slug = a.name;
        if (auto it = m_attributes.find(a.id); a.id && it != m_attributes.end())
            slug = it->second.slug;
        attributes.append(QJsonObject{{"name", a.name},
                                      {"slug", slug},
                                      {"position", a.position},
                                      {"visible", a.visible},
                                      {"variation", a.variation},
                                      {"options", QJsonArray::fromStringList(a.options)}});
    }
    QJsonObject o = commonProductMembers(p, categories, tags, images, attributes);
    // Empty values differ from REST: a missing sale price is null instead of an empty text, and an
    // unset quantity is 0 instead of null.
    const QJsonObject own{
        {"title", p.name},
        {"created_at", "2026-01-01T10:00:00Z"},
        {"updated_at", "2026-01-01T10:00:00Z"},
        {"sale_price", p.salePrice.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.salePrice)},
        {"price_html", p.price().isEmpty() ? QString() : "<span class=\"amount\">" + p.price() + "</span>"},
        {"taxable", true},
        {"managing_stock", p.manageStock},
        {"stock_quantity", p.stockQuantity.value_or(0)},
        {"in_stock", p.stockStatus != "outofstock"},
        {"sold_individually", false},
        {"purchaseable", !p.price().isEmpty()},
        {"visible", true},
        {"featured_src", p.images.isEmpty() ? QString() : p.images.first().src},
        {"downloads", QJsonArray{}},
        {"parent", QJsonArray{}}};
    for (auto it = own.begin(); it != own.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Applies the members present in the request to p and leaves the others alone. The first bad
// member ends the work with its error, when earlier members have already been written, so callers
// pass a new product or a copy and drop it on failure. Reads the shop's maps, so the lock must be
// held.
std::optional<HttpResponse> FakeShop::applyRestProduct(FakeProduct& p, const QJsonObject& in, int version)
{
    // This helper and the four after it return nothing both when the member is absent and when it
    // was accepted. Texts are strict here: a regular_price sent as the number 12.5 is refused,
    // while the text "12.5" is taken.
    auto text = [&](const char* name, QString& field) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        if (!in.value(name).isString())
            return notOfType(name, "string");
        field = in.value(name).toString();
        return std::nullopt;
    };
    // The match is exact, including case. A value that is no text gets the same answer as an
    // unknown word, not the wrong-type one.
    auto oneOf = [&](const char* name, QString& field, const QStringList& allowed) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        const QString v = in.value(name).toString();
        if (!in.value(name).isString() || !allowed.contains(v))
            return invalidParam(name, QStringLiteral("%1 is not one of %2.").arg(name, allowed.join(", ")));
        field = v;
        return std::nullopt;
    };
    auto boolean = [&](const char* name, bool& field) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        const auto b = asBool(in.value(name));
        if (!b)
            return notOfType(name, "boolean");
        field = *b;
        return std::nullopt;
    };
    // The ids are stored without a look at whether such products exist.
    auto ids = [&](const char* name, QList<int>& field) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        const auto list = asIdList(in.value(name));
        if (!list)
            return notOfType(name, "array");
        field = *list;
        return std::nullopt;
    };
    // Replaces the whole list, so an empty array clears it. Entries without a usable id, unknown
    // terms and repeats are dropped without an error: ids 5, 5 and 99 with only 5 known give just
    // 5.
    auto termIds = [&](const char* name, QList<int>& field,
                       const std::map<int, FakeTerm>& known) -> std::optional<HttpResponse> {
        if (!in.contains(name))
            return std::nullopt;
        if (!in.value(name).isArray())
            return notOfType(name, "array");
        QList<int> out;
        for (const QJsonValue& item : in.value(name).toArray()) {
            if (!item.isObject())
                return notOfType(QStringLiteral("%1[%2]").arg(name).arg(out.size()), "object");
            const auto id = asInt(item.toObject().value("id"));
            if (id && known.count(*id) && !out.contains(*id))
                out.append(*id);
        }
        field = out;
        return std::nullopt;
    };

    // In the chain below each step assigns error, and a set optional counts as true, so the first
    // failure stops the rest. If the chain runs to its end, error is empty.
    std::optional<HttpResponse> error;
    bool inStock = p.stockStatus != "outofstock";
    (error = text("name", p.name)) || (error = text("slug", p.slug)) || (error = text("description", p.description))
        || (error = text("short_description", p.shortDescription)) || (error = text("sku", p.sku))
        || (error = text("regular_price", p.regularPrice)) || (error = text("sale_price", p.salePrice))
        || (error = oneOf("type", p.type, {"simple", "grouped", "external", "variable"}))
        || (error = oneOf("status", p.status, {"draft", "pending", "private", "publish"}))
        || (error = oneOf("backorders", p.backorders, {"no", "notify", "yes"}))
        || (error = boolean("manage_stock", p.manageStock)) || (error = boolean("reviews_allowed", p.reviewsAllowed))
        || (error = ids("upsell_ids", p.upsellIds)) || (error = ids("cross_sell_ids", p.crossSellIds))
        || (error = termIds("categories", p.categoryIds, m_categories)) || (error = termIds("tags", p.tagIds, m_tags));
    if (error)
        return error;
    // Version 1 has no stock_status and passes over it.
    if (version >= 2 && (error = oneOf("stock_status", p.stockStatus, {"instock", "outofstock", "onbackorder"})))
        return error;
    // This runs after stock_status, so when a version 2 request sends both, in_stock decides:
    // "onbackorder" with in_stock true ends as "instock".
    if (version < 3 && in.contains("in_stock")) {
        // Versions 1 and 2 take a truth value; version 3 knows only stock_status and ignores it.
        if ((error = boolean("in_stock", inStock)))
            return error;
        p.stockStatus = inStock ? "instock" : "outofstock";
    }
    // Null is accepted as a way to clear the quantity, while another value that asInt cannot read
    // is refused. The quantity is taken even when stock is not managed; settleStock drops it
    // afterwards.
    if (in.contains("stock_quantity")) {
        const QJsonValue v = in.value("stock_quantity");
        const auto q = asInt(v);
        if (!q && !v.isNull())
            return notOfType("stock_quantity", "integer");
        p.stockQuantity = q;
    }

    // The array replaces the product's images as a whole: an empty one removes them, and an absent
    // member keeps them.
    if (in.contains("images")) {
        if (!in.value("images").isArray())
            return notOfType("images", "array");
        QList<FakeImage> featured, gallery;
        int index = 0;
        for (const QJsonValue& item : in.value("images").toArray()) {
            const QString at = QStringLiteral("images[%1]").arg(index++);
            if (!item.isObject())
                return notOfType(at, "object");
            const QJsonObject o = item.toObject();
            int id = 0;
            // A missing id stays 0, which means a new image to be loaded from src.
            if (o.contains("id")) {
                const auto v = asInt(o.value("id"));
                if (!v)
                    return notOfType(at + "[id]", "integer");
                id = *v;
            }
            // index has already moved on to the next entry, so index - 1 is this entry's place. In
            // versions 1 and 2 the first entry without a position thus counts as position 0 and
            // becomes the product image.
            int position = index - 1;
            if (o.contains("position")) {
                const auto v = asInt(o.value("position"));
                if (!v)
                    return notOfType(at + "[position]", "integer");
                position = *v;
            }
            if (id == 0) {
                const QString src = o.value("src").toString();
                // An entry with neither id nor src names no image and is skipped.
                if (!o.contains("src"))
                    continue;
                // Tested before canFetchImage because the two failures have different messages:
                // "photo.jpg" has no scheme and is an invalid URL, while a full address that
                // cannot be fetched is reported as not found.
                if (QUrl(src).scheme().isEmpty())
                    return restError(400, "woocommerce_product_image_upload_error", "Invalid URL " + src);
                if (!canFetchImage(src))
                    return restError(400, "woocommerce_product_image_upload_error",
                                     "Error getting remote image " + src + ". Error: Not Found");
                // Makes a new media entry on each pass, so the same address sent twice gives two
                // ids.
                id = newMedia(src);
            } else if (!m_media.count(id)) {
                return restError(400, "woocommerce_product_invalid_image_id",
                                 QStringLiteral("#%1 is an invalid image ID.").arg(id));
            }
            // Works on a copy, so an alt or name sent here belongs to this product and the media
            // entry keeps its own. The id is known to exist by now, so the look-up adds no entry.
            FakeImage image = m_media[id];
            if (o.contains("alt"))
                image.alt = o.value("alt").toString();
            if (o.contains("name"))
                image.name = o.value("name").toString();
            // Version 3 takes the array's order; older versions make the image of position 0 the product image.
            if ((version >= 3 && featured.isEmpty()) || (version < 3 && position == 0 && featured.isEmpty()))
                featured.append(image);
            else
                gallery.append(image);
        }
        // featured holds at most one image, and the gallery keeps the order of the request rather
        // than sorting by position. In version 2, images A, B and C at positions 1, 0 and 2 are
        // stored as B, A, C.
        p.images = featured + gallery;
    }

    // Like the images, the attributes are replaced as a whole.
    if (in.contains("attributes")) {
        if (!in.value("attributes").isArray())
            return notOfType("attributes", "array");
        QList<FakeProductAttribute> list;
        int index = 0;
        for (const QJsonValue& item : in.value("attributes").toArray()) {
            const QString at = QStringLiteral("attributes[%1]").arg(index++);
            if (!item.isObject())
                return notOfType(at, "object");
            const QJsonObject o = item.toObject();
            FakeProductAttribute a;
            if (o.contains("id")) {
                const auto v = asInt(o.value("id"));
                if (!v)
                    return notOfType(at + "[id]", "integer");
                a.id = *v;
            }
            if (o.contains("position")) {
                const auto v = asInt(o.value("position"));
                if (!v)
                    return notOfType(at + "[position]", "integer");
                a.position = *v;
            }
            // Pairs each member name with the field it fills, so both flags share one check. An
            // absent flag keeps the default of FakeProductAttribute.
            for (const auto& [name, field] : {std::pair{"visible", &a.visible}, std::pair{"variation", &a.variation}}) {
                if (!o.contains(name))
                    continue;
                const auto v = asBool(o.value(name));
                if (!v)
                    return notOfType(at + '[' + name + ']', "boolean");
                *field = *v;
            }
            if (o.contains("options")) {
                const auto v = asStringList(o.value("options"));
                if (!v)
                    return notOfType(at + "[options]", "array");
                a.options = *v;
            }
            // For a registered attribute the shop's name is used and a name in the request is
            // ignored. With id 0 the attribute is a custom one, which needs a name to be kept.
            if (a.id) {
                const auto it = m_attributes.find(a.id);
                if (it == m_attributes.end())
                    continue; // the shop passes over an attribute id it does not know
                a.name = it->second.name;
            } else {
                a.name = o.value("name").toString();
                if (a.name.isEmpty())
                    continue;
            }
            // An attribute without options is dropped, not refused. The type checks above have run
            // by then, so a malformed entry still fails the request.
            if (a.options.isEmpty())
                continue;
            list.append(a);
        }
        p.attributes = list;
    }
    return std::nullopt;
}

// Finds another product with the same SKU and returns its id and its own spelling of the SKU. An
// empty SKU is not compared, so many products may go without one. Products in the trash still
// count until they are deleted for good.
std::optional<QPair<int, QString>> FakeShop::skuTaken(const FakeProduct& p) const
{
    if (p.sku.isEmpty())
        return std::nullopt;
    for (const auto& [id, other] : m_products) {
        // The product itself is left out so that an update can keep its SKU. Case is ignored:
        // "AB-1" clashes with "ab-1".
        if (id != p.id && other.sku.compare(p.sku, Qt::CaseInsensitive) == 0)
            return QPair<int, QString>{id, other.sku};
    }
    return std::nullopt;
}

HttpResponse FakeShop::restProducts(Context& ctx)
{
    // Held for the whole request: the helpers read and write the shop's maps without locking, and
    // no other request can take an SKU or slug between the check and the store.
    std::lock_guard lock(m_mutex);
    const bool item = ctx.route.size() == 2;
    const QString base = QStringLiteral("/wp-json/wc/v%1/products").arg(ctx.version);

    if (!item) {
        if (ctx.method == "GET") {
            QList<FakeProduct> list;
            const QStringList skus
                = ctx.params.contains("sku") ? ctx.params.value("sku").toString().split(',') : QStringList();
            const QString status = ctx.params.value("status").toString();
            const QString search = ctx.params.value("search").toString();
            for (const auto& [id, p] : m_products) {
                // A product passes when its SKU is one of those listed, whatever the case.
                if (!skus.isEmpty() && !skus.contains(p.sku, Qt::CaseInsensitive))
                    continue;
                // Without a status, or with "any", everything but the trash is listed. Trashed
                // products appear only when the request asks for "trash" by name.
                if ((status.isEmpty() || status == "any") ? p.status == "trash" : p.status != status)
                    continue;
                if (!search.isEmpty() && !p.name.contains(search, Qt::CaseInsensitive))
                    continue;
                list.append(p);
            }
            // Newest first, as the shop orders by date unless told otherwise.
            if (ctx.params.value("order").toString() != "asc")
                std::reverse(list.begin(), list.end());
            // The total is the number of products left after the filters, so the page count in the
            // headers fits the filtered list.
            const Page page = restPage(ctx.params, list.size());
            return pagedAnswer(
                list, page, [&](const FakeProduct& p) { return restProduct(p, ctx.version); }, "X-WP-Total",
                "X-WP-TotalPages");
        }
        if (ctx.method == "POST") {
            FakeProduct p;
            // The id is only borrowed here. The counter advances once the checks have passed, so a
            // refused request uses up no product id.
            p.id = m_nextProduct;
            if (auto error = applyRestProduct(p, ctx.params, ctx.version))
                return *error;
            // The error data names the product that holds the SKU and suggests one with -1 added,
            // so "AB" gives "AB-1". The suggestion is not checked for being free.
            if (const auto taken = skuTaken(p))
                return restError(400, "product_invalid_sku", "Invalid or duplicated SKU.",
                                 QJsonObject{{"resource_id", taken->first}, {"unique_sku", p.sku + "-1"}});
            // Must come before the slug is built, which falls back on the name.
            if (p.name.isEmpty())
                p.name = "Product";
            p.slug = uniqueProductSlug(sanitizeTitle(p.slug.isEmpty() ? p.name : p.slug), p.id);
            // Has to run before the product is stored and answered, so that both show the derived
            // stock status.
            settleStock(p);
            ++m_nextProduct;
            m_products[p.id] = p;
            return json(201, restProduct(p, ctx.version),
                        {{"Location", (base + '/' + QString::number(p.id)).toUtf8()}});
        }
        return restNoRoute();
    }

    const int id = ctx.route[1].toInt();
    auto it = m_products.find(id);
    // The method is tested before the look-up result, so an unsupported method gets the no-route
    // answer even when the product does not exist.
    if (ctx.method != "GET" && ctx.method != "POST" && ctx.method != "PUT" && ctx.method != "PATCH"
        && ctx.method != "DELETE")
        return restNoRoute();
    if (it == m_products.end())
        return restError(404, "woocommerce_rest_product_invalid_id", "Invalid ID.");
    if (ctx.method == "GET")
        return json(200, restProduct(it->second, ctx.version));
    if (ctx.method == "DELETE") {
        bool invalid = false;
        // forceParam reports an unreadable value through the flag, and the request is then refused
        // before anything is deleted.
        const bool force = forceParam(ctx.param("force"), &invalid);
        if (invalid)
            return notOfType("force", "boolean");
        // Built before the erase, which destroys the product that the iterator points to.
        const QJsonObject answer = restProduct(it->second, ctx.version);
        if (force) {
            m_products.erase(it);
            return json(200, answer);
        }
        // A second plain delete is answered with 410, while a forced one has already returned
        // above and still removes a trashed product.
        if (it->second.status == "trash")
            return restError(410, "woocommerce_rest_already_trashed", "The product has already been deleted.");
        // The product stays in the map under its id, where a GET still finds it and where it keeps
        // its SKU and slug.
        it->second.status = "trash";
        return json(200, restProduct(it->second, ctx.version));
    }
    // Changes go to a copy that replaces the stored product only at the end, so a refused update
    // leaves the product as it was.
    FakeProduct p = it->second;
    if (auto error = applyRestProduct(p, ctx.params, ctx.version))
        return *error;
    // As WooCommerce does, the SKU is checked for being unique only when the request sets it.
    if (const auto taken = ctx.params.contains("sku") ? skuTaken(p) : std::nullopt)
        return restError(400, "product_invalid_sku", "Invalid or duplicated SKU.",
                         QJsonObject{{"resource_id", taken->first}, {"unique_sku", p.sku + "-1"}});
    // A slug that did not change is left alone, so a new name does not alter the permalink.
    if (p.slug != it->second.slug)
        p.slug = uniqueProductSlug(sanitizeTitle(p.slug), p.id);
    // Runs on the merged product: sending only a quantity of 0 for a product with managed stock
    // also changes its status.
    settleStock(p);
    it->second = p;
    return json(200, restProduct(p, ctx.version));
}

// The lenient counterpart of applyRestProduct: values of the wrong type are converted or passed
// over, and only an image can make it fail. By then p has been changed in part, so callers pass a
// copy or a new product here too.
std::optional<HttpResponse> FakeShop::applyLegacyProduct(FakeProduct& p, const QJsonObject& in)
{
    // Converts instead of refusing: the number 12.5 becomes the text "12.5", and null becomes an
    // empty text.
    auto text = [&](const char* name, QString& field) {
        if (in.contains(name))
            field = in.value(name).toVariant().toString();
    };
    // The legacy API cleans its texts as WordPress's sanitize_text_field does; the descriptions keep their HTML
    // only when the body asks for it with a strict true.
    auto cleaned = [&](const char* name, QString& field, bool keepHtml) {
        if (in.contains(name))
            field = keepHtml ? in.value(name).toVariant().toString()
                             : sanitizeTextField(in.value(name).toVariant().toString());
    };
    cleaned("title", p.name, false);
    text("sku", p.sku);
    // Type, status and backorders are stored as sent, without the lists of permitted words that
    // the REST routes check.
    text("type", p.type);
    text("status", p.status);
    cleaned("description", p.description, strictTrue(in.value("enable_html_description")));
    cleaned("short_description", p.shortDescription, strictTrue(in.value("enable_html_short_description")));
    text("regular_price", p.regularPrice);
    text("sale_price", p.salePrice);
    text("backorders", p.backorders);
    // The legacy API tests these with PHP's strict "true ===", so the texts "true" and "false" both count as false.
    if (in.contains("reviews_allowed"))
        p.reviewsAllowed = strictTrue(in.value("reviews_allowed"));
    // Gives only the two plain states. With managed stock settleStock later replaces them by what
    // the quantity says.
    if (in.contains("in_stock"))
        p.stockStatus = strictTrue(in.value("in_stock")) ? "instock" : "outofstock";
    // Read by the looser wcStringToBool, not by strictTrue as the two members above are.
    if (in.contains("managing_stock"))
        p.manageStock = wcStringToBool(in.value("managing_stock"));
    // intval yields a number in every case, so a legacy write cannot clear the quantity by itself;
    // settleStock does that when stock is not managed.
    if (in.contains("stock_quantity"))
        p.stockQuantity = intval(in.value("stock_quantity"));
    // The entries are plain ids, not objects as in REST. A member that is no array is ignored and
    // keeps the old terms, while an array replaces them, without unknown ids and repeats.
    auto termIds = [&](const char* name, QList<int>& field, const std::map<int, FakeTerm>& known) {
        if (!in.value(name).isArray())
            return;
        QList<int> out;
        for (const QJsonValue& v : in.value(name).toArray()) {
            const int id = intval(v);
            if (known.count(id) && !out.contains(id))
                out.append(id);
        }
        field = out;
    };
    termIds("categories", p.categoryIds, m_categories);
    termIds("tags", p.tagIds, m_tags);
    // Upsells and cross-sells are replaced when an array is sent. The sign is dropped, so -12
    // links product 12, and neither repeats nor unknown products are filtered out.
    for (const auto& [name, field] :
         {std::pair{"upsell_ids", &p.upsellIds}, std::pair{"cross_sell_ids", &p.crossSellIds}}) {
        if (!in.value(name).isArray())
            continue;
        field->clear();
        for (const QJsonValue& v : in.value(name).toArray())
            field->append(std::abs(intval(v)));
    }
    // Anything but an array leaves the images as they are, with no error.
    if (in.value("images").isArray()) {
        QList<FakeImage> featured, gallery;
        for (const QJsonValue& v : in.value("images").toArray()) {
            const QJsonObject o = v.toObject();
            // The sign is dropped here as well: -8 names media 8. An id of 0 asks for a new image
            // from src.
            int id = std::abs(intval(o.value("id")));
            if (id == 0) {
                if (!o.contains("src"))
                    continue;
                const QString src = o.value("src").toString();
                if (QUrl(src).scheme().isEmpty())
                    return legacyError(400, "woocommerce_api_cannot_upload_product_image", "Invalid URL " + src);
                if (!canFetchImage(src))
                    return legacyError(400, "woocommerce_api_invalid_remote_product_image",
                                       "Error getting remote image " + src);
                id = newMedia(src);
            } else if (!m_media.count(id)) {
                return legacyError(400, "woocommerce_api_invalid_product_image",
                                   QStringLiteral("#%1 is an invalid image ID.").arg(id));
            }
            (intval(o.value("position")) == 0 && featured.isEmpty() ? featured : gallery).append(m_media[id]);
        }
        // The first entry whose position reads as 0 leads, and later ones at 0 join the gallery:
        // A, B and C at positions 2, 0 and 0 are stored as B, A, C. The images are taken from
        // m_media as they stand, without an alt or title from the request.
        p.images = featured + gallery;
    }
    return std::nullopt;
}

HttpResponse FakeShop::legacyProducts(Context& ctx)
{
    // Held to the end for the same reason as in restProducts; both APIs work on the same products.
    std::lock_guard lock(m_mutex);
    const QStringList& r = ctx.route;
    // value(1) gives an empty text when the route has a single segment, so the list route passes
    // this test. The branch must come before the item route, which would read "sku" as a product
    // id.
    if (r.value(1) == "sku") {
        // The strict legacy route takes word characters, blanks and dashes only; any other SKU finds no route.
        static const QRegularExpression skuRoute(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ \\t-]*$"));
        // "AB 1-x" matches, while "A.1" and "-AB" do not and get the no-route answer instead of
        // the one for an unknown SKU.
        if (ctx.method != "GET" || !skuRoute.match(r[2]).hasMatch())
            return legacyNoRoute();
        for (const auto& [id, p] : m_products) {
            // Products in the trash are not found by SKU, though skuTaken still counts them.
            if (p.status != "trash" && !p.sku.isEmpty() && p.sku.compare(r[2], Qt::CaseInsensitive) == 0)
                return json(200, QJsonObject{{"product", legacyProduct(p)}});
        }
        return legacyError(404, "woocommerce_api_invalid_product_sku", "Invalid product SKU");
    }

    if (r.size() == 1) {
        if (ctx.method == "GET") {
            QList<FakeProduct> list;
            for (const auto& [id, p] : m_products) {
                if (p.status != "trash")
                    list.append(p);
            }
            // The products were collected by ascending id, so this puts the newest first. The
            // legacy list has no option for the other direction.
            std::reverse(list.begin(), list.end());
            int limit = 10;
            if (ctx.query.contains("filter[limit]"))
                limit = ctx.query.value("filter[limit]").toInt();
            // The legacy filter is translated into REST parameters so that restPage serves both
            // APIs. No limit gives 10 per page and 250 is cut to 100. A limit of 0, a negative one
            // or one that is no number also gives 100.
            QJsonObject pageParams{{"page", ctx.query.value("page", "1")}};
            if (limit > 0)
                pageParams.insert("per_page", QString::number(std::min(limit, 100)));
            else
                pageParams.insert("per_page", "100");
            const Page page = restPage(pageParams, list.size(), 10);
            return pagedAnswer(
                list, page, [&](const FakeProduct& p) { return legacyProduct(p); }, "X-WC-Total", "X-WC-TotalPages",
                "products");
        }
        if (ctx.method == "POST") {
            // The legacy API wraps the product in a "product" member, so the fields are read from
            // the body and not from the merged parameters.
            if (!ctx.body.value("product").isObject())
                return legacyError(400, "woocommerce_api_missing_product_data",
                                   "No product data specified to create product");
            const QJsonObject in = ctx.body.value("product").toObject();
            // Only the member's presence is required; an empty title passes.
            if (!in.contains("title"))
                return legacyError(400, "woocommerce_api_missing_product_title", "Missing parameter title");
            FakeProduct p;
            // As in REST, the id is used up only after the checks have passed.
            p.id = m_nextProduct;
            if (auto error = applyLegacyProduct(p, in))
                return *error;
            if (skuTaken(p))
                return legacyError(400, "woocommerce_api_product_sku_already_exists",
                                   "The SKU already exists on another product.");
            // The slug comes from the title alone, as the legacy input has no slug member.
            p.slug = uniqueProductSlug(sanitizeTitle(p.name), p.id);
            settleStock(p);
            ++m_nextProduct;
            m_products[p.id] = p;
            return json(201, QJsonObject{{"product", legacyProduct(p)}});
        }
        return legacyNoRoute();
    }

    // Text that is no number looks up id 0. Unlike in restProducts, an unknown product is reported
    // before the method is considered.
    auto it = m_products.find(r[1].toInt());
    if (it == m_products.end())
        return legacyError(404, "woocommerce_api_invalid_product_id", "Invalid product ID");
    if (ctx.method == "GET")
        return json(200, QJsonObject{{"product", legacyProduct(it->second)}});
    if (ctx.method == "PUT" || ctx.method == "POST" || ctx.method == "PATCH") {
        // A body without "product" reads as an empty object, which changes no member.
        FakeProduct p = it->second;
        if (auto error = applyLegacyProduct(p, ctx.body.value("product").toObject()))
            return *error;
        // Checked on each update, even one that does not send an SKU, whereas REST checks only
        // when it is sent. A product seeded with a duplicate SKU therefore cannot be updated here
        // until one of the two changes.
        if (skuTaken(p))
            return legacyError(400, "woocommerce_api_product_sku_already_exists",
                               "The SKU already exists on another product.");
        // The slug is left as it is, so a new title keeps the permalink.
        settleStock(p);
        it->second = p;
        return json(200, QJsonObject{{"product", legacyProduct(p)}});
    }
    if (ctx.method == "DELETE") {
        // A force value in the query wins over one in the body, where it stands beside "product"
        // and not inside it.
        const QJsonValue forceValue
            = ctx.query.contains("force") ? QJsonValue(ctx.query.value("force")) : ctx.body.value("force");
        bool invalid = false;
        if (forceParam(forceValue, &invalid)) {
            m_products.erase(it);
            return json(200, QJsonObject{{"message", "Permanently deleted product"}});
        }
        // Trashing a product that is already in the trash succeeds again, where REST answers 410.
        it->second.status = "trash";
        return json(200, QJsonObject{{"message", "Deleted product"}});
    }
    return legacyNoRoute();
}

// ---------------------------------------------------------------------------------------------------------------
// Seeding and reading the data
// ---------------------------------------------------------------------------------------------------------------

int FakeShop::addProduct(FakeProduct product)
{
    // Seeds a product without the checks of a request: the SKU may repeat that of another product,
    // and an id set by the caller is overwritten with the next free one.
    std::lock_guard lock(m_mutex);
    product.id = m_nextProduct++;
    for (FakeImage& image : product.images) {
        if (image.id == 0) {
            // An image without an id becomes new media from its source address, or from src when
            // there is none. The whole image is replaced by the new entry, including a name or alt
            // set on it, and canFetchImage is not asked.
            image = m_media[newMedia(image.sourceUrl.isEmpty() ? image.src : image.sourceUrl)];
        } else {
            // An image with an id is registered under it, and the counter moves past it so that
            // new media cannot reuse it: with m_nextMedia at 3, id 50 makes the next one 51.
            m_media[image.id] = image;
            m_nextMedia = std::max(m_nextMedia, image.id + 1);
        }
    }
    // A registered attribute takes the shop's name. One with id 0 or an unknown id keeps the name
    // it was given.
    for (FakeProductAttribute& a : product.attributes) {
        if (auto it = m_attributes.find(a.id); a.id && it != m_attributes.end())
            a.name = it->second.name;
    }
    product.slug = uniqueProductSlug(sanitizeTitle(product.slug.isEmpty() ? product.name : product.slug), product.id);
    settleStock(product);
    m_products[product.id] = product;
    return product.id;
}

// Gives a copy as of this moment, also for a product in the trash.
std::optional<FakeProduct> FakeShop::product(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_products.find(id);
    if (it == m_products.end())
        return std::nullopt;
    return it->second;
}

// Compares the exact spelling, unlike the look-ups of the API, and includes the trash. If several
// products share the SKU, the one with the lowest id is returned.
std::optional<FakeProduct> FakeShop::productBySku(const QString& sku) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [id, p] : m_products) {
        if (p.sku == sku)
            return p;
    }
    return std::nullopt;
}

// Copies of the products by ascending id, including trashed ones, which the API lists hide by
// default.
QList<FakeProduct> FakeShop::products() const
{
    std::lock_guard lock(m_mutex);
    return values(m_products);
}

// The locking entry to newMedia for tests. Code that already holds the lock calls newMedia itself.
int FakeShop::addMedia(const QString& sourceUrl)
{
    std::lock_guard lock(m_mutex);
    return newMedia(sourceUrl);
}

// The address is later compared as plain text, so it must be given exactly as a request will send
// it; a different query makes it another address.
void FakeShop::addUnfetchableImage(const QString& url)
{
    std::lock_guard lock(m_mutex);
    m_unfetchableImages.insert(url);
}

// Nothing is loaded here: the answer follows from the address and the list of unfetchable ones. It
// reads that list without locking, so the caller must hold the lock.
bool FakeShop::canFetchImage(const QString& url) const
{
    // The shop downloads the file and keeps it only when its name says it is an image of a permitted type.
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if ((scheme != "http" && scheme != "https") || parsed.host().isEmpty() || m_unfetchableImages.contains(url))
        return false;
    static const QStringList types{"jpg", "jpeg", "jpe",  "gif", "png",  "bmp",
                                   "tif", "tiff", "webp", "ico", "avif", "heic"};
    // The suffix is taken from the path without the query and in lower case: "/a.JPG?w=300"
    // passes, while "/image?file=a.jpg" has no suffix and is refused.
    return types.contains(QFileInfo(parsed.path()).suffix().toLower());
}

} // namespace testsupport
