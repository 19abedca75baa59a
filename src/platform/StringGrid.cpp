/*
 * Holds a table of text rows and offers it to Qt views as a table model, with per-row ids, check
 * boxes, colours and bold cells. Three row numberings meet here: a table index counts every stored
 * row, a grid row counts the shown ones including the header, and a model row is the grid row
 * minus the fixed count. Public methods take grid rows, the Qt overrides take model rows, and both
 * reach storage through the table index, which is where a filter has its effect. Row insertions
 * and removals pass through changeRows, which wraps them in the right model notifications. Edits
 * by the user, arriving through setData, pasteBlock and userInsertRow, also emit userCellsChanged
 * or userTickChanged; the plain setters tell the views but emit neither.
 */
#include "platform/StringGrid.h"

#include "platform/StringGridImpl.h"
#include "platform/TableFile.h"
#include "platform/WorkbookReader.h"

#include <QFont>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace platform {

using namespace grid;

StringGrid::StringGrid(QObject* parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<Impl>())
{
    d->boldFont.setBold(true);
}

// Defined here and not inline, because destroying the unique_ptr needs the complete Impl type from
// StringGridImpl.h.
StringGrid::~StringGrid() = default;

// --- size ---------------------------------------------------------------------------------------

int StringGrid::rowCount() const
{
    return d->shownCount();
}

int StringGrid::colCount() const
{
    return d->cols;
}

int StringGrid::tableRowCount() const
{
    return static_cast<int>(d->rows.size());
}

// Rows are counted as shown. With a filter active, growing adds just the difference to the shown
// count, and shrinking removes shown rows past the new end while hidden ones stay. Negative counts
// are taken as 0.
void StringGrid::setRowCount(int rows)
{
    assertUiThread(this);
    rows = std::max(rows, 0);
    const int now = d->shownCount();
    if (rows > now) {
        changeRows(true, now, rows - 1, [&] {
            d->rows.reserve(d->rows.size() + (rows - now));
            for (int i = now; i < rows; ++i) {
                d->rows.push_back(d->newRow());
                d->rowAppended();
            }
            d->rebuildShown();
        });
    } else if (rows < now) {
        clearRowsAfter(rows - 1);
    }
}

// Growing raises the count alone and leaves each row's cell list as short as it was. Shrinking
// throws away the text, cell colours, bold marks and column colours beyond the new edge, in hidden
// rows too, so widening again later does not bring them back.
void StringGrid::setColCount(int columns)
{
    assertUiThread(this);
    columns = std::max(columns, 0);
    if (columns > d->cols) {
        beginInsertColumns({}, d->cols, columns - 1);
        d->cols = columns;
        endInsertColumns();
    } else if (columns < d->cols) {
        beginRemoveColumns({}, columns, d->cols - 1);
        for (Row& r : d->rows) {
            if (r.cells.size() > columns)
                r.cells.resize(columns);
            if (r.style) {
                auto& cs = r.style->colours;
                cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const auto& c) { return c.column >= columns; }),
                         cs.end());
                auto& bs = r.style->boldColumns;
                bs.erase(std::remove_if(bs.begin(), bs.end(), [&](int c) { return c >= columns; }), bs.end());
                Impl::pruneStyle(r);
            }
        }
        if (static_cast<int>(d->columnColours.size()) > columns)
            d->columnColours.resize(columns);
        d->cols = columns;
        endRemoveColumns();
    }
}

int StringGrid::addColumn()
{
    setColCount(d->cols + 1);
    return d->cols - 1;
}

int StringGrid::fixedRows() const
{
    return d->fixed;
}

// There is at most one fixed row, the header. Switching it shifts every model row by one against
// the stored rows, which is why the whole model is reset instead of reporting a single row change.
void StringGrid::setFixedRows(int rows)
{
    assertUiThread(this);
    rows = std::clamp(rows, 0, 1);
    if (rows == d->fixed)
        return;
    beginResetModel();
    d->fixed = rows;
    // A filter may have hidden table row 0. As the header it has to be grid row 0, so it is made
    // visible and the shown list rebuilt before the reset ends.
    if (d->filterActive && rows > 0 && !d->rows.empty() && d->rows[0].hidden) {
        d->rows[0].hidden = false;
        d->rebuildShown();
    }
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(d->cols - 1, 0));
}

