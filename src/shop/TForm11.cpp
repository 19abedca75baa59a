/*
 * Shows m_table in a fixed-size window where its ids can be generated, cleared and saved. The
 * constructor attaches the view to the table's grid and then loads the table. Generating takes two
 * steps, clearing the ids and then filling them from the product table by SKU; saving is left to a
 * separate button.
 */
#include "shop/TForm11.h"

#include "platform/Dialogs.h"
#include "platform/GridView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {

TForm11::TForm11(const platform::StringGrid* productTable, QWidget* parent)
    : QWidget(parent)
    , m_productTable(productTable)
{
    setObjectName(QStringLiteral("TForm11"));
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Cross-Sell products"));

    m_grid = new platform::GridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid1"));
    m_grid->setGrid(&m_table.grid());
    m_grid->setColumnWidths({120, 90}, 160);

    auto* generate = new QPushButton(QStringLiteral("Generate Cross-sells"), this);
    generate->setObjectName(QStringLiteral("Button2"));
    auto* save = new QPushButton(QStringLiteral("Save Cross-sell products"), this);
    save->setObjectName(QStringLiteral("Button1"));
    auto* clear = new QPushButton(QStringLiteral("Clear ID\"S"), this);
    clear->setObjectName(QStringLiteral("Button4"));
    connect(generate, &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(save, &QPushButton::clicked, this, &TForm11::Button1Click);
    connect(clear, &QPushButton::clicked, this, &TForm11::Button4Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(generate);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(480, 420);

    FormCreate();
}

void TForm11::FormCreate()
{
    const platform::Result<void> loaded = m_table.load();
    if (!loaded)
        platform::Dialogs::current().error(this, loaded.message());
}

void TForm11::Button1Click()
{
    const platform::Result<void> saved = m_table.save();
    if (!saved)
        platform::Dialogs::current().error(this, saved.message());
}

void TForm11::Button2Click()
{
    // Clearing comes first so that ids from an earlier run do not remain beside the new ones. It
    // does not depend on m_productTable: with a null product table the ids are cleared and none
    // are filled in.
    m_table.clearIds();
    Button3Click();
}

// Fills without clearing first, and does nothing without a product table. None of the window's
// buttons is connected to it; Button2Click calls it as its second step.
void TForm11::Button3Click()
{
    if (m_productTable)
        m_table.fillIdsBySku(*m_productTable);
}

void TForm11::Button4Click()
{
    m_table.clearIds();
}

} // namespace shop
