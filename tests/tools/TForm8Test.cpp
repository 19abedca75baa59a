// The grid tools window offscreen: its pages and controls, the wiring of every tool to the product table
// and the status controls, the text machine's files, and the development column tools.
#include "tools/ui/TForm8.h"

#include "support/ProgramFolderFixture.h"
#include "tools/ToolsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using fixture::ProgramFolderFixture;
using fixture::ToolsFixture;

namespace {

// The header of the product table: columns 3 to 12 as the field changer lists them, 13 on attributes,
// "hash" at 28 and a padding column without a name at the end.
QStringList header()
{
    QStringList h = {"",     "id",     "sku",    "brand",  "price", "stock", "group", "title", "short",
                     "long", "image1", "image2", "image3", "Kleur", "Maat",  "Merk",  "Type",  "Model"};
    while (h.size() < 28)
        h.append(QStringLiteral("attr%1").arg(h.size()));
    h.append("hash");
    h.append("");
    return h;
}

// Each test gets its own program folder, product table, random source and window. The member order
// matters: the window is declared last, so it is destroyed first, while the random source it was
// handed by address and the table behind f.host() still exist.
class GridToolsWindow : public ::testing::Test {
protected:
    // The rows differ under the selection rules. Row 1 has price 0, stock 3 and no image; row 2
    // has a price, stock 0 and an image; row 3 has price 0 and an empty stock, which the tests
    // expect to count as stock. No row has an id. Row 1 also holds "A", "B" and "C" in columns 15
    // to 17 for the hash, and column 13 holds "red" in different letter cases for the field
    // changer.
    GridToolsWindow()
        : f({{{3, "Kamri"}, {4, "0"}, {5, "3"}, {7, "Lamp"}, {13, "red car RED"}, {15, "A"}, {16, "B"}, {17, "C"}},
             {{3, "Velo"}, {4, "12"}, {5, "0"}, {7, "Bike"}, {10, "u"}, {13, "RED"}},
             {{3, "Ghost"}, {4, "0"}, {5, ""}, {7, "Ghost"}, {13, "red"}}},
            header())
    {
        // The files must exist before the window is shown, since showing is what loads them.
        // "$brand" and "$title" are columns, "$colour" is no header and resolves to colour.txt,
        // and "$MAAT" differs from the header "Maat" in letter case.
        folder.writeLines("settings/templates/title_template.txt", {"$brand $title $colour"});
        folder.writeLines("settings/templates/short_desc_template.txt", {"Short $MAAT"});
        folder.writeLines("settings/templates/longs_desc_template.txt", {"Long $brand text"});
        folder.writeLines("settings/textfiles/colour.txt", {"red", "blue"});
        // The upper-case extension must survive: the list shows as "$Size", but a save has to go
        // back to "Size.TXT" and not create a second file.
        folder.writeLines("settings/textfiles/Size.TXT", {"S", "M", "L"});
        window = std::make_unique<tools::TForm8>(f.host());
        window->setRandomSource(&random);
    }

