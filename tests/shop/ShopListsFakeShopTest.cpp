// The shop lists against the fake shop, through the real REST client: the files each fetch writes,
// paging past the old page limits, whose settings each fetch uses, and files left whole on failure.

#include "ShopTestSupport.h"
#include "shop/ShopData.h"
#include "shop/ui/TForm3.h"
#include "support/FakeShop.h"

#include <QLineEdit>
#include <memory>

using namespace shop;
using namespace shoptest;
using testsupport::FakeShop;
using testsupport::RecordedRequest;
using testsupport::ShopFault;

namespace {
// The UTF-8 byte order mark, which stands once at the start of each list file, before the first
// row.
const QByteArray bom("\xEF\xBB\xBF");

// Zeros on the left give all names of a series the same width, so their order as text is also
// their order by number. A number longer than the width is not cut.
QString padded(int n, int width)
{
    return QString::number(n).rightJustified(width, '0');
}

// Each test gets its own program folder, a running fake shop over plain HTTP and a window whose
// settings lead to that shop. The tests press the window's buttons and then compare the files with
// what the shop holds.
class ShopListsFakeShopTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(shop.start());
        // The settings need the address of the running shop, and the window is built on data that
        // already holds them, so the order of these three steps matters.
        data.setShopSettings(shopSettings());
        window = std::make_unique<TForm3>(data, TForm3::Links{});
    }
    void TearDown() override
    {
        // The window goes first, while the shop and the program folder it works with still exist.
        window.reset();
        shop.stop();
        ProgramFolderTest::TearDown();
    }
    ShopSettings shopSettings() const { return {shop.baseUrl(), shop.key(), shop.secret()}; }
    QList<RecordedRequest> requestsTo(const QString& path) const
    {
        // Paged fetches send one request for each page to the same path, so the size of this list
        // is the number of pages fetched.
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : shop.requests())
            if (r.decodedPath == path)
                found.append(r);
        return found;
    }
    // Answers the request after the one that matches `path` and `page` with `status`.
    void failAfter(const QString& path, const QString& page, int status)
    {
        // The observer sees the matching request and only then queues a fault for the same path,
        // so with page "1" the first page is answered normally and page 2 fails. The fault is used
        // once. Path, page and status are captured by value because the observer outlives this
        // call.
        shop.setRequestObserver([this, path, page, status](const RecordedRequest& r) {
            if (r.decodedPath == path && r.queryValue("page") == page)
                shop.addFault({ShopFault::Kind::Status, status, 0, path.toUtf8(), 1});
        });
    }

    FakeShop shop;
    // Declared before the window, which is built on it, so it is also destroyed after the window.
    ShopData data;
    RecordedDialogs dialogs;
    std::unique_ptr<TForm3> window;
};
} // namespace

TEST_F(ShopListsFakeShopTest, AttributeAndCategoryFilesHoldTheShopsListsReversed)
{
    for (const char* name : {"Colour", "Material", "Size"})
        shop.addAttribute(name);
    shop.addCategory("Chairs");
    shop.addCategory("Tables");

    ASSERT_TRUE(window->Button1Click()) << window->Button1Click().message().toStdString();
    // Rows are name and id with CR LF ends, the newest item first: Size was added last and has id
    // 3.
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Size,3\r\nMaterial,2\r\nColour,1\r\n");
    ASSERT_TRUE(window->Button8Click());
    // The category file ends with a row of two empty quoted cells, which the attribute file does
    // not have.
    EXPECT_EQ(readBytes(file("settings/db/categories.csv")), bom + "Tables,2\r\nChairs,1\r\n\"\",\"\"\r\n");
    EXPECT_EQ(requestsTo("/wc-api/v3/products/categories").size(), 1);
}

// Has its own fixture without a shop member, since the legacy API must be switched off when the
// fake shop is constructed.
class ShopListsWithoutLegacyApi : public ProgramFolderTest { };

