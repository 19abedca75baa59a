// The product row operations against the fake shop over HTTP (OAuth) and HTTPS (Basic): exact bodies, what the
// rows, the product log and the image ID table show afterwards, and rows that survive a failing shop.
#include "shop/ProductOps.h"

#include "ShopTestSupport.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/UiBridge.h"
#include "shop/CrossSellTable.h"
#include "shop/ImageIdTable.h"
#include "shop/ProductLog.h"
#include "shop/RestEventLog.h"
#include "shop/UpsellTable.h"
#include "support/FakeShop.h"
#include "table/ProductColumn.h"

#include <QCoreApplication>
#include <QMap>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

using namespace shop;
using testsupport::FakeProduct;
using testsupport::FakeShop;
using testsupport::ShopFault;
using RowId = platform::StringGrid::RowId;

namespace {

// The session of a job, with a read time-out short enough for a test of a shop that never answers.
class TestSession : public platform::HttpTransport {
public:
    // The session gets the fake shop's CA file only for HTTPS, so that it can check the shop's
    // certificate; over plain HTTP it keeps its default settings.
    explicit TestSession(bool https)
    {
        if (https)
            m_session.setCaFile(FakeShop::caFile());
    }
    // The request comes in const, so the time-out is shortened on a copy. 700 ms bounds the wait
    // for a shop that gives no answer, whatever time-out ProductOps asked for; all other settings
    // of the request pass through unchanged.
    platform::Result<platform::HttpResponse> send(const platform::HttpRequest& request) override
    {
        platform::HttpRequest shorter = request;
        shorter.readTimeoutMs = 700;
        return m_session.send(shorter);
    }

private:
    platform::HttpSession m_session;
};

// Keeps the logged texts in the order they came, so a test can check by index what was written for
// one row. enabled() answers true, which lets ProductOps write its entries without any setting
// being made.
class RecordingLog : public RestEventLog {
public:
    bool enabled() override { return true; }
    void append(const QString& text) override { lines.append(text); }
    QStringList lines;
};

namespace Column = table::ProductColumn;
constexpr int Stamp = Column::Stamp;
constexpr int Id = Column::Id;
constexpr int Sku = Column::Sku;
constexpr int Price = Column::Price;
constexpr int Stock = Column::Stock;
constexpr int Category = Column::Category;
constexpr int Title = Column::Title;
constexpr int Image1 = Column::FirstImage;
// The last image column. With the header built in SetUp, image1 to image3 stand in columns 10 to
// 12.
constexpr int Image3 = Column::FirstImage + Column::ImageCount - 1;
// The header has 13 named columns (0 to 12) and 35 fillers (13 to 47), so "hash" lands in column
// 48. Adding or removing a filler moves it, and this number must then move too.
constexpr int Hash = 48; // where this fixture puts the "hash" column

// Joins a fake shop, a real HTTP session and the tables that ProductOps works on. Tests fill
// m_table, build a ProductOps from context(), run one row operation and then read the tables, the
// logs and the shop's recorded requests.
class ProductOpsTest : public shoptest::ProgramFolderTest {
protected:
    // The options must be complete before m_shop is constructed, hence the lambda called in the
    // initialiser list. The same flag goes to the shop and the session, so both ends agree on the
    // scheme.
    explicit ProductOpsTest(bool https = false)
        : m_shop([https] {
            FakeShop::Options o;
            o.https = https;
            return o;
        }())
        , m_session(https)
    {
    }

    // Runs before each test, after the base fixture has set up its program folder. If the shop
    // does not start, the ASSERT ends SetUp and the test body is skipped. The clock is replaced
    // here so that the stamps written by ProductOps can be predicted.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(m_shop.start());
        platform::Clock::setCurrent(&m_clock);
        QStringList header{"",      "id",    "sku",  "info",   "price",  "stock", "category",
                           "title", "short", "long", "image1", "image2", "image3"};
        for (int column = 13; column <= 47; ++column)
            header << QStringLiteral("F%1").arg(column);
        header << "hash";
        // Three columns get headings that m_attributes knows; the other fillers keep names without
        // an attribute id. "Colour" stands there twice on purpose: both columns map to attribute
        // id 13 and differ only in position.
        header[13] = "Size";
        header[20] = "Colour";
        header[40] = "Colour";
        m_table.appendRow(header);
        m_table.setFixedRows(1);
        m_attributes.appendRow({"Size", "12"});
        m_attributes.appendRow({"Colour", "13"});
    }
    // m_clock is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed. Otherwise later code would read a clock that no longer exists.
    void TearDown() override
    {
        platform::Clock::setCurrent(nullptr);
        ProgramFolderTest::TearDown();
    }

    // Takes cells by column number and leaves the others empty; a key must be below the table's
    // column count. It returns the row's id and not its index, because an index no longer fits
    // once rows are removed or sorted. The check box starts unticked, so a tick seen later was set
    // by the operation.
    RowId addRow(const QMap<int, QString>& cells)
    {
        QStringList row(m_table.colCount());
        for (auto it = cells.begin(); it != cells.end(); ++it)
            row[it.key()] = it.value();
        const int at = m_table.appendRow(row);
        m_table.addCheckBox(at, false);
        return m_table.idOf(at);
    }
    // Creates a product in the fake shop and returns the id the shop gave it. The table is not
    // touched, so a test has to put the id into a row itself.
    int shopProduct(const QString& sku)
    {
        FakeProduct p;
        p.sku = sku;
        p.name = "Product " + sku;
        return m_shop.addProduct(p);
    }

