/*
 * Connects the upsell window to a table the caller owns: the shared layout function builds the
 * controls, and the slots generate, save or clear the table. The table is held by reference, so it
 * has to outlive the window, and changes made here are seen by whoever else uses it.
 */
#include "shop/ui/TForm10.h"

#include "shop/ui/LinkTableWindow.h"

#include <QPushButton>

namespace shop {

TForm10::TForm10(UpsellTable& table, const platform::StringGrid* productTable, QWidget* parent)
    : QWidget(parent)
    , m_productTable(productTable)
    , m_table(table)
{
    const QList<QPushButton*> buttons = layOutLinkTableWindow(
        this, QStringLiteral("TForm10"), QStringLiteral("Upsell products"), m_table.grid(), {90, 300}, 120,
        {{QStringLiteral("Clear All"), QStringLiteral("Button3")},
         {QStringLiteral("Generate linked products by hash"), QStringLiteral("Button1")},
         {QStringLiteral("Save  ID's"), QStringLiteral("Button2")}});
    // The indexes follow the order of the list above, not the numbers in the object names:
    // buttons[0] is Button3. A change to that order has to be repeated here.
    connect(buttons[0], &QPushButton::clicked, this, &TForm10::Button3Click);
    connect(buttons[1], &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(buttons[2], &QPushButton::clicked, this, &TForm10::Button2Click);

    FormCreate();
}

void TForm10::FormCreate()
{
    reportLinkTableFailure(this, m_table.load());
}

void TForm10::Button1Click()
{
    if (m_productTable)
        m_table.generate(*m_productTable);
}

void TForm10::Button2Click()
{
    reportLinkTableFailure(this, m_table.save());
}

void TForm10::Button3Click()
{
    m_table.clear();
}

} // namespace shop
