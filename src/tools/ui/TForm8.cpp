/*
 * Builds a fixed-size window of three tabs and passes its clicks on to m_tools for the grid work,
 * to m_templates for the template files and to m_openList for the synonym list in the editor. The
 * constructor makes the widgets; FormShow() then fills them from the table, the synonym folder and
 * the template files each time the program shows the window. m_lists ties the synonym list box to
 * its files: row n of the box is entry n of m_lists, so both are filled together. Failures of file
 * work and text generation reach the user through error().
 */
#include "tools/ui/TForm8.h"

#include "platform/Dialogs.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"
#include "tools/ColumnTools.h"
#include "tools/RandomSource.h"
#include "tools/WordCount.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tools {

namespace {
// Returns the widget with its own type, so a widget can be made, named and stored in one
// expression. The names matter to the code too: Button23Click() finds the ticked choice by object
// name.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A "&&" in a caption is drawn as one "&", since Qt takes a single "&" as the mark of a shortcut
// key.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = named(new QLabel(caption, parent), name);
    // Plain text keeps Qt from reading markup into a text, such as the list name that
    // FileListBox2Click() puts in a label.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool ticked)
{
    auto* box = named(new QCheckBox(caption, parent), name);
    // Ticked here, before a caller connects toggled(), so the starting state sends no signal to a
    // handler.
    box->setChecked(ticked);
    return box;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, bool wrap)
{
    auto* edit = named(new QPlainTextEdit(parent), name);
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return edit;
}
} // namespace

TForm8::TForm8(GridToolsHost host, QWidget* parent)
    : QWidget(parent)
    , m_tools(std::move(host))
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Grid Tools"));
    // A fixed-size tool window whose only title-bar button is the close box; closing hides it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // Closing keeps the object and its widgets, so the window can be shown again with the open
    // synonym list still in its editor.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Closing this window does not count as closing the last one, which would end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    // All three pages are built before the window can be shown, because FormShow() writes to
    // widgets on the second and third.
    m_pager = named(new QTabWidget(this), "AdvOfficePager1");
    m_pager->addTab(buildGridSelect(), QStringLiteral("Grid Select"));
    m_pager->addTab(buildTextMachine(), QStringLiteral("Text Machine"));
    m_pager->addTab(buildFieldChanger(), QStringLiteral("Filter / Field Changer"));
    m_pager->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pager);
    setFixedSize(820, 600);
}

// --- pages ------------------------------------------------------------------------------------------------

QWidget* TForm8::buildGridSelect()
{
    // Made without a parent; addTab() in the constructor gives the page to the tab widget, which
    // then owns it.
    auto* page = new QWidget;
    auto* buttons = new QGridLayout;
    const struct {
        const char* name;
        const char* caption;
        void (TForm8::*handler)();
    } tools[] = {
        {"Button1", "Check All", &TForm8::Button1Click},
        {"Button2", "Un-check All", &TForm8::Button2Click},
        {"Button3", "Clear All Filters", &TForm8::Button3Click},
        {"Button5", "Check only productsts with ID", &TForm8::Button5Click},
        {"Button27", "Check products with 0 price", &TForm8::Button27Click},
        {"Button29", "Check products with Stock && 0 price", &TForm8::Button29Click},
        {"Button26", "Check products with Stock without ID", &TForm8::Button26Click},
    };
    int at = 0;
    for (const auto& t : tools) {
        QPushButton* b = button(page, t.name, QString::fromUtf8(t.caption));
        connect(b, &QPushButton::clicked, this, t.handler);
        // The first three buttons fill row 0, the others go in pairs below. For at = 6 the row is
        // 1 + 3 / 2 = 2 and the column 3 % 2 = 1.
        buttons->addWidget(b, at < 3 ? 0 : 1 + (at - 3) / 2, at < 3 ? at : (at - 3) % 2);
        ++at;
    }

    auto* choices = new QGroupBox(page);
    auto* choiceLayout = new QVBoxLayout(choices);
    choiceLayout->addWidget(label(choices, "Label24", QStringLiteral("Select All products with :")));
    // No radio button is ticked at the start, so checkedButton() gives null until the user picks
    // one; Button23Click() allows for that.
    m_choices = new QButtonGroup(this);
    m_choices->setExclusive(true);
    // These object names are looked up again in Button23Click(); a changed name has to change in
    // both tables.
    const std::pair<const char*, const char*> radios[] = {
        {"RadioButton10", "Products With No image"},
        {"RadioButton7", "Products With image"},
        {"RadioButton8", "Products with stock but no image && no 0 price"},
        {"RadioButton9", "Products with stock && image && no 0 price"},
    };
    for (const auto& [name, caption] : radios) {
        auto* radio = named(new QRadioButton(QString::fromUtf8(caption), choices), name);
        m_choices->addButton(radio);
        choiceLayout->addWidget(radio);
    }
    QPushButton* select = button(choices, "Button23", QStringLiteral("Select product selection"));
    connect(select, &QPushButton::clicked, this, &TForm8::Button23Click);
    choiceLayout->addWidget(select);

    const GridToolsHost& host = m_tools.host();
    auto* options = new QGroupBox(page);
    auto* optionLayout = new QVBoxLayout(options);
    const struct {
        const char* name;
        const char* caption;
        bool ticked;
        std::function<void(bool)> apply;
    } boxes[] = {
        {"CheckBox1", "Dropdown filter fields (Do not create new filter values)", true, host.setDropdownEditors},
        {"CheckBox2", "Row select/ Edit", false, host.setRowSelect},
        {"CheckBox9", "Show Filters in maingrid", false, host.setFilterDropDowns},
        {"CheckBox12", "Remove rows from Main Grid by using \"DEL\" key ", false, host.setRowKeys},
    };
    // The starting ticks are not sent to the host; only later changes are.
    for (const auto& b : boxes) {
        QCheckBox* box = checkBox(options, b.name, QString::fromUtf8(b.caption), b.ticked);
        optionLayout->addWidget(box);
        // A host may leave a callback empty. Such a box is shown but not connected, since calling
        // an empty std::function throws.
        if (b.apply)
            connect(box, &QCheckBox::toggled, this, b.apply);
    }

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    auto* lower = new QHBoxLayout;
    lower->addWidget(choices);
    lower->addWidget(options);
    layout->addLayout(lower);
    layout->addStretch();
    return page;
}

