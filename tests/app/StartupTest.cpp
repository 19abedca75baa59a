// The real program started offscreen on a temporary program folder: windows, start action, settings.
#include "app/ui/Startup.h"

#include "app/ui/Style.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ProtectedValue.h"
#include "platform/ui/GridView.h"
#include "support/RunningProgram.h"
#include "table/ProductColumn.h"
#include "tools/ui/TForm8.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace Column = table::ProductColumn;

using fixture::ProgramFolderFixture;

namespace {

// Finds a descendant of the window by object name and type W. The check is EXPECT because
// GoogleTest's ASSERT macros only compile in functions returning void. A wrong name or type is
// therefore recorded with the name and null is returned, which callers dereference at once.
template <typename W> W* child(QWidget* window, const char* name)
{
    W* w = window->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Adds nothing to RunningProgram but gives these tests their suite name. The order inside a test
// matters: the files in folder are prepared first, then startProgram() reads them, and only after
// that are main and program used.
class Startup : public fixture::RunningProgram
{
};

TEST_F(Startup, FreshStartFillsConnectionLoadsTableAndSetsCaption)
{
    folder.writeStandardFiles(20);
    startProgram();

    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Corvalent  1.1 ->https://shop.test"));
    EXPECT_TRUE(child<QPushButton>(main, "Button11")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(main, "Edit1")->text(), QStringLiteral("https://shop.test"));
    EXPECT_EQ(child<QLineEdit>(main, "Edit2")->text(), QStringLiteral("ck_test"));
    EXPECT_EQ(child<QLineEdit>(main, "Edit3")->text(), QStringLiteral("cs_test_secret"));
    EXPECT_EQ(main->nonShowFilters(), (QStringList{"Gewicht", "EAN"}));
    EXPECT_EQ(main->serviceArticleCodes(),
        (QStringList{"BSOPSL", "BSSTIK", "BSMONTLM", "BSMONTST", "BSMONTRF", "BSUITL", "BSPROFIT", "BSPARTNER"}));
    EXPECT_TRUE(main->stockMax50());
    EXPECT_TRUE(main->syncOnlyStockAndPricing());
    EXPECT_FALSE(main->rowSelect());
    EXPECT_EQ(child<QLabel>(main, "Label3")->text(), QStringLiteral("11-9-2020 14:00:00"));
    EXPECT_TRUE(child<QLabel>(main, "Label21")->isHidden());

    // The table: loaded, editable, every row unticked, row 1 stamped by the load, the rest as in the file.
    const platform::StringGrid& grid = main->productTable().grid();
    // 20 products plus the header in row 0. ASSERT stops the test here, since the cell checks
    // below index into these rows.
    ASSERT_EQ(grid.rowCount(), 21);
    EXPECT_TRUE(grid.isEditable());
    // The expected text goes through the table's own stampFormat, so this checks the moment that
    // was stamped and not how a date is spelled.
    EXPECT_EQ(grid.cell(Column::Stamp, 1), main->productTable().stampFormat().toText(ProgramFolderFixture::moment));
    EXPECT_EQ(grid.cell(Column::Stamp, 3), QStringLiteral("1-3-2024 10:00:00"));
    EXPECT_EQ(grid.cell(Column::Stamp, 2), QString());
    for (int row = 1; row < grid.rowCount(); ++row) {
        EXPECT_TRUE(grid.hasCheckBox(row));
        EXPECT_FALSE(grid.ticked(row));
    }
    EXPECT_FALSE(grid.hasCheckBox(0));
}

TEST_F(Startup, AFirstStartOnTheDemoFolderShowsNoErrorBox)
{
    // The folder laid out as ./run.sh lays it out, seeded from demo/.
    QProcess layout;
    // start() returns before the script has run, so the wait below must come before exitCode() is
    // read. The wait returns false after 60 seconds or if bash could not be started.
    layout.start(QStringLiteral("bash"),
        {QStringLiteral(CORVALENT_SOURCE_DIR "/scripts/make-program-folder.sh"), folder.path()});
    ASSERT_TRUE(layout.waitForFinished(60000));
    ASSERT_EQ(layout.exitCode(), 0) << layout.readAllStandardError().toStdString();
    ASSERT_TRUE(folder.exists("settings/wc_data.csv"));
    startProgram();
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    // More than one row means at least one product below the header.
    EXPECT_GT(program->windows().form2->productTable().grid().rowCount(), 1);
    // The grid tools read their templates and synonym lists when shown.
    program->windows().form8->show();
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
}

TEST(ErrorBoxes, CarryTheProgramsName)
{
    // The fixture's dialogs collect errors in a list, so this test builds its own MessageBoxes to
    // get a box with a title to read.
    platform::MessageBoxes boxes; // the real message boxes
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Corvalent"));
    QString title;
    // error() blocks until its box is closed, so the timer has to be queued before the call. It
    // fires inside the box's own event loop, reads the title and closes the box, which lets
    // error() return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        title = box->windowTitle();
        box->close();
    });
    boxes.error(nullptr, QStringLiteral("Cannot open file \"x\"."));
    // The application name is shared by the whole process, so it is put back before other tests
    // run.
    QCoreApplication::setApplicationName(before);
    EXPECT_EQ(title, QStringLiteral("Corvalent"));
}

