// The catalogue wizard against the fake shop: the value list, step 1, step 2 with its state file, the
// attribute job and the tag job, each with the exact requests in order, duplicates, a read-only key, a
// failure in the middle of a job, and the start buttons while a job runs.
#include "shop/CatalogueWizard.h"

#include "WizardTestSupport.h"
#include "platform/UiBridge.h"
#include "shop/WizardState.h"

using namespace shop;
using namespace shoptest;
using testsupport::RecordedRequest;
using testsupport::ShopFault;

namespace {

const char* const attributesGet = "GET /wc-api/v3/products/attributes";

TEST(WizardValueList, DistinctCellsOfEveryColumnOfThatHeaderInOrder)
{
    platform::StringGrid grid;
    grid.setFixedRows(1);
    grid.setColCount(4);
    grid.setRowCount(6);
    const QList<QStringList> rows{{"Kleur", "x", "Kleur", ""}, {"Red", "1", "Blue", "e1"}, {"red", "2", "Red", "e2"},
                                  {"Red ", "3", "", "e3"},     {"", "4", "Green", "e4"},   {"Red", "5", "Pink", "e5"}};
    for (int r = 0; r < rows.size(); ++r)
        grid.setRowCells(r, rows[r]);

    struct Case {
        const char* header;
        QStringList values;
    } cases[] = {
        {"Kleur", {"Red", "red", "Red ", "Blue", "Green", "Pink"}}, // left column first; case and blanks count
        {"x", {"1", "2", "3", "4", "5"}},
        {"kleur", {}},
        {"", {}}, // an empty header is never a match
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogueWizard::valueList(&grid, c.header), c.values) << c.header;

    // Rows hidden by a filter take no part.
    grid.setFilter({{1, {"1", "5"}}});
    grid.applyFilter();
    EXPECT_EQ(CatalogueWizard::valueList(&grid, "Kleur"), QStringList({"Red", "Blue", "Pink"}));
    EXPECT_EQ(CatalogueWizard::countText(0), "0 unique filter items found");
}

class WizardStateTest : public ProgramFolderTest { };

TEST_F(WizardStateTest, CatCompleteWithoutLineEndFurtherLinesKeptResetEmpty)
{
    WizardState state;
    ASSERT_TRUE(state.load()); // no file: empty
    EXPECT_TRUE(state.firstLine().isEmpty());
    state.markCategoriesDone();
    ASSERT_TRUE(state.save());
    EXPECT_EQ(readBytes(WizardState::filePath()), "cat_complete");

    writeBytes(WizardState::filePath(), "\r\nnote\r\n");
    WizardState older;
    ASSERT_TRUE(older.load());
    older.markCategoriesDone();
    ASSERT_TRUE(older.save());
    EXPECT_EQ(readBytes(WizardState::filePath()), "cat_complete\r\nnote\r\n");

    older.clear();
    ASSERT_TRUE(older.save());
    EXPECT_TRUE(QFile::exists(WizardState::filePath()));
    EXPECT_EQ(readBytes(WizardState::filePath()), "");
}

class CatalogueWizardTest : public WizardTest { };

TEST_F(CatalogueWizardTest, ColumnBoxListsTheValuesAndCountsThem)
{
    chooseColumn("Kleur");
    EXPECT_EQ(child<QPlainTextEdit>("Memo3")->toPlainText(), "Red\nred\nRed ");
    EXPECT_EQ(child<QLabel>("Label4")->text(), "3 unique filter items found");
    chooseColumn("nothing");
    EXPECT_EQ(child<QLabel>("Label4")->text(), "0 unique filter items found");
    // A refill of the box empties the list but is no change of the text: the count stays.
    chooseColumn("cat");
    form().FillFilterColumnCombo();
    EXPECT_TRUE(child<QPlainTextEdit>("Memo3")->toPlainText().isEmpty());
    EXPECT_EQ(child<QLabel>("Label4")->text(), "3 unique filter items found");
}

TEST_F(CatalogueWizardTest, Step1ReadsTheAttributesWithTheTypedFieldsAndChecksTheState)
{
    shop.addAttribute("Kleur");
    child<QLineEdit>("Edit4")->setText("ck_typed"); // typed, not saved: step 1 takes it
    run("Button6");
    ASSERT_EQ(shop.requestCount(), 1);
    EXPECT_EQ(shop.lastRequest().queryValue("oauth_consumer_key"), "ck_typed");
    EXPECT_EQ(shop.lastRequest().status, 401);
    EXPECT_EQ(dialogs.errors.size(), 1); // the failed fetch, in the error box

    child<QLineEdit>("Edit4")->setText(shop.key());
    run("Button6");
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Kleur,1\r\n");
    EXPECT_EQ(dialogs.infos, QStringList({CatalogueWizard::PleaseCreateCategoriesText}));
    EXPECT_FALSE(button("Button5")->isEnabled());
    // The attribute's column is shaded and no longer offered.
    EXPECT_EQ(productTable.cellColour(7, 0), ShopLists::FilterColumnColour);
    EXPECT_EQ(child<QComboBox>("ComboBox1")->findText("Kleur"), -1);
    EXPECT_NE(child<QComboBox>("ComboBox1")->findText("cat"), -1);

    // Any other first line both asks for categories and opens step 3.
    writeBytes(file("settings/shop_wizzard.txt"), "something");
    form().wizardState().load();
    dialogs.infos.clear();
    run("Button6");
    EXPECT_EQ(dialogs.infos.size(), 1);
    EXPECT_TRUE(button("Button5")->isEnabled());
}

TEST_F(CatalogueWizardTest, Step2CreatesEachCategoryThenRecordsTheState)
{
    shop.addCategory("Lamps"); // there already: the shop answers term_exists, which is fine
    chooseColumn("cat");
    run("Button9");
    EXPECT_EQ(received(),
              QStringList({
                  R"(POST /wp-json/wc/v1/products/categories {"name":"Chairs","slug":"Chairs"})",
                  R"(POST /wp-json/wc/v1/products/categories {"name":"Tables","slug":"Tables"})",
                  R"(POST /wp-json/wc/v1/products/categories {"name":"Lamps","slug":"Lamps"})",
                  "GET /wc-api/v3/products/categories",
                  attributesGet,
              }));
    EXPECT_EQ(shop.requests()[2].status, 400);
    EXPECT_EQ(readBytes(file("settings/shop_wizzard.txt")), "cat_complete");
    EXPECT_EQ(readBytes(file("settings/db/categories.csv")), bom + "Tables,3\r\nLamps,1\r\nChairs,2\r\n\"\",\"\"\r\n");
    EXPECT_EQ(dialogs.infos, QStringList({CatalogueWizard::CategoriesCompletedText}));
    EXPECT_FALSE(button("Button9")->isEnabled());
    EXPECT_TRUE(button("Button5")->isEnabled());
    EXPECT_EQ(child<QPlainTextEdit>("Memo4")->toPlainText(), "cat_complete");
}

TEST_F(CatalogueWizardTest, Step2EndsAtAFailedCategoryReadWithoutState)
{
    writeBytes(file("settings/db/categories.csv"), bom + "Old,9\r\n");
    shop.addFault(ShopFault::of(ShopFault::Kind::Html).forPath("/wc-api/v3/products/categories"));
    chooseColumn("cat");
    run("Button9");
    EXPECT_EQ(shop.categories().size(), 3); // sent before, they stay in the shop
    EXPECT_EQ(received().last(), "GET /wc-api/v3/products/categories"); // no step 1 after it
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains("web page")) << dialogs.errors.first().toStdString();
    EXPECT_TRUE(dialogs.infos.isEmpty());
    EXPECT_FALSE(QFile::exists(file("settings/shop_wizzard.txt")));
    EXPECT_EQ(readBytes(file("settings/db/categories.csv")), bom + "Old,9\r\n");
    EXPECT_TRUE(button("Button9")->isEnabled());
}