    // Hands out pointers to the fixture's own tables, so a ProductOps built from it must not
    // outlive the test. The lambdas read their values when they are called: a test can change
    // m_split after building a ProductOps and the next row sees it.
    ProductOpsContext context(UpdateMode mode = UpdateMode::StockAndPricing)
    {
        ProductOpsContext c;
        c.productTable = &m_table;
        c.productLog = &m_log;
        c.imageIds = &m_images;
        c.upsells = &m_upsells;
        c.crossSells = &m_crossSells;
        c.attributes = &m_attributes;
        c.categories = &m_categories;
        c.tags = &m_tags;
        // The blanks around the name are part of the test: the column headed "Colour" at position
        // 8 is still expected to go out with visible false.
        c.nonShowFilters = [] { return QStringList{" Colour "}; };
        c.splitFilterBySpaces = [this] { return m_split; };
        c.shopSettings = [this] { return ShopSettings{m_shop.baseUrl(), m_shop.key(), m_shop.secret()}; };
        c.eventLog = &m_eventLog;
        c.mode = mode;
        return c;
    }
    // Can be compared with a stamp written earlier in the test because the clock stands still.
    QString stampNow() const { return platform::StampFormat().toText(m_clock.now()); }
    QList<testsupport::RecordedRequest> requests() const { return m_shop.requests(); }

    FakeShop m_shop;
    TestSession m_session;
    platform::FixedClock m_clock{QDateTime(QDate(2026, 12, 21), QTime(10, 30, 0))};
    platform::StringGrid m_table;
    ProductLog m_log;
    ImageIdTable m_images;
    UpsellTable m_upsells;
    CrossSellTable m_crossSells;
    platform::StringGrid m_attributes, m_categories, m_tags;
    RecordingLog m_eventLog;
    bool m_split = false;
};

// Differs from the fixed clock's time, so a cell that still holds it shows that the row was not
// stamped.
const QString OldStamp = QStringLiteral("1-3-2024 10:00:00");

} // namespace

TEST_F(ProductOpsTest, StockAndPricingUpdateSendsTheRowWithUpsellsAndStampsIt)
{
    const int id = shopProduct("SKU-1");
    const int other = shopProduct("SKU-2");
    const RowId row = addRow({{Stamp, OldStamp},
                              {Id, QString::number(id)},
                              {Sku, "SKU-1"},
                              {Price, "12,50"},
                              {Stock, "120"},
                              {Title, "Ignored &amp; cleaned"},
                              {Hash, "H1"}});
    addRow({{Id, QString::number(other)}, {Sku, "SKU-2"}, {Hash, "H1"}});
    // The upsells are built from the table, so both rows of hash H1 must be in it by now. A row
    // added later would be missing from upsell_ids.
    m_upsells.generate(m_table);
    m_crossSells.grid().setRowCount(4);
    // Row 0 stays empty and the entries start at row 1. The H2 entry must not reach the product,
    // while both H1 entries must, in table order.
    m_crossSells.grid().setRowCells(1, {"H1", QString::number(other), "SKU-2"});
    m_crossSells.grid().setRowCells(2, {"H2", "99", "SKU-9"});
    m_crossSells.grid().setRowCells(3, {"H1", QString::number(id), "SKU-1"});

    ProductOps ops(context(), &m_session);
    // The text after << is evaluated only when the assertion fails, so the second SyncProductRow
    // runs only then. On success exactly one sync has happened, which the count of log lines below
    // relies on.
    ASSERT_TRUE(ops.SyncProductRow(row)) << ops.SyncProductRow(row).message().toStdString();

    const auto sent = requests().first();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.decodedPath, QStringLiteral("/wp-json/wc/v3/products/%1").arg(id));
    // Shows how cells become values: a stock of 120 is sent as 50, and the price "12,50" gets a
    // decimal point and fills both price fields. upsell_ids leaves out the product itself, but
    // cross_sell_ids carries its own id as the table lists it. The title is missing because this
    // mode sends stock and prices only.
    EXPECT_EQ(sent.body,
              QStringLiteral(R"({"in_stock":"true","backorders":"no","manage_stock":"true","stock_quantity":"50",)"
                             R"("price":"12.50","regular_price":"12.50","upsell_ids":"%1","cross_sell_ids":"%1,%2"})")
                  .arg(other)
                  .arg(id)
                  .toUtf8());
    EXPECT_EQ(m_shop.product(id)->stockQuantity, 50);
    EXPECT_EQ(m_shop.product(id)->upsellIds, QList<int>{other});

    EXPECT_EQ(m_table.cellById(row, Stamp), stampNow());
    EXPECT_TRUE(m_table.tickedById(row));
    // The log's cells are addressed column first: column 0 holds the product id, column 1 the
    // permalink and column 2 the mark for sent attributes.
    EXPECT_EQ(m_log.grid().cell(0, 0), QString::number(id));
    EXPECT_TRUE(m_log.grid().cell(1, 0).startsWith(m_shop.homeUrl())) << m_log.grid().cell(1, 0).toStdString();
    ASSERT_TRUE(m_images.flush().ok()); // the row handed the table to a write
    EXPECT_TRUE(QFile::exists(file(ImageIdTable::RelativePath)));
    // Body, URL, then the formatted answer.
    ASSERT_EQ(m_eventLog.lines.size(), 3);
    EXPECT_EQ(m_eventLog.lines[0].toUtf8(), sent.body);
    EXPECT_EQ(m_eventLog.lines[1], QStringLiteral("%1/wp-json/wc/v3/products/%2").arg(m_shop.baseUrl()).arg(id));
    EXPECT_TRUE(m_eventLog.lines[2].contains("    \"id\": " + QString::number(id)));

    // A product already logged with its permalink is not logged again.
    ASSERT_TRUE(ops.SyncProductRow(row));
    EXPECT_EQ(m_log.grid().rowCount(), 2); // the entry and the table's first empty row
}