// --- cells --------------------------------------------------------------------------------------

QString StringGrid::cell(int column, int row) const
{
    const Row* r = d->rowAt(row);
    return r ? r->cells.cell(column) : QString();
}

// A row or column out of range is ignored, and writing the text that is already there emits
// nothing. The header row has no model index, so a change to it is announced as header data
// instead of dataChanged.
void StringGrid::setCell(int column, int row, const QString& text)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r || column < 0 || column >= d->cols)
        return;
    const QByteArray utf8 = text.toUtf8();
    if (r->cells.utf8(column) == QByteArrayView(utf8))
        return;
    r->cells.setCellUtf8(column, utf8);
    if (row < d->fixed) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex i = index(row - d->fixed, column);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

QStringList StringGrid::rowCells(int row) const
{
    const Row* r = d->rowAt(row);
    return r ? r->cells.toStringList(d->cols) : QStringList();
}

// Replaces the row as a whole: a list longer than the grid widens it first, and with a shorter
// list the old text of the remaining columns goes as well. Ids, boxes and styles of the row are
// not touched.
void StringGrid::setRowCells(int row, const QStringList& cells)
{
    assertUiThread(this);
    if (!d->rowAt(row))
        return;
    if (cells.size() > d->cols)
        setColCount(static_cast<int>(cells.size()));
    Row* r = d->rowAt(row);
    r->cells = CellRow(cells);
    if (row < d->fixed) {
        emit headerDataChanged(Qt::Horizontal, 0, std::max(d->cols - 1, 0));
    } else if (d->cols > 0) {
        emit dataChanged(index(row - d->fixed, 0), index(row - d->fixed, d->cols - 1), {Qt::DisplayRole, Qt::EditRole});
    }
}

// The reference points into the grid's own storage, so it must not be kept across a change that
// adds, removes or moves rows. A row out of range yields the shared empty row.
const CellRow& StringGrid::cellRow(int row) const
{
    const Row* r = d->rowAt(row);
    return r ? r->cells : emptyCellRow();
}

// --- rows ---------------------------------------------------------------------------------------

void StringGrid::insertRow(int at)
{
    assertUiThread(this);
    const int count = d->shownCount();
    at = std::clamp(at, 0, count);
    // Finds the storage place for a shown position. If a filter shows table rows 0, 2 and 5 out of
    // 8, inserting at 1 goes to table index 2, just before that shown row, while inserting at 3,
    // the end, goes to index 8, behind the hidden rows at the bottom as well.
    const int table = at == count ? static_cast<int>(d->rows.size()) : d->tableIndex(at);
    changeRows(true, at, at, [&] {
        d->rows.insert(d->rows.begin() + table, d->newRow());
        // The vector has grown by now, so this is true when the new row came last. The test has to
        // precede the one for index 0: in a table that was empty both hold, and the row counts as
        // appended. An insertion in the middle shifts the index of the rows after it, so the id
        // lookup is marked stale.
        if (table == static_cast<int>(d->rows.size()) - 1)
            d->rowAppended();
        else if (table == 0)
            d->rowPrepended();
        else
            d->idsDirty = true;
        d->rebuildShown();
    });
}

void StringGrid::removeRow(int row)
{
    assertUiThread(this);
    const int table = d->tableIndex(row);
    if (table < 0)
        return;
    changeRows(false, row, row, [&] {
        d->rows.erase(d->rows.begin() + table);
        d->idsDirty = true;
        d->rebuildShown();
    });
}

// The columns are widened before changeRows starts, because one begin/end notification of the
// model must not be nested in another. Returns the grid row of the new row.
int StringGrid::appendRow(const QStringList& cells)
{
    assertUiThread(this);
    if (cells.size() > d->cols)
        setColCount(static_cast<int>(cells.size()));
    const int row = d->shownCount();
    changeRows(true, row, row, [&] {
        Row r = d->newRow();
        r.cells = CellRow(cells);
        d->rows.push_back(std::move(r));
        d->rowAppended();
        // With a filter active the shown list is what maps grid rows to storage, so the new row is
        // entered there by hand; it is visible whether or not it would match the filter. Adding
        // one index is cheaper than rebuilding the list.
        if (d->filterActive)
            d->shown.push_back(static_cast<int>(d->rows.size()) - 1);
    });
    return row;
}

