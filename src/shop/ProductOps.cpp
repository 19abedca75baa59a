#include "shop/ProductOps.h"

#include "platform/UiBridge.h"
#include "shop/CrossSellTable.h"
#include "shop/ImageIdTable.h"
#include "shop/LocalLookups.h"
#include "shop/ProductLog.h"
#include "shop/RestEventLog.h"
#include "shop/ShopId.h"
#include "shop/UpsellTable.h"
#include "table/ProductColumn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <mutex>

namespace shop {

using platform::Error;
using platform::Result;
using platform::success;

namespace {

namespace Column = table::ProductColumn;

// The shop's answers that say a thing does not exist (as opposed to a route that is missing, a refused login
// or a broken shop, which say nothing about the product).
constexpr const char* UnknownSkuCode = "woocommerce_api_invalid_product_sku";
constexpr const char* UnknownProductCode = "woocommerce_rest_product_invalid_id";

Result<void> onUi(const std::function<void()>& step)
{
    if (!platform::UiBridge::call(step))
        return Error::cancelled();
    return success();
}

Error rowGone()
{
    return Error{QStringLiteral("The row no longer exists.")};
}

// The row's outcome when the image ID table could not be saved after it: the row keeps what the shop did
// (and its stamp), but it is reported, with the file's reason.
Error imageIdsNotSaved(const Result<void>& outcome, const Error& save)
{
    const QString saveText = QStringLiteral("The image ID table was not saved: %1").arg(save.message);
    if (outcome)
        return Error{
            QStringLiteral("The product was updated, but the image ID table was not saved: %1").arg(save.message),
            Error::Kind::File};
    return Error{outcome.message() + QLatin1Char(' ') + saveText, outcome.kind()};
}

Error noShopId()
{
    return Error{QStringLiteral("The row has no shop id; nothing was sent.")};
}

// Reads a product row on the user-interface thread; a row the user deleted meanwhile gives rowGone().
Result<void> readRow(const platform::StringGrid& grid, platform::StringGrid::RowId row,
                     const std::function<void()>& read)
{
    bool exists = false;
    // The test and the read share one hand-over, so the user cannot delete the row between them.
    const Result<void> handed = onUi([&] {
        exists = grid.exists(row);
        if (exists)
            read();
    });
    if (!handed)
        return handed;
    return exists ? success() : Result<void>(rowGone());
}

// The code of the shop's error answer: "code" of the REST API, or the first of "errors" of the older one.
QString errorCode(const ShopAnswer& answer)
{
    // A body that is not a JSON object gives an empty object here, so the result is empty text and
    // equals neither of the codes above.
    const QJsonObject top = QJsonDocument::fromJson(answer.body()).object();
    if (top.value(QLatin1String("code")).isString())
        return top.value(QLatin1String("code")).toString();
    const QJsonArray errors = top.value(QLatin1String("errors")).toArray();
    return errors.isEmpty() ? QString() : errors.first().toObject().value(QLatin1String("code")).toString();
}

Error refused(const ShopAnswer& answer)
{
    QString text = QStringLiteral("The shop refused the request (HTTP status %1)").arg(answer.status());
    const QString message = answer.shopMessage();
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    // The shop's own message mostly ends its sentence already.
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!')) && !text.endsWith(QLatin1Char('?')))
        text += QLatin1Char('.');
    return Error{text, Error::Kind::Refused};
}

// The shop settings of the first call, for all later calls of the object. A read cut short by the closing
// program is not kept.
SettingsSource readOnce(SettingsSource read)
{
    struct Cache {
        std::mutex mutex;
        std::optional<ShopSettings> settings;
    };
    // Held by shared_ptr so that copies of the returned function share one cache; a mutex captured
    // by value would make the function impossible to copy.
    auto cache = std::make_shared<Cache>();
    return [read = std::move(read), cache] {
        // The lock covers the read as well, so a second caller waits and then finds the kept
        // settings instead of reading them again.
        std::lock_guard lock(cache->mutex);
        if (cache->settings)
            return *cache->settings;
        ShopSettings settings = read();
        if (!platform::UiBridge::stopping())
            cache->settings = settings;
        return settings;
    };
}

// The event log with its switch read beforehand, so that a row's logging needs no hand-over of its own while
// logging is off.
class SwitchReadLog : public RestEventLog {
public:
    SwitchReadLog(RestEventLog* log, bool on)
        : m_log(log)
        , m_on(on)
    {
    }
    bool enabled() override { return m_on; }
    // Uses m_log without a test. SyncProductRow therefore passes this object on only when the
    // context has an event log.
    void append(const QString& text) override { m_log->append(text); }

private:
    RestEventLog* m_log;
    bool m_on;
};

QString hashOf(const platform::StringGrid& grid, ProductOps::RowId row)
{
    const int column = grid.findColumn(Column::HashName);
    return column < 0 ? QString() : grid.cellById(row, column);
}

} // namespace

// The order of the wrappers matters: with readOnce outside, later requests skip the hand-over to
// the user-interface thread as well as the read. The initialiser of m_request reads m_context,
// because the parameter has already been moved from, so m_context has to be declared before
// m_request.
ProductOps::ProductOps(ProductOpsContext context, platform::HttpTransport* transport)
    : m_context(std::move(context))
    , m_request(
          readOnce(settingsOnUiThread(m_context.shopSettings ? m_context.shopSettings : [] { return ShopSettings{}; })),
          transport)
{
}

ProductOps::~ProductOps() = default;

QString ProductOps::stampNow() const
{
    return m_context.stampNow ? m_context.stampNow() : m_stamps.now();
}

// What the update's answer holds for the records kept on the user-interface thread.
struct ProductOps::UpdateAnswer {
    ShopAnswer answer;
    QString id;
    // Kept as a Result because a missing permalink matters only when the product log has none for
    // the id; recordUpdate decides that.
    Result<QString> permalink;
    Result<QList<ShopRecord>> images;
};

// --- row operations ---

// What the update of one row reads of it on the user-interface thread, and what its answer brought.
struct ProductOps::SyncRow {
    RowId row = platform::StringGrid::NoRow;
    bool exists = false;
    QString stockCell;
    ProductUpdateInput in;
    ProductUpdateLookups lookups;
    bool logOn = false;
    std::optional<Result<UpdateAnswer>> update;
};

void ProductOps::readSyncRow(SyncRow& s)
{
    platform::StringGrid& grid = *m_context.productTable;
    s.exists = grid.exists(s.row);
    if (!s.exists)
        return;
    ProductUpdateInput& in = s.in;
    s.logOn = m_context.eventLog && m_context.eventLog->enabled();
    in.shopId = grid.cellById(s.row, Column::Id);
    in.title = grid.cellById(s.row, Column::Title);
    in.price = decimalPoint(grid.cellById(s.row, Column::Price));
    s.stockCell = grid.cellById(s.row, Column::Stock);
    in.shortDescription = grid.cellById(s.row, Column::ShortDescription);
    in.description = grid.cellById(s.row, Column::Description);
    for (int i = 0; i < 3; ++i) {
        in.imageUrls[i] = grid.cellById(s.row, Column::FirstImage + i);
        if (!in.imageUrls[i].isEmpty())
            s.lookups.mediaIds[i] = m_context.imageIds->mediaId(in.imageUrls[i]);
    }
    in.hash = hashOf(grid, s.row);
    if (m_context.upsells)
        s.lookups.upsellIds = m_context.upsells->upsellIds(in.shopId);
    if (m_context.crossSells)
        s.lookups.crossSellIds = m_context.crossSells->crossSellIds(in.hash);
}

void ProductOps::callSyncRow(SyncRow& s)
{
    SwitchReadLog log(m_context.eventLog, s.logOn);
    s.update = [&]() -> Result<UpdateAnswer> {
        if (!s.exists)
            return rowGone();
        if (s.in.shopId.trimmed().isEmpty())
            return noShopId();
        const std::optional<int> stock = parseStock(s.stockCell);
        if (!stock)
            return Error{QStringLiteral("The stock \"%1\" is not a whole number; nothing was sent.").arg(s.stockCell)};
        s.in.stock = *stock;
        return sendUpdate(s.in, s.lookups, m_context.eventLog ? &log : nullptr);
    }();
}

// What the answer taught, the stamp, the tick and the save, on the user-interface thread in one step. The image
// ID table is saved after every row, whatever happened: the update may have added media ids, and a program
// closed mid-job must not lose them. The save writes the file at most once a second; a failed one leaves them
// in memory for the next and is reported with the row, so the operator learns of it while the job runs.
Result<void> ProductOps::writeSyncRow(const SyncRow& s, const QString& stamp)
{
    platform::StringGrid& grid = *m_context.productTable;
    const Result<UpdateAnswer>& update = *s.update;
    Result<void> outcome = update ? success() : Result<void>(update.error());
    if (update) {
        if (const std::optional<Error> failure = recordUpdate(*update, s.in.imageUrls[0]))
            outcome = *failure;
    }
    if (outcome && grid.exists(s.row)) {
        grid.setCellById(s.row, 0, stamp);
        grid.setTickedById(s.row, true);
    }
    if (const Result<void> saved = m_context.imageIds->saveSoon(); !saved)
        outcome = imageIdsNotSaved(outcome, saved.error());
    return outcome;
}

void ProductOps::logSyncRow(const SyncRow& s, const Result<void>& outcome)
{
    if (outcome && m_context.eventLog) {
        SwitchReadLog log(m_context.eventLog, s.logOn);
        logAnswer(&log, (*s.update)->answer);
    }
}

Result<void> ProductOps::SyncProductRow(RowId row)
{
    SyncRow s;
    s.row = row;
    if (Result<void> handed = onUi([&] { readSyncRow(s); }); !handed)
        return handed;
    callSyncRow(s);
    const QString stamp = *s.update ? stampNow() : QString();
    Result<void> outcome = success();
    if (Result<void> handed = onUi([&] { outcome = writeSyncRow(s, stamp); }); !handed)
        return handed;
    logSyncRow(s, outcome);
    return outcome;
}

table::PhasedRowOperation ProductOps::phasedSync()
{
    // A row may be read before the write of the row called before it has recorded the media id its answer
    // brought. So the calls keep what the answers taught (image URL -> media id), on the worker, and a row
    // that shows the same image uses it as if it had been read after that write.
    auto learned = std::make_shared<QHash<QString, QString>>();
    table::PhasedRowOperation op;
    op.read = [this, learned](RowId row) -> table::RowCall {
        auto s = std::make_shared<SyncRow>();
        s->row = row;
        readSyncRow(*s);
        return [this, learned, s]() -> Result<table::RowWrite> {
            for (int i = 0; i < 3; ++i) {
                const QString& url = s->in.imageUrls[i];
                if (!url.isEmpty() && s->lookups.mediaIds[i].isEmpty())
                    s->lookups.mediaIds[i] = learned->value(url);
            }
            callSyncRow(*s);
            const QString stamp = *s->update ? stampNow() : QString();
            if (*s->update)
                learnMediaId(**s->update, s->in.imageUrls[0], s->lookups.mediaIds[0], *learned);
            table::RowWrite write;
            write.onUi = [this, s, stamp] { return writeSyncRow(*s, stamp); };
            write.then = [this, s](const Result<void>& outcome) { logSyncRow(*s, outcome); };
            write.waitForWrite = !*s->update || s->logOn;
            return write;
        };
    };
    return op;
}

Result<void> ProductOps::DeleteProductRow(RowId row)
{
    platform::StringGrid& grid = *m_context.productTable;
    QString id;
    const Result<void> read = readRow(grid, row, [&] { id = grid.cellById(row, Column::Id); });
    if (!read)
        return read;
    if (id.trimmed().isEmpty())
        return noShopId();
    const Result<DeleteOutcome> deleted = DeleteProduct(id);
    if (!deleted)
        return deleted.error();
    const QString stamp = stampNow();
    return onUi([&] {
        if (!grid.exists(row))
            return;
        grid.setCellById(row, 0, stamp);
        grid.setCellById(row, Column::Id, QString());
    });
}

Result<void> ProductOps::InsertProductRow(RowId row)
{
    platform::StringGrid& grid = *m_context.productTable;
    QString id;
    ProductInsertInput in;
    const Result<void> read = readRow(grid, row, [&] {
        id = grid.cellById(row, Column::Id);
        in.sku = grid.cellById(row, Column::Sku);
        in.title = grid.cellById(row, Column::Title);
        in.shortDescription = grid.cellById(row, Column::ShortDescription);
        in.description = grid.cellById(row, Column::Description);
        in.price = grid.cellById(row, Column::Price);
        in.categoryName = grid.cellById(row, Column::Category);
        in.hash = hashOf(grid, row);
    });
    if (!read)
        return read;
    if (!id.isEmpty())
        return Error{QStringLiteral("The row already has a shop id; nothing was sent.")};

    const Result<QString> inserted = InsertProduct(in);
    if (!inserted)
        return inserted.error();

    // The attribute values follow at once, for the id the row now holds.
    QString newId;
    const Result<void> handed = onUi([&] {
        if (grid.exists(row))
            newId = grid.cellById(row, Column::Id);
    });
    if (!handed)
        return handed;
    if (newId.isEmpty()) {
        return Error{QStringLiteral("The shop created product %1, but no row took its id (the SKU \"%2\" has "
                                    "blanks around it); no attribute values were sent.")
                         .arg(*inserted, in.sku)};
    }
    const Result<void> attributes = SyncAttributesRow(row);
    if (!attributes) {
        return Error{QStringLiteral("The shop created product %1, but its attribute values were not sent: %2")
                         .arg(newId, attributes.message())};
    }
    return success();
}

Result<void> ProductOps::SyncAttributesRow(RowId row)
{
    platform::StringGrid& grid = *m_context.productTable;
    QString id;
    QList<AttributeValue> columns;
    const Result<void> read = readRow(grid, row, [&] {
        id = grid.cellById(row, Column::Id);
        const QStringList hidden = m_context.nonShowFilters ? m_context.nonShowFilters() : QStringList();
        const bool split = m_context.splitFilterBySpaces && m_context.splitFilterBySpaces();
        for (int k = 1; k <= Column::AttributeCount; ++k) {
            const int column = Column::attribute(k);
            const QString header = grid.cell(column, 0);
            const QString value = grid.cellById(row, column);
            AttributeValue v;
            v.value = split ? value : unsplitBlanks(value);
            if (!value.isEmpty() && m_context.attributes)
                v.attributeId = AttributeIdByName(*m_context.attributes, header);
            v.listedAsHidden = k <= Column::HideableAttributes && isListedAsHidden(hidden, header);
            columns.append(v);
        }
    });
    if (!read)
        return read;
    if (id.trimmed().isEmpty())
        return noShopId();
    return UpdateProductAttributes(id, columns);
}

Result<void> ProductOps::CheckProductIdRow(RowId row)
{
    platform::StringGrid& grid = *m_context.productTable;
    QString sku;
    const Result<void> read = readRow(grid, row, [&] { sku = grid.cellById(row, Column::Sku); });
    if (!read)
        return read;
    Result<SkuMatch> match = GetProductIdBySku(sku.trimmed());
    // The insert sends "#" and "~" rewritten; a product inserted so is known by that form.
    const QString sent = shopSkuForm(sku.trimmed());
    if (match && !match->known && sent != sku.trimmed())
        match = GetProductIdBySku(sent);
    if (!match)
        return match.error(); // the id the row has stays
    return onUi([&] {
        if (grid.exists(row))
            grid.setCellById(row, Column::Id, match->known ? match->id : QString());
    });
}

void ProductOps::SetIdForSku(const QString& sku, const QString& id)
{
    platform::UiBridge::call([&] {
        platform::StringGrid& grid = *m_context.productTable;
        const QByteArray wanted = sku.trimmed().toUtf8();
        const int rows = grid.rowCount();
        for (int row = 1; row < rows; ++row) {
            if (grid.cellRow(row).utf8(Column::Sku) == QByteArrayView(wanted))
                grid.setCell(Column::Id, row, id);
        }
    });
}

// --- requests ---

Result<ProductOps::UpdateAnswer> ProductOps::sendUpdate(const ProductUpdateInput& in,
                                                        const ProductUpdateLookups& lookups, RestEventLog* log)
{
    Result<ShopCall> call = shopCall(RequestKind::UpdateProduct, in.shopId);
    if (!call)
        return call.error();
    call->body = productUpdateBody(in, lookups, m_context.mode);
    Result<ShopAnswer> answer = m_request.send(*call, log);
    if (!answer)
        return answer.error();
    if (answer->status() >= 400)
        return refused(*answer);
    const Result<QList<ShopRecord>> top = answer->records();
    if (!top)
        return top.error();
    if (top->isEmpty())
        return Error{QStringLiteral("The shop's answer is empty."), Error::Kind::BadAnswer};
    const ShopRecord& product = top->first();
    const Result<QString> id = product.field(QStringLiteral("id"));
    if (!id)
        return id.error();
    Result<QString> permalink = product.field(QStringLiteral("permalink"));
    Result<QList<ShopRecord>> images = answer->records(QStringLiteral("images"));
    return UpdateAnswer{std::move(*answer), *id, std::move(permalink), std::move(images)};
}

// Has to run on the user-interface thread; both callers see to that with onUi. An id that already
// has a permalink gets no second log entry, and a missing permalink in the answer is then ignored.
// No value means success. Entries added before a later failure stay in the tables.
std::optional<Error> ProductOps::recordUpdate(const UpdateAnswer& update, const QString& firstImageUrl)
{
    if (m_context.productLog->permalink(update.id).isEmpty()) {
        if (!update.permalink)
            return update.permalink.error();
        m_context.productLog->add(update.id, *update.permalink);
    }
    if (!update.images)
        return update.images.error();
    // The shop's first image is paired with image URL 1; once recorded the URL is known, so the later image
    // records add nothing.
    for (const ShopRecord& image : *update.images) {
        // Tested before the image's id is read, so a later image without an id causes no error
        // once the URL is known.
        if (!m_context.imageIds->mediaId(firstImageUrl).isEmpty())
            continue;
        const Result<QString> mediaId = image.field(QStringLiteral("id"));
        if (!mediaId)
            return mediaId.error();
        m_context.imageIds->add(*mediaId, firstImageUrl);
    }
    return std::nullopt;
}

// What recordUpdate adds to the image ID table for this answer, kept in learned instead.
void ProductOps::learnMediaId(const UpdateAnswer& update, const QString& firstImageUrl, const QString& knownId,
                              QHash<QString, QString>& learned)
{
    if (firstImageUrl.isEmpty() || !knownId.isEmpty() || !update.images || update.images->isEmpty())
        return;
    if (const Result<QString> mediaId = update.images->first().field(QStringLiteral("id")); mediaId)
        learned.insert(firstImageUrl, *mediaId);
}

// The same request without a table row: the caller supplies the input and the lookups, and no
// stamp, tick or save of the image ID table follows.
Result<void> ProductOps::UpdateProduct(const ProductUpdateInput& in, const ProductUpdateLookups& lookups)
{
    const Result<UpdateAnswer> update = sendUpdate(in, lookups, m_context.eventLog);
    if (!update)
        return update.error();
    std::optional<Error> failure;
    const Result<void> handed = onUi([&] { failure = recordUpdate(*update, in.imageUrls[0]); });
    if (!handed)
        return handed;
    if (failure)
        return *failure;
    logAnswer(m_context.eventLog, update->answer);
    return success();
}

Result<SkuMatch> ProductOps::GetProductIdBySku(const QString& sku)
{
    // The legacy route carries only plain SKUs, and a shop of WooCommerce 9 or later has none at all.
    if (m_noLegacyApi || !legacySkuRouteTakes(sku))
        return GetProductIdBySkuRest(sku);
    const Result<ShopCall> call = shopCall(RequestKind::GetProductIdBySku, sku);
    if (!call)
        return call.error();
    const Result<ShopAnswer> answer = m_request.send(*call);
    if (legacyRouteMissing(m_request.lastStatus(), m_request.lastErrorCode())) {
        m_noLegacyApi = true;
        return GetProductIdBySkuRest(sku);
    }
    if (!answer)
        return answer.error();
    if (answer->status() == 404 && errorCode(*answer) == QLatin1String(UnknownSkuCode))
        return SkuMatch{false, {}};
    if (answer->status() >= 400)
        return refused(*answer);
    const Result<QList<ShopRecord>> records = answer->records(call->root);
    if (!records)
        return records.error();
    if (records->isEmpty())
        return SkuMatch{false, {}};
    return matchedProduct(records->first());
}

Result<SkuMatch> ProductOps::GetProductIdBySkuRest(const QString& sku)
{
    const Result<ShopCall> call = shopCall(RequestKind::GetProductIdBySkuRest, sku);
    if (!call)
        return call.error();
    const Result<ShopAnswer> answer = m_request.send(*call);
    if (!answer)
        return answer.error();
    if (answer->status() >= 400)
        return refused(*answer);
    const Result<QList<ShopRecord>> records = answer->records();
    if (!records)
        return records.error();
    // The shop reads "," in the parameter as a list of SKUs: only the product with this very SKU counts.
    for (const ShopRecord& product : *records) {
        const Result<QString> found = product.field(QStringLiteral("sku"));
        if (found && found->compare(sku, Qt::CaseInsensitive) == 0)
            return matchedProduct(product);
    }
    return SkuMatch{false, {}};
}

Result<SkuMatch> ProductOps::matchedProduct(const ShopRecord& product)
{
    const Result<QString> id = product.field(QStringLiteral("id"));
    if (!id)
        return id.error();
    if (id->isEmpty() || *id == QLatin1String("0"))
        return SkuMatch{true, *id};
    const Result<QString> permalink = product.field(QStringLiteral("permalink"));
    std::optional<Error> failure;
    const Result<void> handed = onUi([&] {
        if (!m_context.productLog->permalink(*id).isEmpty())
            return;
        if (!permalink)
            failure = permalink.error();
        else
            m_context.productLog->add(*id, *permalink);
    });
    if (!handed)
        return handed.error();
    if (failure)
        return *failure;
    return SkuMatch{true, *id};
}

Result<DeleteOutcome> ProductOps::DeleteProduct(const QString& id)
{
    const Result<ShopCall> call = shopCall(RequestKind::DeleteProduct, id);
    if (!call)
        return call.error();
    const Result<ShopAnswer> answer = m_request.send(*call);
    if (!answer)
        return answer.error();
    if (answer->status() == 404 && errorCode(*answer) == QLatin1String(UnknownProductCode))
        return DeleteOutcome::Gone;
    // The limit is 300, against 400 for updates and SKU lookups, so a redirect does not count as a
    // deletion.
    if (answer->status() >= 300)
        return refused(*answer);
    const Result<QList<ShopRecord>> records = answer->records();
    if (!records)
        return records.error();
    return DeleteOutcome::Deleted;
}

Result<void> ProductOps::UpdateProductAttributes(const QString& id, const QList<AttributeValue>& columns)
{
    Result<ShopCall> call = shopCall(RequestKind::UpdateProductAttributes, id);
    if (!call)
        return call.error();
    call->body = productAttributesBody(columns);
    const Result<ShopAnswer> answer = m_request.send(*call);
    if (!answer)
        return answer.error();
    // A redirect is refused here as well; it would otherwise mark a product whose values may never
    // have arrived.
    if (answer->status() >= 300)
        return refused(*answer);
    // The mark says the shop has the values, so it is written only now.
    return onUi([&] { m_context.productLog->markAttributesSent(id); });
}

Result<QString> ProductOps::InsertProduct(const ProductInsertInput& in)
{
    QString categoryId = in.categoryName;
    QString tagId;
    Result<void> handed = onUi([&] {
        if (m_context.categories)
            categoryId = categoryIdByName(*m_context.categories, in.categoryName);
        if (m_context.tags)
            tagId = TagIdByName(*m_context.tags, in.hash);
    });
    if (!handed)
        return handed.error();

    Result<ShopCall> call = shopCall(m_noLegacyApi ? RequestKind::InsertProductRest : RequestKind::InsertProduct);
    if (!call)
        return call.error();
    call->body
        = m_noLegacyApi ? productInsertRestBody(in, categoryId, tagId) : productInsertBody(in, categoryId, tagId);
    Result<ShopAnswer> answer = m_request.send(*call);
    if (!m_noLegacyApi && legacyRouteMissing(m_request.lastStatus(), m_request.lastErrorCode())) {
        // A shop without the legacy API: the REST route creates the same product.
        m_noLegacyApi = true;
        call = shopCall(RequestKind::InsertProductRest);
        call->body = productInsertRestBody(in, categoryId, tagId);
        answer = m_request.send(*call);
    }
    if (!answer)
        return answer.error();
    const Result<QList<ShopRecord>> records = answer->records(call->root);
    if (!records) {
        if (answer->status() >= 400)
            return refused(*answer);
        return records.error();
    }

    QString lastId;
    QString refusedId;
    handed = onUi([&] {
        for (const ShopRecord& product : *records) {
            const Result<QString> id = product.field(QStringLiteral("id"));
            if (!id)
                continue;
            if (!isProductId(*id)) {
                refusedId = *id;
                continue;
            }
            SetIdForSku(in.sku, *id);
            lastId = *id;
            if (*id == QLatin1String("0") || !m_context.productLog->permalink(*id).isEmpty())
                continue;
            const Result<QString> permalink = product.field(QStringLiteral("permalink"));
            if (permalink)
                m_context.productLog->add(*id, *permalink);
        }
    });
    if (!handed)
        return handed.error();
    if (lastId.isEmpty() && !refusedId.isNull())
        return Error{QStringLiteral("The shop answered \"%1\" as the new product's id, which is no product id; "
                                    "nothing was stored.")
                         .arg(refusedId)};
    if (lastId.isEmpty())
        return Error{QStringLiteral("The shop's answer holds no product id."), Error::Kind::BadAnswer};
    return lastId;
}

} // namespace shop