TEST_F(ProductOpsTest, FullUpdateSendsKnownImagesByMediaIdAndRecordsTheFirstImage)
{
    const int id = shopProduct("SKU-1");
    const int media = m_shop.addMedia("http://cdn.test/c.jpg");
    // Makes c.jpg a known image, so the update can refer to it by media id. a.jpg is left unknown
    // and has to go out as a URL.
    m_images.add(QString::number(media), "http://cdn.test/c.jpg");
    const RowId row = addRow({{Id, QString::number(id)},
                              {Sku, "SKU-1"},
                              {Price, "5"},
                              {Stock, "3"},
                              {Title, QString::fromUtf16(u"Caf\u00C3\u00A9")},
                              {Image1, "http://cdn.test/a.jpg"},
                              {Image3, "http://cdn.test/c.jpg"}});

    ProductOps ops(context(UpdateMode::Full), &m_session);
    ASSERT_TRUE(ops.SyncProductRow(row));
    // An image's position is its column offset from Image1, not its place in the list: the empty
    // second image column leaves a gap, so the two entries carry positions 0 and 2.
    EXPECT_EQ(requests().first().body,
              QStringLiteral(R"({"in_stock":"true","backorders":"no","name":"Caf\u00e9","description":"",)"
                             R"("short_description":"","images":[{"src":"http://cdn.test/a.jpg","position":"0"},)"
                             R"({"id":"%1","position":"2"}],"manage_stock":"true","stock_quantity":"3","price":"5",)"
                             R"("regular_price":"5","upsell_ids":"","cross_sell_ids":""})")
                  .arg(media)
                  .toUtf8());
    // The id comes from the shop's own record of the product, since it gave a.jpg a media id
    // during the update. Finding the same id in m_images proves that it was read from the answer.
    const QString newMedia = QString::number(m_shop.product(id)->images.first().id);
    EXPECT_EQ(m_images.mediaId("http://cdn.test/a.jpg"), newMedia);
    EXPECT_EQ(m_images.grid().rowCount(), 3); // the new entry on top of the known one and the first empty row
    // The table is saved in the background, so the file is read only after flush() has forced the
    // write out.
    ASSERT_TRUE(m_images.flush().ok());
    EXPECT_TRUE(
        shoptest::readBytes(file(ImageIdTable::RelativePath)).contains(newMedia.toUtf8() + ",http://cdn.test/a.jpg"));

    // The next update sends the recorded media id instead of the URL.
    m_shop.clearRequests();
    ASSERT_TRUE(ops.SyncProductRow(row));
    EXPECT_TRUE(requests().first().body.contains(R"("images":[{"id":")" + newMedia.toUtf8() + R"(","position":"0"})"));
}

TEST_F(ProductOpsTest, AnImageIdTableThatCannotBeSavedIsReportedWithTheRow)
{
    const int id = shopProduct("SKU-1");
    const RowId row = addRow(
        {{Stamp, OldStamp}, {Id, QString::number(id)}, {Price, "5"}, {Stock, "3"}, {Image1, "http://cdn.test/a.jpg"}});
    // A folder where the table file belongs: every save fails, whoever runs the test.
    const QString path = file(ImageIdTable::RelativePath);
    // The file has to go first, because mkpath cannot create a folder where a file of that name
    // exists.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));

    ProductOps ops(context(UpdateMode::Full), &m_session);
    // The table is written by a worker: the failure of its write comes with the next row.
    ASSERT_TRUE(ops.SyncProductRow(row).ok());
    // Gives the background write time to fail, and keeps the event loop running meanwhile. If the
    // second sync came too early, the failure would not be known yet and that sync could still
    // report success.
    QTest::qWait(300);
    const platform::Result<void> synced = ops.SyncProductRow(row);
    ASSERT_FALSE(synced.ok());
    EXPECT_EQ(synced.kind(), platform::Error::Kind::File);
    EXPECT_TRUE(synced.message().startsWith("The product was updated, but the image ID table was not saved: "))
        << synced.message().toStdString();
    // What the shop did stays: the row is stamped and the media id is kept for the next save.
    EXPECT_EQ(m_table.cellById(row, Stamp), stampNow());
    EXPECT_FALSE(m_images.mediaId("http://cdn.test/a.jpg").isEmpty());
}

