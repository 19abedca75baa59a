// The shop reset against the fake shop: its confirmation, the deletes in list order with the term files
// removed between them, the local files before and after (by hash), refusals kept, a key that may not
// write, ids that are no shop ids, and empty lists.
#include "WizardTestSupport.h"
#include "shop/CatalogueWizard.h"

#include <QMap>

using namespace shop;
using namespace shoptest;
using testsupport::RecordedRequest;

namespace {

const QString force = R"({"force":"true"})";

class ShopResetTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        shop.addAttribute("Colour"); // 1
        shop.addAttribute("Material"); // 2, not in the local list: it stays in the shop
        shop.addAttribute("Size"); // 3
        shop.addDefaultCategory(); // 1
        shop.addCategory("Chairs"); // 2
        shop.addTag("h1");
        shop.addTag("h2");
        writeBytes(file("settings/db/atributes.csv"), bom + "Size,3\r\nColour,1\r\n");
        writeBytes(file("settings/db/categories.csv"), bom + "Chairs,2\r\nUncategorized,1\r\n\"\",\"\"\r\n");
        writeBytes(file("settings/db/tags.csv"), bom + "h2,2\r\nh1,1\r\n\"\",\"\"\r\n");
        writeBytes(file("settings/db/atributes_3.csv"), bom + "Large,7\r\n");
        writeBytes(file("settings/db/atributes_1.csv"), bom + "Red,4\r\n");
        writeBytes(file("settings/db/atributes_99.csv"), bom + "Other,9\r\n");
        writeBytes(file("settings/shop_wizzard.txt"), "cat_complete");
        writeBytes(file("settings/db/images_id.csv"), bom + "5,http://img/x.jpg,\r\n");
        writeBytes(file("settings/db/cross_sell_ids.csv"), bom + "h1,12,A1\r\n");
        writeBytes(file("settings/wc_data.csv"), bom + "c0,id,sku\r\n,12,A1\r\n");
        writeBytes(file("settings/db/upsell_ids.csv"), bom + "id,upsells\r\n12,13\r\n");
        writeBytes(file("settings/db/product_log.csv"), bom + "12,http://shop/p/a/,A\r\n");
        ASSERT_TRUE(upsells.load());
        ASSERT_TRUE(productLog.load());
        form();
    }

    QMap<QString, QByteArray> hashes() const
    {
        QMap<QString, QByteArray> out;
        for (const char* name :
             {"settings/db/atributes.csv", "settings/db/categories.csv", "settings/db/tags.csv",
              "settings/db/atributes_3.csv", "settings/db/atributes_1.csv", "settings/db/atributes_99.csv",
              "settings/shop_wizzard.txt", "settings/db/images_id.csv", "settings/db/cross_sell_ids.csv",
              "settings/wc_data.csv", "settings/db/upsell_ids.csv", "settings/db/product_log.csv"})
            out.insert(name, QFile::exists(file(name)) ? hashOf(file(name)) : QByteArray("missing"));
        return out;
    }
};

TEST_F(ShopResetTest, CancelSendsNothingAndChangesNothing)
{
    const auto before = hashes();
    dialogs.warningAnswer = platform::Dialogs::Answer::Cancel;
    run("Button18");
    EXPECT_EQ(dialogs.warnings, QStringList({CatalogueWizard::ResetQuestionText}));
    EXPECT_TRUE(dialogs.warnings.first().contains("from Webshop. \r\nThis process"));
    EXPECT_EQ(shop.requestCount(), 0);
    EXPECT_EQ(hashes(), before);
    EXPECT_EQ(status(), QString(29, '.'));
}

TEST_F(ShopResetTest, DeletesInListOrderThenEmptiesTheLocalListsAndRunsStep1)
{
    const auto before = hashes();
    bool filesAtSecondAttribute = false;
    shop.setRequestObserver([&](const RecordedRequest& r) {
        if (r.decodedPath == "/wp-json/wc/v3/products/attributes/1")
            filesAtSecondAttribute = !QFile::exists(file("settings/db/atributes_3.csv"))
                && QFile::exists(file("settings/db/atributes_1.csv"));
    });
    run("Button18");

    EXPECT_EQ(received(),
              QStringList({
                  "POST /wp-json/wc/v3/products/attributes/3?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/attributes/1?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/categories/2?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/categories/1?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/tags/2?_method=DELETE " + force,
                  "POST /wp-json/wc/v3/products/tags/1?_method=DELETE " + force,
                  "GET /wc-api/v3/products/attributes",
              }));
    EXPECT_TRUE(filesAtSecondAttribute);
    EXPECT_FALSE(QFile::exists(file("settings/db/atributes_3.csv")));
    EXPECT_FALSE(QFile::exists(file("settings/db/atributes_1.csv")));

    // The default category stays in the shop, and so in the list.
    EXPECT_EQ(readBytes(file("settings/db/categories.csv")), bom + "Uncategorized,1\r\n\"\",\"\"\r\n");
    EXPECT_EQ(readBytes(file("settings/db/tags.csv")), bom + "\"\",\"\"\r\n");
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Material,2\r\n"); // read again by step 1
    EXPECT_EQ(readBytes(file("settings/shop_wizzard.txt")), "");
    EXPECT_EQ(readBytes(file("settings/db/upsell_ids.csv")), bom + "id,upsells\r\n");
    EXPECT_EQ(readBytes(file("settings/db/product_log.csv")), bom + "\"\",\"\",\"\"\r\n");
    const auto after = hashes();
    for (const char* untouched : {"settings/db/atributes_99.csv", "settings/db/images_id.csv",
                                  "settings/db/cross_sell_ids.csv", "settings/wc_data.csv"})
        EXPECT_EQ(after[untouched], before[untouched]) << untouched;

    EXPECT_TRUE(status().startsWith(QString(CatalogueWizard::CleanedText)
                                    + " 1 of 6 items could not be removed: "
                                      "\"Uncategorized\" ("))
        << status().toStdString();
    EXPECT_TRUE(status().contains("Default product category cannot be deleted."));
    EXPECT_EQ(dialogs.infos, QStringList({CatalogueWizard::PleaseCreateCategoriesText}));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(button("Button9")->isEnabled());
    EXPECT_FALSE(button("Button5")->isEnabled());
    EXPECT_EQ(shop.attributes().size(), 1);
    EXPECT_EQ(shop.categories().size(), 1);
    EXPECT_TRUE(shop.tags().isEmpty());
}