// Adds a batch under one notification, so views update once instead of once per row. The cells are
// moved out of the argument. An empty batch changes nothing and still returns the row where the
// next one would go.
int StringGrid::appendRows(std::vector<CellRow>&& rows)
{
    assertUiThread(this);
    const int first = d->shownCount();
    if (rows.empty())
        return first;
    int widest = d->cols;
    for (const CellRow& cells : rows)
        widest = std::max(widest, cells.size());
    if (widest > d->cols)
        setColCount(widest);
    const int last = first + static_cast<int>(rows.size()) - 1;
    changeRows(true, first, last, [&] {
        d->rows.reserve(d->rows.size() + rows.size());
        for (CellRow& cells : rows) {
            Row r = d->newRow();
            r.cells = std::move(cells);
            d->rows.push_back(std::move(r));
            d->rowAppended();
            if (d->filterActive)
                d->shown.push_back(static_cast<int>(d->rows.size()) - 1);
        }
    });
    return first;
}

// Keeps grid rows up to and including the given one, so -1 removes all shown rows, the header
// among them. Under a filter, hidden rows survive even if they are stored behind the removed ones.
void StringGrid::clearRowsAfter(int row)
{
    assertUiThread(this);
    const int count = d->shownCount();
    const int first = std::max(row + 1, 0);
    if (first >= count)
        return;
    changeRows(false, first, count - 1, [&] {
        if (!d->filterActive) {
            d->rows.erase(d->rows.begin() + first, d->rows.end());
        } else {
            // Shown rows may be scattered among hidden ones, so those to go are marked by table
            // index and the rest are moved forward in one pass, keeping their order. With shown
            // rows 1, 4 and 6 and first = 1, table rows 4 and 6 are dropped and row 5 moves to
            // index 4.
            std::vector<char> drop(d->rows.size(), 0);
            for (int i = first; i < count; ++i)
                drop[d->shown[i]] = 1;
            std::size_t out = 0;
            for (std::size_t t = 0; t < d->rows.size(); ++t)
                if (!drop[t])
                    d->rows[out++] = std::move(d->rows[t]);
            d->rows.erase(d->rows.begin() + static_cast<std::ptrdiff_t>(out), d->rows.end());
        }
        d->idsDirty = true;
        d->rebuildShown();
    });
}

// The change must run between the begin and end calls, since views rely on the row count switching
// exactly there. The range is given in grid rows: with one fixed row, grid rows 3 to 5 are
// reported as model rows 2 to 4. A range that touches the header cannot be put in model rows, so
// the model is reset and the header announced anew.
void StringGrid::changeRows(bool insert, int first, int last, const std::function<void()>& change)
{
    const int f = d->fixed;
    if (first < f) {
        beginResetModel();
        change();
        endResetModel();
        emit headerDataChanged(Qt::Horizontal, 0, std::max(d->cols - 1, 0));
    } else if (insert) {
        beginInsertRows({}, first - f, last - f);
        change();
        endInsertRows();
    } else {
        beginRemoveRows({}, first - f, last - f);
        change();
        endRemoveRows();
    }
}

// Drops rows, columns, filter and column colours together with the id lookup, which is empty and
// therefore not stale. The fixed row count, the editable switch and the predicate stay as they
// are.
void StringGrid::clear()
{
    assertUiThread(this);
    beginResetModel();
    d->rows.clear();
    d->cols = 0;
    d->dropFilter();
    d->columnColours.clear();
    d->indexOfId.clear();
    d->indexBias = 0;
    d->idsDirty = false;
    endResetModel();
}

// --- stable ids ---------------------------------------------------------------------------------

StringGrid::RowId StringGrid::idOf(int row) const
{
    const Row* r = d->rowAt(row);
    return r ? r->id : NoRow;
}

StringGrid::RowId StringGrid::tableRowId(int index) const
{
    return index >= 0 && index < int(d->rows.size()) ? d->rows[index].id : NoRow;
}

