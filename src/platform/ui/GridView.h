#pragma once

#include "platform/StringGrid.h"

#include <QTableView>
#include <functional>
#include <memory>

namespace platform {

// The view every window shows a StringGrid through. It adds what the grids of the system need beyond
// a plain table view: the check box of column 0, block paste and copy, header-click sorting, a row-select
// mode, a choice of editor per cell and cells that may never become current. Rows have one fixed height
// so that 100,000 rows scroll smoothly. Window specifics (stamps, counts, filter drop-downs) stay in the
// windows; the window also sets the objectName.
class GridView : public QTableView {
    Q_OBJECT

public:
    enum class EditorKind {
        Line, // a plain line editor
        Memo, // a multi-line editor that drops down under the cell
        List, // a closed drop-down list; its items come from the list provider when it opens
    };

    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    void setGrid(StringGrid* grid); // also the model
    StringGrid* grid() const;
    void setModel(QAbstractItemModel* model) override; // a StringGrid goes to setGrid

    // --- cursor (grid rows: row 0 is the header row of a grid with a fixed row) ---
    int currentRow() const; // -1 without a current cell
    int currentColumn() const; // -1 without a current cell
    // Moves the cursor; false when the cell does not exist or may not become current.
    bool setCurrentCell(int column, int row);
    // Which cells may become current; keyboard moves skip the others, clicks on them are ignored.
    void setMayBecomeCurrent(std::function<bool(int column, int row)> predicate);
    bool mayBecomeCurrent(int column, int row) const;
    // The index itself when it may become current, else the nearest cell of its row that may (looking
    // right first); invalid when none may.
    QModelIndex nearestAllowed(const QModelIndex& index) const;

    // --- switches ---
    void setHeaderSorting(bool on); // a click on a column name sorts by it, a second click reverses
    bool headerSorting() const;
    void setRowSelect(bool on); // whole rows are selected and nothing can be edited or pasted
    bool rowSelect() const;
    void setRowKeys(bool on); // Ins inserts a row before the current one, Del deletes it
    bool rowKeys() const;
    void setCurrentCellBold(bool on); // on by default
    bool currentCellBold() const;
    void setRowHighlight(bool on); // tints the row under the mouse and the current row; off by default
    bool rowHighlight() const;
    int hoveredRow() const; // grid row under the mouse, -1 when none

    // --- editors ---
    void setEditorKindProvider(std::function<EditorKind(int column, int row)> provider);
    EditorKind editorKind(int column, int row) const; // Line without a provider
    void setListItemsProvider(std::function<QStringList(int column, int row)> provider);
    QStringList listItems(int column, int row) const;

    // --- layout ---
    // widths[i] for column i, otherWidth for every further column, also for columns added later.
    void setColumnWidths(const QList<int>& widths, int otherWidth);
    int fixedRowHeight() const; // the height of every row
    // Where the check box of a row's column 0 is drawn, in viewport coordinates (tests click it).
    QRect checkBoxRect(int row) const;

public slots:
    void paste(); // the clipboard's block at the current cell, through StringGrid::pasteBlock
    void copy(); // the selected cells' block to the clipboard

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    QModelIndex allowedNear(const QModelIndex& index, int direction) const;
    void correctCurrent();
    void headerClicked(int section);
    void applyEditTriggers();
    void updateRow(int modelRow);
    void setHovered(int modelRow);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