QWidget* TForm8::buildTextMachine()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QLabel* caption = label(page, "Label1",
                            QStringLiteral("Create dynamic text by the usage of productfilter or random synonym list "
                                           "variabels of the selected products"));
    caption->setWordWrap(true);
    layout->addWidget(caption, 0, 0, 1, 3);

    m_memo4 = memo(page, "Memo4", false);
    m_memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One line of text high: line spacing, frame and document margin at top and bottom, and 2
    // spare pixels. A spacing of 16, a frame of 1 and a margin of 4 give 16 + 2 + 8 + 2 = 28.
    m_memo4->setFixedHeight(m_memo4->fontMetrics().lineSpacing() + 2 * m_memo4->frameWidth()
                            + 2 * int(m_memo4->document()->documentMargin()) + 2);
    m_memo1 = memo(page, "Memo1", true);
    m_memo6 = memo(page, "Memo6", true);
    QPushButton* titles = button(page, "Button22", QStringLiteral("Overwrite Titles"));
    QPushButton* shorts = button(page, "Button19", QStringLiteral("Overwrite Short Descriptions"));
    QPushButton* longs = button(page, "Button15", QStringLiteral("Overwrite Long Descriptions"));
    QPushButton* check = button(page, "Button25", QStringLiteral("Check Dynamic files"));
    QPushButton* save = button(page, "Button21", QStringLiteral("Save Description Template"));
    QPushButton* count = button(page, "Button24", QStringLiteral("Calculate "));
    connect(titles, &QPushButton::clicked, this, &TForm8::Button22Click);
    connect(check, &QPushButton::clicked, this, &TForm8::Button22Click);
    connect(shorts, &QPushButton::clicked, this, &TForm8::Button19Click);
    // Slot numbers do not follow button numbers: Button15 runs Button4Click(), and Button16 below
    // runs Button9Click().
    connect(longs, &QPushButton::clicked, this, &TForm8::Button4Click);
    connect(save, &QPushButton::clicked, this, &TForm8::Button21Click);
    connect(count, &QPushButton::clicked, this, &TForm8::Button24Click);
    // The counts follow each edit and also the setPlainText() in loadTemplate(). The slot writes
    // to the three count labels made further down, so m_memo6 must get no text before they exist.
    connect(m_memo6, &QPlainTextEdit::textChanged, this, &TForm8::Button24Click);

    auto* templates = new QVBoxLayout;
    templates->addWidget(label(page, "Label19", QStringLiteral("Title")));
    templates->addWidget(m_memo4);
    templates->addWidget(titles);
    templates->addWidget(label(page, "Label13", QStringLiteral("Short Description")));
    templates->addWidget(m_memo1, 1);
    templates->addWidget(shorts);
    templates->addWidget(label(page, "Label14", QStringLiteral("Long Description")));
    templates->addWidget(m_memo6, 2);
    templates->addWidget(longs);
    auto* counts = new QHBoxLayout;
    m_label20 = label(page, "Label20", QStringLiteral("0 words used"));
    m_label22 = label(page, "Label22", QStringLiteral("0 variable words used"));
    m_label23 = label(page, "Label23", QStringLiteral("0 static words used"));
    counts->addWidget(count);
    counts->addWidget(m_label20);
    counts->addWidget(m_label22);
    counts->addWidget(m_label23);
    templates->addLayout(counts);
    auto* saves = new QHBoxLayout;
    saves->addWidget(save);
    saves->addWidget(check);
    templates->addLayout(saves);
    layout->addLayout(templates, 1, 0);

    auto* variables = new QVBoxLayout;
    variables->addWidget(label(page, "Label7", QStringLiteral("$var filters")));
    m_listBox2 = named(new QListWidget(page), "ListBox2");
    m_listBox2->setSelectionMode(QAbstractItemView::NoSelection);
    variables->addWidget(m_listBox2, 1);
    variables->addWidget(label(page, "Label12", QStringLiteral("$var synonyms")));
    m_fileListBox2 = named(new QListWidget(page), "FileListBox2");
    // The signal brings the item, but m_lists is indexed by row, so the row is looked up first.
    connect(m_fileListBox2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FileListBox2Click(m_fileListBox2->row(item)); });
    variables->addWidget(m_fileListBox2, 1);
    layout->addLayout(variables, 1, 1);

    auto* list = new QVBoxLayout;
    m_label9 = label(page, "Label9", QStringLiteral("Label3"));
    list->addWidget(m_label9);
    m_memo7 = memo(page, "Memo7", false);
    list->addWidget(m_memo7, 1);
    auto* lines = new QHBoxLayout;
    m_label11 = label(page, "Label11", QStringLiteral("00"));
    lines->addWidget(m_label11);
    lines->addWidget(label(page, "Label10", QStringLiteral("synonyms")));
    lines->addStretch();
    list->addLayout(lines);
    m_button16 = button(page, "Button16", QStringLiteral("Save Synonyms List"));
    m_button16->setEnabled(false); // until a list is open: there is nothing to save it to
    connect(m_button16, &QPushButton::clicked, this, &TForm8::Button9Click);
    list->addWidget(m_button16);
    layout->addLayout(list, 1, 2);
    // Spare width is shared 3 : 1 : 1, so the templates get three fifths of it.
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    return page;
}

