/*
 * Builds a search bar over a grid and its table view and steps through the matching cells in a
 * ring. Edits to the text, the options or the grid only set m_stale; the next go() then runs
 * search(), which refills m_found and resets m_at. go() is the one path that moves the selection
 * and cursor and writes the "(n of m)" label. The grid and view are held by reference, so both
 * must outlive the bar.
 */
#include "table/ui/FindBar.h"

#include "platform/StringGrid.h"
#include "platform/ui/GridView.h"
#include "table/GridSearch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace table {

FindBar::FindBar(platform::StringGrid& grid, QTableView& view, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_view(view)
{
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setPlaceholderText(QStringLiteral("Find"));
    m_text->setClearButtonEnabled(true);
    auto* next = new QPushButton(QStringLiteral("Find &next"), this);
    auto* previous = new QPushButton(QStringLiteral("Find &previous"), this);
    m_highlight = new QCheckBox(QStringLiteral("Highlight"), this);
    m_matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("FindResult"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(m_highlight);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_result);
    layout->addStretch(2);

    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_text, &QLineEdit::returnPressed, this, &FindBar::findNext);
    // Typing starts no search; it only makes the next step search again, so the label keeps its
    // old text until then.
    connect(m_text, &QLineEdit::textChanged, this, [this] { m_stale = true; });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] { m_stale = true; });
    // Step 0 repaints the selection at once, so that the new highlight state shows without a press
    // of a find button.
    connect(m_highlight, &QCheckBox::toggled, this, [this] {
        m_stale = true;
        go(0);
    });
    // Cells change under a search; look again on the next step.
    connect(&m_grid, &QAbstractItemModel::dataChanged, this, [this] { m_stale = true; });
    connect(&m_grid, &QAbstractItemModel::modelReset, this, [this] { m_stale = true; });
    connect(&m_grid, &QAbstractItemModel::layoutChanged, this, [this] { m_stale = true; });
}

void FindBar::findNext()
{
    go(1);
}

void FindBar::findPrevious()
{
    go(-1);
}

QString FindBar::resultText() const
{
    return m_result->text();
}

void FindBar::search()
{
    m_found = table::findCells(m_grid, m_text->text(), m_matchCase->isChecked());
    // -1 means no match visited yet, so that a first step of 1 lands on index 0.
    m_at = -1;
    m_stale = false;
}

void FindBar::go(int step)
{
    if (m_stale)
        search();
    if (m_found.isEmpty()) {
        // No match shows "(0 of 0)", but an empty search text clears the label. Either way the
        // view keeps its selection and cursor.
        m_result->setText(m_text->text().isEmpty() ? QString() : QStringLiteral("(%1 of %2)").arg(0).arg(0));
        return;
    }
    // Adding the size before the modulo wraps the step round. With 5 matches, a step of 1 from
    // index 4 gives (4 + 1 + 5) % 5 = 0, and a step of -1 from index 0 gives 4.
    if (step != 0 || m_at < 0)
        m_at = (m_at + step + m_found.size()) % m_found.size();
    const QPoint at = m_found.at(qMax(0, m_at));
    const QModelIndex index = m_grid.indexOf(at.x(), at.y());
    // A found cell that may not become current (the shop id) is selected; the cursor goes beside it.
    const auto* gridView = qobject_cast<const platform::GridView*>(&m_view);
    const QModelIndex cursor = gridView ? gridView->nearestAllowed(index) : index;
    QItemSelection shown;
    if (m_highlight->isChecked()) {
        for (const QPoint& p : m_found) {
            const QModelIndex i = m_grid.indexOf(p.x(), p.y());
            shown.select(i, i);
        }
    } else {
        shown.select(index, index);
    }
    // Select first, then move the current cell with NoUpdate: the cursor may lie outside the
    // match, and a move that updated the selection would undo the line above.
    m_view.selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
    if (cursor.isValid())
        m_view.selectionModel()->setCurrentIndex(cursor, QItemSelectionModel::NoUpdate);
    m_view.scrollTo(index);
    m_result->setText(QStringLiteral("(%1 of %2)").arg(m_at + 1).arg(m_found.size()));
}

} // namespace table