// Two kinds of bad row are tried: an id that is empty or blank, with each of the three operations
// that need one, and a stock that does not read as a whole number. The request count at the end
// covers both loops.
TEST_F(ProductOpsTest, RowsWithoutUsableIdOrStockSendNothingAndKeepTheirStamp)
{
    ProductOps ops(context(), &m_session);
    using Op = platform::Result<void> (ProductOps::*)(RowId);
    const Op ops3[] = {&ProductOps::SyncProductRow, &ProductOps::SyncAttributesRow, &ProductOps::DeleteProductRow};
    for (const QString& id : {QString(), QStringLiteral(" ")}) {
        for (Op op : ops3) {
            // Price, stock and an attribute value are all filled in, so the id is the only thing
            // that can stop any of the three operations.
            const RowId row = addRow(
                {{Stamp, OldStamp}, {Id, id}, {Sku, "S"}, {Price, "1"}, {Stock, "1"}, {Column::attribute(1), "XL"}});
            EXPECT_FALSE((ops.*op)(row));
            EXPECT_EQ(m_table.cellById(row, Stamp), OldStamp);
            // The id cell keeps exactly what it held, even a single blank; a refused row is not
            // tidied up.
            EXPECT_EQ(m_table.cellById(row, Id), id);
            EXPECT_FALSE(m_table.tickedById(row));
        }
    }
    // A stock that is no whole number sends nothing either, but the image ID table is still saved (within the
    // second; the flush writes at once what the row left pending).
    const int id = shopProduct("SKU-1");
    for (const char* stock : {"", "7 ", "abc"}) {
        // Removed in each round, so that the file found afterwards was written in this round and
        // not left by an earlier one.
        QFile::remove(file(ImageIdTable::RelativePath));
        const RowId row = addRow({{Stamp, OldStamp}, {Id, QString::number(id)}, {Price, "1"}, {Stock, stock}});
        EXPECT_FALSE(ops.SyncProductRow(row)) << stock;
        EXPECT_EQ(m_table.cellById(row, Stamp), OldStamp);
        ASSERT_TRUE(m_images.flush().ok());
        EXPECT_TRUE(QFile::exists(file(ImageIdTable::RelativePath))) << stock;
    }
    EXPECT_EQ(m_shop.requestCount(), 0);
    EXPECT_EQ(m_log.grid().rowCount(), 1);
}

TEST_F(ProductOpsTest, UpdateSurvivesAFailingShopAndSucceedsOnTheNextJob)
{
    const int id = shopProduct("SKU-1");
    const RowId row = addRow({{Stamp, OldStamp}, {Id, QString::number(id)}, {Price, "7,5"}, {Stock, "4"}});
    // Covers error statuses, answers that cannot be used as JSON and connections that break or
    // stay silent. The 404 belongs here too: an update that meets one fails and leaves the id in
    // the row.
    const ShopFault faults[] = {
        ShopFault::of(ShopFault::Kind::Status).withStatus(500),
        ShopFault::of(ShopFault::Kind::Html),
        ShopFault::of(ShopFault::Kind::Close),
        ShopFault::of(ShopFault::Kind::Truncated),
        ShopFault::of(ShopFault::Kind::NoAnswer), // the read time-out
        ShopFault::of(ShopFault::Kind::Status).withStatus(404),
    };
    for (const ShopFault& fault : faults) {
        m_shop.addFault(fault); // until cleared: curl sends again once on a connection the shop closed
        // Each round has a new ProductOps but shares m_session with the others. The successful
        // update at the end therefore also shows that the session recovers from a connection
        // broken by an earlier fault.
        ProductOps ops(context(), &m_session);
        const platform::Result<void> result = ops.SyncProductRow(row);
        EXPECT_FALSE(result) << int(fault.kind);
        // message() is read only from a failed result. The line checks that a failure brings a
        // text for the user; a result that wrongly succeeded is reported by the expectation above.
        EXPECT_FALSE(result.ok() ? false : result.message().isEmpty());
        EXPECT_EQ(m_table.cellById(row, Stamp), OldStamp) << int(fault.kind);
        EXPECT_FALSE(m_table.tickedById(row));
        EXPECT_EQ(m_table.cellById(row, Id), QString::number(id));
        EXPECT_EQ(m_log.grid().rowCount(), 1);
        m_shop.clearFaults();
    }
    ProductOps ops(context(), &m_session);
    ASSERT_TRUE(ops.SyncProductRow(row));
    EXPECT_EQ(m_table.cellById(row, Stamp), stampNow());
    // The decimal comma of "7,5" arrives in the shop as a point.
    EXPECT_EQ(m_shop.product(id)->regularPrice, "7.5");
}

// An id is cleared in two cases: the shop deleted the product, or it answers that it does not know
// the id. The second counts as success because the row and the shop then agree. In every other
// case the row must stay linked, or a product still in the shop would lose its row.
TEST_F(ProductOpsTest, DeleteClearsTheIdOnlyWhenTheShopHasNoSuchProduct)
{
    struct Case {
        const char* name;
        bool existing;
        std::optional<ShopFault> fault;
        bool cleared;
    };
    // The "no such route" case answers 404 for a product that exists and must not clear the id.
    // The status code alone is therefore no proof that the product is gone.
    const Case cases[] = {
        {"deleted", true, std::nullopt, true},
        {"unknown id", false, std::nullopt, true},
        {"server error", true, ShopFault::of(ShopFault::Kind::Status).withStatus(500), false},
        {"refused login", true, ShopFault::of(ShopFault::Kind::Status).withStatus(401), false},
        {"no such route", true, ShopFault::of(ShopFault::Kind::Status).withStatus(404), false},
        {"web page", true, ShopFault::of(ShopFault::Kind::Html), false},
    };
    for (const Case& c : cases) {
        const QString id = c.existing ? QString::number(shopProduct(c.name)) : QStringLiteral("999");
        const RowId row = addRow({{Stamp, OldStamp}, {Id, id}, {Sku, c.name}, {Price, "3,5"}, {Stock, "2"}});
        if (c.fault)
            m_shop.addFault(*c.fault);
        // Forgets the requests of earlier cases, so first() below is the one this delete sent.
        m_shop.clearRequests();
        ProductOps ops(context(), &m_session);
        EXPECT_EQ(ops.DeleteProductRow(row).ok(), c.cleared) << c.name;
        m_shop.clearFaults();

        const auto sent = requests().first();
        // The delete travels as a POST with _method=DELETE in the query, and force is sent as the
        // string "true".
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.decodedPath, "/wp-json/wc/v3/products/" + id);
        EXPECT_EQ(sent.queryValue("_method"), "DELETE");
        EXPECT_EQ(sent.body, R"({"force":"true"})");
        EXPECT_EQ(m_table.cellById(row, Id), c.cleared ? QString() : id) << c.name;
        EXPECT_EQ(m_table.cellById(row, Stamp), c.cleared ? stampNow() : OldStamp) << c.name;
        EXPECT_EQ(m_table.cellById(row, Price), "3,5");
        // The shop must agree with the row: the product is gone where the id was cleared and still
        // there where it was kept. For the unknown id there was no product to look at.
        if (c.existing) {
            EXPECT_EQ(m_shop.product(id.toInt()).has_value(), !c.cleared) << c.name;
        }
    }
}