TEST_F(CatalogueWizardTest, Step2WhoseStateCannotBeWrittenHoldsNoState)
{
    ASSERT_TRUE(QDir().mkpath(file("settings/shop_wizzard.txt"))); // a folder where the file belongs
    chooseColumn("cat");
    run("Button9");
    EXPECT_EQ(received().last(), "GET /wc-api/v3/products/categories");
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.infos.isEmpty());
    EXPECT_FALSE(form().wizardState().categoriesDone()); // what the file holds, not what was meant for it
    EXPECT_TRUE(child<QPlainTextEdit>("Memo4")->toPlainText().isEmpty());
    EXPECT_TRUE(button("Button9")->isEnabled());
}

TEST_F(CatalogueWizardTest, Step2WithoutValuesSendsNothingAndWritesNoState)
{
    run("Button9");
    EXPECT_EQ(received(), QStringList({attributesGet}));
    EXPECT_FALSE(QFile::exists(file("settings/shop_wizzard.txt")));
    EXPECT_EQ(dialogs.infos,
              QStringList({CatalogueWizard::CategoriesCompletedText, CatalogueWizard::PleaseCreateCategoriesText}));
    EXPECT_TRUE(button("Button9")->isEnabled());
}

TEST_F(CatalogueWizardTest, Step2RefusedByAReadOnlyKeyIsNoSuccess)
{
    useReadOnlyKey();
    chooseColumn("cat");
    run("Button9");
    EXPECT_FALSE(QFile::exists(file("settings/shop_wizzard.txt")));
    EXPECT_TRUE(shop.categories().isEmpty());
    ASSERT_EQ(dialogs.infos.size(), 2);
    EXPECT_TRUE(dialogs.infos[0].startsWith(
        "3 of 3 categories could not be created: \"Chairs\", \"Tables\", \"Lamps\" (HTTP status 401"))
        << dialogs.infos[0].toStdString();
    EXPECT_TRUE(dialogs.infos[0].contains("does not have write permissions"));
    EXPECT_EQ(dialogs.infos[1], CatalogueWizard::PleaseCreateCategoriesText);
    EXPECT_EQ(status(), dialogs.infos[0]);
    EXPECT_TRUE(button("Button9")->isEnabled()); // to try again once the key may write
    EXPECT_FALSE(button("Button5")->isEnabled());
}

