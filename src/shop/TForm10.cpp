/*
 * Shows m_table in a fixed-size window and connects three buttons to generating, saving and
 * clearing it. The constructor builds the controls, hands the table's own grid to the view and
 * then loads the table through FormCreate. The slots work on m_table directly, and a failed load
 * or save ends in an error box over this window.
 */
#include "shop/TForm10.h"

#include "platform/Dialogs.h"
#include "platform/GridView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {

TForm10::TForm10(const platform::StringGrid* productTable, QWidget* parent)
    : QWidget(parent)
    , m_productTable(productTable)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Upsell products"));

    m_grid = new platform::GridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid1"));
    m_grid->setGrid(&m_table.grid());
    m_grid->setColumnWidths({90, 300}, 120);

    auto* clear = new QPushButton(QStringLiteral("Clear All"), this);
    clear->setObjectName(QStringLiteral("Button3"));
    auto* generate = new QPushButton(QStringLiteral("Generate linked products by hash"), this);
    generate->setObjectName(QStringLiteral("Button1"));
    auto* save = new QPushButton(QStringLiteral("Save  ID's"), this);
    save->setObjectName(QStringLiteral("Button2"));
    connect(clear, &QPushButton::clicked, this, &TForm10::Button3Click);
    connect(generate, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(save, &QPushButton::clicked, this, &TForm10::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(generate);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(480, 420);

    // Comes last, so the controls exist and the grid is attached by the time a failed load opens
    // its error box.
    FormCreate();
}

void TForm10::FormCreate()
{
    const platform::Result<void> loaded = m_table.load();
    if (!loaded)
        platform::Dialogs::current().error(this, loaded.message());
}

void TForm10::Button1Click()
{
    // m_productTable may be null; the click then leaves the table as it was. The product table is
    // read at each click, so the result follows the rows it has at that moment.
    if (m_productTable)
        m_table.generate(*m_productTable);
}

void TForm10::Button2Click()
{
    const platform::Result<void> saved = m_table.save();
    if (!saved)
        platform::Dialogs::current().error(this, saved.message());
}

void TForm10::Button3Click()
{
    m_table.clear();
}

} // namespace shop
