#pragma once

#include "platform/Result.h"
#include "platform/StampFormat.h"
#include "platform/StringGrid.h"
#include "shop/ProductRequests.h"
#include "shop/ShopRequest.h"
#include "shop/ShopSettings.h"
#include "table/RowJob.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {
class HttpTransport;
}

namespace shop {

class CrossSellTable;
class ImageIdTable;
class ProductLog;
class RestEventLog;
class UpsellTable;

// Everything a product row operation touches besides the shop. The tables belong to the user-interface
// thread; the operations reach them only through platform::UiBridge::call. One context serves one job.
struct ProductOpsContext {
    platform::StringGrid* productTable = nullptr; // required; row 0 holds the column names
    ProductLog* productLog = nullptr; // required
    ImageIdTable* imageIds = nullptr; // required
    const UpsellTable* upsells = nullptr; // null: no upsells
    const CrossSellTable* crossSells = nullptr; // null: no cross-sells
    const platform::StringGrid* attributes = nullptr; // the AttributeTable; null: no attribute known
    const platform::StringGrid* categories = nullptr; // the CategoryTable; null: names are sent as ids
    const platform::StringGrid* tags = nullptr; // the TagTable; null: no tag known
    // Read on the user-interface thread when a row is read. Empty: nothing hidden, blanks as "&nbsp;".
    std::function<QStringList()> nonShowFilters;
    std::function<bool()> splitFilterBySpaces; // "Split filter by spaces (3D)"
    // The change stamp of the present moment; empty: the regional format of the clock in use.
    std::function<QString()> stampNow;
    // The main window's shop settings, read on the user-interface thread once per job (at its first call): they
    // change only when the user saves the domain settings.
    std::function<ShopSettings()> shopSettings;
    RestEventLog* eventLog = nullptr; // only the product update writes it; null: no log
    UpdateMode mode = UpdateMode::StockAndPricing; // fixed for the job
};

// What the id lookup learnt: the shop's id for the SKU, or that the shop has no product with that SKU.
// A lookup that failed (no connection, a refused login, an error page) is the Result's error instead, so the
// caller can keep the id it had.
struct SkuMatch {
    bool known = false;
    QString id;
};

// What a delete achieved: the shop deleted the product, or it had no product of that id any more.
enum class DeleteOutcome { Deleted, Gone };

// The product requests and the row operations of the product jobs. Every function may be called on a worker
// thread: cells, lookups, log entries and saves are handed to the user-interface thread and waited for; only
// the HTTP call runs on the calling thread. Rows are found by stable row id, so the user may sort, filter or
// scroll meanwhile; a row the user deleted fails. One object per job: its calls share one kept-alive
// connection.
//
// Every row operation returns whether the row succeeded. A failed row keeps its stamp and id (so the next
// job takes it again) and the job goes on with the next row; the error's message says why.
class ProductOps {
public:
    using RowId = platform::StringGrid::RowId;

    // transport: null makes an HTTP session of its own (kept alive for the object's life).
    explicit ProductOps(ProductOpsContext context, platform::HttpTransport* transport = nullptr);
    ~ProductOps();
    ProductOps(const ProductOps&) = delete;
    ProductOps& operator=(const ProductOps&) = delete;

    const ProductOpsContext& context() const { return m_context; }

    // --- row operations ---

    // Sends the row's stock, prices, upsells and cross-sells (and in the full mode name, descriptions and
    // images) to its shop product; on success ticks the row and stamps it. Afterwards, whatever happened, the
    // image ID table is saved. No request for a row without shop id (or a blank one) or with a stock that is
    // no whole number.
    platform::Result<void> SyncProductRow(RowId row);
    // The same in phases, for a job (see table::PhasedRowOperation). The object must outlive it.
    table::PhasedRowOperation phasedSync();
    // Deletes the row's product from the shop. Only when the shop deleted it, or answered that it has no such
    // product, the row loses its shop id and is stamped; its other cells stay.
    platform::Result<void> DeleteProductRow(RowId row);
    // Creates the row's product in the shop, writes the new id into every row of its SKU (SetIdForSku) and the
    // product log, then sends its attribute values. Neither ticks nor stamps. Refused for a row with an id.
    platform::Result<void> InsertProductRow(RowId row);
    // Sends the row's attribute values; the product log marks the product "A" once the shop took them.
    platform::Result<void> SyncAttributesRow(RowId row);
    // Looks the row's SKU (trimmed) up in the shop and writes the id into column 1: the shop's id, or empty
    // when the shop has no product of that SKU. A failed lookup leaves the id as it was.
    platform::Result<void> CheckProductIdRow(RowId row);

    // Writes the id into column 1 of every product row whose SKU cell equals the trimmed SKU exactly.
    void SetIdForSku(const QString& sku, const QString& id);

    // --- requests ---

    // PUT of the product update; records a new product id with its permalink in the product log and the media
    // id of image 1 in the image ID table.
    platform::Result<void> UpdateProduct(const ProductUpdateInput& in, const ProductUpdateLookups& lookups);
    // GET of the product of a SKU (sent as given, as one path segment); records a new id in the product log.
    platform::Result<SkuMatch> GetProductIdBySku(const QString& sku);
    // The same through the REST route, which finds any SKU.
    platform::Result<SkuMatch> GetProductIdBySkuRest(const QString& sku);
    platform::Result<DeleteOutcome> DeleteProduct(const QString& id);
    // POST of the attribute values; marks the product "A" in the product log when the shop took them.
    platform::Result<void> UpdateProductAttributes(const QString& id, const QList<AttributeValue>& columns);
    // POST of a new product; writes its id into the rows of its SKU and the product log. Returns the id.
    platform::Result<QString> InsertProduct(const ProductInsertInput& in);

private:
    // The id of a product the shop found by SKU, its permalink added to the product log when new.
    platform::Result<SkuMatch> matchedProduct(const ShopRecord& product);
    struct UpdateAnswer;
    struct SyncRow;
    void readSyncRow(SyncRow& s); // on the user-interface thread
    void callSyncRow(SyncRow& s); // the shop call, on the calling thread
    platform::Result<void> writeSyncRow(const SyncRow& s, const QString& stamp); // on the user-interface thread
    void logSyncRow(const SyncRow& s, const platform::Result<void>& outcome);

    QString stampNow() const;
    // The update's PUT and the reading of its answer, on the calling thread.
    Result<UpdateAnswer> sendUpdate(const ProductUpdateInput& in, const ProductUpdateLookups& lookups,
                                    RestEventLog* log);
    // Records what the answer taught (new product id, media id of image 1); on the user-interface thread.
    std::optional<platform::Error> recordUpdate(const UpdateAnswer& update, const QString& firstImageUrl);
    static void learnMediaId(const UpdateAnswer& update, const QString& firstImageUrl, const QString& knownId,
                             QHash<QString, QString>& learned);

    ProductOpsContext m_context;
    platform::StampFormat m_stamps;
    ShopRequest m_request;
    bool m_noLegacyApi = false; // the shop answered a legacy route with "no such route" once: REST from then on
};

} // namespace shop