    // Looks a control up by object name, so renaming one in the window breaks the tests that use
    // it. The check is an EXPECT because ASSERT macros need a function that returns void.
    template <typename W = QWidget> W* child(const char* name)
    {
        W* w = window->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // QAbstractButton covers push buttons, check boxes and radio buttons alike. click() also works
    // while the window is not shown, but does nothing on a disabled button.
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // Showing is more than display here: it fills the lists, reloads the templates and clears the
    // column choice, so tests of generation, files or the field changer call it first. The wait
    // keeps mouse and key events from being sent before the window is exposed.
    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void clickListEntry(const char* list, int row)
    {
        auto* box = child<QListWidget>(list);
        const QRect rect = box->visualItemRect(box->item(row));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    }

    ProgramFolderFixture folder;
    ToolsFixture f;
    fixture::ScriptedRandom random;
    std::unique_ptr<tools::TForm8> window;
};

TEST_F(GridToolsWindow, AFixedWindowWithThreePagesAndItsControlsAsTheyStart)
{
    EXPECT_EQ(window->windowTitle(), "Grid Tools");
    EXPECT_EQ(window->objectName(), "TForm8");
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* pager = child<QTabWidget>("AdvOfficePager1");
    ASSERT_EQ(pager->count(), 3);
    EXPECT_EQ(pager->tabText(0), "Grid Select");
    EXPECT_EQ(pager->tabText(1), "Text Machine");
    EXPECT_EQ(pager->tabText(2), "Filter / Field Changer");
    EXPECT_EQ(pager->currentIndex(), 0);

    // Buttons show a stored "&&" as one "&"; labels show their text as it stands.
    const QList<std::pair<const char*, const char*>> captions = {
        {"Button1", "Check All"},
        {"Button2", "Un-check All"},
        {"Button3", "Clear All Filters"},
        {"Button5", "Check only productsts with ID"},
        {"Button27", "Check products with 0 price"},
        {"Button29", "Check products with Stock && 0 price"},
        {"Button26", "Check products with Stock without ID"},
        {"RadioButton10", "Products With No image"},
        {"RadioButton7", "Products With image"},
        {"RadioButton8", "Products with stock but no image && no 0 price"},
        {"RadioButton9", "Products with stock && image && no 0 price"},
        {"Button23", "Select product selection"},
        {"CheckBox1", "Dropdown filter fields (Do not create new filter values)"},
        {"CheckBox2", "Row select/ Edit"},
        {"CheckBox9", "Show Filters in maingrid"},
        {"CheckBox12", "Remove rows from Main Grid by using \"DEL\" key "},
        {"Button22", "Overwrite Titles"},
        {"Button19", "Overwrite Short Descriptions"},
        {"Button15", "Overwrite Long Descriptions"},
        {"Button21", "Save Description Template"},
        {"Button24", "Calculate "},
        {"Button16", "Save Synonyms List"},
        {"Button25", "Check Dynamic files"},
        {"CheckBox7", "Clear the selected fields"},
        {"CheckBox8", "Overwrite only empty fields"},
        {"RadioButton11", "Uppercase"},
        {"RadioButton12", "Lowercase"},
        {"RadioButton13", "Camel Case"},
        {"RadioButton14", "No changes"},
        {"Button20", "Apply Changes In Maingrid"},
        {"Button28", "Generate hash Filters"},
        {"Button32", "Advanced"},
        {"Button31", "Change Column Header Name"},
        {"Button34", "Add column"},
        {"Button33", "x"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(child<QAbstractButton>(name)->text(), caption) << name;
    const QList<std::pair<const char*, const char*>> labels = {
        {"Label24", "Select All products with :"},
        {"Label1",
         "Create dynamic text by the usage of productfilter or random synonym list variabels of the selected products"},
        {"Label19", "Title"},
        {"Label13", "Short Description"},
        {"Label14", "Long Description"},
        {"Label20", "0 words used"},
        {"Label22", "0 variable words used"},
        {"Label23", "0 static words used"},
        {"Label7", "$var filters"},
        {"Label12", "$var synonyms"},
        {"Label9", "Label3"},
        {"Label11", "00"},
        {"Label10", "synonyms"},
        {"Label18", "Make sure You only change filtervalues BEFORE you synchronise your filters to Your Webshop"},
        {"Label17", "Column Name"},
        {"Label15", "Change"},
        {"Label16", "Change to"},
        {"Label21", "Case Sensitivity"},
        {"Label26", "Old Column Name"},
        {"Label27", "Change to new  Column name"},
    };
    // The counts and "Label3" are start values: showing the window replaces the word counts, and
    // opening a synonym list puts its entry in Label9 and its number of lines in Label11.
    for (const auto& [name, text] : labels)
        EXPECT_EQ(child<QLabel>(name)->text(), text) << name;
    EXPECT_EQ(child<QGroupBox>("GroupBox1")->title(), "ONLY USE IN DEVELOPMENT");

    EXPECT_TRUE(child<QCheckBox>("CheckBox1")->isChecked());
    for (const char* name : {"CheckBox2", "CheckBox9", "CheckBox12", "CheckBox7", "CheckBox8"})
        EXPECT_FALSE(child<QCheckBox>(name)->isChecked()) << name;
    for (const char* name : {"RadioButton10", "RadioButton7", "RadioButton8", "RadioButton9"})
        EXPECT_FALSE(child<QRadioButton>(name)->isChecked()) << name;
    EXPECT_TRUE(child<QRadioButton>("RadioButton14")->isChecked());
    EXPECT_FALSE(child<QPushButton>("Button16")->isEnabled());
    // isHidden() reads the widget's own flag. isVisible() would be false here for every control,
    // because the window itself is not shown.
    EXPECT_TRUE(child<QGroupBox>("GroupBox1")->isHidden());
}

TEST_F(GridToolsWindow, ClosingHidesAndShowingAgainKeepsPagesAndOptions)
{
    show();
    child<QTabWidget>("AdvOfficePager1")->setCurrentIndex(2);
    click("CheckBox9");
    click("RadioButton9");
    // The unique_ptr owns the window, so close() must hide it and not delete it. Otherwise the
    // following lines would use a dead object and the fixture would delete it a second time.
    window->close();
    EXPECT_TRUE(window->isHidden());
    show();
    EXPECT_EQ(child<QTabWidget>("AdvOfficePager1")->currentIndex(), 2);
    EXPECT_TRUE(child<QCheckBox>("CheckBox9")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("RadioButton9")->isChecked());
}

TEST_F(GridToolsWindow, EachSelectionButtonRunsItsRuleAndWritesItsStatus)
{
    // Traced with the fixture's rows: price 0 gives rows 1 and 3; stock gives 1 and 3 as well,
    // since an empty stock is not 0; no image gives 1 and 3, an image gives 2. The last two rules
    // come out empty because rows 1 and 3 fail on their price and row 2 on its stock of 0. Going
    // from {1, 3} to {2} also shows that a rule replaces the earlier ticks instead of adding to
    // them.
    const QList<std::tuple<const char*, const char*, QList<int>, QString>> cases = {
        {"Button1", nullptr, {1, 2, 3}, "3 rows selected."},
        {"Button2", nullptr, {}, "0 rows selected."},
        {"Button5", nullptr, {}, "0 rows selected."},
        {"Button27", nullptr, {1, 3}, "2 rows selected with 0 price"},
        {"Button29", nullptr, {1, 3}, "2 rows selected with stock & no price!"},
        {"Button26", nullptr, {1, 3}, "2 rows selected with stock but no ID"},
        {"Button23", "RadioButton10", {1, 3}, "2 rows selected with no image."},
        {"Button23", "RadioButton7", {2}, "1 rows selected with image"},
        {"Button23", "RadioButton8", {}, "0 rows selected with stock & NO image"},
        {"Button23", "RadioButton9", {}, "0 rows selected with stock & image"},
    };
    for (const auto& [button, radio, ticked, status] : cases) {
        if (radio)
            click(radio);
        click(button);
        EXPECT_EQ(f.tickedRows(), ticked) << button;
        EXPECT_EQ(f.status.text, status) << button;
        EXPECT_EQ(f.status.maximum, ticked.size()) << button;
    }
    EXPECT_EQ(f.rowCounter, 0);
}

TEST_F(GridToolsWindow, TheOptionsReachTheProductTableAtEveryChange)
{
    click("CheckBox2");
    click("CheckBox9");
    click("CheckBox12");
    click("CheckBox1");
    click("CheckBox2");
    // Five clicks give five entries in click order. CheckBox1 starts checked, so its first click
    // reports 0 where the others report 1, and the second click on CheckBox2 reports 0.
    EXPECT_EQ(f.options, (QStringList{"rowselect 1", "filters 1", "rowkeys 1", "dropdown 0", "rowselect 0"}));
    f.grid().setFilter({{3, {"Kamri"}}});
    f.grid().applyFilter();
    click("Button3");
    EXPECT_EQ(f.grid().rowCount(), 4);
    EXPECT_EQ(f.table.filterClearText(), "(all)");
}

TEST_F(GridToolsWindow, ShowingFillsTheListsAndLoadsTheTemplates)
{
    child<QComboBox>("ComboBox1")->setEditText("typed before");
    show();
    auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out.append(box->itemText(i));
        return out;
    };
    auto* columns = child<QComboBox>("ComboBox1");
    EXPECT_EQ(
        items(columns),
        (QStringList{"brand", "price", "stock", "group", "title", "short", "long", "image1", "image2", "image3"}));
    // The text typed before the first showing is gone: showing resets the field as well as filling
    // its list.
    EXPECT_EQ(columns->currentText(), "");
    const QStringList dev = items(child<QComboBox>("ComboBox2"));
    EXPECT_EQ(dev.first(), "Kleur");
    EXPECT_FALSE(dev.contains("hash"));
    auto* variables = child<QListWidget>("ListBox2");
    EXPECT_EQ(variables->item(0)->text(), "$brand");
    EXPECT_EQ(variables->item(variables->count() - 1)->text(), "$hash");
    auto* lists = child<QListWidget>("FileListBox2");
    ASSERT_EQ(lists->count(), 2);
    // The order ignores letter case: sorted by character code, "Size" would come before "colour".
    EXPECT_EQ(lists->item(0)->text(), "$colour");
    EXPECT_EQ(lists->item(1)->text(), "$Size");
    EXPECT_EQ(child<QPlainTextEdit>("Memo4")->toPlainText(), "$brand $title $colour");
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), "Short $MAAT");
    EXPECT_EQ(child<QPlainTextEdit>("Memo6")->toPlainText(), "Long $brand text");
    // The counts belong to the long template, "Long $brand text". The total counts blanks, here 2,
    // and the variables count dollar signs, here 1, which leaves 1 static word.
    EXPECT_EQ(child<QLabel>("Label20")->text(), "2 total words used");
    EXPECT_EQ(child<QLabel>("Label22")->text(), "1 variable words used");
    EXPECT_EQ(child<QLabel>("Label23")->text(), "1 static words used");
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << qPrintable(folder.dialogs.errors.join('\n'));
}

TEST_F(GridToolsWindow, AMissingTemplateIsReportedAndTheOthersStillLoad)
{
    // Removing the file after the window was built still takes effect, because the templates are
    // read on showing.
    QFile::remove(folder.file("settings/templates/short_desc_template.txt"));
    show();
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].contains("short_desc_template.txt"));
    EXPECT_EQ(child<QPlainTextEdit>("Memo6")->toPlainText(), "Long $brand text");
    EXPECT_EQ(child<QPlainTextEdit>("Memo4")->toPlainText(), "$brand $title $colour");
}

