#pragma once

#include "platform/ui/GridView.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace shop {

class LocalLogTable;

// The frame the two local log windows share: a fixed-size window with an explanatory text, a small picture
// at the top right, the grid AdvStringGrid1 showing the table (every cell editable) and the buttons Button2
// (clear, on the left) and Button1 (save) under it.
class LogWindow : public QWidget {
    Q_OBJECT

protected:
    LogWindow(const QString& caption, const QString& text, const QString& saveCaption, const QString& clearCaption,
              QWidget* parent);

    // The table lives in the derived window, so it is handed over once that exists.
    void showTable(LocalLogTable& table);

    // Load and the user's save of the shown table; a failure shows in the platform's error box.
    void loadTable();
    void saveTable();

    LocalLogTable* m_table = nullptr;
    platform::GridView* m_grid = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button2 = nullptr;
};

} // namespace shop