QWidget* TForm8::buildFieldChanger()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label(page, "Label18",
                            QStringLiteral("Make sure You only change filtervalues BEFORE you synchronise your filters "
                                           "to Your Webshop")));
    auto* form = new QGridLayout;
    form->addWidget(label(page, "Label17", QStringLiteral("Column Name")), 0, 0);
    m_comboBox1 = named(new QComboBox(page), "ComboBox1");
    // A name may be typed as well as picked, and NoInsert keeps typed text from becoming a list
    // row. Button20Click() reads the text, not the index.
    m_comboBox1->setEditable(true);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert);
    form->addWidget(m_comboBox1, 0, 1);
    m_checkBox7 = checkBox(page, "CheckBox7", QStringLiteral("Clear the selected fields"), false);
    m_checkBox8 = checkBox(page, "CheckBox8", QStringLiteral("Overwrite only empty fields"), false);
    form->addWidget(m_checkBox7, 1, 1);
    form->addWidget(m_checkBox8, 2, 1);
    form->addWidget(label(page, "Label15", QStringLiteral("Change")), 3, 0);
    m_edit3 = named(new QLineEdit(page), "Edit3");
    form->addWidget(m_edit3, 3, 1);
    form->addWidget(label(page, "Label16", QStringLiteral("Change to")), 4, 0);
    m_edit4 = named(new QLineEdit(page), "Edit4");
    form->addWidget(m_edit4, 4, 1);
    layout->addLayout(form);

    auto* cases = new QGroupBox(page);
    auto* caseLayout = new QHBoxLayout(cases);
    caseLayout->addWidget(label(cases, "Label21", QStringLiteral("Case Sensitivity")));
    m_cases = new QButtonGroup(this);
    // Each radio button gets its LetterCase value as its group id, so Button20Click() can cast
    // checkedId() straight back.
    const std::pair<const char*, FieldChanger::LetterCase> radios[] = {
        {"RadioButton11", FieldChanger::LetterCase::Upper},
        {"RadioButton12", FieldChanger::LetterCase::Lower},
        {"RadioButton13", FieldChanger::LetterCase::Camel},
        {"RadioButton14", FieldChanger::LetterCase::Unchanged},
    };
    // Captions pair with radios by position, so both lists need the same order and length, which
    // the loop takes as 4.
    const QStringList captions = {"Uppercase", "Lowercase", "Camel Case", "No changes"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = named(new QRadioButton(captions[i], cases), radios[i].first);
        m_cases->addButton(radio, static_cast<int>(radios[i].second));
        caseLayout->addWidget(radio);
    }
    // One button is ticked from the start and an exclusive group keeps one ticked, so checkedId()
    // does not become -1.
    m_cases->button(static_cast<int>(FieldChanger::LetterCase::Unchanged))->setChecked(true);
    layout->addWidget(cases);

    auto* actions = new QHBoxLayout;
    QPushButton* apply = button(page, "Button20", QStringLiteral("Apply Changes In Maingrid"));
    QPushButton* hash = button(page, "Button28", QStringLiteral("Generate hash Filters"));
    connect(apply, &QPushButton::clicked, this, &TForm8::Button20Click);
    connect(hash, &QPushButton::clicked, this, &TForm8::Button28Click);
    actions->addWidget(apply);
    actions->addWidget(hash);
    layout->addLayout(actions);

    m_groupBox1 = named(new QGroupBox(QStringLiteral("ONLY USE IN DEVELOPMENT"), page), "GroupBox1");
    auto* dev = new QGridLayout(m_groupBox1);
    dev->addWidget(label(m_groupBox1, "Label26", QStringLiteral("Old Column Name")), 0, 0);
    m_comboBox2 = named(new QComboBox(m_groupBox1), "ComboBox2");
    m_comboBox2->setEditable(true);
    m_comboBox2->setInsertPolicy(QComboBox::NoInsert);
    dev->addWidget(m_comboBox2, 0, 1);
    dev->addWidget(label(m_groupBox1, "Label27", QStringLiteral("Change to new  Column name")), 1, 0);
    m_edit2 = named(new QLineEdit(m_groupBox1), "Edit2");
    dev->addWidget(m_edit2, 1, 1);
    QPushButton* rename = button(m_groupBox1, "Button31", QStringLiteral("Change Column Header Name"));
    QPushButton* add = button(m_groupBox1, "Button34", QStringLiteral("Add column"));
    QPushButton* close = button(m_groupBox1, "Button33", QStringLiteral("x"));
    connect(rename, &QPushButton::clicked, this, &TForm8::Button31Click);
    connect(add, &QPushButton::clicked, this, &TForm8::Button34Click);
    connect(close, &QPushButton::clicked, this, &TForm8::Button33Click);
    dev->addWidget(rename, 2, 0);
    dev->addWidget(add, 2, 1);
    dev->addWidget(close, 0, 2);
    // Stays hidden until Button32Click() shows it, through the Advanced button or a click on the
    // image.
    m_groupBox1->hide();
    layout->addWidget(m_groupBox1);
    layout->addStretch();

    auto* bottom = new QHBoxLayout;
    m_image1 = named(new QLabel(page), "Image1");
    m_image1->setFixedSize(24, 24);
    // QLabel has no clicked signal, so eventFilter() watches its mouse events instead.
    m_image1->installEventFilter(this);
    QPushButton* advanced = button(page, "Button32", QStringLiteral("Advanced"));
    connect(advanced, &QPushButton::clicked, this, &TForm8::Button32Click);
    bottom->addWidget(m_image1);
    bottom->addStretch();
    bottom->addWidget(advanced);
    layout->addLayout(bottom);
    return page;
}