// Returns -1 both for an id that no longer exists and for a row hidden by the filter; exists()
// tells the two apart. The other methods that take an id also reach hidden rows.
int StringGrid::rowOf(RowId id) const
{
    const int t = d->tableIndexOf(id);
    return t < 0 ? -1 : d->shownIndex(t);
}

bool StringGrid::exists(RowId id) const
{
    return d->tableIndexOf(id) >= 0;
}

QString StringGrid::cellById(RowId id, int column) const
{
    const int t = d->tableIndexOf(id);
    return t < 0 ? QString() : d->rows[t].cells.cell(column);
}

// A shown row goes through setCell so that the views are told. This lets a caller hold on to an id
// and write its result later, even after rows were inserted, removed or filtered; if the row is
// gone the write is dropped.
void StringGrid::setCellById(RowId id, int column, const QString& text)
{
    assertUiThread(this);
    const int t = d->tableIndexOf(id);
    if (t < 0 || column < 0 || column >= d->cols)
        return;
    const int shown = d->shownIndex(t);
    if (shown >= 0) {
        setCell(column, shown, text);
        return;
    }
    d->rows[t].cells.setCell(column, text); // hidden: nothing to repaint
}

bool StringGrid::tickedById(RowId id) const
{
    const int t = d->tableIndexOf(id);
    return t >= 0 && d->rows[t].hasBox && d->rows[t].ticked;
}

// As with cells, a shown row goes through setTicked for its repaint, and a hidden one is changed
// silently. A row without a box is left alone in either case.
void StringGrid::setTickedById(RowId id, bool ticked)
{
    assertUiThread(this);
    const int t = d->tableIndexOf(id);
    if (t < 0)
        return;
    const int shown = d->shownIndex(t);
    if (shown >= 0) {
        setTicked(shown, ticked);
        return;
    }
    if (d->rows[t].hasBox)
        d->rows[t].ticked = ticked;
}

// --- check boxes --------------------------------------------------------------------------------

namespace {
QList<int> checkRoles()
{
    return {Qt::CheckStateRole};
}
} // namespace

void StringGrid::addCheckBox(int row, bool ticked)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r || (r->hasBox && r->ticked == ticked))
        return;
    r->hasBox = true;
    r->ticked = ticked;
    if (row >= d->fixed) {
        const QModelIndex i = index(row - d->fixed, 0);
        emit dataChanged(i, i, checkRoles());
    }
}

// A toRow that is negative or past the end means the last row: with 10 rows, (1, -1) covers grid
// rows 1 to 9. Boxes already there take the given state too. Rows hidden by a filter get none, and
// one signal covers the whole range.
void StringGrid::addCheckBoxes(int fromRow, int toRow, bool ticked)
{
    assertUiThread(this);
    const int count = d->shownCount();
    if (toRow < 0 || toRow >= count)
        toRow = count - 1;
    fromRow = std::max(fromRow, 0);
    if (fromRow > toRow)
        return;
    for (int row = fromRow; row <= toRow; ++row) {
        Row& r = d->rows[d->tableIndex(row)];
        r.hasBox = true;
        r.ticked = ticked;
    }
    const int top = std::max(fromRow, d->fixed);
    if (top <= toRow && d->cols > 0)
        emit dataChanged(index(top - d->fixed, 0), index(toRow - d->fixed, 0), checkRoles());
}

void StringGrid::removeCheckBox(int row)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r || !r->hasBox)
        return;
    r->hasBox = false;
    r->ticked = false;
    if (row >= d->fixed) {
        const QModelIndex i = index(row - d->fixed, 0);
        emit dataChanged(i, i, checkRoles());
    }
}

bool StringGrid::hasCheckBox(int row) const
{
    const Row* r = d->rowAt(row);
    return r && r->hasBox;
}

bool StringGrid::ticked(int row) const
{
    const Row* r = d->rowAt(row);
    return r && r->hasBox && r->ticked;
}

void StringGrid::setTicked(int row, bool ticked)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r || !r->hasBox || r->ticked == ticked)
        return;
    r->ticked = ticked;
    if (row >= d->fixed) {
        const QModelIndex i = index(row - d->fixed, 0);
        emit dataChanged(i, i, checkRoles());
    }
}