TEST_F(GridToolsWindow, AMissingSynonymFolderIsReportedAndTheTemplatesStillLoad)
{
    ASSERT_TRUE(QDir(folder.file("settings/textfiles")).removeRecursively());
    show();
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].contains("textfiles")) << qPrintable(folder.dialogs.errors[0]);
    EXPECT_EQ(child<QListWidget>("FileListBox2")->count(), 0);
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), "Short $MAAT");
    EXPECT_EQ(child<QPlainTextEdit>("Memo4")->toPlainText(), "$brand $title $colour");
}

TEST_F(GridToolsWindow, GenerationOverwritesTheTargetColumnOfTheTickedRows)
{
    show();
    f.tick({1, 3});
    // Each ticked row uses one draw: row 1 takes 1, "blue", row 3 takes 0, "red", and the last 1
    // is left for row 2 in the second run.
    random.draws = {1, 0, 1};
    click("Button22");
    EXPECT_EQ(f.column(7), (QStringList{"Kamri Lamp blue", "Bike", "Ghost Ghost red"}));
    f.tick({2});
    // Rows 1 and 3 are unticked so that row 2 alone is rewritten. Still ticked, row 1 would take
    // its new title as input and grow to "Kamri Kamri Lamp blue" plus another colour.
    f.grid().setTicked(1, false);
    f.grid().setTicked(3, false);
    click("Button25"); // "Check Dynamic files" does what "Overwrite Titles" does
    EXPECT_EQ(f.column(7), (QStringList{"Kamri Lamp blue", "Velo Bike blue", "Ghost Ghost red"}));

    child<QPlainTextEdit>("Memo1")->setPlainText("Two\nlines $maat");
    click("Button19");
    // The text comes from the editor as it stands, saved or not. Its line break turns into two
    // blanks, and "$maat" matches "Maat", which is empty in row 2, so the blank before it stays at
    // the end.
    EXPECT_EQ(f.column(8), (QStringList{"", "Two  lines ", ""}));
    click("Button15");
    EXPECT_EQ(f.column(9), (QStringList{"", "Long Velo text", ""}));
    EXPECT_EQ(f.column(0), QStringList(3));
}

