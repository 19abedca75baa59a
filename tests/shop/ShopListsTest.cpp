// The four shop lists against a scripted source: row order, reset rows, golden file bytes, paging,
// id checks and what a failed fetch leaves behind.

#include "shop/ShopLists.h"

#include "ShopTestSupport.h"

using namespace shop;
using namespace shoptest;

namespace {
// Expected file bytes start with this UTF-8 byte order mark; the row text follows directly.
const QByteArray bom("\xEF\xBB\xBF");
// The scripted source answers in place of a shop, so these values matter only for checking that a
// fetch hands them on unchanged.
const ShopSettings settings{"http://shop.test", "ck_1", "cs_1"};

// Reads name and id, columns 0 and 1, from top to bottom, so that a whole table can be compared in
// one expectation, including its empty rows.
QList<QStringList> rowsOf(const platform::StringGrid& t)
{
    QList<QStringList> rows;
    for (int r = 0; r < t.rowCount(); ++r)
        rows.append({t.cell(0, r), t.cell(1, r)});
    return rows;
}

// The test framework builds a new fixture for each test, so every test begins with tables that
// have been neither loaded nor fetched.
class ShopListsTest : public ProgramFolderTest {
protected:
    ShopLists lists;
};
} // namespace

TEST_F(ShopListsTest, AttributesAreListedNewestAnswerOnTopWithoutResetRow)
{
    ScriptedSource source([](const QString&) { return ListRecords{{"A", "1"}, {"B", "2"}, {"C", "3"}}; });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Attributes, settings));
    // One call is enough, because the attribute list isn't paged.
    ASSERT_EQ(source.calls.size(), 1);
    EXPECT_EQ(source.calls[0].path, "/wc-api/v3/products/attributes");
    EXPECT_EQ(source.calls[0].root, "product_attributes");
    EXPECT_EQ(source.calls[0].settings, settings);
    // Each record is put above the ones before it: A, then B over A, then C over both. The empty
    // row of the new table is gone.
    EXPECT_EQ(rowsOf(lists.attributeTable()), (QList<QStringList>{{"C", "3"}, {"B", "2"}, {"A", "1"}}));
    ASSERT_TRUE(lists.save(ShopListKind::Attributes));
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "C,3\r\nB,2\r\nA,1\r\n");
}

TEST_F(ShopListsTest, EmptyAttributeAnswerSavesOneEmptyRow)
{
    ScriptedSource source([](const QString&) { return ListRecords{}; });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Attributes, settings));
    ASSERT_TRUE(lists.save(ShopListKind::Attributes));
    // Without records the table still has one row, and its two empty cells are written as quoted
    // empty fields rather than leaving an empty file.
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "\"\",\"\"\r\n");
}

// Ids end up in request paths and file names, so a record is taken only if its id passes the
// check.
TEST_F(ShopListsTest, RecordsWithoutNameOrWithAForeignIdAreSkipped)
{
    // An empty name only counts for attributes; a bad id for every list.
    const ListRecords answer{{"A", "1"},  {"", "2"}, {"B", "../x"},        {"C", " 4"},
                             {"D", "-5"}, {"E", ""}, {"F", "5/../../812"}, {"G", "1234567890123456789"},
                             {"H", "8"}};
    ScriptedSource source([&](const QString&) { return answer; });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Attributes, settings));
    EXPECT_EQ(rowsOf(lists.attributeTable()), (QList<QStringList>{{"H", "8"}, {"A", "1"}}));

    // The same answer now goes to a list that accepts an empty name, so id 2 comes back between H
    // and A, and the kept row closes the table.
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Categories, settings));
    EXPECT_EQ(rowsOf(lists.categoryTable()), (QList<QStringList>{{"H", "8"}, {"", "2"}, {"A", "1"}, {"", ""}}));
}