// Affects shown rows below the header and skips those without a box. The first and last rows that
// really changed bound a single signal: with one fixed row and changes in grid rows 3 and 7, model
// rows 2 to 6 are repainted, and with no change nothing is emitted.
void StringGrid::setAllTicked(bool ticked)
{
    assertUiThread(this);
    const int count = d->shownCount();
    int top = -1;
    int bottom = -1;
    for (int row = d->fixed; row < count; ++row) {
        Row& r = d->rows[d->tableIndex(row)];
        if (r.hasBox && r.ticked != ticked) {
            r.ticked = ticked;
            if (top < 0)
                top = row;
            bottom = row;
        }
    }
    if (top >= 0)
        emit dataChanged(index(top - d->fixed, 0), index(bottom - d->fixed, 0), checkRoles());
}

// Counts among the shown rows, so a ticked row that the filter hides is not included, although
// tickedById still reports it as ticked.
int StringGrid::tickedCount() const
{
    int n = 0;
    const int count = d->shownCount();
    for (int row = 0; row < count; ++row) {
        const Row& r = d->rows[d->tableIndex(row)];
        n += (r.hasBox && r.ticked) ? 1 : 0;
    }
    return n;
}

// --- styles -------------------------------------------------------------------------------------

namespace {
QList<int> styleRoles()
{
    return {Qt::BackgroundRole};
}
} // namespace

// Each row keeps at most one colour entry per column, so colouring the same cell again replaces
// the entry instead of adding a second one.
void StringGrid::setCellColour(int column, int row, const QColor& colour)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r || column < 0 || column >= d->cols)
        return;
    auto& cs = Impl::styleOf(*r).colours;
    auto it = std::find_if(cs.begin(), cs.end(), [&](const auto& c) { return c.column == column; });
    if (it != cs.end())
        it->colour = colour;
    else
        cs.push_back({column, colour});
    if (row < d->fixed) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex i = index(row - d->fixed, column);
        emit dataChanged(i, i, styleRoles());
    }
}

QColor StringGrid::cellColour(int column, int row) const
{
    const int t = d->tableIndex(row);
    if (t < 0 || column < 0 || column >= d->cols)
        return {};
    return d->colourOf(d->rows[t], t, column);
}

void StringGrid::setColumnColour(int column, const QColor& colour)
{
    assertUiThread(this);
    if (column < 0 || column >= d->cols)
        return;
    if (static_cast<int>(d->columnColours.size()) <= column)
        d->columnColours.resize(column + 1);
    // Column and row colours draw their stamps from the same counter, so where a coloured row
    // crosses a coloured column the stamps tell which was set later.
    d->columnColours[column] = {d->nextStamp(), colour};
    // Hidden rows get it too; per-cell colours of the column are overridden, so drop them.
    for (std::size_t t = d->fixed; t < d->rows.size(); ++t) {
        Row& r = d->rows[t];
        if (!r.style)
            continue;
        auto& cs = r.style->colours;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const auto& c) { return c.column == column; }), cs.end());
        Impl::pruneStyle(r);
    }
    const int count = d->shownCount();
    if (count > d->fixed)
        emit dataChanged(index(0, column), index(count - d->fixed - 1, column), styleRoles());
}

// Colours the full row and drops the colours of its single cells, which would otherwise still
// stand out from it. A cell coloured afterwards gets its own entry again.
void StringGrid::setRowColour(int row, const QColor& colour)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r)
        return;
    RowStyle& s = Impl::styleOf(*r);
    s.rowColourStamp = d->nextStamp();
    s.rowColour = colour;
    s.colours.clear();
    if (row < d->fixed)
        emit headerDataChanged(Qt::Horizontal, 0, std::max(d->cols - 1, 0));
    else if (d->cols > 0)
        emit dataChanged(index(row - d->fixed, 0), index(row - d->fixed, d->cols - 1), styleRoles());
}