TEST_F(GridToolsWindow, AListThatDisappearedIsReportedAndNoRowChanges)
{
    show();
    // The window already lists "$colour", but the lines are read when generation runs. A failed
    // read has to stop the run before a title is written, not halfway through the rows.
    QFile::remove(folder.file("settings/textfiles/colour.txt"));
    f.tick({1, 2});
    click("Button22");
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].contains("colour.txt"));
    EXPECT_EQ(f.column(7), (QStringList{"Lamp", "Bike", "Ghost"}));
}

TEST_F(GridToolsWindow, TheWordCountFollowsTheLongTemplateAsItIsTyped)
{
    show();
    auto* memo6 = child<QPlainTextEdit>("Memo6");
    memo6->clear();
    // Two blanks and one dollar sign are typed. No list named syn_1 exists in the folder, so a
    // variable is counted by its dollar sign and not by whether it can be resolved.
    QTest::keyClicks(memo6, "This $syn_1 product");
    EXPECT_EQ(child<QLabel>("Label20")->text(), "2 total words used");
    EXPECT_EQ(child<QLabel>("Label22")->text(), "1 variable words used");
    EXPECT_EQ(child<QLabel>("Label23")->text(), "1 static words used");
}

TEST_F(GridToolsWindow, SavingTheTemplatesWritesAllThreeAndUnsavedEditsAreLostOnTheNextShowing)
{
    show();
    child<QPlainTextEdit>("Memo4")->setPlainText("T $title");
    child<QPlainTextEdit>("Memo1")->setPlainText("S1\nS2");
    child<QPlainTextEdit>("Memo6")->setPlainText("L");
    click("Button21");
    EXPECT_EQ(folder.read("settings/templates/title_template.txt"), "T $title\r\n");
    EXPECT_EQ(folder.read("settings/templates/short_desc_template.txt"), "S1\r\nS2\r\n");
    EXPECT_EQ(folder.read("settings/templates/longs_desc_template.txt"), "L\r\n");
    child<QPlainTextEdit>("Memo4")->setPlainText("not saved");
    window->hide();
    // Hiding keeps the widgets and their text; it is the next showing that reads the files again
    // and replaces "not saved".
    show();
    EXPECT_EQ(child<QPlainTextEdit>("Memo4")->toPlainText(), "T $title");
}

