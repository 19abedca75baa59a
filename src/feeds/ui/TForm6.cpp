#include "feeds/ui/TForm6.h"

#include "feeds/FeedData.h"
#include "platform/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace feeds {

namespace {

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    return named(new QLabel(text, parent), name);
}

} // namespace

TForm6::TForm6(FeedData& feed, QWidget* parent)
    : QWidget(parent)
    , m_feed(feed)
{
    // A window of its own, on top of the main window; closing it only hides it.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Import Auto Update Settings [Stock & Pricing)"));
    setObjectName(QStringLiteral("TForm6"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();

    connect(&m_feed, &FeedData::textsChanged, this, &TForm6::showTexts);
    connect(&m_feed, &FeedData::settingsChanged, this, &TForm6::showSettings);
    connect(&m_feed, &FeedData::errorRaised, this, &TForm6::showError);
    connect(&m_feed, &FeedData::logAppended, this,
            [this](const QStringList& lines) { m_memo1->appendPlainText(lines.join(QLatin1Char('\n'))); });
    auto showDownload = [this] { m_memo2->setPlainText(m_feed.lastDownload()); };
    connect(&m_feed, &FeedData::stockImportFinished, this, showDownload);
    connect(&m_feed, &FeedData::bestPricesFinished, this, showDownload);
    FormCreate();
}

void TForm6::buildControls()
{
    auto* top = new QGridLayout(this);

    // Stock feed.
    auto* stock = new QVBoxLayout;
    stock->addWidget(label(
        "Label1", QStringLiteral("Drag & Drop Your CSV file with the columns SKU ; PRICE ; STOCK;MIN PRICE"), this));
    m_grid1 = named(new platform::GridView(this), "AdvStringGrid1");
    m_grid1->setGrid(&m_feed.stockFeed());
    m_grid1->setAcceptDrops(true);
    m_grid1->viewport()->setAcceptDrops(true);
    m_grid1->viewport()->installEventFilter(this);
    stock->addWidget(m_grid1, 1);
    auto* autoRow = new QHBoxLayout;
    m_label3 = label("Label3", QString(), this);
    m_button2 = named(new QPushButton(QStringLiteral("Start"), this), "Button2");
    autoRow->addWidget(m_label3);
    autoRow->addStretch();
    autoRow->addWidget(m_button2);
    autoRow->addWidget(label("Label2", QStringLiteral("Auto update every 5 minutes"), this));
    stock->addLayout(autoRow);

    auto* urls = new QGridLayout;
    urls->addWidget(label("Label5", QStringLiteral("Stock URL"), this), 0, 0);
    m_edit1 = named(new QLineEdit(QStringLiteral("Edit1"), this), "Edit1");
    urls->addWidget(m_edit1, 0, 1);
    m_label8 = label("Label8", QString(), this);
    urls->addWidget(m_label8, 1, 1);
    urls->addWidget(label("Label6", QStringLiteral("Best Prices URL"), this), 2, 0);
    m_edit2 = named(new QLineEdit(QStringLiteral("Edit2"), this), "Edit2");
    urls->addWidget(m_edit2, 2, 1);
    m_label7 = label("Label7", QString(), this);
    urls->addWidget(m_label7, 3, 1);
    QFont bold = m_label7->font();
    bold.setBold(true);
    m_label7->setFont(bold);
    m_label8->setFont(bold);
    auto* downloads = new QHBoxLayout;
    auto* button3 = named(new QPushButton(QStringLiteral("Download && Import Stock"), this), "Button3");
    auto* button6 = named(new QPushButton(QStringLiteral("Download Beste pricing"), this), "Button6");
    downloads->addWidget(button3);
    downloads->addWidget(button6);
    urls->addLayout(downloads, 4, 1);
    stock->addLayout(urls);
    m_memo1 = named(new QPlainTextEdit(this), "Memo1");
    m_memo1->setReadOnly(true);
    m_memo1->setMaximumBlockCount(FeedData::MaxLogLines);
    stock->addWidget(m_memo1, 1);
    top->addLayout(stock, 0, 0);

    // Best prices.
    auto* best = new QVBoxLayout;
    auto* bestTitle = new QHBoxLayout;
    bestTitle->addWidget(label("Label4", QStringLiteral("Overrule Best Prices on SKU"), this));
    m_label15 = label("Label15", QString(), this);
    bestTitle->addWidget(m_label15);
    best->addLayout(bestTitle);
    m_grid2 = named(new platform::GridView(this), "AdvStringGrid2");
    m_grid2->setGrid(&m_feed.bestPrices());
    m_grid2->setHeaderSorting(true);
    m_grid2->setAcceptDrops(true);
    m_grid2->viewport()->setAcceptDrops(true);
    m_grid2->viewport()->installEventFilter(this);
    best->addWidget(m_grid2, 1);
    top->addLayout(best, 0, 1);

    // The price table with its counters and tools.
    auto* prices = new QVBoxLayout;
    m_grid3 = named(new platform::GridView(this), "AdvStringGrid3");
    m_grid3->setGrid(&m_feed.priceTable().grid());
    m_grid3->setHeaderSorting(true);
    m_grid3->viewport()->installEventFilter(this);
    prices->addWidget(m_grid3, 1);
    auto* counters = new QHBoxLayout;
    counters->addWidget(label("Label9", QStringLiteral("Total products"), this));
    m_label10 = label("Label10", QString(), this);
    counters->addWidget(m_label10);
    counters->addWidget(label("Label11", QStringLiteral("Best prices"), this));
    m_label12 = label("Label12", QString(), this);
    counters->addWidget(m_label12);
    m_label13 = label("Label13", QString(), this);
    m_label14 = label("Label14", QString(), this);
    counters->addWidget(m_label13);
    counters->addWidget(m_label14);
    counters->addStretch();
    prices->addLayout(counters);
    m_label16 = label("Label16", QString(), this);
    QFont large = m_label16->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    m_label16->setFont(large);
    prices->addWidget(m_label16);
    m_progressBar1 = named(new QProgressBar(this), "ProgressBar1");
    m_progressBar1->setValue(0);
    prices->addWidget(m_progressBar1);
    auto* ticking = new QHBoxLayout;
    m_checkBox5 = named(new QCheckBox(QStringLiteral("Only stock"), this), "CheckBox5");
    auto* button18 = named(new QPushButton(QStringLiteral("Select All"), this), "Button18");
    auto* button17 = named(new QPushButton(QStringLiteral("Deselect All"), this), "Button17");
    m_radioButton1 = named(new QRadioButton(QStringLiteral("Include"), this), "RadioButton1");
    m_radioButton2 = named(new QRadioButton(QStringLiteral("Exclude"), this), "RadioButton2");
    auto* button21 = named(new QPushButton(QStringLiteral("SET selected"), this), "Button21");
    auto* button10 = named(new QPushButton(QStringLiteral("Rebuild Table"), this), "Button10");
    for (QWidget* w : std::initializer_list<QWidget*>{m_checkBox5, button18, button17, m_radioButton1, m_radioButton2,
                                                      button21, button10})
        ticking->addWidget(w);
    ticking->addStretch();
    prices->addLayout(ticking);
    auto* button14 = named(new QPushButton(QStringLiteral("Update Stock & prices"), this), "Button14");
    prices->addWidget(button14, 0, Qt::AlignLeft);
    top->addLayout(prices, 1, 0, 1, 2);

    // Right of the first view: the further price table actions.
    auto* more = new QVBoxLayout;
    auto* button12 = named(new QPushButton(QStringLiteral("Match Best Pricing"), this), "Button12");
    auto* button15 = named(new QPushButton(QStringLiteral("Color Rows"), this), "Button15");
    auto* button16 = named(new QPushButton(QStringLiteral("Calc differences"), this), "Button16");
    auto* button20 = named(new QPushButton(QStringLiteral("Clear Data Grid"), this), "Button20");
    for (QWidget* w : std::initializer_list<QWidget*>{button12, button15, button16, button20})
        more->addWidget(w);
    more->addStretch();
    top->addLayout(more, 0, 3, 2, 1);

    // The crawler panel.
    auto* panel1 = named(new QFrame(this), "Panel1");
    panel1->setFrameShape(QFrame::StyledPanel);
    auto* crawl = new QGridLayout(panel1);
    m_comboBox1 = named(new QComboBox(panel1), "ComboBox1");
    m_comboBox1->setEditable(true);
    m_comboBox1->addItems({"FR", "IT", "ES", "DE", "PT", "NL"});
    m_comboBox1->setCurrentText(QStringLiteral("FR"));
    m_checkBox3 = named(new QCheckBox(QStringLiteral("Crawl Country"), panel1), "CheckBox3");
    m_checkBox3->setToolTip(QStringLiteral("Right mousclick crawler active/ inactive"));
    m_checkBox4 = named(new QCheckBox(QStringLiteral("Update direct"), panel1), "CheckBox4");
    m_checkBox6 = named(new QCheckBox(QStringLiteral("Bulk active"), panel1), "CheckBox6");
    auto* button22 = named(new QPushButton(QStringLiteral("Crawl Selected"), panel1), "Button22");
    crawl->addWidget(m_comboBox1, 0, 0);
    crawl->addWidget(m_checkBox3, 0, 1);
    crawl->addWidget(m_checkBox4, 0, 2);
    crawl->addWidget(m_checkBox6, 0, 3);
    crawl->addWidget(button22, 0, 4);
    auto field = [&](const char* name, const char* caption, const QString& text, bool readOnly, int column) {
        auto* edit = named(new QLineEdit(text, panel1), name);
        edit->setReadOnly(readOnly);
        crawl->addWidget(new QLabel(QString::fromUtf8(caption), panel1), 1, column);
        crawl->addWidget(edit, 2, column);
        return edit;
    };
    m_edit4 = field("Edit4", "SKU", QString(), true, 0);
    m_edit7 = field("Edit7", "EAN", QString(), true, 1);
    m_edit3 = field("Edit3", "Crawled", QStringLiteral("0.00"), true, 2);
    m_edit8 = field("Edit8", "Old price", QStringLiteral("0,00"), true, 3);
    m_edit5 = field("Edit5", "Sum", QStringLiteral("-0,15"), false, 4);
    m_edit6 = field("Edit6", "New price", QStringLiteral("0,00"), false, 5);
    top->addWidget(panel1, 2, 0, 1, 2);

    // Settings and write-back.
    auto* panel2 = named(new QFrame(this), "Panel2");
    panel2->setFrameShape(QFrame::StyledPanel);
    auto* settings = new QVBoxLayout(panel2);
    auto* button1 = named(new QPushButton(QStringLiteral("Update manually to Maingrid"), panel2), "Button1");
    m_checkBox1 = named(new QCheckBox(QStringLiteral("Update pricing from Stock Update"), panel2), "CheckBox1");
    m_checkBox2 = named(new QCheckBox(QStringLiteral("Only update localgrid "), panel2), "CheckBox2");
    auto* button5 = named(new QPushButton(QStringLiteral("Save Settings"), panel2), "Button5");
    auto* button19 = named(new QPushButton(QStringLiteral("Update Selected To maingrid"), panel2), "Button19");
    m_checkBox8 = named(new QCheckBox(QStringLiteral("Update positive stock only"), panel2), "CheckBox8");
    for (QWidget* w :
         std::initializer_list<QWidget*>{button1, m_checkBox1, m_checkBox2, button5, button19, m_checkBox8})
        settings->addWidget(w);
    settings->addStretch();
    top->addWidget(panel2, 0, 2, 3, 1);

    // Working holders below the first view, and steps that other steps invoke.
    auto* below = new QHBoxLayout;
    m_memo2 = named(new QPlainTextEdit(this), "Memo2");
    m_memo4 = named(new QPlainTextEdit(this), "Memo4");
    m_memo3 = named(new QPlainTextEdit(this), "Memo3");
    m_memo3->hide();
    for (QPlainTextEdit* memo : {m_memo2, m_memo4}) {
        memo->setReadOnly(true);
        memo->setMaximumHeight(80);
        below->addWidget(memo);
    }
    auto* button7 = named(new QPushButton(QStringLiteral("Check Price Date"), this), "Button7");
    auto* button9 = named(new QPushButton(QStringLiteral("Check Stock Date"), this), "Button9");
    auto* button11 = named(new QPushButton(QStringLiteral("Save Price  Data"), this), "Button11");
    auto* button13 = named(new QPushButton(QStringLiteral("Match Mininal prices from stock"), this), "Button13");
    for (QWidget* w : std::initializer_list<QWidget*>{button7, button9, button11, button13})
        below->addWidget(w);
    top->addLayout(below, 3, 0, 1, 4);

    m_timer1 = named(new QTimer(this), "Timer1");
    m_timer1->setInterval(FeedData::AutoUpdateIntervalMs);
    m_popupMenu1 = named(new QMenu(this), "PopupMenu1");

    connect(button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(m_button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    connect(button3, &QPushButton::clicked, this, &TForm6::Button3Click);
    connect(button5, &QPushButton::clicked, this, &TForm6::Button5Click);
    connect(button6, &QPushButton::clicked, this, &TForm6::Button6Click);
    connect(button7, &QPushButton::clicked, this, &TForm6::Button7Click);
    connect(button9, &QPushButton::clicked, this, &TForm6::Button9Click);
    connect(button10, &QPushButton::clicked, this, &TForm6::Button10Click);
    connect(button11, &QPushButton::clicked, this, &TForm6::Button11Click);
    connect(button12, &QPushButton::clicked, this, &TForm6::Button12Click);
    connect(button13, &QPushButton::clicked, this, &TForm6::Button13Click);
    connect(button14, &QPushButton::clicked, this, &TForm6::Button14Click);
    connect(button15, &QPushButton::clicked, this, &TForm6::Button15Click);
    connect(button16, &QPushButton::clicked, this, &TForm6::Button16Click);
    connect(button17, &QPushButton::clicked, this, &TForm6::Button17Click);
    connect(button18, &QPushButton::clicked, this, &TForm6::Button18Click);
    connect(button19, &QPushButton::clicked, this, &TForm6::Button19Click);
    connect(button20, &QPushButton::clicked, this, &TForm6::Button20Click);
    connect(button21, &QPushButton::clicked, this, &TForm6::Button21Click);
    connect(button22, &QPushButton::clicked, this, &TForm6::Button22Click);
    connect(m_checkBox3, &QCheckBox::clicked, this, &TForm6::CheckBox3Click);
    connect(m_timer1, &QTimer::timeout, this, &TForm6::Timer1Timer);
    connect(&m_feed.priceTable().grid(), &platform::StringGrid::userTickChanged, this,
            [this] { m_feed.userTickChanged(); });

    // The settings follow their controls at once; they reach the file with "Save Settings".
    connect(m_edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_settingControls)
            return;
        if (platform::Result<void> written = m_feed.setStockUrl(text); !written)
            showError(written.message());
        m_memo3->setPlainText(m_feed.updateLinks());
    });
    connect(m_edit2, &QLineEdit::textChanged, this, [this](const QString& text) { m_feed.setBestPricesUrl(text); });
    connect(m_checkBox1, &QCheckBox::toggled, this, [this](bool on) { m_feed.setUpdatePricing(on); });
    connect(m_checkBox2, &QCheckBox::toggled, this, [this](bool on) { m_feed.setOnlyLocal(on); });
    connect(m_checkBox8, &QCheckBox::toggled, this, [this](bool on) { m_feed.setPositiveStockOnly(on); });
    PriceCrawler& crawler = m_feed.crawler();
    connect(m_checkBox4, &QCheckBox::toggled, this, [&crawler](bool on) { crawler.setUpdateDirect(on); });
    connect(m_checkBox6, &QCheckBox::toggled, this, [&crawler](bool on) { crawler.setBulkActive(on); });
    connect(m_edit5, &QLineEdit::textEdited, this, [&crawler](const QString& text) { crawler.setSum(text); });
    connect(m_edit6, &QLineEdit::textEdited, this, [&crawler](const QString& text) { crawler.setNewPrice(text); });
    connect(&crawler, &PriceCrawler::fieldsChanged, this, &TForm6::showCrawlFields);
    connect(&crawler, &PriceCrawler::progressChanged, this, [this](int value, int maximum) {
        m_progressBar1->setMaximum(maximum);
        m_progressBar1->setValue(value);
    });
    connect(&crawler, &PriceCrawler::priceTableLocked, this, [this](bool locked) { m_grid3->setEnabled(!locked); });
    m_grid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid3, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_grid3->indexAt(at);
        if (index.isValid())
            AdvStringGrid3RightClickCell(m_feed.priceTable().grid().gridRow(index), index.column());
    });
    connect(m_comboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!m_settingControls)
            m_feed.setCountry(text);
    });
}