// --- opening steps ---------------------------------------------------------------------------------------

void TForm8::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window that comes back from being minimised is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

// Runs on each showing by the program, so the column lists, the list box and the template editors
// start from the current table and files. The synonym editor is not touched, and its list stays
// open.
void TForm8::FormShow()
{
    FillColumnLists();
    FillDevColumnList();
    // Each step on its own: a missing folder or template leaves the others loaded.
    m_fileListBox2->clear();
    // Emptied together with the box, so after a failed scan no row points at an old entry and
    // generate() gets no lists.
    m_lists.clear();
    platform::Result<QList<SynonymEntry>> scanned = SynonymLists::scan(SynonymLists::folder());
    if (scanned) {
        m_lists = *scanned;
        // Rows are added in the order of m_lists, which FileListBox2Click() relies on when it uses
        // the row as an index.
        for (const SynonymEntry& entry : m_lists)
            m_fileListBox2->addItem(entry.entry);
    } else {
        error(scanned.message());
    }
    loadTemplate(TemplateFiles::ShortDescription, m_memo1);
    loadTemplate(TemplateFiles::LongDescription, m_memo6);
    loadTemplate(TemplateFiles::Title, m_memo4);
}

void TForm8::FillColumnLists()
{
    const platform::StringGrid& grid = m_tools.host().table->grid();
    m_comboBox1->clear();
    m_comboBox1->addItems(ColumnTools::fieldChangerColumns(grid));
    // Filling an empty combo box makes its first row current; index -1 and empty text undo that,
    // so no column is chosen unasked.
    m_comboBox1->setCurrentIndex(-1);
    m_comboBox1->setEditText(QString());
    m_listBox2->clear();
    m_listBox2->addItems(ColumnTools::columnVariables(grid));
}