TEST_F(GridToolsWindow, ASynonymListOpensByItsEntryAndSavesToItsOwnFile)
{
    show();
    clickListEntry("FileListBox2", 1);
    EXPECT_EQ(child<QPlainTextEdit>("Memo7")->toPlainText(), "S\nM\nL");
    EXPECT_EQ(child<QLabel>("Label9")->text(), "$Size");
    EXPECT_EQ(child<QLabel>("Label11")->text(), "3");
    ASSERT_TRUE(child<QPushButton>("Button16")->isEnabled());
    child<QPlainTextEdit>("Memo7")->setPlainText("S\nM\nL\nXL");
    click("Button16");
    EXPECT_EQ(folder.read("settings/textfiles/Size.TXT"), "S\r\nM\r\nL\r\nXL\r\n");
    // Two names show that the save went to the file the scan found. A path rebuilt from the entry
    // "$Size" plus ".txt" would leave a third file where file names are case-sensitive.
    EXPECT_EQ(folder.filesIn("settings/textfiles"), (QStringList{"Size.TXT", "colour.txt"}));
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());
}

TEST_F(GridToolsWindow, TheFieldChangerAppliesTheControlsToTheChosenColumn)
{
    show();
    f.tick({1, 2});
    child<QTabWidget>("AdvOfficePager1")->setCurrentIndex(2);
    // "Kleur" is column 13 and so not in the drop-down, which stops at 12; a typed header must be
    // found all the same.
    child<QComboBox>("ComboBox1")->setEditText("Kleur");
    QTest::keyClicks(child<QLineEdit>("Edit3"), "red");
    QTest::keyClicks(child<QLineEdit>("Edit4"), "blue");
    click("RadioButton13");
    click("Button20");
    // "red car RED" becomes "blue car blue", since the search ignores letter case, and then "Blue
    // Car Blue" by the case option. Row 3 holds "red" too but is not ticked.
    EXPECT_EQ(f.column(13), (QStringList{"Blue Car Blue", "Blue", "red"}));

    click("CheckBox7");
    click("CheckBox8");
    click("RadioButton11");
    click("Button20");
    // With both options on, the ticked cells are emptied first and then, being empty, get the
    // whole new value: "BLUE", not "BLUE CAR BLUE".
    EXPECT_EQ(f.column(13), (QStringList{"BLUE", "BLUE", "red"}));

    click("Button28");
    // The hash joins "A", "B" and "C" from columns 15 to 17 without a separator; the "BLUE" in
    // column 13 is not part of it. Row 3 has nothing in those columns and stays empty.
    EXPECT_EQ(f.grid().cell(28, 1), "ABC");
    EXPECT_EQ(f.grid().cell(28, 3), "");

    window->hide();
    show();
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentText(), "");
}

