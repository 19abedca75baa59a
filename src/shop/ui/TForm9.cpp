/*
 * Takes a dropped product file or dropped text into an import grid, lets the user tick and change
 * rows there, and hands the import to the insert, image and attribute jobs. The ProductImport
 * member holds the data; the grid view works directly on its grid, and the handlers pass user
 * input to it and show what comes back. Drops arrive through two callbacks, buttons and ticks
 * through signals. Failures come back as results and end in an error dialog. The insert button
 * stays disabled until an attribute check has been started.
 */
#include "shop/ui/TForm9.h"

#include "platform/Dialogs.h"
#include "shop/ShopData.h"
#include "table/MainForm.h"
#include "table/ProductTable.h"
#include "table/ui/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace shop {

namespace {

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Starts from the label's own font, so the family stays and the delta is relative: with 6, a 9
// point font becomes 15. With 0 the size is not touched.
QLabel* boldLabel(const QString& text, QWidget* parent, int pointSizeDelta = 0)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    if (pointSizeDelta)
        font.setPointSize(font.pointSize() + pointSizeDelta);
    label->setFont(font);
    return label;
}

// Replaces the whole text, which also fires textChanged; for Memo8 that writes the lines back into
// the import once the constructor has connected it.
void setLines(QPlainTextEdit* memo, const QStringList& lines)
{
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList linesOf(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // Splitting an empty string would give a list with one empty entry, so an empty memo is turned
    // into an empty list. Blank lines between others stay: "a", blank, "b" gives three entries.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

// --- the grid -------------------------------------------------------------------------------------------

ImportGridView::ImportGridView(QWidget* parent)
    : platform::GridView(parent)
{
    setAcceptDrops(true);
    // Drag events of a scroll area reach it through its viewport, so that must accept drops as
    // well.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

// Without an accepted enter event Qt sends no move or drop, so the choice by content type is made
// here and the inherited handler is not asked.
void ImportGridView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Gives the same answer over the whole grid; whether there is a cell under the pointer matters
// only for text and is checked at the drop.
void ImportGridView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ImportGridView::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // URLs are tested before text because a drag can carry both: a dragged file must load as a
    // file and not land in a cell as its path. Once there are URLs, the text is not looked at, so
    // a web link calls neither callback.
    if (mime->hasUrls()) {
        // Only a drop of exactly one file is taken.
        const QList<QUrl> urls = mime->urls();
        if (urls.size() == 1 && urls.first().isLocalFile() && onFileDropped)
            onFileDropped(urls.first().toLocalFile());
        event->acceptProposedAction();
        return;
    }
    if (mime->hasText() && onTextDropped) {
        const QModelIndex at = indexAt(event->position().toPoint());
        // The view's index is translated into the grid's own row number before it is passed on.
        // Text dropped outside the cells changes nothing.
        if (at.isValid() && grid())
            onTextDropped(at.column(), grid()->gridRow(at), mime->text());
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

// --- the window -----------------------------------------------------------------------------------------

TForm9::TForm9(table::MainForm& main, ShopData& shop, platform::HttpTransport* transport, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
    , m_shop(shop)
    , m_transport(transport)
{
    setObjectName(QStringLiteral("TForm9"));
    // Makes this a separate top-level window even when it has a parent, which then still owns it.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Import Article Files"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1200, 760);

    m_grid = named(new ImportGridView(this), "AdvStringGrid1");
    m_grid->setGrid(&m_import.grid());
    m_grid->setHeaderSorting(true);
    m_grid->setRowKeys(true);
    m_grid->setColumnWidths({110, 60, 110}, 90);
    auto* findBar = named(new table::FindBar(m_import.grid(), *m_grid, this), "FindBar");

    auto* label7 = named(boldLabel(QStringLiteral("Drag And Drop an existing wc_data.CSV  Data File To Check And "
                                                  "Upgrade Your Maingrid With New Products."),
                                   this),
                         "Label7");
    label7->setWordWrap(true);
    m_label12 = named(boldLabel(QStringLiteral(".........."), this, 6), "Label12");

    m_button5 = named(new QPushButton(QStringLiteral("Check And Create New Attribute Values"), this), "Button5");
    m_checkBox1 = named(new QCheckBox(QStringLiteral("Dry Run"), this), "CheckBox1");
    // Starting ticked means a check creates no terms in the shop until the user clears the box.
    m_checkBox1->setChecked(true);
    auto* label4 = named(new QLabel(QStringLiteral("New filter items Found"), this), "Label4");
    m_label6 = named(new QLabel(QStringLiteral("....."), this), "Label6");
    m_memo5 = named(new QPlainTextEdit(this), "Memo5");
    m_memo7 = named(new QPlainTextEdit(this), "Memo7");
    m_memo8 = named(new QPlainTextEdit(this), "Memo8");
    // These two only show results of the check. Memo8 is left editable because its text is the
    // exclude list.
    for (QPlainTextEdit* memo : {m_memo5, m_memo7})
        memo->setReadOnly(true);
    // Filled before textChanged is connected below, so this first fill is not written back to the
    // import.
    setLines(m_memo8, m_import.excludeList());

    auto* label11 = named(
        new QLabel(QStringLiteral("Select Products To make Changes to the Selected Column values"), this), "Label11");
    label11->setWordWrap(true);
    m_comboBox1 = named(new QComboBox(this), "ComboBox1");
    // Editable, so a column name can also be typed; Button7Click reads the text and not the chosen
    // index.
    m_comboBox1->setEditable(true);
    m_edit1 = named(new QLineEdit(this), "Edit1");
    m_edit2 = named(new QLineEdit(this), "Edit2");
    m_radioButton1 = named(new QRadioButton(QStringLiteral("Upper case"), this), "RadioButton1");
    m_radioButton3 = named(new QRadioButton(QStringLiteral("Lower case"), this), "RadioButton3");
    m_radioButton2 = named(new QRadioButton(QStringLiteral("Camel case"), this), "RadioButton2");
    m_radioButton4 = named(new QRadioButton(QStringLiteral("No changes"), this), "RadioButton4");
    // Radio buttons with the same parent exclude each other, so one of the four is set from the
    // start. They must keep a common parent for this to hold.
    m_radioButton4->setChecked(true);
    m_checkBox2 = named(new QCheckBox(QStringLiteral("Fill Emtpy Fileds"), this), "CheckBox2");
    auto* button7 = named(new QPushButton(QStringLiteral("Change Values"), this), "Button7");
    auto* button8 = named(new QPushButton(QStringLiteral("Select All"), this), "Button8");
    auto* button9 = named(new QPushButton(QStringLiteral("Deselect All"), this), "Button9");
    auto* button4 = named(new QPushButton(QStringLiteral("Update Images"), this), "Button4");
    m_button1 = named(new QPushButton(QStringLiteral("Insert Selected Products to Maingrid"), this), "Button1");
    m_button1->setEnabled(false);
    m_button1->setToolTip(QStringLiteral("If the SKU does not exist, insert new products"));

    // Left: the grid and its find bar. Right: a column anchored to the top right edge.
    auto* left = new QVBoxLayout;
    left->addWidget(label7);
    left->addWidget(m_grid, 1);
    left->addWidget(findBar);

    auto* right = new QVBoxLayout;
    right->addWidget(m_label12);
    right->addWidget(m_button5);
    right->addWidget(m_checkBox1);
    right->addWidget(label4);
    right->addWidget(m_label6);
    right->addWidget(m_memo5, 2);
    right->addWidget(new QLabel(QStringLiteral("New Filter Values"), this));
    right->addWidget(m_memo7, 1);
    right->addWidget(new QLabel(QStringLiteral("Exclude Columns"), this));
    right->addWidget(m_memo8, 1);
    right->addWidget(label11);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Change Column"), m_comboBox1);
    form->addRow(QStringLiteral("Change Value"), m_edit1);
    form->addRow(QStringLiteral("Into New Value"), m_edit2);
    right->addLayout(form);
    // Two by two: four captions in one row do not fit the column.
    auto* cases = new QGridLayout;
    cases->addWidget(m_radioButton1, 0, 0);
    cases->addWidget(m_radioButton3, 0, 1);
    cases->addWidget(m_radioButton2, 1, 0);
    cases->addWidget(m_radioButton4, 1, 1);
    right->addLayout(cases);
    right->addWidget(m_checkBox2);
    right->addWidget(button7);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(button8);
    ticks->addWidget(button9);
    right->addLayout(ticks);
    right->addWidget(button4);
    right->addWidget(m_button1);
    right->addStretch(1);
    auto* side = new QWidget(this);
    // Setting the layout makes the side panel the parent of the widgets in it, though they were
    // created with the window as parent. The four radio buttons move together and stay one group.
    side->setLayout(right);
    side->setFixedWidth(330);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(side, 0, Qt::AlignTop | Qt::AlignRight);

    m_grid->onFileDropped = [this](const QString& path) { AdvStringGrid1OleDropFile(path); };
    m_grid->onTextDropped
        = [this](int column, int row, const QString& text) { AdvStringGrid1OleDropped(column, row, text); };
    connect(&m_import.grid(), &platform::StringGrid::userTickChanged, this, [this] { AdvStringGrid1CheckBoxChange(); });
    connect(m_button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(button4, &QPushButton::clicked, this, &TForm9::Button4Click);
    connect(m_button5, &QPushButton::clicked, this, &TForm9::Button5Click);
    connect(button7, &QPushButton::clicked, this, &TForm9::Button7Click);
    connect(button8, &QPushButton::clicked, this, &TForm9::Button8Click);
    connect(button9, &QPushButton::clicked, this, &TForm9::Button9Click);
    // The exclude list is the data; the memo shows it and the user may edit it.
    connect(m_memo8, &QPlainTextEdit::textChanged, this, [this] { m_import.setExcludeList(linesOf(m_memo8)); });
}

void TForm9::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window.
    // Skipping it keeps the chosen column and does not read the exclude list again.
    if (!event->spontaneous())
        FormShow();
}

// Runs at each show made by the program, so the column choices follow the main table's present
// columns.
void TForm9::FormShow()
{
    m_comboBox1->clear();
    m_comboBox1->setEditText(QString());
    m_comboBox1->addItems(ProductImport::columnChoices(m_main.productTable().grid()));
    // Adding items to an empty combo box selects the first one and puts its name in the edit
    // field. Clearing the text again leaves no column chosen by default.
    m_comboBox1->setEditText(QString());
    // When loading fails, the memo keeps the text it had.
    if (platform::Result<void> loaded = m_import.loadExcludeList(); !loaded) {
        platform::Dialogs::current().error(this, loaded.message());
        return;
    }
    setLines(m_memo8, m_import.excludeList());
}

void TForm9::AdvStringGrid1OleDropFile(const QString& path)
{
    if (platform::Result<void> loaded = m_import.dropFile(path); !loaded)
        platform::Dialogs::current().error(this, loaded.message());
}

void TForm9::AdvStringGrid1OleDropped(int column, int row, const QString& text)
{
    m_import.dropText(column, row, text);
}

// Counts the ticks afresh instead of adding or subtracting one, so the label cannot drift from the
// grid.
void TForm9::AdvStringGrid1CheckBoxChange()
{
    showTickCount(m_import.tickedCount());
}

void TForm9::showTickCount(int count)
{
    m_label12->setText(ProductImport::selectedText(count));
}

void TForm9::Button2Click()
{
    m_import.cleanUp();
}

void TForm9::Button8Click()
{
    // This is the main window's own counter, not a copy. The label is written from it after
    // selectAll, so the order of the two calls matters.
    int& counter = m_main.rowCounter();
    m_import.selectAll(counter);
    showTickCount(counter);
}

void TForm9::Button9Click()
{
    int& counter = m_main.rowCounter();
    m_import.deselectAll(counter);
    // Shows a fixed 0 and does not read the counter back.
    showTickCount(0);
}

void TForm9::Button7Click()
{
    ProductImport::ChangeRequest request;
    request.columnName = m_comboBox1->currentText();
    request.from = m_edit1->text();
    request.to = m_edit2->text();
    request.fillEmpty = m_checkBox2->isChecked();
    // "No changes" has no branch: the request then keeps the case option it was created with.
    if (m_radioButton1->isChecked())
        request.caseOption = ProductImport::CaseOption::Upper;
    else if (m_radioButton3->isChecked())
        request.caseOption = ProductImport::CaseOption::Lower;
    else if (m_radioButton2->isChecked())
        request.caseOption = ProductImport::CaseOption::Camel;
    m_import.changeValues(request);
}

// Has three endings: a failure with a text to show, a failure already reported elsewhere, and
// success, where the count is turned into a message.
void TForm9::Button1Click()
{
    const platform::Result<int> inserted = insertSelectedProducts(m_import, m_main);
    if (!inserted) {
        // An empty message: the save has shown its own.
        if (!inserted.message().isEmpty())
            platform::Dialogs::current().error(this, inserted.message());
        return;
    }
    platform::Dialogs::current().information(this, insertedMessage(*inserted));
}

void TForm9::Button4Click()
{
    // Only a failure is reported; the count of a successful update is not used.
    if (const platform::Result<int> updated = updateProductImages(m_import, m_main); !updated)
        platform::Dialogs::current().error(this, updated.message());
}

// Empties both result memos first, so an earlier check's lines cannot be taken for this one's. The
// insert button is enabled at the start, for a dry run as well.
void TForm9::Button5Click()
{
    m_memo5->clear();
    m_memo7->clear();
    m_button1->setEnabled(true);
    const platform::StringGrid& attributes = m_shop.lists().attributeTable();

    ImportAttributeCheck::CreateTerm create;
    // Declared outside the if block because the create function refers to it: the object must live
    // until run has returned.
    std::unique_ptr<ShopListRequests> requests;
    // In a dry run create stays an empty function and no request object is made, so nothing here
    // can send a term to the shop.
    if (!m_checkBox1->isChecked()) {
        ShopData* shop = &m_shop;
        requests = std::make_unique<ShopListRequests>([shop] { return shop->shopSettings(); }, m_transport);
        create
            = [&requests](const QString& name, const QString& id) { return requests->createAttributeTerm(name, id); };
    }
    const AttributeCheckOutcome outcome = ImportAttributeCheck::run(m_import, attributes, create);
    // Both memos are filled before the outcome is tested, so what was found up to a failure can
    // still be read.
    setLines(m_memo5, outcome.found);
    setLines(m_memo7, outcome.values);
    if (!outcome.finished()) {
        platform::Dialogs::current().error(this, outcome.failure->message);
        return;
    }
    // Reached only by a finished check; after a failed one the label keeps its earlier text.
    m_label6->setText(QString::number(outcome.found.size()));
}

} // namespace shop