TEST_F(ShopListsTest, CategoriesAndTagsKeepTheRowThatWasLast)
{
    // Two rows are loaded so that the one that stays can be told from the one that goes: Last,7 is
    // the bottom row and survives the fetch, Old,9 is dropped.
    writeBytes(file("settings/db/categories.csv"), bom + "Old,9\r\nLast,7\r\n");
    ASSERT_TRUE(lists.loadFiles());
    ScriptedSource source([](const QString&) { return ListRecords{{"X", "1"}, {"Y", "2"}}; });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Categories, settings));
    EXPECT_EQ(source.calls[0].path, "/wc-api/v3/products/categories");
    EXPECT_EQ(source.calls[0].root, "product_categories");
    EXPECT_EQ(rowsOf(lists.categoryTable()), (QList<QStringList>{{"Y", "2"}, {"X", "1"}, {"Last", "7"}}));

    // Three records are fewer than a full page, which ends the paging. An empty answer to later
    // pages would end it too.
    ScriptedSource tags([](const QString& path) {
        return pageOf(path) == 1 ? ListRecords{{"t1", "11"}, {"t2", "12"}, {"t3", "13"}} : ListRecords{};
    });
    ASSERT_TRUE(lists.fetch(tags, ShopListKind::Tags, settings));
    ASSERT_TRUE(lists.save(ShopListKind::Tags));
    // No tags file existed when the lists were loaded, so the row that was last, and is kept, is
    // the empty one.
    EXPECT_EQ(readBytes(file("settings/db/tags.csv")), bom + "t3,13\r\nt2,12\r\nt1,11\r\n\"\",\"\"\r\n");
}

TEST_F(ShopListsTest, TagsArePagedUntilAShortPagePastTenPages)
{
    // 1,250 tags: pages 1..12 full, page 13 holds 50.
    ScriptedSource source([](const QString& path) {
        const int page = pageOf(path);
        // Page 13 starts at (13 - 1) * 100 + 1 = 1201 and holds 50 records, so the last one is
        // number 1250.
        return numbered("tag", (page - 1) * 100 + 1, page <= 12 ? 100 : 50);
    });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Tags, settings));
    // Page 13 is shorter than 100 records, so page 14 isn't asked for.
    ASSERT_EQ(source.calls.size(), 13);
    EXPECT_EQ(source.calls[0].path, "/wp-json/wc/v3/products/tags?per_page=100&page=1");
    EXPECT_EQ(source.calls[12].path, "/wp-json/wc/v3/products/tags?per_page=100&page=13");
    EXPECT_EQ(source.calls[0].root, "");
    const platform::StringGrid& t = lists.tagTable();
    // 1250 tags and the kept row at the bottom.
    ASSERT_EQ(t.rowCount(), 1251);
    EXPECT_EQ(t.cell(0, 0), "tag1250"); // the last record of the last page on top
    // The first record of the first page has been pushed down to row 1249, just above the kept
    // row.
    EXPECT_EQ(t.cell(1, 1249), "1");
    EXPECT_EQ(t.cell(0, 1250), "");
}

TEST_F(ShopListsTest, TermsArePagedPastThreePagesAndStopAtAnEmptyPage)
{
    // 400 terms in four full pages; page 5 is empty.
    ScriptedSource source([](const QString& path) {
        const int page = pageOf(path);
        // Page 4 is full, so it can't be told to be the last one. It takes a fifth request,
        // answered without records, to end the paging.
        return page <= 4 ? numbered("v", (page - 1) * 100 + 1, 100) : ListRecords{};
    });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Terms, settings, "12"));
    ASSERT_EQ(source.calls.size(), 5);
    EXPECT_EQ(source.calls[4].path, "/wp-json/wc/v3/products/attributes/12/terms?per_page=100&page=5");
    // The empty page adds nothing: 400 terms and the kept row.
    EXPECT_EQ(lists.termTable().rowCount(), 401);
    EXPECT_EQ(lists.termTable().cell(0, 0), "v400");
}

TEST_F(ShopListsTest, PagingEndsAtTheHardStop)
{
    // Full pages of records the list does not take (no shop id) still count as full pages.
    ScriptedSource source([](const QString&) { return ListRecords(100, ListRecord{"t", "x"}); });
    // The id "x" is refused, so no record becomes a row. Paging counts the records answered and
    // not the rows taken; otherwise it would end after page 1.
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Tags, settings));
    // Each page is full, so nothing but the limit ends the loop. Reaching it counts as a
    // successful fetch.
    EXPECT_EQ(source.calls.size(), ShopLists::MaxPages);
    EXPECT_EQ(lists.tagTable().rowCount(), 1);
}

TEST_F(ShopListsTest, TermsOfAnAttributeWithoutTermsAreOneEmptyRow)
{
    ScriptedSource source([](const QString&) { return ListRecords{}; });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Terms, settings, "3"));
    // The id is passed again because the save builds the file name from it.
    ASSERT_TRUE(lists.save(ShopListKind::Terms, "3"));
    EXPECT_EQ(readBytes(file("settings/db/atributes_3.csv")), bom + "\"\",\"\"\r\n");
}