TEST_F(GridToolsWindow, TheDevelopmentGroupRenamesAndAddsAColumnAfterAsking)
{
    show();
    click("Button32");
    EXPECT_FALSE(child<QGroupBox>("GroupBox1")->isHidden());
    click("Button33");
    EXPECT_TRUE(child<QGroupBox>("GroupBox1")->isHidden());
    QTest::mouseClick(child("Image1"), Qt::LeftButton);
    EXPECT_FALSE(child<QGroupBox>("GroupBox1")->isHidden());

    child<QComboBox>("ComboBox2")->setEditText("Maat");
    QTest::keyClicks(child<QLineEdit>("Edit2"), "Size");
    click("Button31");
    EXPECT_EQ(f.grid().cell(14, 0), "Size");

    const int columns = f.grid().colCount();
    child<QLineEdit>("Edit2")->setText("EAN");
    folder.dialogs.warningAnswer = platform::Dialogs::Answer::Cancel;
    click("Button34");
    EXPECT_EQ(f.grid().colCount(), columns);
    // Cancel must leave the table as it was. That this is the one warning so far also shows that
    // the rename above gave none.
    ASSERT_EQ(folder.dialogs.warnings.size(), 1);
    EXPECT_EQ(folder.dialogs.warnings[0],
              "A new Column will be created at the end of Your maingrid. \n"
              "Do Not forget to SAVE Your grid after creating!\n"
              "Are You sure You want to create column name EAN ?");
    folder.dialogs.warningAnswer = platform::Dialogs::Answer::Ok;
    click("Button34");
    // The old column count is the index of the new column: it goes behind the padding column and
    // does not reuse it.
    ASSERT_EQ(f.grid().colCount(), columns + 1);
    EXPECT_EQ(f.grid().cell(columns, 0), "EAN");
    EXPECT_EQ(f.grid().cell(columns - 1, 0), ""); // the padding column keeps its empty header
    EXPECT_EQ(child<QComboBox>("ComboBox2")->count(), 0);
    EXPECT_EQ(child<QComboBox>("ComboBox2")->currentText(), "");
}

TEST_F(GridToolsWindow, WhileAJobHasTheTableLockedTheToolsRefuseAndAddColumnAsksNothing)
{
    show();
    f.locked = true;
    for (const char* name : {"Button1", "Button22", "Button20", "Button34"}) {
        // Clearing the status first keeps one button's refusal from passing for the next one's.
        f.status.text.clear();
        click(name);
        EXPECT_EQ(f.status.text, tools::GridTools::JobRunningText) << name;
    }
    EXPECT_TRUE(f.tickedRows().isEmpty());
    // For Button34 the lock has to be checked before the question, or the user would confirm a
    // column that is then refused.
    EXPECT_TRUE(folder.dialogs.warnings.isEmpty());
    EXPECT_EQ(f.column(7), (QStringList{"Lamp", "Bike", "Ghost"}));
}

} // namespace
