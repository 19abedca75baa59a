// The two local log windows, offscreen: their texts and controls, the load at creation with its error box,
// and what each button writes.

#include "LocalLogFixture.h"
#include "platform/ui/GridView.h"
#include "shop/ui/TForm4.h"
#include "shop/ui/TForm5.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace shop {
namespace {

using testing::Bom;
using testing::Rows;
using testing::rowsOf;

// Each test makes a table, then the window over it. The table is declared first because the window
// refers to it and must be destroyed before it. A restart is played by a second table and window
// over the same folder: nothing but the files carries over, so what they show is what was really
// saved.
class LogWindows : public testing::LocalLogFixture {
protected:
    static QPushButton* button(QWidget& window, const char* name)
    {
        auto* found = window.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(LogWindows, ControlsAndTexts)
{
    struct WindowCase {
        QWidget* window;
        const char* objectName;
        const char* caption;
        const char* text;
        const char* button1;
        const char* button2;
    };
    // No files were written, so both windows start on a table with one empty row.
    ImageIdTable form4Table;
    TForm4 form4(form4Table);
    ProductLog form5Log;
    TForm5 form5(form5Log);
    const WindowCase cases[] = {
        {&form4, "TForm4", "Images wordpress ID converter table",
         "To reduce the storage Images will be logged in usage. This means each URL of an image  will be stored to "
         "re-use that image at Your Wordpress media library to other products. If Your products will be deleted, "
         "Your images are still available by this ID.",
         "Save collected image ID's", "Clear Image ID's"},
        {&form5, "TForm5", "Produt Log",
         "In the local log each product is being logged by ID and URL . The \"A\" represents that the atributes are "
         "adapted to the product. ",
         "Save product log DB", "Clear product log DB"},
    };
    for (const WindowCase& c : cases) {
        EXPECT_EQ(c.window->objectName(), c.objectName);
        EXPECT_EQ(c.window->windowTitle(), c.caption);
        EXPECT_TRUE(c.window->isWindow());
        EXPECT_FALSE(c.window->isVisible()); // shown on demand
        // Equal minimum and maximum sizes leave the user nothing to resize.
        EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize()) << "fixed size";
        auto* text = c.window->findChild<QLabel*>("Label1");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.text);
        auto* grid = c.window->findChild<platform::GridView*>("AdvStringGrid1");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->model(), nullptr);
        // Row 0 exists even without a file, so these indexes are valid. All three columns must
        // accept typing.
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, column)) & Qt::ItemIsEditable) << column;
        EXPECT_EQ(button(*c.window, "Button1")->text(), c.button1);
        EXPECT_EQ(button(*c.window, "Button2")->text(), c.button2);
    }
}

TEST_F(LogWindows, MissingFilesAtCreationShowTheErrorBoxAndStartEmpty)
{
    ImageIdTable form4Table;
    TForm4 form4(form4Table);
    ProductLog form5Log;
    TForm5 form5(form5Log);
    // One error for each window, in the order of creation: the image table first, then the product
    // log.
    ASSERT_EQ(m_dialogs.errors.size(), 2);
    EXPECT_TRUE(m_dialogs.errors[0].startsWith("Cannot open file")) << m_dialogs.errors[0].toStdString();
    EXPECT_TRUE(m_dialogs.errors[0].contains("images_id.csv"));
    EXPECT_TRUE(m_dialogs.errors[1].contains("product_log.csv"));
    // An empty table is one row of three blank cells, not a table without rows.
    EXPECT_EQ(rowsOf(form4.imageIds().grid()), (Rows{{"", "", ""}}));
    EXPECT_EQ(rowsOf(form5.productLog().grid()), (Rows{{"", "", ""}}));
}

TEST_F(LogWindows, ProductLogClearDoesNotSaveAndSaveWritesIt)
{
    // Written just as the program saves it, with an empty cell as a pair of quotes, so that the
    // file can be compared byte for byte after the clear.
    const QByteArray file = Bom + "812,https://shop.example/product/red-bike-x-l-2/,A\r\n813,https://b/,\"\"\r\n";
    writeFile("settings/db/product_log.csv", file);
    ProductLog form5Log;
    TForm5 form5(form5Log);
    EXPECT_TRUE(m_dialogs.errors.isEmpty());
    EXPECT_EQ(form5.productLogUrl("812"), "https://shop.example/product/red-bike-x-l-2/");

    // The clear touches the table in memory only. The file still holds both products, which is why
    // the restarted window finds 813 again.
    QTest::mouseClick(button(form5, "Button2"), Qt::LeftButton);
    EXPECT_EQ(rowsOf(form5.productLog().grid()), (Rows{{"", "", ""}}));
    EXPECT_EQ(readFile("settings/db/product_log.csv"), file);
    ProductLog restartedLog;
    TForm5 restarted(restartedLog);
    EXPECT_EQ(restarted.productLogUrl("813"), "https://b/");

    // Saving now writes the cleared table over the file: the two products become a single line of
    // three empty cells.
    QTest::mouseClick(button(form5, "Button1"), Qt::LeftButton);
    EXPECT_EQ(readFile("settings/db/product_log.csv"), Bom + "\"\",\"\",\"\"\r\n");
    EXPECT_TRUE(m_dialogs.errors.isEmpty());
}