// Returning early when the state is already right also keeps a column from being entered in
// boldColumns twice.
void StringGrid::setCellBold(int column, int row, bool bold)
{
    assertUiThread(this);
    Row* r = d->rowAt(row);
    if (!r || column < 0 || column >= d->cols || Impl::boldOf(*r, column) == bold)
        return;
    auto& bs = Impl::styleOf(*r).boldColumns;
    if (bold)
        bs.push_back(column);
    else
        bs.erase(std::remove(bs.begin(), bs.end(), column), bs.end());
    Impl::pruneStyle(*r);
    if (row < d->fixed) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex i = index(row - d->fixed, column);
        emit dataChanged(i, i, {Qt::FontRole});
    }
}

bool StringGrid::cellBold(int column, int row) const
{
    const Row* r = d->rowAt(row);
    return r && Impl::boldOf(*r, column);
}

// --- lookups ------------------------------------------------------------------------------------

int StringGrid::findColumn(const QString& name, int fromColumn) const
{
    if (d->rows.empty())
        return -1;
    const QByteArray utf8 = name.toUtf8();
    const CellRow& header = d->rows[0].cells;
    for (int c = std::max(fromColumn, 0); c < d->cols; ++c)
        if (header.utf8(c) == QByteArrayView(utf8))
            return c;
    return -1;
}

// Each search resumes one column behind the last hit. For the headers A, B, A the name A is found
// at 0, then from 1 at 2, and the search from 3 ends the loop, giving 0 and 2.
QList<int> StringGrid::columnsNamed(const QString& name) const
{
    QList<int> out;
    for (int c = findColumn(name); c >= 0; c = findColumn(name, c + 1))
        out.append(c);
    return out;
}

// --- files --------------------------------------------------------------------------------------

Result<void> StringGrid::loadFromCSV(const QString& path, std::optional<char> fixedDelimiter)
{
    assertUiThread(this);
    Result<CsvLoad> read = loadCsv(path, fixedDelimiter);
    if (!read)
        return read.error();
    loadRows(std::move(read.value()));
    return success();
}

Result<void> StringGrid::loadFromWorkbook(const QString& path)
{
    assertUiThread(this);
    Result<CsvLoad> read = readWorkbook(path);
    if (!read)
        return read.error();
    loadRows(std::move(read.value()));
    return success();
}

void StringGrid::loadRows(CsvLoad&& file)
{
    assertUiThread(this);
    // An empty file leaves the grid as it was and does not emit loaded(), though the load
    // functions still report success.
    if (file.emptyFile)
        return;

    beginResetModel();
    d->dropFilter();
    // Rows that remain keep their boxes, ticks and colours (they are positional); their contents are
    // new, so they get new ids: a job that held one of the old rows must not write into another product.
    const std::size_t count = file.rows.size();
    // Surplus rows go first, so that each remaining row has a counterpart in the file. A grid of 5
    // rows loading 3 loses the last two and refills the others; a grid of 3 loading 5 refills its
    // rows and adds two new ones in the second loop.
    if (d->rows.size() > count)
        d->rows.erase(d->rows.begin() + static_cast<std::ptrdiff_t>(count), d->rows.end());
    for (std::size_t i = 0; i < d->rows.size(); ++i) {
        d->rows[i].cells = std::move(file.rows[i]);
        d->rows[i].id = d->nextId++;
    }
    d->rows.reserve(count);
    for (std::size_t i = d->rows.size(); i < count; ++i) {
        Row r = d->newRow();
        r.cells = std::move(file.rows[i]);
        d->rows.push_back(std::move(r));
    }
    // The grid never gets narrower by loading: 8 columns stay 8 when the file has 5. Since the
    // kept rows have new ids and the added ones were not registered one by one, the id lookup is
    // marked for rebuilding.
    d->cols = std::max(d->cols, file.columns);
    d->idsDirty = true;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(d->cols - 1, 0));
    emit loaded();
}

// Writes what is shown, header included, in grid order; rows hidden by a filter do not reach the
// file. The callback hands out references, so no row is copied for saving.
Result<void> StringGrid::saveToCSV(const QString& path) const
{
    return saveCsv(path, d->shownCount(), d->cols, [this](int row) -> const CellRow& { return cellRow(row); });
}

// --- view switches ------------------------------------------------------------------------------

void StringGrid::setEditable(bool editable)
{
    if (d->editable == editable)
        return;
    d->editable = editable;
    // Flags changed for every cell; views ask again when they next open an editor, nothing to repaint.
}

