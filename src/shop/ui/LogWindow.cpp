/*
 * Builds the window frame for a local log and works on a table that a derived class supplies. The
 * derived class calls showTable once its table exists, and only then loadTable or saveTable,
 * because m_table is null before that. The two buttons are created without click handlers;
 * connecting them is left to the derived class.
 */
#include "shop/ui/LogWindow.h"

#include "platform/Dialogs.h"
#include "shop/LocalLogTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace shop {

LogWindow::LogWindow(const QString& caption, const QString& text, const QString& saveCaption,
                     const QString& clearCaption, QWidget* parent)
    : QWidget(parent)
{
    setWindowFlag(Qt::Window, true);
    setWindowTitle(caption);

    auto* explanation = new QLabel(text, this);
    explanation->setObjectName(QStringLiteral("Label1"));
    explanation->setWordWrap(true);
    // Plain text keeps Qt from looking for markup in the explanation, so angle brackets in it
    // appear as written.
    explanation->setTextFormat(Qt::PlainText);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop | Qt::AlignRight);

    m_grid = new platform::GridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid1"));
    // A hidden header still governs the column widths, so the stretch set on the next line fills
    // the grid to its right edge.
    m_grid->horizontalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_button1 = new QPushButton(saveCaption, this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new QPushButton(clearCaption, this);
    m_button2->setObjectName(QStringLiteral("Button2"));

    auto* top = new QHBoxLayout;
    top->addWidget(explanation, 1);
    top->addWidget(picture, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_button2);
    buttons->addStretch(1);
    buttons->addWidget(m_button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(600, 460);
}

void LogWindow::showTable(LocalLogTable& table)
{
    // Only the address is kept, so the table has to live for as long as this window loads, saves
    // or shows it.
    m_table = &table;
    m_grid->setGrid(&table.grid());
    m_grid->setColumnWidths({70, 360}, 120);
}

void LogWindow::loadTable()
{
    const platform::Result<void> loaded = m_table->load();
    if (!loaded)
        platform::Dialogs::current().error(this, loaded.message());
}

void LogWindow::saveTable()
{
    const platform::Result<void> saved = m_table->save(LocalLogTable::Save::ByUser);
    if (!saved)
        platform::Dialogs::current().error(this, saved.message());
}

} // namespace shop