TEST_F(Startup, ElevenWindowsInOrderWithCaptionsOnlyMainShown)
{
    folder.writeStandardFiles(3);
    startProgram();
    const QList<QWidget*> windows = program->windows().inOrder();
    const QStringList names{"TForm2", "TForm3", "TForm4", "TForm5", "TForm6", "TForm7", "TForm8", "TForm9", "TForm10",
        "TForm11", "TForm13"};
    const QStringList captions{"Corvalent  1.1 ->https://shop.test", "Woocommerce Shop Settings",
        "Images wordpress ID converter table", "Produt Log", "Import Auto Update Settings [Stock & Pricing)",
        "XML Order & FTP Settings", "Grid Tools", "Import Article Files", "Upsell products", "Cross-Sell products",
        "REST Event Logger"};
    // names and captions are indexed with the same i as windows, so the size must hold before the
    // loop starts.
    ASSERT_EQ(windows.size(), 11);
    for (int i = 0; i < windows.size(); ++i) {
        ASSERT_NE(windows[i], nullptr);
        const QString className = QString::fromLatin1(windows[i]->metaObject()->className());
        // className() includes the namespace, as in app::TForm2. Matching from the "::" on leaves
        // the namespace open but still demands the full class name.
        EXPECT_TRUE(className.endsWith(QStringLiteral("::") + names[i])) << className.toStdString();
        EXPECT_EQ(windows[i]->windowTitle(), captions[i]);
        EXPECT_EQ(windows[i]->isVisible(), i == 0) << names[i].toStdString();
        EXPECT_TRUE(windows[i]->isWindow());
    }
    // "Grid Tools" shows its window, which closing only hides.
    child<QPushButton>(windows[0], "Button11")->click();
    EXPECT_TRUE(program->windows().inOrder()[6]->isVisible());
    windows[6]->close();
    EXPECT_FALSE(windows[6]->isVisible());
    // The same pointer after closing shows that the window was kept and not destroyed and built
    // again.
    EXPECT_EQ(program->windows().inOrder()[6], windows[6]);
}

TEST_F(Startup, ClearTextSecretOfAnOlderVersionIsTakenUnchanged)
{
    folder.writeStandardFiles(3);
    folder.writeLines("settings/settings.qzr", {"http://old.shop", "ck_old", "plain secret"});
    startProgram();
    // The third line was written without ProtectedValue::protect, so it must come through reading
    // exactly as it stands in the file.
    EXPECT_EQ(program->windows().form2->shopSettings().consumerSecret, QStringLiteral("plain secret"));
    EXPECT_EQ(program->windows().form2->settingsLines(), (QStringList{"http://old.shop", "ck_old", "plain secret"}));
}

