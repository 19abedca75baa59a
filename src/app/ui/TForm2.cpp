/*
 * Builds the main window around one product grid and turns menu entries, buttons and context-menu
 * items into calls on the table, the product file or job hooks installed from outside. The
 * constructor creates the controls first, then connects the signals, and last reads the settings
 * files, because that reading writes into the controls and relies on the connections. Two copies
 * of the cursor exist, the view's and the table's; handlers keep them equal, since the row actions
 * read the table's. Shop settings live in the shop data: a change there comes back as a signal
 * that refreshes the hidden fields and the stored settings lines. Status, progress and option
 * setters work through widgets, so several getters simply read a widget's state.
 */
#include "app/ui/TForm2.h"

#include "app/ui/BusyStrip.h"
#include "table/ui/FindBar.h"
#include "app/FolderOpener.h"
#include "app/ui/Windows.h"
#include "platform/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/ProgramFolder.h"
#include "platform/TextList.h"
#include "platform/UiBridge.h"
#include "platform/UrlOpener.h"
#include "shop/ShopData.h"
#include "shop/ShopSettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace app {

namespace {
// Position is the column number: the first entry is the width of column 0, the twelfth that of
// column 11. Reordering the table's columns means reordering this list too.
const int columnWidths[] = {130, 130, 81, 55, 76, 67, 96, 97, 138, 157, 105, 95};
constexpr int otherColumnWidth = 64;

// Only the initial content of Memo12; serviceArticleCodes() reads the memo, so text changed there
// wins over this list.
const QStringList serviceCodes = {QStringLiteral("BSOPSL"), QStringLiteral("BSSTIK"), QStringLiteral("BSMONTLM"),
    QStringLiteral("BSMONTST"), QStringLiteral("BSMONTRF"), QStringLiteral("BSUITL"), QStringLiteral("BSPROFIT"),
    QStringLiteral("BSPARTNER")};

// A null window is accepted and ignored, so a menu entry may name a form that formWindow() cannot
// supply.
void showWindow(QWidget* window)
{
    if (!window)
        return;
    // show() does nothing for a window that is already visible but covered, so raise() and
    // activateWindow() are needed to bring it to the front with the focus.
    window->show();
    window->raise();
    window->activateWindow();
}

QStringList linesOf(const QPlainTextEdit* memo)
{
    // Splitting an empty string would give a list with one empty line, so empty text is turned
    // into an empty list. Blank lines inside the text are kept: "A", blank, "B" gives three
    // entries.
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

// The lines of a text-list file, or the error of reading it.
platform::Result<QStringList> readLines(const QString& relative)
{
    platform::TextList list;
    if (platform::Result<void> loaded = list.loadFromFile(platform::ProgramFolder::file(relative)); !loaded)
        return loaded.error();
    return list.lines();
}

// Makes short files harmless to read by index: with two lines loaded, index 2 gives an empty
// string instead of failing the bounds check of at().
QString lineAt(const QStringList& lines, int index)
{
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression. The object name is what findChild() and style sheet selectors match.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

// Members are initialised in the order the class declares them: m_table comes before m_file, which
// needs it, while m_hooks and the widget pointers come later. While m_table is being constructed
// it therefore must not use those through the pointer it receives here.
TForm2::TForm2(shop::ShopData& shopData, QWidget* parent)
    : QMainWindow(parent)
    , m_shopData(shopData)
    , m_table(this)
    , m_file(m_table)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Corvalent  1.0"));
    resize(1479, 731);
    buildControls();
    buildHiddenControls();
    buildMenus();
    buildContextMenus();
    // The hook is looked up at each call, so it may be installed long after construction; until
    // then the table gets an empty list.
    m_table.setAttributeNamesSource([this] { return m_hooks.attributeNames ? m_hooks.attributeNames() : QStringList(); });
    connect(&m_file, &table::ProductFile::lastRevisionChanged, m_label3, &QLabel::setText);
    // Must be connected before anything loads the table, otherwise a setup change would leave the
    // columns without these widths.
    connect(&m_table, &table::ProductTable::setupChanged, this, [this] { layOutColumns(); });
    // Has to precede FormCreate(), whose setShopSettings() call fills Edit1 to Edit3 through this
    // signal.
    connect(&m_shopData, &shop::ShopData::settingsChanged, this, &TForm2::showShopSettings);
    FormCreate();
}

TForm2::~TForm2() = default;

// --- building -------------------------------------------------------------------------------------

void TForm2::buildControls()
{
    // The controls are children of this panel, and setCentralWidget() gives the panel to the
    // window, so Qt deletes them all; the member pointers own nothing.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout();
    m_label21 = named(new QLabel(QStringLiteral("processing data... please wait"), central), "Label21");
    QFont big = m_label21->font();
    big.setPixelSize(27);
    m_label21->setFont(big);
    // Hidden until setStatusText() shows it, so the initial text is not seen at start.
    m_label21->hide();
    m_marquee = named(new BusyStrip(central), "AdvSmoothWin8Marquee1");
    m_button11 = named(new QPushButton(QStringLiteral("Grid Tools"), central), "Button11");
    // Button3Click() enables it.
    m_button11->setEnabled(false);
    top->addWidget(m_label21);
    top->addWidget(m_marquee);
    top->addStretch();
    top->addWidget(m_button11);
    layout->addLayout(top);

    m_view = named(new platform::GridView(central), "AdvStringGrid1");
    m_view->setGrid(&m_table.grid());
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setMouseTracking(true);
    m_view->setRowHighlight(true); // the row under the mouse and the current row
    m_view->setWordWrap(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view asks this before moving its cursor; a refused cell makes setCurrentCell() return
    // false, which the context-menu handler below depends on.
    m_view->setMayBecomeCurrent(&table::ProductTable::mayBecomeCurrent);
    m_view->setHeaderSorting(true);
    m_view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Asked by column only, the row is ignored. The table's answer is fetched at the time of the
    // call, so an option such as setDropdownEditors() needs no new provider.
    m_view->setEditorKindProvider([this](int column, int) {
        switch (m_table.editorKind(column)) {
        case table::ProductTable::EditorKind::Memo:
            return platform::GridView::EditorKind::Memo;
        case table::ProductTable::EditorKind::List:
            return platform::GridView::EditorKind::List;
        // Plain leaves the switch and ends at the Line editor below. Without a default label the
        // compiler can warn when a new kind is added to the enumeration.
        case table::ProductTable::EditorKind::Plain:
            break;
        }
        return platform::GridView::EditorKind::Line;
    });
    m_view->setListItemsProvider([this](int column, int) { return m_table.listItems(column); });
    // The stretch factor of 1 gives the grid all the spare height; the rows above and below keep
    // their own.
    layout->addWidget(m_view, 1);

    m_findBar = named(new table::FindBar(m_table.grid(), *m_view, central), "FindBar");
    layout->addWidget(m_findBar);

    auto* bottom = new QHBoxLayout();
    m_progress = named(new QProgressBar(central), "ProgressBar1");
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(320);
    m_progress->setRange(0, 1); // a maximum of 0 would animate; the bar stays plain and empty
    m_progress->setValue(0);
    auto* footer = named(new QLabel(QStringLiteral("Corvalent - WooCommerce product manager"), central), "Label1");
    auto* label2 = named(new QLabel(QStringLiteral("Last Revision:"), central), "Label2");
    // Reads the text once for the start; later changes arrive through lastRevisionChanged,
    // connected in the constructor.
    m_label3 = named(new QLabel(m_file.lastRevisionText(), central), "Label3");
    bottom->addWidget(m_progress);
    bottom->addSpacing(12);
    bottom->addWidget(footer);
    bottom->addStretch();
    bottom->addWidget(label2);
    bottom->addWidget(m_label3);
    layout->addLayout(bottom);
    setCentralWidget(central);

    // The form is looked up at the click, not here, so it may be created after this window.
    connect(m_button11, &QPushButton::clicked, this, [] { showWindow(formWindow(8)); });
    // Must come after setGrid(): a Qt item view gets a new selection model when its model is set,
    // and a connection made earlier would stay on the old one. An invalid index, meaning no
    // current cell, leaves the table's position as it was.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            m_table.setCurrentCell(m_view->currentColumn(), m_view->currentRow());
    });
    // A sort, filter or reload moves the view's cursor without telling currentChanged; the row every
    // action reads must stay the row under the cursor.
    const auto followCursor = [this] {
        // A negative row means that the view has no current cell; the table then keeps its last
        // position.
        if (m_view->currentRow() >= 0)
            m_table.setCurrentCell(m_view->currentColumn(), m_view->currentRow());
    };
    connect(&m_table.grid(), &QAbstractItemModel::layoutChanged, this, followCursor);
    connect(&m_table.grid(), &QAbstractItemModel::modelReset, this, followCursor);
    connect(&m_table.grid(), &QAbstractItemModel::rowsRemoved, this, followCursor);
    connect(&m_table.grid(), &QAbstractItemModel::rowsInserted, this, followCursor);
    QHeaderView* header = m_view->horizontalHeader();
    // Right of the last column logicalIndexAt() gives -1, which showFilterMenu() rejects.
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_filterDropDowns)
            showFilterMenu(m_view->horizontalHeader()->logicalIndexAt(pos));
    });
    // The cursor has to move before the popup: the move updates the table's current row through
    // currentChanged, and PopupMenu1Popup() then reads that row to enable the items. A click
    // outside the cells moves nothing, so the menu applies to the row that was already current.
    connect(m_view, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex at = m_view->indexAt(pos);
        if (at.isValid()) {
            // The menu works on the row under the mouse; the shop id column itself cannot be current.
            const int row = m_table.grid().gridRow(at);
            if (!m_view->setCurrentCell(at.column(), row))
                m_view->setCurrentCell(table::ProductColumn::Stamp, row);
        }
        // For a scroll area such as this view the position is relative to the viewport, not to the
        // widget with its headers, so the viewport has to do the mapping.
        m_popup1->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

void TForm2::buildHiddenControls()
{
    // State other windows read and actions they invoke; the holder is never shown.
    auto* holder = named(new QWidget(this), "HiddenControls");
    // Hiding the parent keeps all controls below it off the screen, whatever their own state;
    // their text, check marks and signals still work.
    holder->hide();
    m_edit1 = named(new QLineEdit(holder), "Edit1");
    m_edit2 = named(new QLineEdit(holder), "Edit2");
    m_edit3 = named(new QLineEdit(holder), "Edit3");
    // Password mode masks only what is displayed; text() still returns the real value.
    m_edit2->setEchoMode(QLineEdit::Password);
    m_edit3->setEchoMode(QLineEdit::Password);
    m_memo1 = named(new QPlainTextEdit(holder), "Memo1");
    m_memo6 = named(new QPlainTextEdit(holder), "Memo6");
    m_memo12 = named(new QPlainTextEdit(serviceCodes.join('\n'), holder), "Memo12");
    m_checkBox8 = named(new QCheckBox(QStringLiteral("Sync only Stock && Pricing"), holder), "CheckBox8");
    m_checkBox8->setChecked(true);
    // Disabling blocks the user only: setSyncOnlyStockAndPricing() can still change the check
    // mark.
    m_checkBox8->setEnabled(false);
    m_checkBox1 = named(new QCheckBox(QStringLiteral("Stock max 50 "), holder), "CheckBox1");
    m_checkBox1->setChecked(true);
    m_checkBox10 = named(new QCheckBox(QStringLiteral("Row Select"), holder), "CheckBox10");
    m_checkBox10->setEnabled(false);
    m_button3 = named(new QPushButton(QStringLiteral("Button3"), holder), "Button3");
    m_button12 = named(new QPushButton(QStringLiteral("Update Changes"), holder), "Button12");
    m_button1 = named(new QPushButton(QStringLiteral("Get orders"), holder), "Button1");
    connect(m_button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(m_button12, &QPushButton::clicked, this, &TForm2::Button12Click);
    connect(m_button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    // This one handler keeps the check box, the table and the view in step, which is why
    // setRowSelect() only sets the check box. toggled fires on a real change, so setting the same
    // value twice does nothing the second time.
    connect(m_checkBox10, &QCheckBox::toggled, this, [this](bool on) {
        m_table.setRowSelect(on); // CheckBox10Click
        m_view->setRowSelect(on);
    });
}

// The menu owns the action; the returned pointer is there for connecting it. In captions "&&"
// shows as a single ampersand, since a single one would mark a shortcut key.
QAction* TForm2::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void TForm2::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this, bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Takes a form number and returns a slot that looks up that form when triggered. The number is
    // captured by value because the slot outlives this call.
    auto show = [](int form) { return [form] { showWindow(formWindow(form)); }; };

    QMenu* file = menu("File1", QStringLiteral("File"));
    connect(addItem(file, "Settings2", QStringLiteral("Shop Settings")), &QAction::triggered, this, show(3));
    file->addSeparator();
    connect(addItem(file, "SaveProductstoExcel1", QStringLiteral("Export Products to Excel")), &QAction::triggered,
        this, &TForm2::SaveProductstoExcel1Click);
    file->addSeparator();
    connect(addItem(file, "SaveProductGrid1", QStringLiteral("Save Product Grid")), &QAction::triggered, this,
        &TForm2::SaveProductGrid1Click);
    file->addSeparator();
    // Goes through close(), so this entry runs the same closeEvent() as the window's own close
    // button.
    connect(addItem(file, "ExitApplication1", QStringLiteral("Exit Application")), &QAction::triggered, this,
        &QWidget::close);

    QMenu* stock = menu("Stock1", QStringLiteral("Stock"));
    connect(addItem(stock, "AutoUpdateStock1", QStringLiteral("Auto Update Stock")), &QAction::triggered, this,
        show(6));
    stock->addSeparator();
    connect(addItem(stock, "UpsellProducts1", QStringLiteral("Upsell Products")), &QAction::triggered, this,
        show(10));
    stock->addSeparator();
    connect(addItem(stock, "CrossSellProducts1", QStringLiteral("Cross Sell Products")), &QAction::triggered, this,
        show(11));

    QMenu* orders = menu("Orders1", QStringLiteral("Orders"));
    connect(addItem(orders, "OrderXMLSettings1", QStringLiteral("Order XML Settings")), &QAction::triggered, this,
        show(7));
    orders->addSeparator();
    connect(addItem(orders, "GetdOrders1", QStringLiteral("Get Webshop Orders")), &QAction::triggered, this,
        &TForm2::Button1Click);
    orders->addSeparator();

    QMenu* revisions = menu("Revisions1", QStringLiteral("Revisions"));
    // Shares its handler with "Save Product Grid": both save with a revision copy, the default of
    // saveProductGrid().
    connect(addItem(revisions, "Createrevisionfile1", QStringLiteral("Create revision file")), &QAction::triggered,
        this, &TForm2::SaveProductGrid1Click);
    revisions->addSeparator();
    connect(addItem(revisions, "Openrevisionfolder1", QStringLiteral("Open revision files")), &QAction::triggered,
        this, &TForm2::Openrevisionfolder1Click);

    QMenu* data = menu("Data1", QStringLiteral("Data"));
    connect(addItem(data, "ImportNewProducts1", QStringLiteral("Import New Products")), &QAction::triggered, this,
        show(9));
    connect(addItem(data, "ExportPriceList1", QStringLiteral("Export Price List")), &QAction::triggered, this,
        &TForm2::ExportPriceList1Click);
    connect(addItem(data, "RESTAPILog1", QStringLiteral("REST API  Log")), &QAction::triggered, this,
        show(13));
    connect(addItem(data, "LocalLogs1", QStringLiteral("Local Logs")), &QAction::triggered, this,
        &TForm2::LocalLogs1Click);

    QMenu* info = menu("Info1", QStringLiteral("Info"));
    connect(addItem(info, "OnlineHelpUpdates1", QStringLiteral("Online Help && Updates")), &QAction::triggered, this,
        &TForm2::OnlineHelpUpdates1Click);

    // Not part of the menu bar; LocalLogs1Click() pops it up at the mouse.
    m_popup3 = named(new QMenu(this), "PopupMenu3");
    connect(addItem(m_popup3, "LocalImagelog1", QStringLiteral("Local Image log")), &QAction::triggered, this,
        show(4));
    connect(addItem(m_popup3, "LocalProductLog1", QStringLiteral("Local Product Log")), &QAction::triggered, this,
        show(5));
}

void TForm2::buildContextMenus()
{
    // The order of the items is a contract with PopupMenu1Popup(), which addresses them by
    // position with separators counted: insert is 0, attributes 2, stock 4, images 6, delete 8,
    // browser 10 and the ID check 11. Adding or moving an item means adjusting the numbers there.
    m_popup1 = named(new QMenu(this), "PopupMenu1");
    QMenu* p = m_popup1;
    // Each entry passes its hook at trigger time, so hooks installed later are found. The second
    // argument tells runJob() whether to save the grid after starting the job.
    connect(addItem(p, "SyncLine1", QStringLiteral("Insert Selected products")), &QAction::triggered, this,
        [this] { runJob(m_hooks.insertSelected, true); });
    p->addSeparator()->setObjectName(QStringLiteral("N1"));
    connect(addItem(p, "NewAttributes1", QStringLiteral("Update  Filter Attributes")), &QAction::triggered, this,
        [this] { runJob(m_hooks.updateAttributes, false); });
    p->addSeparator()->setObjectName(QStringLiteral("N2"));
    connect(addItem(p, "UpdateArticleStock1", QStringLiteral("Update Article Stock && Pricing")), &QAction::triggered,
        this, [this] { runJob(m_hooks.updateStockAndPricing, true); });
    p->addSeparator()->setObjectName(QStringLiteral("N3"));
    connect(addItem(p, "CheckState1", QStringLiteral("Update Images, Descriptions && Upsells")), &QAction::triggered,
        this, [this] { runJob(m_hooks.fullUpdate, true); });
    p->addSeparator()->setObjectName(QStringLiteral("N4"));
    connect(addItem(p, "DeleteSelectedProducts1", QStringLiteral("Delete Selected Products from Shop")),
        &QAction::triggered, this, [this] { runJob(m_hooks.deleteSelected, false); });
    p->addSeparator()->setObjectName(QStringLiteral("N5"));
    connect(addItem(p, "Openinbrowser1", QStringLiteral("Open in browser")), &QAction::triggered, this,
        &TForm2::Openinbrowser1Click);
    connect(addItem(p, "GetArticleID1", QStringLiteral("Check Product ID")), &QAction::triggered, this,
        [this] { runJob(m_hooks.checkProductId, false); });
    // aboutToShow is emitted before the menu appears, so the enabled states are worked out anew at
    // each opening.
    connect(p, &QMenu::aboutToShow, this, &TForm2::PopupMenu1Popup);
}

void TForm2::layOutColumns()
{
    m_view->setColumnWidths(QList<int>(std::begin(columnWidths), std::end(columnWidths)), otherColumnWidth);
}

// --- creation and the start action --------------------------------------------------------------------

void TForm2::FormCreate()
{
    // Either file failing to load shows the error and ends the start early, with the window still
    // usable. If only the filter file fails, the settings lines are already stored but the shop
    // data has not been given them.
    platform::Result<QStringList> settings = readLines(QStringLiteral("settings/settings.qzr"));
    if (!settings) {
        platform::Dialogs::current().error(this, settings.message());
        return;
    }
    // Must precede setShopSettings() below, which takes its values from m_settingsLines.
    setSettingsLines(*settings);
    platform::Result<QStringList> filters = readLines(QStringLiteral("settings/non_show_filters.txt"));
    if (!filters) {
        platform::Dialogs::current().error(this, filters.message());
        return;
    }
    m_memo1->setPlainText(filters->join('\n'));
    // A line that does not unprotect for this user is a secret stored in clear by an older version.
    // Memo6 keeps the lines as loaded.
    m_readingSettings = true;
    m_shopData.setShopSettings({lineAt(m_settingsLines, 0), lineAt(m_settingsLines, 1),
                                shop::ShopSettingsFile::secretFromLine(lineAt(m_settingsLines, 2))});
    // Cleared right after the call, so later changes of the shop data do reach the settings lines.
    m_readingSettings = false;
}

void TForm2::Button3Click()
{
    // Done before the load, so Grid Tools stays available even when loading fails. The window
    // title, in contrast, changes only on success.
    m_button11->setEnabled(true);
    m_button3->hide();
    platform::Result<void> loaded = m_table.load();
    if (!loaded) {
        platform::Dialogs::current().error(this, loaded.message());
        return;
    }
    // The load may move the table's position without the view knowing.
    syncCursorFromView();
    setWindowTitle(QStringLiteral("Corvalent  1.1 ->") + lineAt(m_settingsLines, 0));
}

// Copies from the table to the view, the opposite direction to the handlers in buildControls().
// The comparison avoids a needless cursor move, which would only come back through currentChanged.
void TForm2::syncCursorFromView()
{
    // The view's cursor shows where the table's stands (the first load puts it on row 1).
    if (m_view->currentRow() != m_table.currentRow() || m_view->currentColumn() != m_table.currentColumn())
        m_view->setCurrentCell(m_table.currentColumn(), m_table.currentRow());
}

// --- named actions --------------------------------------------------------------------------------------

void TForm2::Button12Click()
{
    // Without an installed hook nothing was started, so the grid is not saved either.
    if (!m_hooks.updateChanges)
        return;
    m_hooks.updateChanges();
    saveProductGrid();
}

void TForm2::Button1Click()
{
    if (m_hooks.getOrders)
        m_hooks.getOrders();
}

// An unset hook skips the save as well as the job. The result of the save is dropped here because
// saveProductGrid() reports its own failures.
void TForm2::runJob(const std::function<void()>& job, bool saveAfter)
{
    if (!job)
        return;
    job();
    // The save holds the table as it was before the job changed any row.
    if (saveAfter)
        saveProductGrid();
}

// --- context menu ------------------------------------------------------------------------------------

void TForm2::PopupMenu1Popup()
{
    const platform::StringGrid& grid = m_table.grid();
    const int row = m_table.currentRow();
    // Row 0 is not a product row: with a row count of 5, rows 1 to 4 qualify. The test also guards
    // the cell reads in the next two lines, which are skipped when it is false.
    const bool productRow = row >= 1 && row < grid.rowCount();
    const bool hasId = productRow && !grid.cell(table::ProductColumn::Id, row).isEmpty();
    const bool hasStamp = productRow && !grid.cell(table::ProductColumn::Stamp, row).isEmpty();
    // Inserting needs a stamp and no shop id, the other items need an id. Id "12" with a stamp:
    // item 0 off, items 1 to 10 on. No id but a stamp: item 0 on, the rest off. Neither: items 0
    // to 10 all off.
    const QList<QAction*> items = m_popup1->actions();
    // Indexes count the separators; the last item ("Check Product ID") is never changed.
    items.at(0)->setEnabled(hasId ? false : hasStamp);
    // Stops at 10, "Open in browser", so that item 11 stays enabled for rows without an id.
    for (int i = 1; i <= 10 && i < items.size(); ++i)
        items.at(i)->setEnabled(hasId);
}

void TForm2::Openinbrowser1Click()
{
    // Only the hook can turn an id into an address; without it, or when it returns an empty one,
    // nothing opens.
    if (!m_hooks.productLogUrl)
        return;
    const QString id = m_table.grid().cell(table::ProductColumn::Id, m_table.currentRow());
    const QString url = m_hooks.productLogUrl(id);
    if (!url.isEmpty())
        platform::UrlOpener::current().open(url); // only web addresses open
}

void TForm2::LocalLogs1Click()
{
    // popup() returns at once, unlike exec(), so the menu has to be a member that outlives this
    // call.
    m_popup3->popup(QCursor::pos());
}

void TForm2::OnlineHelpUpdates1Click()
{
    // The help page's address is a setting; none is built in.
    platform::Result<QStringList> lines = readLines(QStringLiteral("settings/help_url.txt"));
    // A file that cannot be read is passed over without a dialog, unlike the settings read at
    // start. Only the first line counts, and trimming removes stray blanks or a carriage return
    // around it.
    if (lines)
        platform::UrlOpener::current().open(lineAt(*lines, 0).trimmed());
}

// --- saving and exports -----------------------------------------------------------------------------

bool TForm2::saveProductGrid(bool revisionCopy)
{
    // A refused save is reported in the status line rather than a dialog, and the file is not
    // touched. Callers get false both here and on a write error.
    if (!m_file.saveAllowed()) {
        setStatusText(table::ProductFile::refusedText());
        return false;
    }
    platform::Result<void> saved = m_file.save(revisionCopy);
    if (!saved)
        platform::Dialogs::current().error(this, saved.message());
    return saved.ok();
}

void TForm2::SaveProductGrid1Click()
{
    saveProductGrid();
}

void TForm2::ExportPriceList1Click()
{
    // Success is silent; only an error brings up a dialog.
    if (platform::Result<void> r = m_file.exportPriceList(); !r)
        platform::Dialogs::current().error(this, r.message());
}

void TForm2::SaveProductstoExcel1Click()
{
    if (platform::Result<void> r = m_file.exportExcel(); !r)
        platform::Dialogs::current().error(this, r.message());
}

void TForm2::Openrevisionfolder1Click()
{
    FolderOpener::current().open(table::ProductFile::revisionFolder());
}

// --- hidden state ---------------------------------------------------------------------------------------

shop::ShopSettings TForm2::shopSettings() const
{
    // Read from the shop data, not from Edit1 to Edit3, which merely mirror it.
    return m_shopData.shopSettings();
}

void TForm2::setShopSettings(const shop::ShopSettings& settings)
{
    // Does not touch the fields itself: they follow through settingsChanged and
    // showShopSettings().
    m_shopData.setShopSettings(settings);
}

void TForm2::showShopSettings()
{
    // Runs on settingsChanged. The edit fields are refreshed in any case, the settings lines only
    // outside the initial read.
    const shop::ShopSettings settings = m_shopData.shopSettings();
    m_edit1->setText(settings.baseUrl);
    m_edit2->setText(settings.consumerKey);
    m_edit3->setText(settings.consumerSecret);
    if (m_readingSettings)
        return;
    // "Save domain settings": also the first three lines of Memo6 (a later start action takes the
    // caption's URL from there).
    QStringList lines = m_settingsLines;
    // Makes indexes 0 to 2 valid before they are assigned. One stored line grows to three; with
    // five stored lines, the last two pass through unchanged.
    while (lines.size() < 3)
        lines.append(QString());
    lines[0] = settings.baseUrl;
    lines[1] = settings.consumerKey;
    lines[2] = settings.consumerSecret;
    setSettingsLines(lines);
}

QStringList TForm2::settingsLines() const
{
    return m_settingsLines;
}

void TForm2::setSettingsLines(const QStringList& lines)
{
    // The member is the copy that gets read back, by settingsLines() among others; Memo6 only
    // shows it. Changing lines through this method keeps the two equal.
    m_settingsLines = lines;
    m_memo6->setPlainText(lines.join('\n'));
}

QStringList TForm2::nonShowFilters() const
{
    return linesOf(m_memo1);
}

QStringList TForm2::serviceArticleCodes() const
{
    return linesOf(m_memo12);
}

bool TForm2::syncOnlyStockAndPricing() const
{
    return m_checkBox8->isChecked();
}

void TForm2::setSyncOnlyStockAndPricing(bool on)
{
    m_checkBox8->setChecked(on);
}

bool TForm2::stockMax50() const
{
    return m_checkBox1->isChecked();
}

bool TForm2::rowSelect() const
{
    return m_checkBox10->isChecked();
}

void TForm2::setRowSelect(bool on)
{
    m_checkBox10->setChecked(on);
}

void TForm2::setDropdownEditors(bool on)
{
    m_table.setDropdownEditors(on);
}

void TForm2::setFilterDropDowns(bool on)
{
    // Switches only the right-click menu and its hint. Filters already set on columns stay in
    // force when it is turned off.
    m_filterDropDowns = on;
    m_view->horizontalHeader()->setToolTip(on ? QStringLiteral("Right-click a column name to filter it") : QString());
}

void TForm2::setRowKeys(bool on)
{
    m_view->setRowKeys(on);
}

void TForm2::setTableLocked(bool locked)
{
    // Locking stops the user's input in the view; code can still change the table, and callers
    // that care have to ask tableLocked().
    m_tableLocked = locked;
    m_view->setEnabled(!locked);
}

// --- status line ---------------------------------------------------------------------------------------

void TForm2::setStatusText(const QString& text)
{
    m_label21->setText(text);
    m_label21->show();
}

void TForm2::hideStatus()
{
    // The text is kept, so statusText() still returns the last message while the label is hidden.
    m_label21->hide();
}

QString TForm2::statusText() const
{
    return m_label21->text();
}

bool TForm2::statusVisible() const
{
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false
    // whenever the main window is not on screen.
    return !m_label21->isHidden();
}

void TForm2::setBusy(bool busy)
{
    m_marquee->setAnimated(busy);
}

bool TForm2::busy() const
{
    return m_marquee->animated();
}

void TForm2::setProgressMaximum(int maximum)
{
    // The requested value is kept for progressMaximum(), even when the bar gets a different one: a
    // maximum of 0 is stored as 0 but shown as a range of 0 to 1.
    m_progressMaximum = maximum;
    // Qt animates a bar whose maximum is 0; keep it a plain bar instead.
    m_progress->setRange(0, qMax(1, maximum));
    // Applies the stored position again, so the two setters may come in either order. Position 50
    // set while the range is 0 to 1 shows as 1; a maximum of 100 set afterwards brings the bar to
    // 50.
    m_progress->setValue(qBound(0, m_progressPosition, m_progress->maximum()));
}

void TForm2::setProgressPosition(int position)
{
    // Stored unclamped, as progressPosition() reports it: 120 with a maximum of 100 is returned as
    // 120 and drawn as 100.
    m_progressPosition = position;
    m_progress->setValue(qBound(0, position, m_progress->maximum()));
}

// --- filters ---------------------------------------------------------------------------------------

void TForm2::showFilterMenu(int column)
{
    if (column < 0)
        return;
    // Lives on the stack and owns the list and the buttons. exec() below blocks until the menu
    // closes, so the lambdas may capture locals by reference and the list can still be read
    // afterwards.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FilterMenu"));
    auto* list = new QListWidget(&menu);
    list->setObjectName(QStringLiteral("FilterList"));
    list->setUniformItemSizes(true);
    const QStringList accepted = m_table.columnFilter(column);
    auto* clear = new QListWidgetItem(m_table.filterClearText(), list);
    // Has no check box and always sits in row 0, which is why the collecting loop at the end
    // starts at 1.
    clear->setFlags(Qt::ItemIsEnabled);
    for (const QString& value : m_table.grid().distinctValues(column)) {
        auto* item = new QListWidgetItem(value, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(accepted.contains(value) ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &menu);
    auto* box = new QWidget(&menu);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Wraps the panel so that a menu can contain it; the action takes ownership of the panel.
    // Clicks inside it do not close the menu by themselves, hence the explicit close() calls.
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(box);
    menu.addAction(action);
    // Both stay false when the menu is dismissed with Escape or a click elsewhere, which then
    // counts as Cancel.
    bool apply = false;
    bool clearAll = false;
    connect(list, &QListWidget::itemClicked, &menu, [&](QListWidgetItem* item) {
        if (item == clear) {
            clearAll = true;
            menu.close();
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, &menu, [&] {
        apply = true;
        menu.close();
    });
    connect(buttons, &QDialogButtonBox::rejected, &menu, &QMenu::close);
    menu.exec(QCursor::pos());
    // Checked first: clearing discards whatever ticks were changed in the list.
    if (clearAll) {
        m_table.setColumnFilter(column, {});
        return;
    }
    if (!apply)
        return;
    QStringList chosen;
    for (int i = 1; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen.append(list->item(i)->text());
    // Ticking "A" and "C" out of A, B and C passes those two. OK with nothing ticked passes an
    // empty list, the same call the clear entry makes.
    m_table.setColumnFilter(column, chosen);
}

// --- closing -------------------------------------------------------------------------------------------

void TForm2::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once: running jobs are told to stop, nothing is saved or asked.
    platform::UiBridge::requestStop();
    event->accept();
    // The list may contain null entries. This window is left out because Qt hides it itself once
    // the close event is accepted.
    for (QWidget* window : windows().inOrder())
        if (window && window != this)
            window->hide();
    // Comes last, so whoever ends the program on this signal finds the stop already requested and
    // the other windows hidden.
    emit closed();
}

} // namespace app
