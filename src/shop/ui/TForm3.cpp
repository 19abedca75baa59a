#include "shop/ui/TForm3.h"

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/StringGrid.h"
#include "platform/TextList.h"
#include "platform/UrlOpener.h"
#include "shop/ShopRequestListSource.h"
#include "shop/ShopSettingsFile.h"
#include "shop/ShopData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace shop {

namespace {
// Masks the secret with "#", as the field always has.
class HashPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = named(new QPushButton(caption, parent), name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// The lines of a text-list file that exists; none for a missing or unreadable one (these lists are
// optional at start-up, and the window shows what it could read).
platform::TextList linesOf(const QString& path)
{
    platform::TextList list;
    if (QFile::exists(path))
        (void)list.loadFromFile(path);
    return list;
}
} // namespace

TForm3::TForm3(ShopData& data, const Links& links, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_data(data)
    , m_links(links)
    , m_lists(data.lists())
{
    if (!m_links.source) {
        m_ownSource = std::make_unique<ShopRequestListSource>();
        m_links.source = m_ownSource.get();
    }
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Woocommerce Shop Settings"));
    setFixedSize(382, 496);
    move(0, 0);

    auto* connection = new QWidget(this);
    connection->setGeometry(0, 0, 379, 147);
    buildConnectionPanel(connection);
    auto* wizard = new QWidget(this);
    wizard->setGeometry(0, 147, 385, 335);
    buildWizardPanel(wizard);
    buildHiddenState();

    CatalogueWizard::Links wizardLinks;
    wizardLinks.panel = this;
    wizardLinks.lists = &m_lists;
    wizardLinks.state = &m_state;
    wizardLinks.productTable = m_links.productTable;
    wizardLinks.upsells = &m_data.upsells();
    wizardLinks.productLog = &m_data.productLog();
    wizardLinks.listSource = m_links.source == m_ownSource.get() ? nullptr : m_links.source;
    m_wizard = new CatalogueWizard(wizardLinks, this);

    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::buildConnectionPanel(QWidget* panel)
{
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(3);
    auto* guidance = new QLabel(
        QStringLiteral(
            "Create Your REST API key's in  Your Woocommerce setting tab. The API aces need to be read & write"),
        panel);
    guidance->setWordWrap(true);
    layout->addWidget(guidance, 0, 0, 1, 2);

    m_edit3 = named(new QLineEdit(panel), "Edit3");
    m_edit4 = named(new QLineEdit(panel), "Edit4");
    m_edit5 = named(new QLineEdit(panel), "Edit5");
    auto* style = new HashPasswordStyle;
    style->setParent(m_edit5);
    m_edit5->setStyle(style);
    m_edit5->setEchoMode(QLineEdit::Password);

    layout->addWidget(new QLabel(QStringLiteral("Domain"), panel), 1, 0);
    layout->addWidget(m_edit3, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Client Key"), panel), 2, 0);
    layout->addWidget(m_edit4, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Client Secret"), panel), 3, 0);
    layout->addWidget(m_edit5, 3, 1);

    auto* save = button(panel, "Button14", QStringLiteral("Save domain settings"));
    layout->addWidget(save, 4, 1);
    connect(save, &QPushButton::clicked, this, [this] { Button14Click(); });
}

void TForm3::buildWizardPanel(QWidget* panel)
{
    // The panel holds a whole wizard in 335 pixels: a smaller type and tight spacing.
    QFont font = panel->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    panel->setFont(font);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 0, 9, 2);
    layout->setSpacing(2);
    m_label3 = named(new QLabel(QString(29, '.'), panel), "Label3");
    m_label3->setWordWrap(true); // a refusal is named with the shop's own text
    layout->addWidget(m_label3);
    m_progress = named(new QProgressBar(panel), "ProgressBar1");
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(10);
    layout->addWidget(m_progress);

    layout->addWidget(named(new QLabel(QStringLiteral("Step1 : Sync the webshop product filterrs"), panel), "Label2"));
    auto* row1 = new QHBoxLayout;
    m_button6 = button(panel, "Button6", QStringLiteral("Synchronise filters from Shop"),
                       QStringLiteral("Check if there are changes by filters on the webshop"));
    connect(m_button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    row1->addWidget(m_button6);
    auto* adminLink = button(panel, "Button17", QStringLiteral("Open webshop filters"));
    connect(adminLink, &QPushButton::clicked, this, [this] { Button17Click(); });
    row1->addWidget(adminLink);
    layout->addLayout(row1);

    auto* step2 = named(
        new QLabel(QStringLiteral("Step2 : Create Your catgories from a selected filter column in the dropdown"),
                   panel),
        "Label6");
    step2->setWordWrap(true);
    layout->addWidget(step2);
    m_comboBox1 = named(new QComboBox(panel), "ComboBox1");
    m_comboBox1->setEditable(true);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert);
    connect(m_comboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    layout->addWidget(m_comboBox1);
    auto* counts = new QHBoxLayout;
    m_label4 = named(new QLabel(QString(41, '.'), panel), "Label4");
    counts->addWidget(m_label4, 1);
    auto* split = named(new QCheckBox(QStringLiteral("Split filter by spaces (3D)"), panel), "CheckBox1");
    split->setChecked(m_data.splitFilterBySpaces());
    connect(split, &QCheckBox::toggled, &m_data, &ShopData::setSplitFilterBySpaces);
    connect(&m_data, &ShopData::splitFilterBySpacesChanged, split, &QCheckBox::setChecked);
    counts->addWidget(split);
    layout->addLayout(counts);
    m_memo3 = named(new QPlainTextEdit(panel), "Memo3");
    m_memo3->setReadOnly(true);
    m_memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo3, 1);
    m_button9
        = button(panel, "Button9", QStringLiteral("Create categories"),
                 QStringLiteral("Select the categorie column from the CSV file to create categories at the shop"));
    connect(m_button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    layout->addWidget(m_button9);

    auto* step3 = named(
        new QLabel(QStringLiteral("Step3 : Create and insert Your product filters from the selected columns"), panel),
        "Label7");
    step3->setWordWrap(true);
    layout->addWidget(step3);
    m_button5 = button(panel, "Button5", QStringLiteral("Create && insert Product Attributes"),
                       QStringLiteral("Synchronize selected column as a filter in Woocomerce. The filter will be "
                                      "marked in the mainscreen grid"));
    m_button5->setEnabled(false);
    connect(m_button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    layout->addWidget(m_button5);
    m_button16 = button(panel, "Button16", QStringLiteral("Create Tags from \"hash\" Column"));
    connect(m_button16, &QPushButton::clicked, this, [this] { Button16Click(); });
    layout->addWidget(m_button16);

    auto* row2 = new QHBoxLayout;
    auto* help = button(panel, "Button15", QStringLiteral("Need help? Check Video Tutorials"));
    connect(help, &QPushButton::clicked, this, [this] { Button15Click(); });
    row2->addWidget(help, 3);
    m_button18 = button(panel, "Button18", QStringLiteral("Reset Shop (slow process)   "));
    connect(m_button18, &QPushButton::clicked, this, [this] { Button18Click(); });
    row2->addWidget(m_button18, 2);
    layout->addLayout(row2);
}

void TForm3::buildHiddenState()
{
    // Working state the program drives; the user never sees or operates it.
    const char* grids[] = {"AdvStringGrid1", "AdvStringGrid2", "AdvStringGrid3", "AdvStringGrid4"};
    const ShopListKind kinds[]
        = {ShopListKind::Attributes, ShopListKind::Terms, ShopListKind::Categories, ShopListKind::Tags};
    for (int i = 0; i < 4; ++i) {
        auto* view = named(new QTableView(this), grids[i]);
        view->setModel(&m_lists.table(kinds[i]));
        view->hide();
    }
    m_edit2 = named(new QLineEdit(this), "Edit2");
    m_edit2->hide();
    m_memo4 = named(new QPlainTextEdit(this), "Memo4");
    m_memo4->hide();

    auto hidden = [this](const char* name, const QString& caption, platform::Result<void> (TForm3::*handler)()) {
        auto* b = button(this, name, caption);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, handler] {
            if (auto done = (this->*handler)(); !done)
                platform::Dialogs::current().error(this, done.message());
        });
    };
    hidden("Button1", QStringLiteral("Get Product Atributes"), &TForm3::Button1Click);
    hidden("Button3", QStringLiteral("Save Atributes"), &TForm3::Button3Click);
    hidden("Button2", QStringLiteral("Get Atribute Data"), &TForm3::Button2Click);
    hidden("Button10", QStringLiteral("Save Atribute ID's"), &TForm3::Button10Click);
    hidden("Button8", QStringLiteral("Get Categories"), &TForm3::Button8Click);
    hidden("Button12", QStringLiteral("Save Categories"), &TForm3::Button12Click);
    hidden("Button19", QStringLiteral("Get Tags"), &TForm3::Button19Click);
    hidden("Button20", QStringLiteral("Save all tags"), &TForm3::Button20Click);
}

QString TForm3::typedUrl() const
{
    return m_edit3->text();
}

QString TForm3::typedKey() const
{
    return m_edit4->text();
}

QString TForm3::typedSecret() const
{
    return m_edit5->text();
}

ShopSettings TForm3::typedSettings() const
{
    return {typedUrl(), typedKey(), typedSecret()};
}

ShopSettings TForm3::mainSettings() const
{
    return m_data.shopSettings();
}

void TForm3::FormCreate()
{
    if (auto loaded = m_lists.loadFiles(); !loaded)
        platform::Dialogs::current().error(this, loaded.message());

    (void)m_state.load(); // an unreadable state counts as empty, like a missing one
    m_memo4->setPlainText(m_state.text());
    setCreateCategoriesEnabled(m_state.firstLine().isEmpty());

    FillFilterColumnCombo();

    const ShopSettings settings = mainSettings();
    m_edit3->setText(settings.baseUrl);
    m_edit4->setText(settings.consumerKey);
    m_edit5->setText(settings.consumerSecret);

    m_helpAddress = linesOf(platform::ProgramFolder::file(QStringLiteral("settings/help_url.txt"))).line(0);
}

void TForm3::Button14Click()
{
    const ShopSettings typed = typedSettings();
    m_data.setShopSettings(typed);
    if (auto written = ShopSettingsFile::write(ShopSettingsFile::path(), typed); !written) {
        platform::Dialogs::current().error(this, written.message());
        return;
    }
    platform::Dialogs::current().information(
        this, QStringLiteral("Settings are saved. Try to synchronise your filters to see if everything works."));
}

void TForm3::Button17Click()
{
    platform::UrlOpener::current().open(typedUrl() + QStringLiteral("/wp-admin"));
}

void TForm3::Button15Click()
{
    platform::UrlOpener::current().open(m_helpAddress);
}

platform::Result<void> TForm3::fetchList(ShopListKind kind, const ShopSettings& settings, const QString& id)
{
    return m_lists.fetch(*m_links.source, kind, settings, id);
}

platform::Result<void> TForm3::FetchShopFilters()
{
    if (auto fetched = fetchList(ShopListKind::Attributes, typedSettings()); !fetched)
        return fetched;
    return Button3Click();
}

platform::Result<void> TForm3::Button1Click()
{
    if (auto fetched = fetchList(ShopListKind::Attributes, mainSettings()); !fetched)
        return fetched;
    return Button3Click();
}

platform::Result<void> TForm3::Button3Click()
{
    if (auto saved = m_lists.save(ShopListKind::Attributes); !saved)
        return saved;
    showAttributeList();
    return platform::success();
}

void TForm3::showAttributeList()
{
    FillFilterColumnCombo();
    MarkFilterColumns();
}

platform::Result<void> TForm3::Button2Click()
{
    auto id = ShopLists::attributeIdFromText(m_edit2->text());
    if (!id)
        return id.error();
    return fetchList(ShopListKind::Terms, mainSettings(), *id);
}

platform::Result<void> TForm3::Button10Click()
{
    return m_lists.save(ShopListKind::Terms, m_edit2->text());
}

platform::Result<void> TForm3::Button8Click()
{
    if (auto fetched = fetchList(ShopListKind::Categories, mainSettings()); !fetched)
        return fetched;
    return Button12Click();
}

platform::Result<void> TForm3::Button12Click()
{
    return m_lists.save(ShopListKind::Categories);
}

platform::Result<void> TForm3::Button19Click()
{
    return fetchList(ShopListKind::Tags, mainSettings());
}

platform::Result<void> TForm3::Button20Click()
{
    return m_lists.save(ShopListKind::Tags);
}

void TForm3::FillFilterColumnCombo()
{
    // A refill is no change of the user's: the count text keeps the earlier count.
    const QSignalBlocker quiet(m_comboBox1);
    setValueList({});
    m_comboBox1->clear();
    m_comboBox1->clearEditText();
    m_comboBox1->addItems(m_lists.filterColumnChoices(m_links.productTable));
    // Adding to an empty list would pick its first item; the choice stays the user's.
    m_comboBox1->setCurrentIndex(-1);
    m_comboBox1->clearEditText();
}

QStringList TForm3::attributeNames() const
{
    return m_lists.attributeNames();
}

bool TForm3::AttributeExists(const QString& name) const
{
    return m_lists.attributeExists(name);
}

void TForm3::MarkFilterColumns()
{
    if (m_links.productTable)
        m_lists.markFilterColumns(*m_links.productTable);
}

} // namespace shop

namespace shop {

// --- the catalogue wizard -------------------------------------------------------------------------------

void TForm3::Button6Click()
{
    m_wizard->startStep1();
}

void TForm3::ComboBox1Change()
{
    const QStringList values = CatalogueWizard::valueList(m_links.productTable, columnText());
    setValueList(values);
    m_label4->setText(CatalogueWizard::countText(int(values.size())));
}

void TForm3::Button9Click()
{
    m_wizard->startStep2();
}

void TForm3::Button5Click()
{
    m_wizard->startAttributeJob();
}

void TForm3::Button16Click()
{
    m_wizard->startTagJob();
}

void TForm3::Button18Click()
{
    m_wizard->startReset();
}

QString TForm3::columnText() const
{
    return m_comboBox1->currentText();
}

void TForm3::setValueList(const QStringList& values)
{
    m_values = values;
    m_memo3->setPlainText(values.join('\n'));
}

void TForm3::setStatus(const QString& text)
{
    m_label3->setText(text);
}

void TForm3::setProgressMaximum(int maximum)
{
    m_progress->setMaximum(maximum);
}

void TForm3::setProgress(int position)
{
    m_progress->setValue(position);
}

int TForm3::progress() const
{
    return m_progress->value();
}

void TForm3::setAttributeId(const QString& id)
{
    m_edit2->setText(id);
}

void TForm3::setCreateCategoriesEnabled(bool on)
{
    m_createCategories = on;
    updateWizardButtons();
}

void TForm3::setCreateAttributesEnabled(bool on)
{
    m_createAttributes = on;
    updateWizardButtons();
}

void TForm3::setBusy(bool busy)
{
    m_busy = busy;
    updateWizardButtons();
    m_memo4->setPlainText(m_state.text());
}

void TForm3::updateWizardButtons()
{
    m_button6->setEnabled(!m_busy);
    m_button9->setEnabled(!m_busy && m_createCategories);
    m_button5->setEnabled(!m_busy && m_createAttributes);
    m_button16->setEnabled(!m_busy);
    m_button18->setEnabled(!m_busy);
}

void TForm3::message(const QString& text)
{
    platform::Dialogs::current().information(this, text);
}

void TForm3::error(const QString& text)
{
    platform::Dialogs::current().error(this, text);
}

bool TForm3::confirm(const QString& text)
{
    return platform::Dialogs::current().warningOkCancel(this, text) == platform::Dialogs::Answer::Ok;
}

} // namespace shop