TEST_F(Startup, MissingOrEmptySettingsFiles)
{
    struct Case
    {
        const char* name;
        bool settingsFile;     // settings.qzr present
        bool emptySettings;    // ... and empty
        bool filtersFile;      // non_show_filters.txt present
        const char* errorFile; // the file the one error names, or nullptr
        bool connectionFilled;
    };
    // The rows pin down the order of loading: settings lines, then filters, then the connection
    // fields. A missing file raises one error and ends that sequence, so without settings.qzr the
    // filters stay empty although their file exists. Without the filters file the three settings
    // lines are held but the fields stay blank. An empty settings.qzr opens normally and raises no
    // error.
    const Case cases[] = {
        {"both present", true, false, true, nullptr, true},
        {"settings missing", false, false, true, "settings/settings.qzr", false},
        {"settings empty", true, true, true, nullptr, false},
        {"filters missing", true, false, false, "settings/non_show_filters.txt", false},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and program, so nothing carries over from the case before.
        // The program is declared after the folder and is therefore destroyed first.
        ProgramFolderFixture f;
        f.writeStandardFiles(3);
        if (!c.settingsFile)
            QFile::remove(f.file("settings/settings.qzr"));
        if (c.emptySettings)
            f.write("settings/settings.qzr", {});
        if (!c.filtersFile)
            QFile::remove(f.file("settings/non_show_filters.txt"));
        app::Program program(f.path());
        app::TForm2* main = program.windows().form2;
        if (c.errorFile) {
            ASSERT_EQ(f.dialogs.errors.size(), 1) << c.name;
            EXPECT_TRUE(f.dialogs.errors[0].startsWith(
                QStringLiteral("Cannot open file \"%1\". ").arg(f.file(QLatin1String(c.errorFile)))))
                << c.name << ": " << f.dialogs.errors[0].toStdString();
        } else {
            EXPECT_TRUE(f.dialogs.errors.isEmpty()) << c.name;
        }
        EXPECT_EQ(!main->shopSettings().baseUrl.isEmpty(), c.connectionFilled) << c.name;
        EXPECT_EQ(!main->shopSettings().consumerSecret.isEmpty(), c.connectionFilled) << c.name;
        // The window opens all the same and the table is loaded.
        EXPECT_TRUE(main->isVisible()) << c.name;
        // Three products plus the header row.
        EXPECT_EQ(main->productTable().grid().rowCount(), 4) << c.name;
        if (!c.settingsFile) {
            EXPECT_TRUE(main->nonShowFilters().isEmpty()) << c.name;
        }
        if (!c.filtersFile) {
            EXPECT_EQ(main->settingsLines().size(), 3) << c.name;
        }
        // The caption takes its address from the settings lines, not from the fields. With the
        // filters file missing, connectionFilled is false but the address still appears; with
        // settings missing or empty, the caption ends at the arrow.
        EXPECT_EQ(main->windowTitle(),
            QStringLiteral("Corvalent  1.1 ->") + (c.connectionFilled || !c.filtersFile ? "https://shop.test" : ""))
            << c.name;
    }
}

TEST_F(Startup, MissingTableFileLeavesTableEmptyAndCaptionUnchanged)
{
    folder.writeStandardFiles(3);
    QFile::remove(folder.file("settings/wc_data.csv"));
    startProgram();
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].startsWith(
        QStringLiteral("Cannot open file \"%1\".").arg(folder.file("settings/wc_data.csv"))));
    // The caption changes to 1.1 with the shop address only once the table has loaded, so a failed
    // load leaves the 1.0 text.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Corvalent  1.0"));
    EXPECT_TRUE(child<QPushButton>(main, "Button11")->isEnabled());
    EXPECT_EQ(main->productTable().grid().rowCount(), 1);
    EXPECT_FALSE(main->productTable().grid().isEditable());
}

TEST_F(Startup, StyleAppliesAndABrokenOneLeavesTheDefaultLook)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const QString before = application->styleSheet();
    // The brace is never closed, so the style must be refused and the sheet already in use kept.
    const platform::Result<void> broken = app::applyVisualStyle(*application, "QWidget { color: #fff; ");
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(application->styleSheet(), before);
    const platform::Result<void> applied = app::applyVisualStyle(*application);
    EXPECT_TRUE(applied.ok());
    EXPECT_EQ(application->styleSheet(), app::amethystStyleSheet());
    // The application object outlives this test, so its earlier style sheet is restored.
    application->setStyleSheet(before);
}

TEST_F(Startup, StartActionAgainReloadsAndStampsTheCursorRow)
{
    folder.writeStandardFiles(10);
    startProgram();
    table::ProductTable& table = main->productTable();
    const QString firstStamp = table.grid().cell(Column::Stamp, 1);
    // The column comes first and the row second: this puts the cursor on row 5, the row checked
    // below.
    main->productGridView()->setCurrentCell(3, 5);
    folder.clock.advance(90);
    // A later load (after an import) stamps the row the cursor stood on, and sets the caption again.
    folder.writeLines("settings/settings.qzr", {"https://other.test", "k", "s"});
    main->startAction();
    EXPECT_EQ(table.grid().cell(Column::Stamp, 5),
              table.stampFormat().toText(ProgramFolderFixture::moment.addSecs(90)));
    EXPECT_EQ(table.grid().cell(Column::Stamp, 1), QStringLiteral("1-3-2024 10:00:00")); // from the file again
    // The stamp from the first start existed only in the grid, so the reload replaced it with the
    // file's value.
    EXPECT_NE(firstStamp, table.grid().cell(Column::Stamp, 1));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Corvalent  1.1 ->https://shop.test")); // Memo6 as loaded
    // Saved shop settings reach the fields and Memo6, and so the next caption.
    main->setShopSettings({"https://saved.test", "ck_saved", "cs_saved"});
    EXPECT_EQ(main->settingsLines(), (QStringList{"https://saved.test", "ck_saved", "cs_saved"}));
    main->startAction();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Corvalent  1.1 ->https://saved.test"));
}

} // namespace