void TForm6::FormCreate()
{
    const QStringList errors = m_feed.loadAtStart();
    showSettings();
    showTexts();
    for (const QString& error : errors)
        showError(error);
}

void TForm6::showSettings()
{
    const StockSettings& s = m_feed.settings();
    m_settingControls = true;
    m_checkBox1->setChecked(s.updatePricing);
    m_checkBox2->setChecked(s.onlyLocal);
    m_checkBox8->setChecked(s.positiveStockOnly);
    m_edit1->setText(s.stockUrl);
    m_edit2->setText(s.bestPricesUrl);
    m_comboBox1->setCurrentText(s.country);
    m_settingControls = false;
    m_memo3->setPlainText(m_feed.updateLinks());
    m_memo4->setPlainText(m_feed.settingsLines().lines().join(QLatin1Char('\n')));
}

void TForm6::showTexts()
{
    const FeedTexts& t = m_feed.texts();
    m_label3->setText(t.productsToUpdate);
    m_label7->setText(t.priceFileDate);
    m_label8->setText(t.stockFileDate);
    m_label10->setText(t.totalProducts);
    m_label12->setText(t.bestPrices);
    m_label13->setText(t.bestWithStock);
    m_label14->setText(t.emptyBestWithStock);
    m_label15->setText(t.bestPriceLines);
    m_label16->setText(t.status);
}