TEST_F(ShopResetTest, ARefusedAttributeKeepsItsTermFile)
{
    const QByteArray terms = hashOf(file("settings/db/atributes_1.csv"));
    shop.addFault(testsupport::ShopFault::of(testsupport::ShopFault::Kind::Status)
                      .withStatus(403)
                      .forPath("/wp-json/wc/v3/products/attributes/1")
                      .times(1));
    run("Button18");
    EXPECT_FALSE(QFile::exists(file("settings/db/atributes_3.csv")));
    EXPECT_EQ(hashOf(file("settings/db/atributes_1.csv")), terms);
    EXPECT_TRUE(status().contains("2 of 6 items could not be removed: \"Colour\" (HTTP status 403"))
        << status().toStdString();
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Material,2\r\nColour,1\r\n");
}

TEST_F(ShopResetTest, WhenNothingWasRemovedNothingLocalChanges)
{
    const auto before = hashes();
    useReadOnlyKey();
    run("Button18");
    EXPECT_EQ(shop.requestCount(), 6);
    EXPECT_EQ(hashes(), before);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith("Nothing could be removed from the shop; the local lists are kept."));
    EXPECT_TRUE(dialogs.errors.first().contains(
        "6 of 6 items could not be removed: \"Size\", \"Colour\", \"Chairs\" and 3 more (HTTP status 401"));
    EXPECT_TRUE(dialogs.errors.first().contains("does not have write permissions"));
    EXPECT_EQ(status(), dialogs.errors.first());
    EXPECT_EQ(shop.attributes().size(), 3);
}

TEST_F(ShopResetTest, IdsThatAreNoShopIdsSendNothingAndDeleteNoFile)
{
    writeBytes(file("settings/db/atributes.csv"), bom + "Evil,../../wc_data\r\nBad,5/../../812\r\nSize,3\r\n");
    writeBytes(file("settings/db/atributes_5.csv"), bom + "x,1\r\n");
    window.reset();
    form();
    const auto before = hashes();
    run("Button18");
    for (const RecordedRequest& r : shop.requests()) {
        // Only the path: the signature's nonce is random and may hold any digits.
        const QByteArray path = r.target.split('?').first();
        EXPECT_FALSE(path.contains("wc_data")) << r.target.constData();
        EXPECT_FALSE(path.contains("812")) << r.target.constData();
    }
    EXPECT_EQ(received().first(), "POST /wp-json/wc/v3/products/attributes/3?_method=DELETE " + force);
    EXPECT_EQ(hashes()["settings/wc_data.csv"], before["settings/wc_data.csv"]);
    EXPECT_TRUE(QFile::exists(file("settings/db/atributes_5.csv")));
    EXPECT_TRUE(status().contains("\"Evil\" (\"../../wc_data\" is no shop id)")) << status().toStdString();
}

TEST_F(ShopResetTest, EmptyListsSendNoDeleteAndStillCleanUp)
{
    writeBytes(file("settings/db/atributes.csv"), bom + "\"\",\"\"\r\n");
    writeBytes(file("settings/db/categories.csv"), bom + "\"\",\"\"\r\n");
    writeBytes(file("settings/db/tags.csv"), bom + "\"\",\"\"\r\n");
    window.reset();
    form();
    run("Button18");
    EXPECT_EQ(received(), QStringList({"GET /wc-api/v3/products/attributes"}));
    EXPECT_EQ(readBytes(file("settings/db/categories.csv")), bom + "\"\",\"\"\r\n");
    EXPECT_EQ(readBytes(file("settings/db/tags.csv")), bom + "\"\",\"\"\r\n");
    EXPECT_EQ(readBytes(file("settings/shop_wizzard.txt")), "");
    EXPECT_EQ(readBytes(file("settings/db/upsell_ids.csv")), bom + "id,upsells\r\n");
    EXPECT_EQ(readBytes(file("settings/db/product_log.csv")), bom + "\"\",\"\",\"\"\r\n");
    EXPECT_EQ(status(), CatalogueWizard::CleanedText);
    EXPECT_EQ(dialogs.infos, QStringList({CatalogueWizard::PleaseCreateCategoriesText}));
    EXPECT_TRUE(button("Button9")->isEnabled());
}

} // namespace
