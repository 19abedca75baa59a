// The feed window over its data: every control under its name and caption, start-up errors, the automatic
// update's switch and timer, typing the Stock URL, the rebuild question, saving, drops and the tick count.
#include "feeds/ui/TForm6.h"

#include "feeds/FeedData.h"
#include "feeds/FeedTestSupport.h"
#include "platform/ui/GridView.h"
#include "support/ProgramFolderFixture.h"
#include "table/ProductColumn.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using feeds::FeedData;
using feeds::TForm6;
using fixture::ProgramFolderFixture;
namespace ProductColumn = table::ProductColumn;

namespace {

class TForm6Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeStandardFiles(0);
        feedtest::fillProducts(products, {feedtest::product("A1", "10", "5", "101")});
    }
    void create()
    {
        feeds::FeedLinks links;
        links.products = &products;
        links.lockProductTable = [this](bool on) { locked = on; };
        links.updateChanges = [this] { ++uploads; };
        feed = std::make_unique<FeedData>(links);
        window = std::make_unique<TForm6>(*feed);
    }
    template <typename T> T* child(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QStringList files(const QStringList& names) const
    {
        QStringList paths;
        for (const QString& name : names)
            paths << folder.file(name);
        return paths;
    }

    ProgramFolderFixture folder;
    table::ProductTable products{nullptr};
    std::unique_ptr<FeedData> feed;
    std::unique_ptr<TForm6> window;
    bool locked = false;
    int uploads = 0;
};

