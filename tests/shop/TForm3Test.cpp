// The shop settings window offscreen: its controls, which settings each reader takes, the save, the
// links and what creation loads.

#include "shop/ui/TForm3.h"

#include "ShopTestSupport.h"
#include "shop/ShopSettingsFile.h"
#include "shop/ShopData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

using namespace shop;
using namespace shoptest;

namespace {
// The UTF-8 byte order mark, kept as a value of its own so that expected files compare byte for
// byte. Adding it with + also keeps the hex escape apart from the text behind it: in one literal,
// the "Ca" of "Cat" would be read as further hex digits.
const QByteArray bom("\xEF\xBB\xBF");

// Each test builds its windows over the shop data, product table and scripted source held here, so
// two windows in one test share their state. The dialog and opener recorders are not handed to the
// window; tests read from them what it showed and what it tried to open. The windows are locals of
// the tests and so are gone before these members.
class TForm3Test : public ProgramFolderTest {
protected:
    // Creation already reads the settings folder and the shop data, so whatever a test wants
    // loaded has to be in place before this call. A second call shows what a newly opened window
    // picks up.
    std::unique_ptr<TForm3> makeWindow()
    {
        auto w = std::make_unique<TForm3>(data, TForm3::Links{productTable.get(), &source});
        return w;
    }
    // A missing control is reported by name, but null still goes back to the caller: the fatal
    // ASSERT macros cannot be used in a function that returns a value.
    template <typename W> W* child(TForm3& w, const char* name)
    {
        W* found = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Only fills the three fields, as typing would. Nothing reaches the shop data or the file
    // until the save runs.
    void type(TForm3& w, const ShopSettings& s)
    {
        child<QLineEdit>(w, "Edit3")->setText(s.baseUrl);
        child<QLineEdit>(w, "Edit4")->setText(s.consumerKey);
        child<QLineEdit>(w, "Edit5")->setText(s.consumerSecret);
    }

    ShopData data;
    // The window gets the bare pointer through its links, so ownership stays here and the table
    // has to outlive every window made over it.
    std::unique_ptr<platform::StringGrid> productTable = std::make_unique<platform::StringGrid>();
    // Keeps each request with its path and the settings it was made with, in call order, and
    // replies with what setAnswer was given.
    ScriptedSource source;
    RecordedDialogs dialogs;
    RecordedOpener opener;
};
} // namespace

TEST_F(TForm3Test, ControlsCarryTheirNamesAndCaptions)
{
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), "Woocommerce Shop Settings");
    EXPECT_EQ(w->size(), QSize(382, 496));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Case {
        const char* name;
        QString caption;
    };
    // Captions are compared as stored, not as drawn: Qt shows "&&" as a single ampersand, since
    // one alone marks a shortcut key, yet text() returns both. Trailing spaces count too.
    const Case buttons[] = {{"Button14", "Save domain settings"},
                            {"Button17", "Open webshop filters"},
                            {"Button15", "Need help? Check Video Tutorials"},
                            {"Button6", "Synchronise filters from Shop"},
                            {"Button9", "Create categories"},
                            {"Button5", "Create && insert Product Attributes"},
                            {"Button16", "Create Tags from \"hash\" Column"},
                            {"Button18", "Reset Shop (slow process)   "},
                            {"Button1", "Get Product Atributes"},
                            {"Button3", "Save Atributes"},
                            {"Button2", "Get Atribute Data"},
                            {"Button10", "Save Atribute ID's"},
                            {"Button8", "Get Categories"},
                            {"Button12", "Save Categories"},
                            {"Button19", "Get Tags"},
                            {"Button20", "Save all tags"}};
    for (const Case& c : buttons) {
        if (auto* b = child<QPushButton>(*w, c.name)) {
            EXPECT_EQ(b->text(), c.caption) << c.name;
        }
    }
    EXPECT_FALSE(child<QPushButton>(*w, "Button5")->isEnabled());
    EXPECT_EQ(child<QLabel>(*w, "Label3")->text(), QString(29, '.'));
    EXPECT_EQ(child<QLabel>(*w, "Label4")->text(), QString(41, '.'));
    // The window is never shown here, so isVisible() would be false for every control.
    // isVisibleTo() asks whether the control would appear once the window does, which tells a
    // hidden grid from an unshown one.
    for (const char* name : {"AdvStringGrid1", "AdvStringGrid2", "AdvStringGrid3", "AdvStringGrid4"})
        EXPECT_FALSE(child<QTableView>(*w, name)->isVisibleTo(w.get())) << name;
    // Hidden, but still in use: Button2Click and Button10Click take their number from this field.
    EXPECT_FALSE(child<QLineEdit>(*w, "Edit2")->isVisibleTo(w.get()));
    for (const char* name : {"Edit3", "Edit4", "Edit5", "ComboBox1", "CheckBox1", "Memo3", "Memo4", "ProgressBar1",
                             "Label2", "Label6", "Label7"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;

    auto* secret = child<QLineEdit>(*w, "Edit5");
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    // The echo mode only says that the text is masked. The masking character is a matter of style,
    // so the field's own style is asked, with the field passed along.
    EXPECT_EQ(secret->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, secret), '#');
}

