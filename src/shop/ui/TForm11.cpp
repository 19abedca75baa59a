#include "shop/ui/TForm11.h"

#include "shop/ui/LinkTableWindow.h"

#include <QPushButton>

namespace shop {

TForm11::TForm11(CrossSellTable& table, const platform::StringGrid* productTable, QWidget* parent)
    : QWidget(parent)
    , m_productTable(productTable)
    , m_table(table)
{
    const QList<QPushButton*> buttons = layOutLinkTableWindow(
        this, QStringLiteral("TForm11"), QStringLiteral("Cross-Sell products"), m_table.grid(), {120, 90}, 160,
        {{QStringLiteral("Clear ID\"S"), QStringLiteral("Button4")},
         {QStringLiteral("Generate Cross-sells"), QStringLiteral("Button2")},
         {QStringLiteral("Save Cross-sell products"), QStringLiteral("Button1")}});
    connect(buttons[0], &QPushButton::clicked, this, &TForm11::Button4Click);
    connect(buttons[1], &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(buttons[2], &QPushButton::clicked, this, &TForm11::Button1Click);

    FormCreate();
}

void TForm11::FormCreate()
{
    reportLinkTableFailure(this, m_table.load());
}

void TForm11::Button1Click()
{
    reportLinkTableFailure(this, m_table.save());
}

void TForm11::Button2Click()
{
    m_table.clearIds();
    Button3Click();
}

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
