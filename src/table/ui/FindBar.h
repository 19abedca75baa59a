#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace platform {
class StringGrid;
}

namespace table {

// The search bar under the product table: finds text in the shown cells and moves the cursor there.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(platform::StringGrid& grid, QTableView& view, QWidget* parent = nullptr);

    void findNext();
    void findPrevious();
    QString resultText() const;

private:
    void search();
    void go(int step);

    platform::StringGrid& m_grid;
    QTableView& m_view;
    QLineEdit* m_text;
    QCheckBox* m_highlight;
    QCheckBox* m_matchCase;
    QLabel* m_result;
    QList<QPoint> m_found;
    int m_at = -1;
    bool m_stale = true;
};

} // namespace table