bool StringGrid::isEditable() const
{
    return d->editable;
}

void StringGrid::setCellEditablePredicate(std::function<bool(int column, int row)> predicate)
{
    d->editablePredicate = std::move(predicate);
}

// The single rule for user edits, asked by flags, setData and pasteBlock alike. The header and
// cells out of range are refused before the predicate is called, so it sees only valid grid
// positions below the header. Without a predicate every column but 0 may be edited.
bool StringGrid::isCellEditable(int column, int row) const
{
    if (!d->editable || row < d->fixed || row >= d->shownCount() || column < 0 || column >= d->cols)
        return false;
    return d->editablePredicate ? d->editablePredicate(column, row) : column != 0;
}

// --- user edits ---------------------------------------------------------------------------------

bool StringGrid::pasteBlock(int column, int row, const QList<QStringList>& block)
{
    assertUiThread(this);
    const int count = d->shownCount();
    if (block.isEmpty() || row < 0 || column < 0 || row >= count || column >= d->cols)
        return false;
    int width = 0;
    for (const QStringList& line : block)
        width = std::max(width, static_cast<int>(line.size()));
    const int bottom = std::min(row + static_cast<int>(block.size()) - 1, count - 1);
    const int right = std::min(column + width - 1, d->cols - 1);
    bool pasted = false;
    for (int r = row; r <= bottom; ++r) {
        const QStringList& line = block[r - row];
        Row& target = d->rows[d->tableIndex(r)];
        for (int c = column; c <= right && c - column < line.size(); ++c) {
            // A protected cell swallows its piece of the line, so the texts after it still land in
            // their own columns. Lines shorter than the widest leave the cells to their right
            // unchanged.
            if (!isCellEditable(c, r))
                continue;
            // Written straight to the row instead of through setCell, so that a large paste ends
            // in one repaint and one userCellsChanged. The range reported there is the whole
            // rectangle, including cells that were skipped.
            target.cells.setCell(c, line[c - column]);
            pasted = true;
        }
    }
    if (!pasted)
        return false;
    const int top = std::max(row, d->fixed);
    if (top <= bottom)
        emit dataChanged(index(top - d->fixed, column), index(bottom - d->fixed, right),
                         {Qt::DisplayRole, Qt::EditRole});
    emit userCellsChanged(column, row, right, bottom);
    return true;
}

int StringGrid::userInsertRow(int at, const std::function<void(int row)>& placeCursor)
{
    assertUiThread(this);
    if (!d->editable)
        return -1;
    const int count = d->shownCount();
    at = std::clamp(at, d->fixed, count);
    bool boxes = false;
    // The neighbours are probed before the insertion, while their row numbers still hold. If the
    // row now at this place or the one above it has a box, the new row gets one too, unticked.
    for (int probe : {at, at - 1})
        if (probe >= d->fixed && probe < count && hasCheckBox(probe))
            boxes = true;
    insertRow(at);
    if (boxes)
        addCheckBox(at, false);
    // The cursor is placed before userCellsChanged goes out, so whoever handles that signal finds
    // the row inserted, its box set and the cursor already on it.
    if (placeCursor)
        placeCursor(at);
    emit userCellsChanged(0, at, std::max(d->cols - 1, 0), at);
    return at;
}

// --- QAbstractTableModel ------------------------------------------------------------------------

int StringGrid::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return std::max(d->shownCount() - d->fixed, 0);
}

int StringGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->cols;
}