TEST_F(ProductOpsTest, IdCheckClearsOnlyForAnUnknownSku)
{
    const int known = shopProduct("A#1~B");
    // An insert replaces "#" by "_" and "~" by "-o-", so a product inserted from a row "C#2~D" is
    // known to the shop as "C_2-o-D".
    const int inserted = shopProduct("C_2-o-D"); // "C#2~D" as the insert sends it
    const int plain = shopProduct("P-1 x");
    struct Case {
        const char* name;
        QString sku;
        std::optional<ShopFault> fault;
        bool ok;
        QString id; // afterwards
        bool legacyRoute; // a SKU the legacy route carries; any other goes the REST route
    };
    // An unknown SKU is a successful check that empties the id, whereas a failing shop leaves
    // "old" in place. Where the SKU as typed is not found, the form an insert would have sent
    // counts as well. This works in one direction only: a row "A_1-o-B" does not find the product
    // "A#1~B".
    const Case cases[] = {
        {"known, sent whole", "  A#1~B ", std::nullopt, true, QString::number(known), false},
        {"plain, by the legacy route", "P-1 x", std::nullopt, true, QString::number(plain), true},
        {"unknown", "NOPE", std::nullopt, true, "", true},
        {"known by the form the insert sent", "C#2~D", std::nullopt, true, QString::number(inserted), false},
        {"insert form is another SKU", "A_1-o-B", std::nullopt, true, "", true},
        {"dot, plus, slash and non-ASCII", QString::fromUtf8("x.y+z/\u00e9"), std::nullopt, true, "", false},
        {"server error", "A#1~B", ShopFault::of(ShopFault::Kind::Status).withStatus(500), false, "old", false},
        {"refused login", "A#1~B", ShopFault::of(ShopFault::Kind::Status).withStatus(401), false, "old", false},
        {"web page", "A#1~B", ShopFault::of(ShopFault::Kind::Html), false, "old", false},
        {"connection dropped", "A#1~B", ShopFault::of(ShopFault::Kind::Close), false, "old", false},
    };
    for (const Case& c : cases) {
        const RowId row = addRow({{Id, "old"}, {Sku, c.sku}});
        if (c.fault)
            m_shop.addFault(*c.fault);
        m_shop.clearRequests();
        ProductOps ops(context(), &m_session);
        EXPECT_EQ(ops.CheckProductIdRow(row).ok(), c.ok) << c.name;
        m_shop.clearFaults();
        EXPECT_EQ(m_table.cellById(row, Id), c.id) << c.name;
        const testsupport::RecordedRequest first = requests().first();
        if (c.legacyRoute) {
            // Compares the raw path, so the encoding counts: "P-1 x" must appear as P-1%20x. The
            // blanks around a SKU are trimmed before it is sent, on both routes.
            EXPECT_EQ(first.path, "/wc-api/v2/products/sku/" + c.sku.trimmed().toUtf8().toPercentEncoding()) << c.name;
        } else {
            EXPECT_EQ(first.path, "/wp-json/wc/v3/products") << c.name;
            EXPECT_EQ(first.queryValue("sku"), c.sku.trimmed()) << c.name;
        }
        // Cases with a planted fault are left out, since one of them plants a 401 itself.
        // Elsewhere a 401 would mean that a request was signed in a way its route does not accept.
        if (!c.fault) {
            for (const testsupport::RecordedRequest& r : requests())
                EXPECT_NE(r.status, 401) << c.name << " " << r.target.constData(); // signed as the route wants
        }
    }
    // The found products were logged once each, with their permalinks.
    EXPECT_EQ(m_log.grid().rowCount(), 4);
    EXPECT_FALSE(m_log.permalink(QString::number(known)).isEmpty());
}