TEST_F(ShopListsWithoutLegacyApi, AttributesAndCategoriesComeFromTheRestRoutes)
{
    FakeShop::Options options;
    options.legacyApi = false; // WooCommerce 9 and later
    FakeShop shop(options);
    ASSERT_TRUE(shop.start());
    for (const char* name : {"Colour", "Size"})
        shop.addAttribute(name);
    for (int n = 1; n <= 150; ++n) // more than one page of the REST list
        shop.addCategory(QStringLiteral("Cat %1").arg(padded(n, 3)));
    ShopData data;
    data.setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
    RecordedDialogs dialogs;
    TForm3 window(data, TForm3::Links{});

    // The same buttons must work without the legacy routes and write files of the same form as
    // with them.
    const platform::Result<void> attributes = window.Button1Click();
    ASSERT_TRUE(attributes) << attributes.message().toStdString();
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Size,2\r\nColour,1\r\n");
    const platform::Result<void> categories = window.Button8Click();
    ASSERT_TRUE(categories) << categories.message().toStdString();
    const QList<QByteArray> lines = readBytes(file("settings/db/categories.csv")).split('\n');
    ASSERT_EQ(lines.size(), 152); // 150 categories, the kept empty row, the end
    EXPECT_EQ(lines[0], bom + "Cat 150,150\r");
    EXPECT_EQ(lines[149], "Cat 001,1\r");
}

TEST_F(ShopListsFakeShopTest, TagsAndTermsAreMirroredWholePastTheOldPageLimits)
{
    // At 100 items a page, 1050 tags need ten full pages and one of 50, which makes the 11
    // requests checked below.
    for (int i = 1; i <= 1050; ++i)
        shop.addTag("tag" + padded(i, 4));
    // Tags take two steps: Button19Click fetches the list and Button20Click writes the file. Terms
    // work the same way with Button2Click and Button10Click.
    ASSERT_TRUE(window->Button19Click());
    ASSERT_TRUE(window->Button20Click());
    EXPECT_EQ(requestsTo("/wp-json/wc/v3/products/tags").size(), 11); // ten full pages, then 50
    const QList<QByteArray> tagLines = readBytes(file("settings/db/tags.csv")).split('\n');
    // 1050 tags, the row of empty cells, and the empty piece after the last line end.
    ASSERT_EQ(tagLines.size(), 1052);
    EXPECT_EQ(tagLines[0], bom + "tag1050,1050\r");
    EXPECT_EQ(tagLines[1049], "tag0001,1\r");
    EXPECT_EQ(tagLines[1050], "\"\",\"\"\r");

    const int colour = shop.addAttribute("Colour");
    // The ids are kept as the shop gives them out, so the file can be checked without assuming
    // where term ids start.
    QList<int> termIds;
    for (int i = 1; i <= 350; ++i)
        termIds.append(shop.addTerm(colour, "v" + padded(i, 3)));
    // The attribute id typed here selects both the route the terms are fetched from and the name
    // of their file, so it must be set before the fetch.
    window->findChild<QLineEdit*>("Edit2")->setText(QString::number(colour));
    ASSERT_TRUE(window->Button2Click());
    ASSERT_TRUE(window->Button10Click());
    const QString termPath = QStringLiteral("/wp-json/wc/v3/products/attributes/%1/terms").arg(colour);
    // 350 terms make three pages of 100 and one of 50.
    EXPECT_EQ(requestsTo(termPath).size(), 4);
    const QList<QByteArray> termLines
        = readBytes(file(QStringLiteral("settings/db/atributes_%1.csv").arg(colour))).split('\n');
    ASSERT_EQ(termLines.size(), 352);
    EXPECT_EQ(termLines[0], bom + "v350," + QByteArray::number(termIds.last()) + "\r");
    EXPECT_EQ(termLines[349], "v001," + QByteArray::number(termIds.first()) + "\r");
}