TEST_F(TForm3Test, TheSplitSwitchIsTheShopDatas)
{
    auto w = makeWindow();
    auto* split = child<QCheckBox>(*w, "CheckBox1");
    EXPECT_FALSE(split->isChecked());
    // A click takes the user's path through the signal, which has to write the switch into the
    // shop data at once, without a save.
    split->click();
    EXPECT_TRUE(data.splitFilterBySpaces()); // what the attribute upload reads
    // The other direction: a change in the shop data has to reach a window that is already open.
    data.setSplitFilterBySpaces(false);
    EXPECT_FALSE(split->isChecked());
    data.setSplitFilterBySpaces(true);
    // The unnamed window lives until the end of the whole expression, so the check box is still
    // there when it is read.
    EXPECT_TRUE(makeWindow()->findChild<QCheckBox*>("CheckBox1")->isChecked());
}

TEST_F(TForm3Test, FieldsStartWithTheMainWindowsCopies)
{
    data.setShopSettings({"https://a.test", "ck_a", "cs_a"});
    auto w = makeWindow();
    EXPECT_EQ(w->typedSettings(), (ShopSettings{"https://a.test", "ck_a", "cs_a"}));

    // The first window stays alive while the copies are emptied; only the new one is asked, and it
    // must start with blank fields.
    data.setShopSettings({});
    auto empty = makeWindow();
    EXPECT_EQ(empty->typedSettings(), ShopSettings{});
}

TEST_F(TForm3Test, SaveUpdatesTheMainWindowAndWritesTheFile)
{
    auto w = makeWindow();
    // The leading space in the key is deliberate. Both the shop data and the file read back must
    // equal the typed values, so trimming anywhere on the way would show.
    const ShopSettings typed{"https://b.test", " ck_b", "cs_b_secret"};
    type(*w, typed);
    child<QPushButton>(*w, "Button14")->click();
    EXPECT_EQ(data.shopSettings(), typed);
    EXPECT_EQ(dialogs.infos,
              QStringList{"Settings are saved. Try to synchronise your filters to see if everything works."});
    // The secret may not stand in the file as plain bytes, although the read on the next line has
    // to give it back unchanged.
    EXPECT_FALSE(readBytes(ShopSettingsFile::path()).contains("cs_b_secret"));
    EXPECT_EQ(*ShopSettingsFile::read(ShopSettingsFile::path()), typed);
}

TEST_F(TForm3Test, FailedSaveShowsTheErrorAfterUpdatingTheMainWindow)
{
    auto w = makeWindow();
    // Removed only after creation, so that the save alone meets the missing folder and its error
    // is the single one recorded.
    QDir(file("settings")).removeRecursively();
    type(*w, {"https://c.test", "ck_c", "cs_c"});
    w->Button14Click();
    // The shop data is updated before the file is written, so after a failed write the running
    // program already works with the new values.
    EXPECT_EQ(data.shopSettings().baseUrl, "https://c.test");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith("Cannot create file"));
    EXPECT_TRUE(dialogs.infos.isEmpty());
}

TEST_F(TForm3Test, ASecretThatCannotBeProtectedIsNotReportedAsSaved)
{
    auto w = makeWindow();
    // The key folder is placed below a path that the next line turns into a plain file, so it can
    // be neither found nor created when the save wants to protect the secret.
    platform::ProtectedValue::setKeyFolder(file("settings") + "/nofolder/keys");
    QFile(file("settings/nofolder")).open(QIODevice::WriteOnly); // a plain file where the key folder goes
    type(*w, {"https://d.test", "ck_d", "cs_d"});
    w->Button14Click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("consumer secret cannot be protected"));
    EXPECT_TRUE(dialogs.infos.isEmpty());
    // Without protection nothing is written at all, not even the domain and the key.
    EXPECT_FALSE(QFile::exists(ShopSettingsFile::path()));
}