TEST_F(ProductOpsTest, InsertAndIdCheckKeepTheTextsAndWorkOnAShopWithoutTheLegacyApi)
{
    // The percent signs are traps: decoding the text on its way would turn %41 into "A" and %20
    // into a blank. The tags and the CR LF must arrive unchanged as well.
    const QString description = QStringLiteral("<p>Hello <b>bold</b></p>\r\nline 2 at 100%41");
    const QString shortDescription = QStringLiteral("<i>short</i>\r\n%20x");
    for (const bool legacyApi : {true, false}) {
        SCOPED_TRACE(legacyApi ? "legacy API" : "no legacy API");
        FakeShop::Options options;
        options.legacyApi = legacyApi;
        FakeShop shop(options);
        ASSERT_TRUE(shop.start());
        const int cat = shop.addCategory("Banden");
        // Each round starts a new shop with its own category id, so the entry of the round before
        // has to go.
        m_categories.setRowCount(0);
        m_categories.appendRow({"Banden", QString::number(cat)});
        ProductOpsContext c = context();
        // Points the context at this round's shop in place of m_shop. The lambda holds a reference
        // to a local object, so it may only be used inside this round.
        c.shopSettings = [&shop] { return ShopSettings{shop.baseUrl(), shop.key(), shop.secret()}; };
        const RowId row = addRow({{Sku, "T#1"}, {Price, "5"}, {Category, "Banden"}, {Title, "Tyre"},
            {Column::ShortDescription, shortDescription}, {Column::Description, description}});
        ProductOps ops(c, &m_session);
        const Result<void> insertedRow = ops.InsertProductRow(row);
        ASSERT_TRUE(insertedRow) << insertedRow.message().toStdString();
        // The shop has the product under the sent form of the SKU: "T#1" became "T_1".
        const auto created = shop.productBySku("T_1");
        ASSERT_TRUE(created.has_value());
        EXPECT_EQ(created->description, description);
        EXPECT_EQ(created->shortDescription, shortDescription);
        EXPECT_EQ(created->name, "Tyre");
        EXPECT_EQ(created->categoryIds, QList<int>{cat});
        EXPECT_EQ(m_table.cellById(row, Id), QString::number(created->id));
        // Without the legacy API the REST route creates it, after one answer of "no such page".
        EXPECT_EQ(shop.requests().at(legacyApi ? 0 : 1).decodedPath,
            legacyApi ? "/wc-api/v3/products" : "/wp-json/wc/v3/products");

        // The id check finds it by the form the insert sent, by whichever route the shop has.
        m_table.setCellById(row, Id, "stale");
        const Result<void> checked = ops.CheckProductIdRow(row);
        ASSERT_TRUE(checked) << checked.message().toStdString();
        EXPECT_EQ(m_table.cellById(row, Id), QString::number(created->id));
        const RowId plain = addRow({{Id, "9"}, {Sku, "PLAIN"}});
        ProductOps fresh(c, &m_session);
        ASSERT_TRUE(fresh.CheckProductIdRow(plain));
        EXPECT_EQ(m_table.cellById(plain, Id), QString()); // unknown: unlinked
        // Looks at the last request and not the first, because without the legacy API an attempt
        // on the legacy route may come before the REST request.
        EXPECT_EQ(shop.requests().last().decodedPath, legacyApi ? "/wc-api/v2/products/sku/PLAIN" : "/wp-json/wc/v3/products");
        for (const testsupport::RecordedRequest& r : shop.requests())
            EXPECT_NE(r.status, 401) << r.target.constData();
    }
}

// A value is sent when its column heading is found in m_attributes; column 14 has no such heading
// and is dropped. The mark "A" in the product log may appear only after the shop accepted the
// values.
TEST_F(ProductOpsTest, AttributesAreMarkedOnlyOnceTheShopTookThem)
{
    const int id = shopProduct("SKU-1");
    const RowId row = addRow({{Id, QString::number(id)},
                              {Sku, "SKU-1"},
                              {Column::attribute(1), "X L"},
                              {14, "not an attribute"},
                              {20, "Red Blue"},
                              {40, "Green"}});
    ProductOps ops(context(), &m_session);

    // The fault applies to one request only, so the second call reaches a healthy shop without
    // clearFaults().
    m_shop.addFault(ShopFault::of(ShopFault::Kind::Status).withStatus(500).times(1));
    EXPECT_FALSE(ops.SyncAttributesRow(row));
    EXPECT_EQ(m_log.grid().rowCount(), 1);
    EXPECT_TRUE(m_log.grid().cell(2, 0).isEmpty());

    ASSERT_TRUE(ops.SyncAttributesRow(row));
    EXPECT_EQ(requests().last().method, "POST");
    EXPECT_EQ(requests().last().decodedPath, "/wp-json/wc/v3/products/" + QString::number(id));
    // The position is the column number minus 12: columns 13, 20 and 40 give 1, 8 and 28. Blanks
    // inside a value become &nbsp;, which keeps "X L" together as one option. Of the two Colour
    // columns only the first goes out as not visible.
    EXPECT_EQ(requests().last().body,
              R"({"attributes":[{"id":"12","position":"1","variation":"true","visible":"true","options":"X&nbsp;L"},)"
              R"({"id":"13","position":"8","variation":"true","visible":"false","options":"Red&nbsp;Blue"},)"
              R"({"id":"13","position":"28","variation":"true","visible":"true","options":"Green"}]})");
    // The permalink column is empty here because no product update or insert has logged this
    // product before.
    EXPECT_EQ(m_log.grid().rowCells(0), (QStringList{QString::number(id), "", "A"}));
    EXPECT_TRUE(m_table.cellById(row, Stamp).isEmpty()); // the row itself is not changed

    // The same ProductOps picks up the change, since it asks the lambda for each row. With
    // splitting on, the blank in "Red Blue" is sent as it is.
    m_split = true;
    ASSERT_TRUE(ops.SyncAttributesRow(row));
    EXPECT_TRUE(requests().last().body.contains(R"("options":"Red Blue")"));
}

