/*
 * Builds a fixed-size window with one button and four check boxes that act on the main form. Each
 * box passes its new state to one setter of the main form, and the button works on the product
 * table's filters. The window keeps no state beyond its widgets.
 */
#include "app/TForm8.h"

#include "app/ui/WindowSetup.h"
#include "table/MainForm.h"
#include "table/ProductTable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {
// The object name lets a box be found with findChild; the parent owns the box.
QCheckBox* option(QWidget* parent, const char* name, const QString& caption, bool ticked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(ticked);
    return box;
}
} // namespace

TForm8::TForm8(table::MainForm& mainForm, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Grid Tools"));
    // This replaces the whole flag set, so Qt::Window has to be repeated: without it a widget with
    // a parent would be embedded in that parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* clearFilters = new QPushButton(QStringLiteral("Clear All Filters"), this);
    clearFilters->setObjectName(QStringLiteral("Button3"));
    QCheckBox* dropdown
        = option(this, "CheckBox1", QStringLiteral("Dropdown filter fields (Do not create new filter values)"), true);
    QCheckBox* rowSelect = option(this, "CheckBox2", QStringLiteral("Row select/ Edit"), false);
    QCheckBox* filters = option(this, "CheckBox9", QStringLiteral("Show Filters in maingrid"), false);
    QCheckBox* rowKeys
        = option(this, "CheckBox12", QStringLiteral("Remove rows from Main Grid by using \"DEL\" key "), false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clearFilters);
    for (QCheckBox* box : {dropdown, rowSelect, filters, rowKeys})
        layout->addWidget(box);
    layout->addStretch();
    setFixedSize(420, 220);

    // The lambdas capture this pointer, so the main form must outlive the window. The boxes got
    // their ticks before the connections below, so building the window calls no setter.
    table::MainForm* main = &mainForm;
    connect(clearFilters, &QPushButton::clicked, this, [main] {
        main->productTable().removeLastFilter();
        main->productTable().setFilterClearText(QStringLiteral("(all)"));
    });
    connect(dropdown, &QCheckBox::toggled, this, [main](bool on) { main->setDropdownEditors(on); });
    connect(rowSelect, &QCheckBox::toggled, this, [main](bool on) { main->setRowSelect(on); });
    connect(filters, &QCheckBox::toggled, this, [main](bool on) { main->setFilterDropDowns(on); });
    connect(rowKeys, &QCheckBox::toggled, this, [main](bool on) { main->setRowKeys(on); });
}

} // namespace app