TEST_F(CatalogueWizardTest, AttributeJobCreatesTheAttributeWithItsTermsAndReadsBack)
{
    chooseColumn("Kleur");
    child<QLineEdit>("Edit4")->setText("ck_typed_only"); // the job takes the saved settings
    button("Button5")->setEnabled(true);
    run("Button5");
    EXPECT_EQ(
        received(),
        QStringList({
            R"(POST /wc-api/v3/products/attributes {"product_attribute":{"name":"Kleur","slug":"Kleur","count":"0"}})",
            R"(POST /wp-json/wc/v2/products/attributes/1/terms {"name":"Red"})",
            R"(POST /wp-json/wc/v2/products/attributes/1/terms {"name":"red"})",
            R"(POST /wp-json/wc/v2/products/attributes/1/terms {"name":"Red "})",
            "GET /wp-json/wc/v3/products/attributes/1/terms?per_page=100&page=1",
            attributesGet,
        }));
    for (const RecordedRequest& r : shop.requests())
        EXPECT_EQ(r.queryValue("oauth_consumer_key"), shop.key());
    // "red" and "Red " differ from "Red" in case and a blank only: the shop takes them for the same term.
    EXPECT_EQ(shop.requests()[2].status, 400);
    EXPECT_EQ(shop.requests()[3].status, 400);
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), "1");
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 3);
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 3);
    EXPECT_EQ(readBytes(file("settings/db/atributes_1.csv")), bom + "Red,1\r\n\"\",\"\"\r\n");
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Kleur,1\r\n");
    EXPECT_EQ(status(), CatalogueWizard::FiltersUploadedText);
    EXPECT_EQ(child<QComboBox>("ComboBox1")->findText("Kleur"), -1);
    EXPECT_TRUE(child<QComboBox>("ComboBox1")->currentText().isEmpty());
    EXPECT_EQ(productTable.cellColour(7, 2), ShopLists::FilterColumnColour);
}

TEST_F(CatalogueWizardTest, AttributeJobWithAnEmptyColumnTextDoesNothing)
{
    button("Button5")->setEnabled(true);
    run("Button5");
    EXPECT_EQ(shop.requestCount(), 0);
    EXPECT_EQ(status(), QString(29, '.'));
}

