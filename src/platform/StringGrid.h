#pragma once

#include "platform/CellRow.h"
#include "platform/Result.h"
#include "platform/TableFile.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The table behind every grid of the program, and the model a QTableView shows it through.
//
// Addressing is (column, row) as the windows think of it: row 0 is the header row when fixedRows() is 1
// and shows as the view's horizontal header; model row r is grid row r + fixedRows(). While a filter is
// active, rows are the *shown* rows: every call that takes a row index walks, counts and finds only
// those. Hidden rows keep their cells, check boxes, ticks, colours and ids.
//
// Every row has a RowId that never changes and is never reused, so a job can find its row again after
// the user sorted, filtered, inserted or deleted rows. The ...ById calls reach hidden rows too.
//
// Writes by program (setCell, setTicked, ...) only repaint: they emit dataChanged for what changed and
// neither userCellsChanged nor userTickChanged. Edits through the model (setData from a view) emit those.
//
// Only the user-interface thread may touch a grid.
class StringGrid : public QAbstractTableModel {
    Q_OBJECT

public:
    using RowId = quint64;
    static constexpr RowId NoRow = 0;

    explicit StringGrid(QObject* parent = nullptr);
    ~StringGrid() override;

    // --- size (shown rows, header row included) ---
    int rowCount() const;
    int colCount() const;
    void setRowCount(int rows); // new rows are empty, without check box
    void setColCount(int columns); // cells beyond are dropped when shrinking
    int fixedRows() const;
    void setFixedRows(int rows); // 0 or 1
    int addColumn(); // an empty column after the last; returns its index
    int tableRowCount() const; // every row, hidden ones included