QString StringGrid::shownText(QByteArrayView utf8, bool oneLine)
{
    // Only a prefix is decoded: every character takes at most four bytes, so this many bytes hold more
    // than DisplayLimit UTF-16 units, and a character cut at the end lies beyond what is kept.
    constexpr qsizetype PrefixBytes = 4 * qsizetype(DisplayLimit) + 4;
    const bool cut = utf8.size() > PrefixBytes;
    QString s = QString::fromUtf8(cut ? utf8.first(PrefixBytes) : utf8);
    if (cut || s.size() > DisplayLimit) {
        s.truncate(DisplayLimit);
        s.append(QChar(0x2026));
    }
    if (oneLine && (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')))) {
        // The pair is replaced first, so that a Windows line end becomes one mark: replacing the
        // single characters first would turn it into two.
        s.replace(QLatin1String("\r\n"), QString(QChar(0x21B5)));
        s.replace(QLatin1Char('\n'), QChar(0x21B5));
        s.replace(QLatin1Char('\r'), QChar(0x21B5));
    }
    return s;
}

// The model row is turned into a grid row by adding the fixed count and then into a table index
// through the filter. Views draw the shortened text of DisplayRole, while an editor gets the full
// text from EditRole, so an edit does not cut a long cell.
QVariant StringGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + d->fixed;
    const int t = d->tableIndex(row);
    if (t < 0)
        return {};
    const Row& r = d->rows[t];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return shownText(r.cells.utf8(column), false);
    case Qt::EditRole:
        return r.cells.cell(column);
    case Qt::CheckStateRole:
        if (column == 0 && r.hasBox)
            return r.ticked ? Qt::Checked : Qt::Unchecked;
        // An invalid value, unlike Qt::Unchecked, tells the view to draw no box at all.
        return {};
    case Qt::BackgroundRole: {
        const QColor c = d->colourOf(r, t, column);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        return Impl::boldOf(r, column) ? QVariant(d->boldFont) : QVariant();
    default:
        return {};
    }
}

// Changes made in a view arrive here. A tick needs only a box in column 0 and works even while the
// grid is not editable; text must pass isCellEditable. The dataChanged signal goes out before the
// user signal, so the views are up to date when the edit is handled.
bool StringGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    assertUiThread(this);
    if (!index.isValid())
        return false;
    const int row = index.row() + d->fixed;
    const int column = index.column();
    Row* r = d->rowAt(row);
    if (!r)
        return false;
    if (role == Qt::CheckStateRole) {
        if (column != 0 || !r->hasBox)
            return false;
        // Anything but Qt::Checked counts as unticked, a partial check included.
        const bool ticked = value.toInt() == Qt::Checked;
        if (r->ticked != ticked) {
            r->ticked = ticked;
            emit dataChanged(index, index, checkRoles());
            emit userTickChanged(row);
        }
        return true;
    }
    if (role != Qt::EditRole || !isCellEditable(column, row))
        return false;
    const QByteArray utf8 = value.toString().toUtf8();
    if (r->cells.utf8(column) == QByteArrayView(utf8))
        return true; // an editor closed without a change: nothing to stamp
    r->cells.setCellUtf8(column, utf8);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit userCellsChanged(column, row, column, row);
    return true;
}

Qt::ItemFlags StringGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int row = index.row() + d->fixed;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && hasCheckBox(row))
        f |= Qt::ItemIsUserCheckable;
    if (isCellEditable(index.column(), row))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant StringGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return QString::number(section + d->fixed);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Without a fixed row the first table row is ordinary data, so the columns get Qt's default
    // headings.
    if (d->fixed == 0 || d->rows.empty() || section < 0 || section >= d->cols)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Row& header = d->rows[0];
    switch (role) {
    case Qt::DisplayRole:
        // The header measures its text for its height and the section's size: a name of a billion
        // characters or of a thousand lines must not make the window unusable.
        return shownText(header.cells.utf8(section), true);
    case Qt::EditRole:
        return header.cells.cell(section);
    case Qt::BackgroundRole: {
        const QColor c = d->colourOf(header, 0, section);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        return Impl::boldOf(header, section) ? QVariant(d->boldFont) : QVariant();
    default:
        return {};
    }
}

void StringGrid::sort(int column, Qt::SortOrder order)
{
    sortByColumn(column, order);
}

// The counterpart of gridRow. With one fixed row, grid row 1 becomes model row 0 and back again;
// the header row has no model index, so asking for it gives an invalid one.
QModelIndex StringGrid::indexOf(int column, int row) const
{
    if (row < d->fixed || row >= d->shownCount() || column < 0 || column >= d->cols)
        return {};
    return index(row - d->fixed, column);
}

int StringGrid::gridRow(const QModelIndex& index) const
{
    return index.isValid() ? index.row() + d->fixed : -1;
}

} // namespace platform