TEST_F(TForm6Test, EveryControlUnderItsNameAndCaption)
{
    create();
    EXPECT_EQ(window->objectName(), QStringLiteral("TForm6"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Import Auto Update Settings [Stock & Pricing)"));
    const std::pair<const char*, const char*> buttons[] = {
        {"Button1", "Update manually to Maingrid"},
        {"Button2", "Start"},
        {"Button3", "Download && Import Stock"},
        {"Button5", "Save Settings"},
        {"Button6", "Download Beste pricing"},
        {"Button7", "Check Price Date"},
        {"Button9", "Check Stock Date"},
        {"Button10", "Rebuild Table"},
        {"Button11", "Save Price  Data"},
        {"Button12", "Match Best Pricing"},
        {"Button13", "Match Mininal prices from stock"},
        {"Button14", "Update Stock & prices"},
        {"Button15", "Color Rows"},
        {"Button16", "Calc differences"},
        {"Button17", "Deselect All"},
        {"Button18", "Select All"},
        {"Button19", "Update Selected To maingrid"},
        {"Button20", "Clear Data Grid"},
        {"Button21", "SET selected"},
        {"Button22", "Crawl Selected"},
        {"CheckBox1", "Update pricing from Stock Update"},
        {"CheckBox2", "Only update localgrid "},
        {"CheckBox3", "Crawl Country"},
        {"CheckBox4", "Update direct"},
        {"CheckBox5", "Only stock"},
        {"CheckBox6", "Bulk active"},
        {"CheckBox8", "Update positive stock only"},
        {"RadioButton1", "Include"},
        {"RadioButton2", "Exclude"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = child<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_EQ(child<QLabel>("Label1")->text(),
              QStringLiteral("Drag & Drop Your CSV file with the columns SKU ; PRICE ; STOCK;MIN PRICE"));
    for (const char* name : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10",
                             "Label11", "Label12", "Label13", "Label14", "Label15", "Label16"})
        EXPECT_NE(child<QLabel>(name), nullptr) << name;
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
        EXPECT_NE(child<QLineEdit>(name), nullptr) << name;
    for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"})
        EXPECT_NE(child<QPlainTextEdit>(name), nullptr) << name;
    for (const char* name : {"AdvStringGrid1", "AdvStringGrid2", "AdvStringGrid3"})
        EXPECT_NE(child<platform::GridView>(name), nullptr) << name;
    EXPECT_FALSE(child<QPlainTextEdit>("Memo3")->isVisibleTo(window.get()));
    EXPECT_NE(child<QWidget>("Panel1"), nullptr);
    EXPECT_NE(child<QWidget>("Panel2"), nullptr);
    EXPECT_NE(child<QProgressBar>("ProgressBar1"), nullptr);
    EXPECT_TRUE(child<QMenu>("PopupMenu1")->actions().isEmpty());
    EXPECT_FALSE(child<QAbstractButton>("RadioButton1")->isChecked()
                 || child<QAbstractButton>("RadioButton2")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentText(), QStringLiteral("FR"));
    EXPECT_EQ(child<QLineEdit>("Edit5")->text(), QStringLiteral("-0,15"));
    EXPECT_EQ(child<QLineEdit>("Edit3")->text(), QStringLiteral("0.00"));
    auto* timer = child<QTimer>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 300000);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(child<platform::GridView>("AdvStringGrid3")->grid()->rowCells(0), feeds::PriceTable::header());
}

TEST_F(TForm6Test, BrokenSettingsShowTheErrorAndStillLoadThePriceTable)
{
    folder.writeLines("settings/stock_settings.csv", {"true", "nope", "http://127.0.0.1/s.csv"});
    folder.writeTable("settings/calc_grid.csv",
                      {feeds::PriceTable::header(), feedtest::priceRow("A1", "1", "", "", "1")});
    create();
    EXPECT_EQ(folder.dialogs.errors,
              (QStringList{"'nope' is not a valid boolean value", "'' is not a valid boolean value"}));
    EXPECT_TRUE(child<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("http://127.0.0.1/s.csv"));
    EXPECT_EQ(feed->priceTable().grid().rowCount(), 2);
    child<QAbstractButton>("Button5")->click();
    EXPECT_TRUE(folder.read("settings/calc_grid.csv").contains("A1"));
    EXPECT_EQ(folder.read("settings/stock_settings.csv"),
              QByteArray("true\r\nfalse\r\nhttp://127.0.0.1/s.csv\r\n\r\n\r\n\r\nfalse\r\n"));
}

TEST_F(TForm6Test, StartStopSwitchesCaptionTimerAndMainWindow)
{
    create();
    auto* button = child<QAbstractButton>("Button2");
    auto* timer = child<QTimer>("Timer1");
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(feed->autoUpdateRunning() && locked);
    EXPECT_FALSE(feed->stockRunning()); // nothing runs at once
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("Start"));
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(feed->autoUpdateRunning() || locked);
}

TEST_F(TForm6Test, TypingTheStockUrlRewritesTheLinkFileEveryKeystroke)
{
    create();
    auto* edit = child<QLineEdit>("Edit1");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(folder.read("settings/updatelinks.txt"), QByteArray("ab\r\n"));
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_EQ(folder.read("settings/updatelinks.txt"), QByteArray("abc\r\n"));
    EXPECT_EQ(feed->settings().stockUrl, QStringLiteral("abc"));
}

TEST_F(TForm6Test, RebuildAsksFirstAndSaves)
{
    create();
    const QByteArray before = folder.read("settings/calc_grid.csv");
    folder.dialogs.warningAnswer = platform::Dialogs::Answer::Cancel;
    child<QAbstractButton>("Button10")->click();
    EXPECT_EQ(folder.dialogs.warnings,
              (QStringList{"All records from this list will be reloaded from the maingrid data. Are You realy sure?"}));
    EXPECT_EQ(folder.read("settings/calc_grid.csv"), before);
    folder.dialogs.warningAnswer = platform::Dialogs::Answer::Ok;
    child<QAbstractButton>("Button10")->click();
    EXPECT_TRUE(folder.read("settings/calc_grid.csv").contains("A1"));
    EXPECT_TRUE(folder.exists("settings/best_prizes.csv"));
}

TEST_F(TForm6Test, DropsLoadOneFileAndShowWhyOneCannotBeRead)
{
    create();
    folder.write("feed.csv", "SKU;PRICE;STOCK;MIN PRICE\nA1;1;2;3\n");
    window->AdvStringGrid1DropFiles(files({"feed.csv"}));
    EXPECT_EQ(feed->stockFeed().rowCells(1), (QStringList{"A1", "1", "2", "3"}));
    EXPECT_EQ(uploads, 0); // a drop starts no import
    window->AdvStringGrid1DropFiles(files({"feed.csv", "feed.csv"}));
    EXPECT_EQ(feed->stockFeed().rowCount(), 2);
    folder.write("book.XLS", "no workbook");
    window->AdvStringGrid2DropFiles(files({"book.XLS"}));
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors.first().contains(QStringLiteral("book.XLS")))
        << qPrintable(folder.dialogs.errors.first());
}