TEST_F(ProductOpsTest, InsertWritesTheIdIntoEveryRowOfTheSkuThenSendsAttributes)
{
    m_categories.appendRow({"Banden", "21"});
    const int tag = m_shop.addTag("H1");
    m_tags.appendRow({"H1", QString::number(tag)});
    const RowId row = addRow({{Sku, "A#1~B"},
                              {Price, "9,95"},
                              {Category, " Banden "},
                              {Title, "Bike"},
                              {Column::attribute(1), "XL"},
                              {Hash, "H1"}});
    // The twin has the same SKU and an old id, which the insert must overwrite. The next row
    // differs by one trailing blank and must not receive the id.
    const RowId twin = addRow({{Id, "777"}, {Sku, "A#1~B"}});
    const RowId other = addRow({{Sku, "A#1~B "}});
    ProductOps ops(context(), &m_session);
    ASSERT_TRUE(ops.InsertProductRow(row)) << ops.InsertProductRow(row).message().toStdString();

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].decodedPath, "/wc-api/v3/products");
    // The category " Banden " is matched without its blanks and sent as id 21, and the hash H1 is
    // sent as the id of the tag with that name. The SKU goes out in its replaced form.
    EXPECT_EQ(sent[0].body,
              QStringLiteral(R"({"product":{"sku":"A_1-o-B","title":"Bike","reviews_allowed":"false","price":"9.95",)"
                             R"("regular_price":"9.95","description":"","short_description":"","in_stock":"false",)"
                             R"("categories":["21"],"tags":["%1"],)" R"("enable_html_description":true,"enable_html_short_description":true}})")
                  .arg(tag)
                  .toUtf8());
    const auto created = m_shop.productBySku("A_1-o-B");
    ASSERT_TRUE(created.has_value());
    const QString id = QString::number(created->id);
    EXPECT_EQ(m_table.cellById(row, Id), id);
    EXPECT_EQ(m_table.cellById(twin, Id), id);
    EXPECT_EQ(m_table.cellById(other, Id), "");
    EXPECT_TRUE(m_table.cellById(row, Stamp).isEmpty()); // neither stamped nor ticked
    EXPECT_FALSE(m_table.tickedById(row));
    EXPECT_EQ(sent[1].decodedPath, "/wp-json/wc/v3/products/" + id);
    EXPECT_TRUE(sent[1].body.contains(R"("options":"XL")"));
    // Logged with the permalink; the attribute upload marked that entry.
    EXPECT_EQ(m_log.grid().cell(0, 0), id);
    EXPECT_FALSE(m_log.grid().cell(1, 0).isEmpty());
    EXPECT_EQ(m_log.grid().cell(2, 0), "A");

    // The shop refuses a second product of the same SKU: no id, no attribute request.
    const RowId again = addRow({{Sku, "A#1~B"}});
    m_table.setCellById(row, Id, "");
    m_table.setCellById(twin, Id, "");
    m_shop.clearRequests();
    EXPECT_FALSE(ops.InsertProductRow(again));
    EXPECT_EQ(m_shop.requestCount(), 1);
    EXPECT_EQ(m_table.cellById(again, Id), "");

    // A SKU with blanks around it: the shop creates the product, but no row takes the id; said, not hidden.
    m_shop.clearRequests();
    const platform::Result<void> blanks = ops.InsertProductRow(other);
    ASSERT_FALSE(blanks);
    EXPECT_TRUE(blanks.message().contains("blanks")) << blanks.message().toStdString();
    EXPECT_EQ(m_shop.requestCount(), 1);
    // A row that has an id is never inserted.
    EXPECT_FALSE(ops.InsertProductRow(addRow({{Id, "5"}, {Sku, "Z"}})));
    // The count is still 1 from the insert before, so the row that already had an id caused no
    // request.
    EXPECT_EQ(m_shop.requestCount(), 1);
}

namespace {
// Answers every request with one canned answer and counts the requests.
class CannedTransport : public platform::HttpTransport {
public:
    // No network is involved: the request is ignored, counted, and answered with whatever the test
    // put into answer.
    platform::Result<platform::HttpResponse> send(const platform::HttpRequest&) override
    {
        ++sent;
        return answer;
    }
    platform::HttpResponse answer;
    int sent = 0;
};
} // namespace