TEST_F(CatalogueWizardTest, AColumnTextOfNoColumnCreatesTheAttributeWithoutTerms)
{
    chooseColumn("Maat");
    button("Button5")->setEnabled(true);
    run("Button5");
    EXPECT_EQ(
        received(),
        QStringList({
            R"(POST /wc-api/v3/products/attributes {"product_attribute":{"name":"Maat","slug":"Maat","count":"0"}})",
            "GET /wp-json/wc/v3/products/attributes/1/terms?per_page=100&page=1",
            attributesGet,
        }));
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 0);
    EXPECT_EQ(readBytes(file("settings/db/atributes_1.csv")), bom + "\"\",\"\"\r\n");
    EXPECT_EQ(status(), CatalogueWizard::FiltersUploadedText);
}

TEST_F(CatalogueWizardTest, AnAttributeThatExistsGetsItsTermsUnderItsOwnId)
{
    shop.addAttribute("Size");
    const int kleur = shop.addAttribute("Kleur");
    shop.addTerm(kleur, "Red");
    chooseColumn("Kleur"); // typed: the list does not hold it yet
    button("Button5")->setEnabled(true);
    run("Button5");
    const QStringList got = received();
    ASSERT_GE(got.size(), 3);
    EXPECT_TRUE(got[0].startsWith("POST /wc-api/v3/products/attributes "));
    EXPECT_EQ(shop.requests()[0].status, 400);
    EXPECT_EQ(got[1], attributesGet);
    EXPECT_EQ(got[2], R"(POST /wp-json/wc/v2/products/attributes/2/terms {"name":"Red"})");
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), "2");
    EXPECT_EQ(shop.requests()[2].status, 400); // term_exists: there already, and no refusal
    EXPECT_EQ(shop.terms(kleur).size(), 1);
    EXPECT_EQ(status(), CatalogueWizard::FiltersUploadedText);
}

TEST_F(CatalogueWizardTest, ARefusedAttributeSendsNoTermsAndSaysSo)
{
    useReadOnlyKey();
    chooseColumn("Kleur");
    button("Button5")->setEnabled(true);
    child<QLineEdit>("Edit2")->setText("9"); // an earlier attribute's id is never used
    run("Button5");
    EXPECT_EQ(shop.requestCount(), 1);
    EXPECT_TRUE(status().startsWith("Filter \"Kleur\" could not be created: HTTP status 401"))
        << status().toStdString();
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), "9");
    EXPECT_FALSE(QFile::exists(file("settings/db/atributes.csv")));
}

TEST_F(CatalogueWizardTest, AFailedTermEndsTheJobThere)
{
    writeBytes(file("settings/db/atributes_1.csv"), bom + "Old,5\r\n");
    int terms = 0;
    shop.setRequestObserver([&](const RecordedRequest& r) {
        if (r.decodedPath.endsWith("/terms") && r.method == "POST" && ++terms == 1)
            shop.addFault(ShopFault::of(ShopFault::Kind::Status).withStatus(503).forPath("/wp-json/wc/v2").times(1));
    });
    chooseColumn("Kleur");
    button("Button5")->setEnabled(true);
    run("Button5");
    const QStringList got = received();
    ASSERT_EQ(got.size(), 3); // the attribute, the first term, the second term that failed; nothing after
    EXPECT_TRUE(got[2].endsWith(R"({"name":"red"})"));
    EXPECT_TRUE(status().startsWith("Transfer stopped at value \"red\": The shop failed to answer (HTTP status 503"))
        << status().toStdString();
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 1);
    EXPECT_EQ(readBytes(file("settings/db/atributes_1.csv")), bom + "Old,5\r\n");
    EXPECT_FALSE(QFile::exists(file("settings/db/atributes.csv")));
}

TEST_F(CatalogueWizardTest, TermsThatCannotBeReadBackLeaveTheTermFileAlone)
{
    writeBytes(file("settings/db/atributes_1.csv"), bom + "Old,5\r\n");
    shop.addFault(ShopFault::of(ShopFault::Kind::Html).forPath("/wp-json/wc/v3/products/attributes/1/terms"));
    chooseColumn("Kleur");
    button("Button5")->setEnabled(true);
    run("Button5");
    EXPECT_EQ(shop.terms(1).size(), 1);
    EXPECT_EQ(readBytes(file("settings/db/atributes_1.csv")), bom + "Old,5\r\n");
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Kleur,1\r\n");
    EXPECT_TRUE(
        status().startsWith(QString(CatalogueWizard::FiltersUploadedText) + " The values could not be read back: "))
        << status().toStdString();
}