TEST_F(LogWindows, ImageIdClearKeepsTheRowsAndSavesAtOnce)
{
    writeFile("settings/db/images_id.csv",
              Bom + "1,https://x/a-b-c.jpg,\"\"\r\n2,https://x/d-e-f.jpg,\"\"\r\n3,https://x/g.jpg,\"\"\r\n");
    ImageIdTable form4Table;
    TForm4 form4(form4Table);
    // Unlike the clear of the product log, this one needs no separate save.
    QTest::mouseClick(button(form4, "Button2"), Qt::LeftButton);
    // The cells are emptied but the rows stay, so three images leave three blank lines.
    EXPECT_EQ(readFile("settings/db/images_id.csv"), Bom + QByteArray("\"\",\"\",\"\"\r\n").repeated(3));
    ImageIdTable restartedTable;
    TForm4 restarted(restartedTable);
    EXPECT_EQ(rowsOf(restarted.imageIds().grid()), (Rows{{"", "", ""}, {"", "", ""}, {"", "", ""}}));
    // The address is gone together with the id, so the lookup finds nothing and returns an empty
    // string.
    EXPECT_EQ(restarted.imageIds().mediaId("https://x/a-b-c.jpg"), "");
    EXPECT_TRUE(m_dialogs.errors.isEmpty());
}

TEST_F(LogWindows, UserEditsOfTheThirdImageColumnSurviveSaveAndLoad)
{
    writeFile("settings/db/images_id.csv", Bom + "1,https://x/a.jpg,\"\"\r\n");
    ImageIdTable form4Table;
    TForm4 form4(form4Table);
    auto* grid = form4.findChild<platform::GridView*>("AdvStringGrid1");
    // Sets the value through the model with the edit role, as a cell editor does. The comma and
    // the quotes would break the line apart if the save did not quote them.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 2), "kept, \"as typed\"", Qt::EditRole));
    QTest::mouseClick(button(form4, "Button1"), Qt::LeftButton);
    ImageIdTable restartedTable;
    TForm4 restarted(restartedTable);
    EXPECT_EQ(restarted.imageIds().grid().rowCells(0), (QStringList{"1", "https://x/a.jpg", "kept, \"as typed\""}));
}

TEST_F(LogWindows, DeleteKeyRemovesTheSelectedImageRows)
{
    writeFile("settings/db/images_id.csv",
              Bom + "1,https://x/a.jpg,\"\"\r\n2,https://x/b.jpg,\"\"\r\n3,https://x/c.jpg,\"\"\r\n");
    ImageIdTable form4Table;
    TForm4 form4(form4Table);
    auto* grid = form4.findChild<platform::GridView*>("AdvStringGrid1");
    // Rows count from 0, so this is the second image, the one with id 2.
    grid->selectRow(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(rowsOf(form4.imageIds().grid()), (Rows{{"1", "https://x/a.jpg", ""}, {"3", "https://x/c.jpg", ""}}));
    EXPECT_EQ(form4.imageIds().mediaId("https://x/b.jpg"), "");
    // The third image has moved up from row 2 to row 1, and the lookup by address must still find
    // it.
    EXPECT_EQ(form4.imageIds().mediaId("https://x/c.jpg"), "3");
}

TEST_F(LogWindows, ASaveThatFailsShowsTheErrorBox)
{
    ProductLog form5Log;
    TForm5 form5(form5Log);
    ImageIdTable form4Table;
    TForm4 form4(form4Table);
    // Drops the two errors about missing files from creation, so that only those of the saves are
    // counted.
    m_dialogs.errors.clear();
    // Both buttons pressed below write a file, the second as part of its clear, and neither has a
    // folder left to write to.
    ASSERT_TRUE(QDir(path("settings")).removeRecursively());
    QTest::mouseClick(button(form5, "Button1"), Qt::LeftButton);
    QTest::mouseClick(button(form4, "Button2"), Qt::LeftButton);
    ASSERT_EQ(m_dialogs.errors.size(), 2);
    EXPECT_TRUE(m_dialogs.errors[0].startsWith("Cannot create file")) << m_dialogs.errors[0].toStdString();
}

} // namespace
} // namespace shop