    // --- cells ---
    QString cell(int column, int row) const; // "" out of range
    void setCell(int column, int row, const QString& text); // ignored out of range
    // setRowCells and appendRow widen the table when given more cells than it has columns.
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList& cells);
    const CellRow& cellRow(int row) const;

    // --- rows ---
    void insertRow(int at); // an empty row at index at (shown index space)
    void removeRow(int row);
    int appendRow(const QStringList& cells = {}); // returns the new row's index
    // Many rows at the end in one insertion, as appendRow does each; returns the first new row's index.
    int appendRows(std::vector<CellRow>&& rows);
    void clearRowsAfter(int row); // keeps rows 0..row
    void clear(); // no rows, no columns, no filter

    // --- stable ids ---
    RowId idOf(int row) const; // NoRow out of range
    int rowOf(RowId id) const; // -1 when deleted or hidden by a filter
    bool exists(RowId id) const; // false once deleted
    RowId tableRowId(int index) const; // row index of tableRowCount() order, hidden rows included
    QString cellById(RowId id, int column) const;
    void setCellById(RowId id, int column, const QString& text);
    bool tickedById(RowId id) const;
    void setTickedById(RowId id, bool ticked);

    // --- check boxes in column 0 ---
    void addCheckBox(int row, bool ticked = false);
    void removeCheckBox(int row);
    bool hasCheckBox(int row) const;
    bool ticked(int row) const; // false for a row without box
    void setTicked(int row, bool ticked);
    int tickedCount() const; // among shown rows
    // Boxes for rows fromRow..toRow (-1: the last row) in one repaint; a load of 100,000 rows needs it.
    void addCheckBoxes(int fromRow, int toRow = -1, bool ticked = false);
    void setAllTicked(bool ticked); // every shown row with a box, by program

    // --- styles (positional with the row, survive a load of the same rows) ---
    void setCellColour(int column, int row, const QColor& colour); // invalid colour: default
    QColor cellColour(int column, int row) const;
    // Row and column colours colour every cell of the row or column that exists at that moment (rows
    // added later keep the default); whichever colour was set last shows.
    void setColumnColour(int column, const QColor& colour); // every row below the fixed rows
    void setRowColour(int row, const QColor& colour);
    void setCellBold(int column, int row, bool bold);
    bool cellBold(int column, int row) const;

    // --- filters ---
    // A condition accepts a row when its cell in `column` is one of `accepted` (exact comparison).
    struct FilterCondition {
        int column = 0;
        QStringList accepted;
    };
    void setFilter(const QList<FilterCondition>& conditions);
    QList<FilterCondition> filter() const;
    void applyFilter(); // hides every non-fixed row that fails a condition
    void removeLastFilter(); // shows every row again, in table order, and forgets the conditions
    bool filterActive() const;
    // Distinct values of a column over all non-fixed rows (hidden rows included), exact comparison,
    // in first-seen order. The empty text is one of them unless skipEmpty.
    QStringList distinctValues(int column, bool skipEmpty = false) const;

    // --- sorting: stable, whole rows move, fixed rows stay ---
    void sortByColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // The order used: numbers compare as numbers when both cells parse as numbers, otherwise as text.
    // A number is an optional sign, digits and at most one decimal separator, '.' or ',' (prices are
    // typed with a decimal comma), blanks around it allowed; "1.234,5" and "1e5" are text. So that the
    // order is total, empty cells come first, then numbers, then texts. Texts compare ignoring case,
    // and texts equal but for case by their code points.
    static bool lessThan(const QString& a, const QString& b);

    // --- lookups on the header row ---
    int findColumn(const QString& name, int fromColumn = 0) const; // -1 when absent
    QList<int> columnsNamed(const QString& name) const;

    // --- files ---
    // Replaces the rows with the file's lines; a 0-byte file changes nothing. The table never loses
    // columns. Boxes, ticks and colours stay with the rows that remain. Discards any filter. Every row
    // gets a new id: the old ids no longer exist, so a job never writes into the product now there.
    Result<void> loadFromCSV(const QString& path, std::optional<char> fixedDelimiter = std::nullopt);
    // The same from the first sheet of an Excel workbook (see readWorkbook).
    Result<void> loadFromWorkbook(const QString& path);
    // The same from rows read elsewhere; an emptyFile load changes nothing.
    void loadRows(CsvLoad&& file);
    // Writes the shown rows.
    Result<void> saveToCSV(const QString& path) const;

    // --- view switches the model honours ---
    void setEditable(bool editable);
    bool isEditable() const;
    // Which cells may be edited; by default every non-fixed cell but column 0.
    void setCellEditablePredicate(std::function<bool(int column, int row)> predicate);
    bool isCellEditable(int column, int row) const; // editing on, not fixed, and the predicate agrees

    // --- user edits a view makes ---
    // Pastes a block at (column, row) clipped to the table, skipping cells that may not be edited.
    // One repaint and one userCellsChanged for the whole pasted range. False when nothing was pasted.
    bool pasteBlock(int column, int row, const QList<QStringList>& block);
    // A row inserted by the user (Ins key): an empty row at `at`, with an unticked box when the table
    // has boxes, then userCellsChanged for it. placeCursor runs before that signal, so that a view has
    // its cursor on the new row when the window stamps its current row. Returns the new row, -1 when
    // editing is off.
    int userInsertRow(int at, const std::function<void(int row)>& placeCursor = {});

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Texts longer than this show cut in DisplayRole (EditRole and cell() give them whole): laying out a
    // 10,000-character description for every painted cell would make scrolling stutter.
    static constexpr int DisplayLimit = 1024;
    // What a cell or column name shows: at most DisplayLimit characters (then "…"), decoded from a bounded
    // prefix; oneLine shows line breaks as one mark each.
    static QString shownText(QByteArrayView utf8, bool oneLine);

    // Grid row <-> model index.
    QModelIndex indexOf(int column, int row) const;
    int gridRow(const QModelIndex& index) const;

signals:
    // A user edit, paste or inserted row changed cells; range in shown grid rows (every row of a paste).
    void userCellsChanged(int left, int top, int right, int bottom);
    // The user ticked or unticked a row's box.
    void userTickChanged(int row);
    // A load replaced the rows (the product table stamps its current row then).
    void loaded();

private:
    // Runs change, which inserts or removes shown rows first..last, inside the matching model
    // notifications (a reset when the header row is involved).
    void changeRows(bool insert, int first, int last, const std::function<void()>& change);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