TEST_F(ShopListsFakeShopTest, FetchShopFiltersAloneTakesTheTypedFields)
{
    shop.addAttribute("Colour");
    // The address stays right and only the key and secret are wrong, so the result of a fetch
    // shows which credentials it used.
    data.setShopSettings({shop.baseUrl(), "ck_saved_but_wrong", "cs_wrong"});
    // The window is built again after the settings have changed. The right key and secret then
    // exist only in its fields and not in the data.
    window = std::make_unique<TForm3>(data, TForm3::Links{});
    window->findChild<QLineEdit*>("Edit4")->setText(shop.key());
    window->findChild<QLineEdit*>("Edit5")->setText(shop.secret());

    ASSERT_TRUE(window->FetchShopFilters());
    // Over plain HTTP the key travels in the query, so the recorded request shows whose settings
    // were used.
    EXPECT_EQ(shop.lastRequest().queryValue("oauth_consumer_key"), shop.key());
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Colour,1\r\n");

    // The main window's saved copies are refused by the shop: the list and its file stay.
    EXPECT_FALSE(window->Button1Click());
    EXPECT_EQ(shop.lastRequest().queryValue("oauth_consumer_key"), "ck_saved_but_wrong");
    // The tag fetch uses the saved settings too and is refused in the same way.
    EXPECT_FALSE(window->Button19Click());
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Colour,1\r\n");
}

TEST_F(ShopListsFakeShopTest, EachFailureLeavesItsFileByteIdentical)
{
    const int colour = shop.addAttribute("Colour");
    // 150 items need a second page; with 100 or fewer there would be no later page for failAfter
    // to break.
    for (int i = 1; i <= 150; ++i) {
        shop.addTag("tag" + padded(i, 3));
        shop.addTerm(colour, "v" + padded(i, 3));
    }
    shop.addCategory("Chairs");
    // No item in the shop is called "Kept", so a file written from fetched data, whole or in part,
    // would differ from these bytes.
    const QByteArray before = bom + "Kept,9\r\n\"\",\"\"\r\n";
    const QString termFile = QStringLiteral("settings/db/atributes_%1.csv").arg(colour);
    for (const QString& f :
         {QStringLiteral("settings/db/atributes.csv"), QStringLiteral("settings/db/categories.csv"),
          QStringLiteral("settings/db/tags.csv"), termFile, QStringLiteral("settings/db/atributes_77.csv")})
        writeBytes(file(f), before);
    window->findChild<QLineEdit*>("Edit2")->setText(QString::number(colour));

    // Each fault is tied to one path and used once, so it cannot spill over into the next fetch.
    // The second has status 200 with an HTML page: a good status alone does not make a list.
    shop.addFault({ShopFault::Kind::Status, 503, 0, "/wc-api/v3/products/attributes", 1});
    EXPECT_FALSE(window->Button1Click());
    shop.addFault({ShopFault::Kind::Html, 200, 0, "/wc-api/v3/products/categories", 1});
    EXPECT_FALSE(window->Button8Click());

    // Page 1 arrives and page 2 fails, so 100 tags are already there when the fetch gives up; they
    // must not reach the file.
    failAfter("/wp-json/wc/v3/products/tags", "1", 500);
    EXPECT_FALSE(window->Button19Click());
    // Saving after a failed fetch reports success but leaves the file as it was.
    EXPECT_TRUE(window->Button20Click());

    // The new observer takes the place of the one for tags, so only the term route fails from here
    // on.
    failAfter(QStringLiteral("/wp-json/wc/v3/products/attributes/%1/terms").arg(colour), "1", 500);
    EXPECT_FALSE(window->Button2Click());
    EXPECT_TRUE(window->Button10Click());

    // An attribute the shop does not know answers 404 with an error object: no records, no save.
    shop.setRequestObserver({});
    // The file for attribute 77 was written above as well, so a save under the newly typed id
    // would show.
    window->findChild<QLineEdit*>("Edit2")->setText("77");
    EXPECT_FALSE(window->Button2Click());
    EXPECT_TRUE(window->Button10Click());

    for (const QString& f :
         {QStringLiteral("settings/db/atributes.csv"), QStringLiteral("settings/db/categories.csv"),
          QStringLiteral("settings/db/tags.csv"), termFile, QStringLiteral("settings/db/atributes_77.csv")})
        EXPECT_EQ(readBytes(file(f)), before) << f.toStdString();
}
