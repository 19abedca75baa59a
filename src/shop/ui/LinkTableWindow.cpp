/*
 * Builds the common frame of the link table windows and reports their failed loads and saves. The
 * caller passes in its table and the button descriptions, and connects the returned buttons
 * itself, since no click is handled here.
 */
#include "shop/ui/LinkTableWindow.h"

#include "platform/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {

QList<QPushButton*> layOutLinkTableWindow(QWidget* window, const QString& name, const QString& caption,
                                          platform::StringGrid& table, const QList<int>& columnWidths, int otherWidth,
                                          const QList<LinkTableButton>& buttons)
{
    window->setObjectName(name);
    window->setWindowFlag(Qt::Window, true);
    window->setWindowTitle(caption);

    auto* grid = new platform::GridView(window);
    grid->setObjectName(QStringLiteral("AdvStringGrid1"));
    // The view is given the address of the caller's table, not a copy, so the table has to outlive
    // the view.
    grid->setGrid(&table);
    grid->setColumnWidths(columnWidths, otherWidth);

    QList<QPushButton*> made;
    auto* row = new QHBoxLayout;
    for (const LinkTableButton& b : buttons) {
        auto* button = new QPushButton(b.caption, window);
        button->setObjectName(b.name);
        row->addWidget(button);
        // made is empty only while the first button is handled, so the stretch is added once,
        // right after it: three buttons give button, stretch, button, button.
        if (made.isEmpty())
            row->addStretch(1);
        made.append(button);
    }
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
    window->setFixedSize(480, 420);
    return made;
}

void reportLinkTableFailure(QWidget* window, const platform::Result<void>& result)
{
    if (!result)
        platform::Dialogs::current().error(window, result.message());
}

} // namespace shop