void TForm8::FillDevColumnList()
{
    m_comboBox2->clear();
    m_comboBox2->addItems(ColumnTools::developmentColumns(m_tools.host().table->grid()));
    m_comboBox2->setCurrentIndex(-1);
    m_comboBox2->setEditText(QString());
}

// On failure the editor is emptied and the message shown. m_templates notes the failure, and its
// save() then refuses to put that empty text over an existing file.
void TForm8::loadTemplate(TemplateFiles::Kind kind, QPlainTextEdit* editor)
{
    platform::Result<QString> text = m_templates.load(kind);
    editor->setPlainText(text ? *text : QString());
    if (!text)
        error(text.message());
}

void TForm8::error(const QString& message)
{
    platform::Dialogs::current().error(this, message);
}

RandomSource& TForm8::random()
{
    return m_random ? *m_random : RandomSource::standard();
}

// --- "Grid Select" ------------------------------------------------------------------------------------------

void TForm8::Button1Click()
{
    // The slots of this page hold no row logic: each names an action or a rule, and m_tools
    // carries it out.
    m_tools.checkAll();
}

void TForm8::Button2Click()
{
    m_tools.uncheckAll();
}

void TForm8::Button3Click()
{
    m_tools.clearFilters();
}

void TForm8::Button5Click()
{
    m_tools.selectByRule(SelectionRule::WithId);
}

void TForm8::Button27Click()
{
    m_tools.selectByRule(SelectionRule::ZeroPrice);
}

void TForm8::Button29Click()
{
    m_tools.selectByRule(SelectionRule::StockAndZeroPrice);
}

void TForm8::Button26Click()
{
    m_tools.selectByRule(SelectionRule::StockWithoutId);
}

void TForm8::Button23Click()
{
    const std::pair<const char*, SelectionRule> choices[] = {
        {"RadioButton10", SelectionRule::NoImage},
        {"RadioButton7", SelectionRule::WithImage},
        {"RadioButton8", SelectionRule::StockNoImagePriced},
        {"RadioButton9", SelectionRule::StockImagePriced},
    };
    // Stays empty when no button is ticked; selectChoice() is called all the same and gets the
    // empty choice.
    std::optional<SelectionRule> chosen;
    const QAbstractButton* checked = m_choices->checkedButton();
    // With RadioButton7 ticked, only the second row matches and chosen becomes
    // SelectionRule::WithImage.
    for (const auto& [name, rule] : choices)
        if (checked && checked->objectName() == QLatin1String(name))
            chosen = rule;
    m_tools.selectChoice(chosen);
}

// --- "Text Machine" -----------------------------------------------------------------------------------------

void TForm8::generate(int column, QPlainTextEdit* editor)
{
    // The text comes from the editor, not from the saved file, so unsaved edits take part. m_lists
    // holds the lists of the last scan in FormShow().
    const std::optional<platform::Result<int>> done
        = m_tools.generate(column, editor->toPlainText(), m_lists, random());
    // An empty optional means there is no outcome to report; only a result with an error opens a
    // dialog here.
    if (done && !done->ok())
        error(done->message());
}

void TForm8::Button22Click()
{
    generate(table::ProductColumn::Title, m_memo4);
}