// Goes through all four kinds with one ShopLists object, so the incomplete mark of one kind must
// not get in the way of the next.
TEST_F(ShopListsTest, EachFailedFetchLeavesItsFileByteIdentical)
{
    struct Case {
        ShopListKind kind;
        QString file;
        QString id;
    };
    // Only the terms need an id; the other kinds are fetched and saved with an empty one.
    const Case cases[] = {{ShopListKind::Attributes, "settings/db/atributes.csv", {}},
                          {ShopListKind::Categories, "settings/db/categories.csv", {}},
                          {ShopListKind::Tags, "settings/db/tags.csv", {}},
                          {ShopListKind::Terms, "settings/db/atributes_5.csv", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray before = bom + "Kept,1\r\nAlso,2\r\n\"\",\"\"\r\n";
        writeBytes(file(c.file), before);
        // The first page answers, the second fails: a part of the list is read.
        ScriptedSource source([](const QString& path) -> platform::Result<ListRecords> {
            // Attribute and category paths contain wc-api and fail on their first call. Tags and
            // terms get 100 records, a full page, so page 2 is asked for and fails.
            if (pageOf(path) <= 1 && !path.contains("wc-api"))
                return numbered("n", 1, 100);
            return platform::Error{"Internal Server Error"};
        });
        const auto fetched = lists.fetch(source, c.kind, settings, c.id);
        EXPECT_FALSE(fetched);
        // The failure is remembered for each kind, and this mark is what makes the save below
        // leave the file alone.
        EXPECT_TRUE(lists.incomplete(c.kind));
        // The caller goes on and presses the save; the partial list is not written.
        EXPECT_TRUE(lists.save(c.kind, c.id));
        EXPECT_EQ(readBytes(file(c.file)), before);
    }
}

TEST_F(ShopListsTest, FailedFetchKeepsTheRowsReadInTheTable)
{
    ScriptedSource source([](const QString& path) -> platform::Result<ListRecords> {
        if (pageOf(path) == 1)
            return numbered("t", 1, 100);
        return platform::Error{"broken"};
    });
    EXPECT_FALSE(lists.fetch(source, ShopListKind::Tags, settings));
    // The 100 records of page 1 stay visible above the kept row, although page 2 failed.
    EXPECT_EQ(lists.tagTable().rowCount(), 101);
    // A whole fetch afterwards makes the list savable again.
    source.setAnswer([](const QString&) { return ListRecords{{"only", "1"}}; });
    ASSERT_TRUE(lists.fetch(source, ShopListKind::Tags, settings));
    EXPECT_FALSE(lists.incomplete(ShopListKind::Tags));
    ASSERT_TRUE(lists.save(ShopListKind::Tags));
    // The whole fetch replaces the 100 partial rows instead of adding to them; just the new record
    // and the empty bottom row are left.
    EXPECT_EQ(readBytes(file("settings/db/tags.csv")), bom + "only,1\r\n\"\",\"\"\r\n");
}

TEST_F(ShopListsTest, AttributeIdOfTheTermFetch)
{
    struct Case {
        QString text;
        bool ok;
        QString id;
    };
    // The text is read as a number and written out again, so "012" and "12" lead to the same path
    // and file. Zero is accepted; signs, fractions and empty text are not.
    const Case cases[] = {{"12", true, "12"}, {"012", true, "12"}, {"0", true, "0"},  {"abc", false, {}},
                          {"", false, {}},    {"-3", false, {}},   {"1.5", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto id = ShopLists::attributeIdFromText(c.text);
        // Has to be fatal, since the id is read below only on the strength of this check.
        ASSERT_EQ(id.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*id, c.id);
        }
    }
    EXPECT_EQ(ShopLists::attributeIdFromText("abc").message(), "'abc' is not a valid integer value");

    // No answer is set, because the id must be refused before any request is made; the empty call
    // list shows that it was.
    ScriptedSource source;
    EXPECT_FALSE(lists.fetch(source, ShopListKind::Terms, settings, "../x"));
    EXPECT_TRUE(source.calls.isEmpty());
    EXPECT_FALSE(lists.save(ShopListKind::Terms, "../x"));
    // The save doesn't trim: an id with a trailing space is refused rather than taken as 3.
    EXPECT_FALSE(lists.save(ShopListKind::Terms, "3 "));
    // No refused save may leave a file behind. A missing folder also gives an empty list here.
    EXPECT_EQ(QDir(file("settings/db")).entryList(QDir::Files), QStringList());
}

TEST_F(ShopListsTest, LoadSkipsMissingFilesAndLeavesTermsEmpty)
{
    writeBytes(file("settings/db/atributes.csv"), bom + "Kleur,1\r\nMaat,2\r\n");
    // Neither a byte order mark nor a comma is present, so this line loads as t and 5 only if the
    // semicolon is recognised.
    writeBytes(file("settings/db/tags.csv"), "t;5\r\n"); // read with delimiter detection
    // A terms file belongs to one attribute id, and loadFiles() takes none, so this file has to
    // stay unread even though it exists.
    writeBytes(file("settings/db/atributes_1.csv"), bom + "rood,7\r\n");
    ASSERT_TRUE(lists.loadFiles());
    // Loading keeps the order of the file; the reversal belongs to the fetch.
    EXPECT_EQ(rowsOf(lists.attributeTable()), (QList<QStringList>{{"Kleur", "1"}, {"Maat", "2"}}));
    // A missing file is no failure: the table keeps its single empty row.
    EXPECT_EQ(rowsOf(lists.categoryTable()), (QList<QStringList>{{"", ""}}));
    EXPECT_EQ(rowsOf(lists.tagTable()), (QList<QStringList>{{"t", "5"}}));
    EXPECT_EQ(rowsOf(lists.termTable()), (QList<QStringList>{{"", ""}}));
}

TEST_F(ShopListsTest, FilterColumnChoicesAndShading)
{
    writeBytes(file("settings/db/atributes.csv"), bom + "Kleur,1\r\nEAN,2\r\n");
    ASSERT_TRUE(lists.loadFiles());

    platform::StringGrid product;
    product.setFixedRows(1);
    // The header mixes the cases: fixed product columns, empty names, attribute names, one
    // attribute twice, and names that differ from a known one by case alone.
    const QStringList header{"",
                             "id",
                             "sku",
                             "",
                             "price",
                             "stock",
                             "category",
                             "title",
                             "short_description",
                             "long_description",
                             "image1",
                             "image2",
                             "image3",
                             "Kleur",
                             "kleur",
                             "EAN",
                             "hash",
                             "",
                             "Maat",
                             "Title",
                             "Kleur"};
    product.setColCount(header.size());
    product.setRowCount(3);
    for (int c = 0; c < header.size(); ++c)
        product.setCell(c, 0, header[c]);

    // Empty names, the fixed columns and existing attributes drop out. Comparison is by exact
    // case, so title is left out but Title is offered, and kleur stays although Kleur is an
    // attribute.
    EXPECT_EQ(lists.filterColumnChoices(&product), (QStringList{"category", "kleur", "hash", "Maat", "Title"}));
    // A missing product table gives no choices instead of a crash.
    EXPECT_EQ(lists.filterColumnChoices(nullptr), QStringList());

    struct Case {
        QString name;
        bool exists;
    };
    // The name must match exactly: another case, a trailing space or an empty name isn't found.
    for (const Case& c :
         {Case{"Kleur", true}, Case{"EAN", true}, Case{"kleur", false}, Case{"Kleur ", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(lists.attributeExists(c.name), c.exists);
    }

    // Column 18 is Maat, which is no attribute here, so marking has to leave its colour as it is.
    product.setColumnColour(18, Qt::yellow); // shaded before: stays
    lists.markFilterColumns(product);
    for (int c = 0; c < header.size(); ++c) {
        SCOPED_TRACE(c);
        // True for columns 13, 15 and 20: both columns named Kleur are shaded, not just the first.
        const bool attribute = header[c] == "Kleur" || header[c] == "EAN";
        // Starts at row 0, because an attribute column is shaded in its header cell too.
        for (int r = 0; r < product.rowCount(); ++r) {
            if (attribute) {
                EXPECT_EQ(product.cellColour(c, r), ShopLists::FilterColumnColour);
            } else if (c == 18 && r > 0) {
                // Checked below the header only; the header cell of column 18 falls to the last
                // branch, which just rules out the filter colour.
                EXPECT_EQ(product.cellColour(c, r), QColor(Qt::yellow));
            } else {
                EXPECT_NE(product.cellColour(c, r), ShopLists::FilterColumnColour);
            }
        }
    }
}