TEST_F(TForm6Test, UserTicksAreCountedInTheStatus)
{
    folder.writeTable("settings/calc_grid.csv",
                      {feeds::PriceTable::header(), feedtest::priceRow("A1", "1", "", "", "1"),
                       feedtest::priceRow("B1", "1", "", "", "1")});
    create();
    platform::StringGrid& grid = feed->priceTable().grid();
    grid.setData(grid.indexOf(0, 2), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(child<QLabel>("Label16")->text(), QStringLiteral("1 selected "));
    child<QAbstractButton>("Button18")->click();
    EXPECT_EQ(child<QLabel>("Label16")->text(), QStringLiteral("2 rows selected."));
    child<QAbstractButton>("Button17")->click();
    EXPECT_EQ(child<QLabel>("Label16")->text(), QStringLiteral("0 selected"));
}

TEST_F(TForm6Test, SetSelectedThenWriteBackFollowTheirControls)
{
    folder.writeTable("settings/calc_grid.csv",
                      {feeds::PriceTable::header(), feedtest::priceRow("A1", "10", "12", "", "5", "EXCLUDE")});
    feedtest::fillProducts(products, {feedtest::product("A1", "10", "0", "101"), feedtest::product("A1", "10", "2")});
    create();
    feed->priceTable().setNumbers(feedtest::commaNumbers());
    child<QAbstractButton>("Button18")->click();
    child<QAbstractButton>("RadioButton1")->click();
    child<QAbstractButton>("Button21")->click();
    EXPECT_EQ(feed->priceTable().grid().cell(feeds::PriceTable::RuleColumn, 1), QStringLiteral("INCLUDE"));
    child<QAbstractButton>("CheckBox8")->click(); // positive stock only: the first row of A1 has none
    child<QAbstractButton>("Button19")->click();
    EXPECT_EQ(feedtest::column(products.grid(), ProductColumn::Price), (QStringList{"10", "12"}));

    // A stock that is no number stops "Color Rows" with its message.
    feed->priceTable().grid().setCell(feeds::PriceTable::StockColumn, 1, QStringLiteral("x"));
    child<QAbstractButton>("Button15")->click();
    EXPECT_EQ(folder.dialogs.errors, (QStringList{"'x' is not a valid floating point value"}));
}

TEST_F(TForm6Test, CrawlerPanelDrivesTheLiveAndTheBulkCrawl)
{
    folder.writeTable("settings/calc_grid.csv",
                      {feeds::PriceTable::header(), feedtest::priceRow("A1", "10", "12", "15", "5")});
    create();
    feed->priceTable().setNumbers(feedtest::commaNumbers());
    auto* menu = child<QMenu>("PopupMenu1");
    auto* grid3 = child<platform::GridView>("AdvStringGrid3");

    window->AdvStringGrid3RightClickCell(1, 1); // "Crawl Country" is off: the fields are only reset
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(child<QLineEdit>("Edit6")->text(), "-0,15");
    child<QCheckBox>("CheckBox3")->click();
    EXPECT_TRUE(grid3->rowSelect());
    // A right-click on the first price row (the product table has no EAN column).
    grid3->resize(600, 300);
    const QPoint cell = grid3->visualRect(grid3->model()->index(0, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, cell, grid3->viewport()->mapToGlobal(cell));
    QCoreApplication::sendEvent(grid3->viewport(), &click);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "NO EAN code found in maingrid!");
    menu->hide();
    child<QCheckBox>("CheckBox3")->click();
    EXPECT_FALSE(grid3->rowSelect());

    child<QAbstractButton>("Button22")->click();
    EXPECT_EQ(folder.dialogs.errors, QStringList{"Bulk mode is not Active"});
    // With no crawler program in the folder the row is counted, named in the log and left as it was.
    feed->crawler().setPauseMs(0);
    feed->priceTable().grid().setTicked(1, true);
    child<QCheckBox>("CheckBox6")->click();
    child<QAbstractButton>("Button22")->click();
    EXPECT_FALSE(grid3->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid3->isEnabled(); }, 10000));
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 1);
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 1);
    EXPECT_EQ(child<QLabel>("Label16")->text(), "checking 1 out of 1; 1 not updated, see the log");
    EXPECT_TRUE(child<QPlainTextEdit>("Memo1")->toPlainText().contains("crawler for SKU A1 failed: "));
    EXPECT_EQ(feed->priceTable().grid().cell(feeds::PriceTable::BestColumn, 1), "15");
}

} // namespace
