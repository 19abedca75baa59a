#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace platform {
class GridView;
class StringGrid;
} // namespace platform

namespace shop {

// A button of a link table window: its caption and object name.
struct LinkTableButton {
    QString caption;
    QString name;
};

// Lays out the upsell and cross-sell windows alike: a fixed-size window with the grid AdvStringGrid1 over a
// row of buttons, the first on the left and the others on the right. Returns the buttons in the order given.
QList<QPushButton*> layOutLinkTableWindow(QWidget* window, const QString& name, const QString& caption,
                                          platform::StringGrid& table, const QList<int>& columnWidths, int otherWidth,
                                          const QList<LinkTableButton>& buttons);

// A failed load or save of a link table shows in the platform's error box.
void reportLinkTableFailure(QWidget* window, const platform::Result<void>& result);

} // namespace shop