void TForm8::Button19Click()
{
    generate(table::ProductColumn::ShortDescription, m_memo1);
}

void TForm8::Button4Click()
{
    generate(table::ProductColumn::Description, m_memo6);
}

void TForm8::Button21Click()
{
    const std::pair<TemplateFiles::Kind, QPlainTextEdit*> saves[] = {
        {TemplateFiles::LongDescription, m_memo6},
        {TemplateFiles::ShortDescription, m_memo1},
        {TemplateFiles::Title, m_memo4},
    };
    // A failed save shows its message and the loop goes on, so one refused file does not hold back
    // the others.
    for (const auto& [kind, editor] : saves)
        if (platform::Result<void> saved = m_templates.save(kind, editor->toPlainText()); !saved)
            error(saved.message());
}

void TForm8::Button24Click()
{
    // For "Buy $name now " there are three blanks and one "$", so the labels show 3, 1 and 2.
    const WordCount count = WordCount::of(m_memo6->toPlainText());
    m_label20->setText(QString::number(count.total) + QStringLiteral(" total words used"));
    m_label22->setText(QString::number(count.variables) + QStringLiteral(" variable words used"));
    m_label23->setText(QString::number(count.staticWords()) + QStringLiteral(" static words used"));
}

void TForm8::FileListBox2Click(int row)
{
    // QListWidget::row() gives -1 for an item it does not hold; the upper check keeps the index
    // inside m_lists.
    if (row < 0 || row >= m_lists.size())
        return;
    const SynonymEntry& entry = m_lists.at(row);
    // The file may have gone since the scan; then the click does nothing and the editor keeps its
    // text.
    if (!QFileInfo::exists(entry.path))
        return;
    platform::Result<QString> text = m_openList.open(entry);
    if (!text) {
        error(text.message());
        return;
    }
    // Reached only after a good open, so text, name and count change together and belong to the
    // same list.
    m_memo7->setPlainText(*text);
    m_label9->setText(entry.entry);
    // Counted with the same split that template saves use, so two lines with a final line break
    // count as 2. The number is not renewed while typing.
    m_label11->setText(QString::number(SynonymLists::editorLines(m_memo7->toPlainText()).size()));
    m_button16->setEnabled(true);
}

void TForm8::Button9Click()
{
    if (!m_openList.isOpen())
        return;
    if (platform::Result<void> saved = m_openList.save(m_memo7->toPlainText()); !saved)
        error(saved.message());
}

// --- "Filter / Field Changer" -------------------------------------------------------------------------------

void TForm8::Button20Click()
{
    FieldChanger::Change change;
    change.column = m_comboBox1->currentText();
    change.clear = m_checkBox7->isChecked();
    change.onlyEmpty = m_checkBox8->isChecked();
    change.from = m_edit3->text();
    change.to = m_edit4->text();
    // The ids were set from LetterCase in buildFieldChanger(), so the cast gives back the ticked
    // case.
    change.letterCase = static_cast<FieldChanger::LetterCase>(m_cases->checkedId());
    m_tools.changeFields(change);
}

void TForm8::Button28Click()
{
    m_tools.buildHash();
}

void TForm8::Button31Click()
{
    m_tools.renameColumns(m_comboBox2->currentText(), m_edit2->text());
}

void TForm8::Button34Click()
{
    // Asked first, so the user is not made to confirm a column when the tools already refuse.
    if (m_tools.refused())
        return;
    // Read once, so the name in the question is the name that is added.
    const QString name = m_edit2->text();
    const QString question = QStringLiteral("A new Column will be created at the end of Your maingrid. \n"
                                            "Do Not forget to SAVE Your grid after creating!\n"
                                            "Are You sure You want to create column name ")
        + name + QStringLiteral(" ?");
    if (platform::Dialogs::current().warningOkCancel(this, question) != platform::Dialogs::Answer::Ok)
        return;
    if (!m_tools.addColumn(name))
        return;
    // The column names listed before are dropped once a column is added; FillDevColumnList() reads
    // them anew at the next showing.
    m_comboBox2->clear();
    m_comboBox2->setEditText(QString());
}

void TForm8::Button32Click()
{
    m_groupBox1->show();
}

void TForm8::Button33Click()
{
    m_groupBox1->hide();
}

bool TForm8::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left button release on the image counts. Returning true ends the event there, and all
    // else goes to the base class.
    if (watched == m_image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Button32Click(); // Image1Click
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tools