TEST_F(TForm3Test, TypedValuesServeOnlyTheReadersThatTakeThem)
{
    // Saved and typed values differ in all three fields, so each recorded request shows which set
    // it was made with.
    data.setShopSettings({"https://saved.test", "ck_saved", "cs_saved"});
    auto w = makeWindow();
    const ShopSettings typed{"https://typed.test", "ck_typed", "cs_typed"};
    type(*w, typed);
    // Button2Click needs a whole number here; without one it fails before it sends a request.
    child<QLineEdit>(*w, "Edit2")->setText("4");

    ASSERT_TRUE(w->FetchShopFilters());
    ASSERT_TRUE(w->Button1Click());
    ASSERT_TRUE(w->Button2Click());
    ASSERT_TRUE(w->Button8Click());
    ASSERT_TRUE(w->Button19Click());
    // One request for each call above, in that order. The check is fatal because the indexes below
    // rely on it.
    ASSERT_EQ(source.calls.size(), 5);
    EXPECT_EQ(source.calls[0].settings, typed);
    // Entries 1 to 4 come from the four buttons, which work with the saved settings even while
    // other values stand in the fields. Only the filter fetch, entry 0, takes the typed ones.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(source.calls[i].settings, data.shopSettings()) << source.calls[i].path.toStdString();

    w->Button17Click();
    EXPECT_EQ(opener.asked, QStringList{"https://typed.test/wp-admin"});
    EXPECT_EQ(data.shopSettings().baseUrl, "https://saved.test"); // nothing saved
}