TEST_F(CatalogueWizardTest, TagJobCreatesATagPerHashValueThenRunsStep1)
{
    shop.addTag("h3");
    run("Button16");
    EXPECT_EQ(received(),
              QStringList({
                  R"(POST /wp-json/wc/v1/products/tags {"name":"h1"})",
                  R"(POST /wp-json/wc/v1/products/tags {"name":"h2"})",
                  R"(POST /wp-json/wc/v1/products/tags {"name":"h3"})",
                  "GET /wp-json/wc/v3/products/tags?per_page=100&page=1",
                  attributesGet,
              }));
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 3);
    EXPECT_EQ(readBytes(file("settings/db/tags.csv")), bom + "h3,1\r\nh2,3\r\nh1,2\r\n\"\",\"\"\r\n");
    EXPECT_EQ(status(), CatalogueWizard::TagsUpdatedText);
    EXPECT_EQ(dialogs.infos, QStringList({CatalogueWizard::PleaseCreateCategoriesText}));
}

TEST_F(CatalogueWizardTest, TagJobWithoutHashColumnStillReadsTheTags)
{
    setProductTable({{"c0", "c1", "c2", "c3", "c4", "c5", "cat"}, {"", "", "A1", "", "", "", "Chairs"}});
    run("Button16");
    EXPECT_EQ(received(), QStringList({"GET /wp-json/wc/v3/products/tags?per_page=100&page=1", attributesGet}));
    EXPECT_EQ(readBytes(file("settings/db/tags.csv")), bom + "\"\",\"\"\r\n");
    EXPECT_EQ(status(), CatalogueWizard::TagsUpdatedText);
}

TEST_F(CatalogueWizardTest, TagsRefusedAreNamedInsteadOfSuccess)
{
    useReadOnlyKey();
    run("Button16");
    EXPECT_TRUE(status().startsWith("3 of 3 tags could not be created: \"h1\", \"h2\", \"h3\" (HTTP status 401"))
        << status().toStdString();
    EXPECT_TRUE(shop.tags().isEmpty());
}

TEST_F(CatalogueWizardTest, StartButtonsAreDisabledWhileAJobRuns)
{
    const char* starts[] = {"Button6", "Button9", "Button5", "Button16", "Button18"};
    shop.setLatency(300);
    chooseColumn("Kleur");
    button("Button5")->setEnabled(true);
    button("Button5")->click();
    for (const char* name : starts)
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(form().wizard().startTagJob()); // refused: nothing else starts meanwhile
    chooseColumn("cat"); // the job keeps the column and values it started with
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shop.attributes().first().name, "Kleur");
    EXPECT_TRUE(shop.tags().isEmpty());
    for (const char* name : {"Button6", "Button9", "Button16", "Button18"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
}

TEST_F(CatalogueWizardTest, Step1Step2TheTagJobAndTheResetRunOnWorkersWithTheStartsDisabled)
{
    // Each start returns at once with every start button disabled until its job has ended.
    const char* starts[] = {"Button6", "Button9", "Button5", "Button16", "Button18"};
    shop.addTag("h1");
    shop.setLatency(20);
    for (const char* start : {"Button6", "Button9", "Button16", "Button18"}) {
        chooseColumn("cat");
        ASSERT_TRUE(button(start)->isEnabled()) << start;
        button(start)->click();
        EXPECT_TRUE(form().wizard().busy()) << start;
        for (const char* name : starts)
            EXPECT_FALSE(button(name)->isEnabled()) << start << " running: " << name;
        ASSERT_TRUE(waitIdle()) << start;
        EXPECT_TRUE(button("Button6")->isEnabled()) << start;
    }
    EXPECT_EQ(dialogs.warnings.size(), 1); // the reset asked before it started
}

TEST_F(CatalogueWizardTest, ClosingTheProgramEndsAJobCleanly)
{
    shop.setLatency(200);
    chooseColumn("Kleur");
    button("Button5")->setEnabled(true);
    button("Button5")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop.requestCount() >= 1; }, 30000));
    EXPECT_TRUE(table::RunningJobs::stopAll(30000));
    EXPECT_LT(shop.requestCount(), 6);
    EXPECT_NE(status(), CatalogueWizard::FiltersUploadedText);
    platform::UiBridge::reset();
}

} // namespace