void TForm6::showError(const QString& message)
{
    platform::Dialogs::current().error(this, message);
}

void TForm6::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm6::FormShow()
{
    if (platform::Result<void> shown = m_feed.showSteps(); !shown)
        showError(shown.message());
}

bool TForm6::eventFilter(QObject* watched, QEvent* event)
{
    const bool feedGrid = watched == m_grid1->viewport() || watched == m_grid2->viewport();
    if (feedGrid && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (feedGrid && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls())
            paths << url.toLocalFile();
        if (watched == m_grid1->viewport())
            AdvStringGrid1DropFiles(paths);
        else
            AdvStringGrid2DropFiles(paths);
        drop->acceptProposedAction();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm6::AdvStringGrid1DropFiles(const QStringList& paths)
{
    dropOn(m_feed.stockFeed(), paths);
}

void TForm6::AdvStringGrid2DropFiles(const QStringList& paths)
{
    dropOn(m_feed.bestPrices(), paths);
}

void TForm6::dropOn(platform::StringGrid& grid, const QStringList& paths)
{
    if (platform::Result<void> dropped = m_feed.dropFiles(grid, paths); !dropped)
        showError(dropped.message());
}

void TForm6::Button1Click()
{
    if (platform::Result<void> imported = m_feed.importStockFile(); !imported)
        showError(imported.message());
}

void TForm6::Button2Click()
{
    if (m_button2->text() == QLatin1String("Start")) {
        m_button2->setText(QStringLiteral("Stop"));
        m_timer1->start();
        m_feed.startAutoUpdate();
    } else {
        m_button2->setText(QStringLiteral("Start"));
        m_timer1->stop();
        m_feed.stopAutoUpdate();
    }
}

void TForm6::Timer1Timer()
{
    m_feed.tick();
}

void TForm6::Button3Click()
{
    m_feed.downloadAndImportStock(true);
}

void TForm6::Button5Click()
{
    if (platform::Result<void> saved = m_feed.saveSettings(); !saved)
        showError(saved.message());
    m_memo4->setPlainText(m_feed.settingsLines().lines().join(QLatin1Char('\n')));
}

void TForm6::Button6Click()
{
    m_feed.downloadBestPrices();
}

void TForm6::Button7Click()
{
    m_feed.checkPriceDate();
}

void TForm6::Button9Click()
{
    m_feed.checkStockDate();
}

void TForm6::Button10Click()
{
    const QString question
        = QStringLiteral("All records from this list will be reloaded from the maingrid data. Are You realy sure?");
    if (platform::Dialogs::current().warningOkCancel(this, question) != platform::Dialogs::Answer::Ok)
        return;
    m_feed.rebuildPriceTable();
    m_memo4->setPlainText(m_feed.settingsLines().lines().join(QLatin1Char('\n')));
}

void TForm6::Button11Click()
{
    if (platform::Result<void> saved = m_feed.priceTable().save(); !saved)
        showError(saved.message());
}

void TForm6::Button12Click()
{
    m_feed.matchBestPricing();
}

void TForm6::Button13Click()
{
    m_feed.priceTable().matchMinimalPrices(m_feed.stockFeed(), m_feed.now());
}

void TForm6::Button14Click()
{
    m_feed.updateStockAndPrices();
}

void TForm6::Button15Click()
{
    if (platform::Result<void> coloured = m_feed.colorRows(); !coloured)
        showError(coloured.message());
}

void TForm6::Button16Click()
{
    if (platform::Result<void> done = m_feed.calcDifferences(); !done)
        showError(done.message());
}

void TForm6::Button17Click()
{
    m_feed.deselectAll();
}

void TForm6::Button18Click()
{
    if (platform::Result<void> done = m_feed.selectAll(m_checkBox5->isChecked()); !done)
        showError(done.message());
}

void TForm6::Button19Click()
{
    if (platform::Result<void> done = m_feed.writeBack(); !done)
        showError(done.message());
}

void TForm6::Button20Click()
{
    m_feed.priceTable().clear();
}

void TForm6::Button21Click()
{
    m_feed.setRuleOfTicked(m_radioButton1->isChecked());
}

void TForm6::Button22Click()
{
    if (platform::Result<void> started = m_feed.crawler().crawlSelected(); !started)
        showError(started.message());
}

void TForm6::CheckBox3Click()
{
    const bool on = m_checkBox3->isChecked();
    m_feed.crawler().setCrawlCountry(on);
    m_grid3->setRowSelect(on);
    if (!on)
        m_feed.priceTable().grid().setEditable(true);
}

void TForm6::AdvStringGrid3RightClickCell(int row, int)
{
    m_popupMenu1->clear();
    const LiveCrawlMenu menu = m_feed.crawler().liveCrawl(row);
    for (const QString& item : menu.items)
        m_popupMenu1->addAction(item);
    if (menu.popUp && !menu.items.isEmpty())
        m_popupMenu1->popup(QCursor::pos());
}

void TForm6::showCrawlFields()
{
    const CrawlFields& f = m_feed.crawler().fields();
    m_edit4->setText(f.sku);
    m_edit7->setText(f.ean);
    m_edit3->setText(f.crawled);
    m_edit8->setText(f.oldPrice);
    m_edit5->setText(f.sum);
    m_edit6->setText(f.newPrice);
}

} // namespace feeds