TEST_F(TForm3Test, LinksOpenOnlyWebAddresses)
{
    auto w = makeWindow();
    struct Case {
        QString domain;
        QString opened;
    };
    const Case cases[] = {{"https://x.test/", "https://x.test//wp-admin"},
                          {"http://x.test", "http://x.test/wp-admin"},
                          {"", {}},
                          {"x.test", {}},
                          {"file:///etc", {}},
                          {"javascript:alert(1)", {}}};
    for (const Case& c : cases) {
        opener.opened.clear();
        child<QLineEdit>(*w, "Edit3")->setText(c.domain);
        child<QPushButton>(*w, "Button17")->click();
        EXPECT_EQ(opener.opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.domain.toStdString();
    }

    opener.opened.clear();
    // The help link passes the same kind of check as the domain: a well-formed ftp address is
    // still refused.
    w->setHelpAddress("ftp://help.test");
    child<QPushButton>(*w, "Button15")->click();
    EXPECT_TRUE(opener.opened.isEmpty());
    w->setHelpAddress("https://help.test/videos");
    child<QPushButton>(*w, "Button15")->click();
    EXPECT_EQ(opener.opened, QStringList{"https://help.test/videos"});
}

TEST_F(TForm3Test, HelpAddressIsASetting)
{
    // The line end belongs to the file and not to the address, so it has to be gone from
    // helpAddress().
    writeBytes(file("settings/help_url.txt"), "https://help.test/tutorials\r\n");
    auto w = makeWindow();
    EXPECT_EQ(w->helpAddress(), "https://help.test/tutorials");
    w->Button15Click();
    EXPECT_EQ(opener.opened, QStringList{"https://help.test/tutorials"});
}

TEST_F(TForm3Test, CreationLoadsListsAndSetsCreateCategoriesFromTheWizardState)
{
    struct Case {
        // No value means that the file does not exist, which is a different case from an existing
        // file without content.
        std::optional<QByteArray> state;
        bool enabled;
    };
    // The first line decides: empty or missing leaves the button enabled, any text in it disables
    // it, "other" as much as "cat_complete". In "\r\nx\r\n" the first line is empty, so the "x"
    // below it does not count.
    const Case cases[]
        = {{std::nullopt, true},        {"", true},          {"\r\nx\r\n", true}, {"cat_complete", false},
           {"cat_complete\r\n", false}, {"other\r\n", false}};
    for (const Case& c : cases) {
        // The file of the previous case would otherwise still be there when the case without a
        // file runs.
        QFile::remove(file("settings/shop_wizzard.txt"));
        if (c.state)
            writeBytes(file("settings/shop_wizzard.txt"), *c.state);
        auto w = makeWindow();
        EXPECT_EQ(child<QPushButton>(*w, "Button9")->isEnabled(), c.enabled)
            << (c.state ? c.state->toStdString() : "missing");
    }

    // Each line holds a name and its id. Cells are addressed column first, so cell(1, 0) below is
    // the id in the first row, and the mark at the start must not stick to the first name.
    writeBytes(file("settings/db/atributes.csv"), bom + "Kleur,1\r\n");
    writeBytes(file("settings/db/categories.csv"), bom + "Cat,2\r\n");
    writeBytes(file("settings/db/tags.csv"), bom + "Tag,3\r\n");
    auto w = makeWindow();
    EXPECT_EQ(w->lists().attributeTable().cell(0, 0), "Kleur");
    EXPECT_EQ(w->lists().categoryTable().cell(1, 0), "2");
    EXPECT_EQ(w->lists().tagTable().cell(0, 0), "Tag");
    EXPECT_TRUE(w->AttributeExists("Kleur"));
    EXPECT_EQ(w->attributeNames(), QStringList{"Kleur"});
    // The errors add up over the whole test, so the windows made in the loop showed no error box
    // either.
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(TForm3Test, SavingAttributesRefillsTheColumnBoxAndShades)
{
    productTable->setFixedRows(1);
    // Ten columns, of which the box offers three: "cat" (6), "Kleur" (8) and "Maat" (9). The
    // unnamed columns, id, sku, price, stock and title are left out.
    const QStringList header{"", "id", "sku", "", "price", "stock", "cat", "title", "Kleur", "Maat"};
    productTable->setColCount(header.size());
    productTable->setRowCount(2);
    for (int c = 0; c < header.size(); ++c)
        productTable->setCell(c, 0, header[c]);

    auto w = makeWindow();
    auto* combo = child<QComboBox>(*w, "ComboBox1");
    EXPECT_EQ(combo->count(), 3); // cat, Kleur, Maat: no attribute yet
    EXPECT_EQ(combo->currentText(), "");
    // The typed name and the memo text are there to be wiped: the checks after the fetch expect
    // both to be empty.
    combo->setEditText("Maat");
    child<QPlainTextEdit>(*w, "Memo3")->setPlainText("a\nb");

    source.setAnswer([](const QString&) { return ListRecords{{"Kleur", "1"}}; });
    ASSERT_TRUE(w->FetchShopFilters());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // "Kleur" has become an attribute through the fetched record and so leaves the box: cat,
    // Kleur, Maat turns into cat, Maat.
    EXPECT_EQ(items, (QStringList{"cat", "Maat"}));
    EXPECT_EQ(combo->currentText(), "");
    EXPECT_TRUE(child<QPlainTextEdit>(*w, "Memo3")->toPlainText().isEmpty());
    // Column 8 is "Kleur". Its header cell and its product row are both shaded, while column 9,
    // "Maat", is no attribute and keeps its colour.
    EXPECT_EQ(productTable->cellColour(8, 0), ShopLists::FilterColumnColour);
    EXPECT_EQ(productTable->cellColour(8, 1), ShopLists::FilterColumnColour);
    EXPECT_NE(productTable->cellColour(9, 1), ShopLists::FilterColumnColour);
    EXPECT_EQ(readBytes(file("settings/db/atributes.csv")), bom + "Kleur,1\r\n");
}

TEST_F(TForm3Test, FailedFetchesReachTheCallerAndSaveNothing)
{
    data.setShopSettings({"https://saved.test", "k", "s"});
    auto w = makeWindow();
    // The same bytes go into all three files, so one comparison at the end shows whether a failed
    // fetch overwrote, emptied or cut any of them.
    const QByteArray before = bom + "Old,1\r\n";
    for (const char* f : {"settings/db/atributes.csv", "settings/db/categories.csv", "settings/db/atributes_4.csv"})
        writeBytes(file(f), before);
    source.setAnswer([](const QString&) -> platform::Result<ListRecords> { return platform::Error{"down"}; });
    // This number picks the term file: 4 belongs to atributes_4.csv.
    child<QLineEdit>(*w, "Edit2")->setText("4");
    EXPECT_FALSE(w->FetchShopFilters());
    EXPECT_FALSE(w->Button1Click());
    EXPECT_FALSE(w->Button8Click());
    EXPECT_FALSE(w->Button2Click());
    EXPECT_TRUE(w->Button10Click()); // the attribute job goes on; the term file stays
    for (const char* f : {"settings/db/atributes.csv", "settings/db/categories.csv", "settings/db/atributes_4.csv"})
        EXPECT_EQ(readBytes(file(f)), before) << f;

    child<QLineEdit>(*w, "Edit2")->setText("x4");
    // Cleared so that the emptiness check below proves that the bad number was refused before a
    // request went out.
    source.calls.clear();
    const auto bad = w->Button2Click();
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.message(), "'x4' is not a valid integer value");
    EXPECT_TRUE(source.calls.isEmpty());
    EXPECT_FALSE(w->Button10Click());
}