TEST_F(ProductOpsTest, InsertStoresOnlyAShopIdTheShopGave)
{
    // Each text goes into the JSON as it stands, so an entry with quotes is a JSON string and one
    // without is a number. They cover fractions, zero, negative and huge numbers, empty or padded
    // strings, and a string of 19 digits.
    const char* const answers[]
        = {R"("12abc")", "12.5", "0", R"("0")", "-5", "1e300", R"("")", R"(" 7")", R"("1234567890123456789")"};
    for (const char* id : answers) {
        CannedTransport shop;
        shop.answer = {201, {}, QByteArray(R"({"product":{"id":)") + id + R"(,"permalink":"https://s/p"}})"};
        ProductOps ops(context(), &shop);
        const RowId row = addRow({{Sku, "NEW-1"}, {Title, "Bike"}, {Column::attribute(1), "XL"}});
        const platform::Result<void> inserted = ops.InsertProductRow(row);
        ASSERT_FALSE(inserted) << id;
        EXPECT_TRUE(inserted.message().contains("no product id")) << inserted.message().toStdString();
        EXPECT_EQ(m_table.cellById(row, Id), "") << id;
        // The row has an attribute value, so an accepted id would have led to a second request. A
        // count of one shows that the insert stopped after the unusable answer.
        EXPECT_EQ(shop.sent, 1) << id << ": no attribute values for a product without id";
        EXPECT_EQ(m_log.grid().cell(0, 0), "") << id;
        // An insert writes its id into all rows with the same SKU, so the row is removed to leave
        // each round with just its own.
        m_table.removeRow(m_table.rowOf(row));
    }
    CannedTransport shop;
    // This id of 18 digits is above 2^53, where a double no longer holds every whole number: read
    // that way it would end in 680 and not 678. The exact match below shows that all digits were
    // kept.
    shop.answer = {201, {}, R"({"product":{"id":123456789012345678,"permalink":"https://s/p"}})"};
    ProductOps ops(context(), &shop);
    const RowId row = addRow({{Sku, "NEW-1"}});
    EXPECT_TRUE(ops.InsertProductRow(row));
    EXPECT_EQ(m_table.cellById(row, Id), "123456789012345678");
}

// Only the SKU passed in is trimmed; the cell is compared as it stands and with regard to case. "
// AB-1 " therefore fits both "AB-1" rows, replacing the id 1 in the first, but neither " AB-1" nor
// "ab-1".
TEST_F(ProductOpsTest, SetIdForSkuMatchesTheTrimmedSkuExactly)
{
    const RowId a = addRow({{Id, "1"}, {Sku, "AB-1"}});
    const RowId b = addRow({{Sku, "AB-1"}});
    const RowId c = addRow({{Sku, " AB-1"}});
    const RowId d = addRow({{Sku, "ab-1"}});
    ProductOps ops(context(), &m_session);
    ops.SetIdForSku("  AB-1 ", "9");
    EXPECT_EQ(m_table.cellById(a, Id), "9");
    EXPECT_EQ(m_table.cellById(b, Id), "9");
    EXPECT_EQ(m_table.cellById(c, Id), "");
    EXPECT_EQ(m_table.cellById(d, Id), "");
}

namespace {
// The same fixture with the shop and the session on HTTPS, where the requests are expected to
// carry a Basic Authorization header.
class ProductOpsHttpsTest : public ProductOpsTest {
protected:
    ProductOpsHttpsTest()
        : ProductOpsTest(true)
    {
    }
};
} // namespace

TEST_F(ProductOpsHttpsTest, AJobOnAWorkerThreadSharesOneConnectionAndFindsItsRowsAfterASort)
{
    QList<RowId> rows;
    for (int n = 1; n <= 3; ++n)
        rows << addRow({{Id, QString::number(shopProduct(QStringLiteral("SKU-%1").arg(n)))},
                        {Sku, QStringLiteral("SKU-%1").arg(n)},
                        {Price, QString::number(n)},
                        {Stock, QString::number(n)}});
    // Reverses the rows after their ids were taken, so SKU-1 and SKU-3 change places. An operation
    // that used the ids as row indexes would update the wrong products.
    m_table.sortByColumn(Sku, Qt::DescendingOrder);

    ProductOps ops(context(), &m_session);
    int succeeded = 0;
    QThread* job = QThread::create([&] {
        for (RowId row : rows)
            succeeded += ops.SyncProductRow(row).ok() ? 1 : 0;
    });
    job->start();
    // A bare wait() would stop this thread's event loop, and anything the worker hands over to it
    // would never be served. succeeded is read only after wait() has returned, so the two threads
    // do not use it at the same time.
    while (!job->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    job->wait();
    delete job;

    EXPECT_EQ(succeeded, 3);
    EXPECT_EQ(m_shop.connectionCount(), 1);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(m_table.cellById(rows[n - 1], Stamp), stampNow());
        // Row n was given stock n, so a matching number in the shop shows that each product got
        // the values of its own row.
        EXPECT_EQ(m_shop.product(m_table.cellById(rows[n - 1], Id).toInt())->stockQuantity, n);
    }
    EXPECT_TRUE(requests().first().header("Authorization").startsWith("Basic "));
}

TEST_F(ProductOpsTest, ADeletedRowOrAClosingProgramSendsNothing)
{
    const int id = shopProduct("SKU-1");
    const RowId kept
        = addRow({{Stamp, OldStamp}, {Id, QString::number(id)}, {Sku, "SKU-1"}, {Price, "1"}, {Stock, "1"}});
    const RowId gone = addRow({{Id, QString::number(id)}, {Sku, "SKU-1"}, {Price, "1"}, {Stock, "1"}});
    // The row is gone from the table while its id is still held, as happens when a user deletes a
    // row that a job has yet to reach.
    m_table.removeRow(m_table.rowOf(gone));
    ProductOps ops(context(), &m_session);
    using Op = platform::Result<void> (ProductOps::*)(RowId);
    const Op all[] = {&ProductOps::SyncProductRow, &ProductOps::SyncAttributesRow, &ProductOps::DeleteProductRow,
                      &ProductOps::InsertProductRow, &ProductOps::CheckProductIdRow};
    for (Op op : all)
        EXPECT_FALSE((ops.*op)(gone));
    // The stop request applies to the whole program and not to one ProductOps, so it also reaches
    // the one built before it.
    platform::UiBridge::requestStop();
    for (Op op : all)
        EXPECT_FALSE((ops.*op)(kept));
    // Must be reached in any case, or the stop would carry over into later tests. That is why the
    // loops use EXPECT, which goes on after a failure, where ASSERT would leave the test at once.
    platform::UiBridge::reset();
    EXPECT_EQ(m_shop.requestCount(), 0);
    EXPECT_EQ(m_table.cellById(kept, Stamp), OldStamp);
    EXPECT_EQ(m_table.cellById(kept, Id), QString::number(id));
}
