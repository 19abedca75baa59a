/*
 * Shows a StringGrid as a table with an editable cursor, a delegate that paints and edits cells,
 * and a header that tints its sections. Two row numberings meet here: Qt's indexes count model
 * rows, while the callbacks and the cursor methods use grid rows, which also count the fixed rows,
 * so code crossing over adds fixedRows() or asks gridRow(). Cursor moves made by keys, mouse or
 * setCurrentCell() are held to the cells the mayBecomeCurrent predicate allows. The delegate reads
 * its switches back from the view while painting and keeps caches that changeEvent() empties.
 */
#include "platform/ui/GridView.h"

#include "platform/ClipboardText.h"
#include "platform/ui/CellText.h"

#include <QApplication>
#include <QGlyphRun>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <map>
#include <tuple>
#include <unordered_map>

namespace platform {

namespace {

QString toEditorBreaks(QString s)
{
    // The pair goes first. Replacing the lone '\r' first would turn "a\r\nb" into "a\n\nb", two
    // breaks where there was one.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Cells get "\r\n" for every break. Going through toEditorBreaks() first keeps an existing "\r\n"
// from growing into "\r\r\n", so "a\r\nb\nc" becomes "a\r\nb\r\nc".
QString toCellBreaks(const QString& s)
{
    QString out = toEditorBreaks(s);
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

// Opens the editor the view's provider chooses, and draws the current cell bold.
//
// A screen holds some 800 cells, and the style lays out a cell's text four to six times to place and cut
// it. So the delegate draws the common cell itself, from the same decisions (background, tint, box,
// selection, colours, font, the cut with an ellipsis), with the places of box and text asked of the style
// once per cell size and the box drawn by the style once per look. A cell the style draws in a way of
// its own (hovered, focused, being edited, with an icon, wrapped, right to left, text with line breaks
// of its own) still goes through the style.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // This is the override below, so both ways of drawing start from the same text with marked
        // breaks, bold font, row tint and shortened length.
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (!drawsItself(opt))
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        else
            drawCell(painter, opt, style);
    }

    // The style, its sheet or the palette changed: what was asked of the style no longer holds.
    void forgetStyle() const
    {
        // With m_style null, the next places() call sees a different style and reads the text
        // margin again. A cache added to this class that depends on style, font or palette must be
        // emptied here too.
        m_style = nullptr;
        m_places.clear();
        m_boxes.clear();
        m_texts.clear();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        StringGrid* grid = m_view->grid();
        // The view's providers take grid rows. Without a StringGrid the row is -1, and a provider
        // has to cope with that.
        const int row = grid ? grid->gridRow(index) : -1;
        switch (m_view->editorKind(index.column(), row)) {
        case GridView::EditorKind::Memo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setObjectName(QStringLiteral("GridMemoEditor"));
            // Tab leaves the memo and so works as in the other editors, instead of putting a tab
            // character into the text.
            memo->setTabChangesFocus(true);
            return memo;
        }
        case GridView::EditorKind::List: {
            auto* list = new QComboBox(parent);
            list->setObjectName(QStringLiteral("GridListEditor"));
            list->setEditable(false);
            list->addItems(m_view->listItems(index.column(), row));
            // Choosing an item is the end of the edit.
            connect(list, &QComboBox::activated, this, [this, list] {
                // createEditor() is const but the delegate's signals are not, hence the cast. The
                // signal used is activated, which only a user's choice emits, so the
                // setCurrentIndex() in setEditorData() does not end the edit as soon as it starts.
                auto* self = const_cast<GridDelegate*>(this);
                // Commit comes before close: commitData leads to setModelData(), which reads the
                // combo box, and closing gives the editor up.
                emit self->commitData(list);
                emit self->closeEditor(list, QAbstractItemDelegate::NoHint);
            });
            return list;
        }
        case GridView::EditorKind::Line:
            break;
        }
        auto* line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("GridLineEditor"));
        line->setFrame(false);
        Q_UNUSED(option);
        return line;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(toEditorBreaks(text));
        } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // A value that is not in the list, or differs in case, gives index -1 and an empty
            // selection. setModelData() then writes nothing, so merely opening and leaving the
            // list keeps the old value.
            list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            // toPlainText() separates lines with '\n'. Committing therefore also evens out mixed
            // breaks the cell had before, even if the user typed nothing.
            model->setData(index, toCellBreaks(memo->toPlainText()), Qt::EditRole);
        } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
            if (list->currentIndex() >= 0) // only listed values
                model->setData(index, list->currentText(), Qt::EditRole);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, line->text(), Qt::EditRole);
        }
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        if (qobject_cast<QPlainTextEdit*>(editor)) {
            // Drops down under the cell, wider and taller than it, inside the viewport.
            QRect r = option.rect;
            // A cell of 64 by 20 gives an editor of 360 by 160, as 20 * 8 is just the minimum;
            // with rows of 24 the height is 192.
            r.setWidth(std::max(r.width(), 360));
            r.setHeight(std::max(r.height() * 8, 160));
            const QRect area = m_view->viewport()->rect();
            if (r.right() > area.right())
                r.moveRight(area.right());
            if (r.bottom() > area.bottom())
                r.moveBottom(area.bottom());
            // Left and top are corrected last, so they win when the viewport is smaller than the
            // editor. In a viewport 300 wide, an editor 360 wide is first moved to left = -60 and
            // then back to 0: its start stays visible and its right end is cut.
            if (r.left() < area.left())
                r.moveLeft(area.left());
            if (r.top() < area.top())
                r.moveTop(area.top());
            editor->setGeometry(r);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Rows have one height: show a multi-line cell on one line, its breaks marked.
        QString s = QStyledItemDelegate::displayText(value, locale);
        if (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
            // The pair is replaced before the single characters, so "\r\n" shows as one mark and
            // not two.
            s.replace(QLatin1String("\r\n"), QString(QChar(0x21B5)));
            s.replace(QLatin1Char('\n'), QChar(0x21B5));
            s.replace(QLatin1Char('\r'), QChar(0x21B5));
        }
        return s;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The bold font is set before the text is laid out, so the cut with an ellipsis is worked
        // out from the wider bold glyphs.
        if (m_view->currentCellBold() && index == m_view->currentIndex())
            option->font.setBold(true);
        // A background the model gives to a cell wins over the row tint; only cells without one
        // are tinted.
        if (m_view->rowHighlight() && option->backgroundBrush.style() == Qt::NoBrush) {
            const StringGrid* grid = m_view->grid();
            const int row = grid ? grid->gridRow(index) : -1;
            // hoveredRow() and currentRow() both answer in grid rows, like row. The test for row
            // >= 0 matters because all three use -1 for "none", and two of those would otherwise
            // match.
            const bool hovered = row >= 0 && row == m_view->hoveredRow();
            const bool current = row >= 0 && row == m_view->currentRow();
            if (hovered || current) {
                QColor tint = option->palette.color(QPalette::Highlight);
                // The highlight colour is used almost transparent. A row both hovered and current
                // takes the stronger hover value, 48 of 255, instead of 28.
                tint.setAlpha(hovered ? 48 : 28);
                option->backgroundBrush = tint;
            }
        }
        // The style lays out the whole text before it elides it; no glyph is narrower than two pixels,
        // so what lies beyond that can never be seen.
        const qsizetype visible = option->rect.width() / 2 + 8;
        // A cell 64 pixels wide keeps at most 64 / 2 + 8 = 40 characters. The 8 spare ones leave
        // the text too long for the cell, so the ellipsis still appears.
        if (option->text.size() > visible)
            option->text.truncate(visible);
    }

private:
    // Where the style puts the box and the text in a cell of one size, relative to its top left.
    struct Places {
        QRect box;
        QRect text; // already without the text margins
    };

    // True only for cells that drawCell() can reproduce. Anything newly drawn by the style alone,
    // such as another feature flag, has to be refused here or it will be missing from the cell.
    static bool drawsItself(const QStyleOptionViewItem& opt)
    {
        constexpr QStyle::State ownLook = QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Editing;
        if (opt.state & ownLook)
            return false;
        if (opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText))
            return false;
        // drawCell() fills the whole cell when selected, which matches the style only with
        // showDecorationSelected.
        if (opt.direction != Qt::LeftToRight || !opt.showDecorationSelected || opt.textElideMode == Qt::ElideNone)
            return false;
        // Line breaks were already replaced by displayText(), so this mostly catches tabs, other
        // control characters and the Unicode line and paragraph separators.
        for (const QChar c : opt.text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u == 0x9c || u == 0x2028 || u == 0x2029)
                return false; // lines or variants of their own
        }
        return true;
    }

    // Answers from the cache, keyed by cell size and presence of a box. The reference stays good
    // while other sizes are added, since an unordered_map does not move its elements, but
    // forgetStyle() ends it.
    const Places& places(const QStyleOptionViewItem& opt, const QStyle* style) const
    {
        if (style != m_style) {
            // forgetStyle() sets m_style to null, so it has to run before the new style is stored.
            // The first paint comes through here as well.
            forgetStyle();
            m_style = style;
            // The margin is taken off on both sides below. If the style answers 2, the margin is 3
            // and a text rectangle 64 wide leaves 58 for glyphs.
            m_textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        }
        const bool box = opt.features & QStyleOptionViewItem::HasCheckIndicator;
        // Bit 0 holds the box, the next 32 bits the height and the rest the width, so the fields
        // do not overlap. A height of 20 with a box gives 20 * 2 + 1 = 41 in the low part,
        // whatever the width.
        const quint64 key = (quint64(quint32(opt.rect.width())) << 33) | (quint64(quint32(opt.rect.height())) << 1)
            | quint64(box);
        auto it = m_places.find(key);
        if (it != m_places.end())
            return it->second;
        QStyleOptionViewItem probe = opt;
        // Asked for a cell at the origin, the answer serves every cell of this size; the callers
        // translate it to the cell's top left.
        probe.rect = QRect(QPoint(0, 0), opt.rect.size());
        probe.text.clear(); // the places do not depend on it; measuring it is what is saved
        Places p;
        if (box)
            p.box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &probe, opt.widget);
        p.text = style->subElementRect(QStyle::SE_ItemViewItemText, &probe, opt.widget)
                     .adjusted(m_textMargin, 0, -m_textMargin, 0);
        return m_places.emplace(key, p).first->second;
    }

    // Paints from back to front: background, box, text. The painter is shared with the cells that
    // follow, so the brush origin and the pen are put back after use.
    void drawCell(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style) const
    {
        const Places& at = places(opt, style);
        const bool selected = opt.state & QStyle::State_Selected;
        // Disabled goes before inactive: a disabled cell keeps the disabled colours whether or not
        // its window is active.
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;

        // Selection replaces the cell's own background and the row tint; they are not blended.
        if (selected) {
            painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
            const QPointF origin = painter->brushOrigin();
            // A pattern or gradient brush starts at the cell's own corner, so it looks the same in
            // each cell and does not shift with scrolling.
            painter->setBrushOrigin(opt.rect.topLeft());
            painter->fillRect(opt.rect, opt.backgroundBrush);
            painter->setBrushOrigin(origin);
        }
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator)
            drawBox(painter, opt, style, at.box.translated(opt.rect.topLeft()));
        if (!opt.text.isEmpty()) {
            const QPen pen = painter->pen();
            painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            drawText(painter, opt, at.text.translated(opt.rect.topLeft()));
            painter->setPen(pen);
        }
    }

    // The style's box, drawn once per look and size and then copied.
    void drawBox(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style, const QRect& rect) const
    {
        QStyleOptionViewItem box = opt;
        box.rect = QRect(QPoint(0, 0), rect.size());
        box.state &= ~QStyle::State_HasFocus;
        switch (opt.checkState) {
        case Qt::Unchecked:
            box.state |= QStyle::State_Off;
            break;
        case Qt::PartiallyChecked:
            box.state |= QStyle::State_NoChange;
            break;
        case Qt::Checked:
            box.state |= QStyle::State_On;
            break;
        }
        // The pixmap is made in device pixels: a box of 16 at a ratio of 1.5 is drawn on 24 pixels
        // and shown at 16. The ratio is part of the key, so a window moved to another screen gets
        // a box of its own sharpness.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // The key has to name whatever changes the look of the box. The state carries the check
        // state set above as well as selected, enabled and active; the cache key of the palette
        // stands for its colours.
        const BoxKey key{quint32(box.state), opt.palette.cacheKey(), rect.width(), rect.height(), ratio, opt.widget};
        auto it = m_boxes.find(key);
        if (it == m_boxes.end()) {
            QPixmap pixmap(rect.size() * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &p, opt.widget);
            // Painting is finished before the pixmap is copied into the map, so the entry holds
            // the complete drawing.
            p.end();
            it = m_boxes.emplace(key, pixmap).first;
        }
        painter->drawPixmap(rect.topLeft(), it->second);
    }

    void drawText(QPainter* painter, const QStyleOptionViewItem& opt, const QRect& rect) const
    {
        const CellText::Laid& laid
            = m_texts.layOut(opt.text, opt.font, rect.size(), opt.displayAlignment, opt.textElideMode);
        // The runs are relative to the text rectangle, so one layout serves all cells with the
        // same text, font and size. They are drawn at once, before another layOut() call can
        // replace what the reference points to.
        for (const QGlyphRun& run : laid.runs)
            painter->drawGlyphRun(rect.topLeft(), run);
    }

    GridView* m_view;
    // The caches are mutable because Qt's painting functions are const. m_style is only compared
    // with the current style to notice a change, not called through.
    mutable const QStyle* m_style = nullptr;
    mutable int m_textMargin = 0;
    mutable std::unordered_map<quint64, Places> m_places;
    using BoxKey = std::tuple<quint32, qint64, int, int, qreal, const QWidget*>;
    // An ordered map, because the standard library has no hash for tuples. Entries stay until
    // forgetStyle().
    mutable std::map<BoxKey, QPixmap> m_boxes;
    mutable CellText m_texts;
};

// The column names with the colour the grid gives a column's header cell. A style sheet that paints
// header sections draws its own background and never the model's; the colour is laid over it here, inside
// the section's borders, and the name drawn again on top.
class ShadedHeader : public QHeaderView {
public:
    explicit ShadedHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The base class draws the complete section first, so a column without a colour is
        // finished at the return below.
        QHeaderView::paintSection(painter, rect, logicalIndex);
        const QVariant shade = model() ? model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole)
                                       : QVariant();
        if (!rect.isValid() || !shade.canConvert<QColor>())
            return;
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        painter->save();
        painter->setClipRect(rect); // the style's section painting may leave a clip of its own behind
        // One pixel is left free on the right and at the bottom, where the section's border runs:
        // a section of 64 by 20 is filled on 63 by 19.
        painter->fillRect(rect.adjusted(0, 0, -1, -1), qvariant_cast<QColor>(shade));
        // The fill has covered the arrow the base class drew, so it is drawn again. This must
        // happen while option.rect is still the whole section, since the style works out the
        // arrow's place from it.
        if (option.sortIndicator != QStyleOptionHeader::None) {
            QStyleOptionHeader arrow = option;
            arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
        }
        option.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
        painter->restore();
    }
};

} // namespace

// Row numbers differ in kind here: hoveredModelRow is a model row, as rowAt() gives it, while
// savedRow is a grid row, as currentRow() gives it. In these fields -1 means none. An empty
// mayBecomeCurrent allows every cell, and widths goes by column, with otherWidth for the columns
// beyond its end.
struct GridView::Impl {
    StringGrid* grid = nullptr;
    std::function<bool(int, int)> mayBecomeCurrent;
    std::function<EditorKind(int, int)> editorKind;
    std::function<QStringList(int, int)> listItems;
    bool headerSorting = false;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool rowSelect = false;
    bool rowKeys = false;
    bool currentBold = true;
    bool rowHighlight = false;
    int hoveredModelRow = -1;
    QList<int> widths;
    int otherWidth = 64;
    int savedRow = -1;
    int savedColumn = -1;
};

GridView::GridView(QWidget* parent)
    : QTableView(parent)
    , d(std::make_unique<Impl>())
{
    // The view does not take ownership of a delegate set this way; the parent passed to it does.
    setItemDelegate(new GridDelegate(this));
    // The header has to be replaced before horizontalHeader() is fetched below, or the settings
    // and the connection would go to the one thrown away.
    setHorizontalHeader(new ShadedHeader(this));
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // One fixed row height: no per-row size hints are asked for, whatever the number of rows.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // With a font 15 pixels high, rows are 21 high. The delegate's cache of places profits too, as
    // cells then differ in width only.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setMinimumSectionSize(fontMetrics().height() + 6);
    rows->hide();

    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultSectionSize(64);
    // A header created by hand is not clickable by default, and without this sectionClicked would
    // not be emitted and sorting by header would not work.
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    connect(columns, &QHeaderView::sectionClicked, this, &GridView::headerClicked);
    applyEditTriggers();
}

// Defined here and not in the header, because the unique_ptr needs the complete Impl to delete it.
GridView::~GridView() = default;

// A StringGrid goes through setGrid(), which ties the cursor and the column widths to it. For any
// other model the old grid is let go first; the methods that need a grid then return early or
// answer -1.
void GridView::setModel(QAbstractItemModel* model)
{
    if (auto* grid = qobject_cast<StringGrid*>(model)) {
        setGrid(grid);
        return;
    }
    setGrid(nullptr);
    QTableView::setModel(model);
}

void GridView::setGrid(StringGrid* grid)
{
    if (grid == d->grid && model() == grid)
        return;
    if (d->grid)
        disconnect(d->grid, nullptr, this, nullptr);
    d->grid = grid;
    // The base class is given the model before the connections below are made. Qt calls slots in
    // the order they were connected, so the header already has its new sections, and the view has
    // finished its own reset, when these lambdas run.
    QTableView::setModel(grid);
    if (!grid)
        return;
    // Inserted columns get the width listed for their position. With widths 100 and 50 and
    // otherWidth 64, inserting columns 1 and 2 makes them 50 and 64 wide.
    connect(grid, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int c = first; c <= last; ++c)
            setColumnWidth(c, c < d->widths.size() ? d->widths[c] : d->otherWidth);
    });
    // A reset (load, filter) keeps the cursor where it stood, as far as the rows reach.
    connect(grid, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Saved before the reset because the view drops its current index during it.
        d->savedRow = currentRow();
        d->savedColumn = currentColumn();
    });
    connect(grid, &QAbstractItemModel::modelReset, this, [this] {
        if (d->savedRow < 0 || !d->grid)
            return;
        const int last = d->grid->rowCount() - 1;
        // With the cursor in row 9 and a rowCount() of 5 after filtering, the cursor goes to row
        // 4. If only fixed rows remain, the row falls below fixedRows() and no cursor is set.
        const int row = std::min(d->savedRow, last);
        if (row >= d->grid->fixedRows())
            setCurrentCell(d->savedColumn, row);
        d->savedRow = -1;
    });
}

StringGrid* GridView::grid() const
{
    return d->grid;
}

// --- cursor -------------------------------------------------------------------------------------

int GridView::currentRow() const
{
    return d->grid ? d->grid->gridRow(currentIndex()) : -1;
}

int GridView::currentColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

// Changes nothing and returns false if there is no grid, the predicate refuses the cell or the
// grid has no index for it. Unlike the key and mouse paths, it does not look for a neighbour.
bool GridView::setCurrentCell(int column, int row)
{
    if (!d->grid || !mayBecomeCurrent(column, row))
        return false;
    const QModelIndex i = d->grid->indexOf(column, row);
    if (!i.isValid())
        return false;
    setCurrentIndex(i);
    return true;
}

void GridView::setMayBecomeCurrent(std::function<bool(int column, int row)> predicate)
{
    d->mayBecomeCurrent = std::move(predicate);
    // The cell that is current now may be forbidden by the new predicate, so the cursor is moved
    // off it at once.
    correctCurrent();
}

bool GridView::mayBecomeCurrent(int column, int row) const
{
    return !d->mayBecomeCurrent || d->mayBecomeCurrent(column, row);
}

QModelIndex GridView::nearestAllowed(const QModelIndex& index) const
{
    return allowedNear(index, 1);
}

// Looks along the row only, first in the given direction and then in the other, skipping hidden
// columns. From a forbidden column 2 of 5 with direction 1, it tries 3, 4, 1, 0. The result is
// invalid if the row has no allowed cell; an invalid index, or any index without a grid, comes
// back as it was.
QModelIndex GridView::allowedNear(const QModelIndex& index, int direction) const
{
    if (!index.isValid() || !d->grid)
        return index;
    const int row = d->grid->gridRow(index);
    if (mayBecomeCurrent(index.column(), row))
        return index;
    const int columns = d->grid->colCount();
    for (int dir : {direction, -direction})
        for (int c = index.column() + dir; c >= 0 && c < columns; c += dir)
            if (!isColumnHidden(c) && mayBecomeCurrent(c, row))
                return index.siblingAtColumn(c);
    return {};
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    // The search goes on in the direction of the move. Going left from column 3 to a forbidden
    // column 2 must try 1 next; searching to the right would find 3 again and the cursor would be
    // stuck.
    const bool backwards = action == MoveLeft || action == MovePrevious || action == MoveHome;
    const QModelIndex allowed = allowedNear(next, backwards ? -1 : 1);
    // With no allowed cell in the target row, the cursor stays where it is.
    return allowed.isValid() ? allowed : currentIndex();
}

// Repairs the cursor after the base class or a new predicate has left it on a forbidden cell. If
// the row has no allowed cell, it is left alone.
void GridView::correctCurrent()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !d->grid || mayBecomeCurrent(current.column(), d->grid->gridRow(current)))
        return;
    const QModelIndex allowed = allowedNear(current, 1);
    // NoUpdate moves only the cursor and leaves the selection as the mouse made it.
    if (allowed.isValid())
        selectionModel()->setCurrentIndex(allowed, QItemSelectionModel::NoUpdate);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // Checked before the base class sees the press, so neither cursor nor selection changes. With
    // row selection the press goes through, since it chooses the row, and correctCurrent() then
    // moves the cursor to an allowed column.
    if (at.isValid() && d->grid && !d->rowSelect && !mayBecomeCurrent(at.column(), d->grid->gridRow(at))) {
        event->accept(); // such a cell cannot be chosen
        return;
    }
    QTableView::mousePressEvent(event);
    correctCurrent();
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event); // a drag moves the current cell along
    correctCurrent();
    if (d->rowHighlight)
        setHovered(rowAt(event->position().toPoint().y()));
}

bool GridView::viewportEvent(QEvent* event)
{
    // No mouse move arrives once the pointer is outside, so the last hovered row would keep its
    // tint.
    if (event->type() == QEvent::Leave)
        setHovered(-1);
    return QTableView::viewportEvent(event);
}

void GridView::changeEvent(QEvent* event)
{
    // The cells' delegate keeps what it asked of the style and the fonts.
    const QEvent::Type type = event->type();
    // A dynamic_cast, as GridDelegate has no Q_OBJECT for qobject_cast to work with. A different
    // or missing delegate gives null and is passed over.
    if (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::PaletteChange)
        if (auto* cells = dynamic_cast<GridDelegate*>(itemDelegate()))
            cells->forgetStyle();
    QTableView::changeEvent(event);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The tint spans the whole row, while a cursor change by itself concerns only the old and the
    // new cell, so both rows are repainted in full. A move within a row does not alter the tint.
    if (d->rowHighlight && current.row() != previous.row()) {
        updateRow(previous.row());
        updateRow(current.row());
    }
}

void GridView::updateRow(int modelRow)
{
    // An invalid index has row -1, so callers may pass "no row" without checking.
    if (modelRow >= 0)
        viewport()->update(QRect(0, rowViewportPosition(modelRow), viewport()->width(), rowHeight(modelRow)));
}

void GridView::setHovered(int modelRow)
{
    if (modelRow == d->hoveredModelRow)
        return;
    // The old row is repainted too, to remove its tint; it is read before the field is
    // overwritten.
    updateRow(d->hoveredModelRow);
    d->hoveredModelRow = modelRow;
    updateRow(modelRow);
}

// Turns the model row into a grid row: with one fixed row, model row 4 is grid row 5.
int GridView::hoveredRow() const
{
    return d->hoveredModelRow >= 0 && d->grid ? d->hoveredModelRow + d->grid->fixedRows() : -1;
}

void GridView::setRowHighlight(bool on)
{
    d->rowHighlight = on;
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    viewport()->setMouseTracking(on);
    if (!on)
        d->hoveredModelRow = -1;
    viewport()->update();
}

bool GridView::rowHighlight() const
{
    return d->rowHighlight;
}

// --- switches -----------------------------------------------------------------------------------

void GridView::setHeaderSorting(bool on)
{
    d->headerSorting = on;
    horizontalHeader()->setSortIndicatorShown(on);
}

bool GridView::headerSorting() const
{
    return d->headerSorting;
}

void GridView::headerClicked(int section)
{
    if (!d->headerSorting || !d->grid)
        return;
    // A click on the column sorted last reverses the order; any other column starts ascending. As
    // sortColumn begins at -1, the first click is ascending too.
    if (section == d->sortColumn)
        d->sortOrder = d->sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        d->sortOrder = Qt::AscendingOrder;
    d->sortColumn = section;
    horizontalHeader()->setSortIndicator(section, d->sortOrder);
    d->grid->sortByColumn(section, d->sortOrder);
}

void GridView::setRowSelect(bool on)
{
    d->rowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // What was selected cell by cell does not fit the new behaviour, so both directions start with
    // an empty selection.
    clearSelection();
    applyEditTriggers();
}

bool GridView::rowSelect() const
{
    return d->rowSelect;
}

// Whole-row selection turns off starting an edit by mouse or keys. Called from the constructor and
// whenever rowSelect changes.
void GridView::applyEditTriggers()
{
    setEditTriggers(d->rowSelect ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
}

void GridView::setRowKeys(bool on)
{
    d->rowKeys = on;
}

bool GridView::rowKeys() const
{
    return d->rowKeys;
}

void GridView::setCurrentCellBold(bool on)
{
    d->currentBold = on;
    viewport()->update();
}

bool GridView::currentCellBold() const
{
    return d->currentBold;
}

// --- editors ------------------------------------------------------------------------------------

void GridView::setEditorKindProvider(std::function<EditorKind(int column, int row)> provider)
{
    d->editorKind = std::move(provider);
}

// Without a provider each cell gets the plain line editor.
GridView::EditorKind GridView::editorKind(int column, int row) const
{
    return d->editorKind ? d->editorKind(column, row) : EditorKind::Line;
}

void GridView::setListItemsProvider(std::function<QStringList(int column, int row)> provider)
{
    d->listItems = std::move(provider);
}

QStringList GridView::listItems(int column, int row) const
{
    return d->listItems ? d->listItems(column, row) : QStringList();
}

// --- layout -------------------------------------------------------------------------------------

void GridView::setColumnWidths(const QList<int>& widths, int otherWidth)
{
    // Kept beyond the loop below, because columns inserted later take their width from here; the
    // call may also come before there is a model.
    d->widths = widths;
    d->otherWidth = otherWidth;
    horizontalHeader()->setDefaultSectionSize(otherWidth);
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        setColumnWidth(c, c < widths.size() ? widths[c] : otherWidth);
}

int GridView::fixedRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

// The place of the check box in column 0 of a grid row, in viewport coordinates, or an empty
// rectangle if there is no such cell. The features are set by hand because the option comes from
// the view and not from the delegate.
QRect GridView::checkBoxRect(int row) const
{
    if (!d->grid)
        return {};
    const QModelIndex i = d->grid->indexOf(0, row);
    if (!i.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(i);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (!i.data().toString().isEmpty())
        option.features |= QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

// --- keys, clipboard ----------------------------------------------------------------------------

void GridView::keyPressEvent(QKeyEvent* event)
{
    // Copy and paste are taken before the base class, whose own copy handles just the current cell
    // and whose key handling may open an editor.
    if (event == QKeySequence::Paste) {
        paste();
        event->accept();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    // The modifiers must be exactly none, so Shift+Insert or Ctrl+Delete do not insert or remove
    // rows.
    if (d->rowKeys && d->grid && d->grid->isEditable() && !d->rowSelect && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Insert) {
            const int column = std::max(currentColumn(), 0);
            // With no current cell the new row goes to the end, and the cursor aims for column 0.
            const int row = currentRow() >= 0 ? currentRow() : d->grid->rowCount();
            // The callback gets the row that was actually inserted and moves the cursor there, or
            // to the nearest allowed cell of that row. It captures local variables by reference,
            // so it has to be called before userInsertRow() returns.
            d->grid->userInsertRow(row, [&](int inserted) {
                if (!setCurrentCell(column, inserted))
                    setCurrentIndex(allowedNear(d->grid->indexOf(column, inserted), 1));
            });
            event->accept();
            return;
        }
        // Fixed rows are not removed, and with no current cell the row is -1; in both cases the
        // key goes on to the base class.
        if (event->key() == Qt::Key_Delete && currentRow() >= d->grid->fixedRows()) {
            d->grid->removeRow(currentRow());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::paste()
{
    // The block is placed with its top left on the current cell, so a cursor is required.
    if (!d->grid || d->rowSelect || !d->grid->isEditable() || currentRow() < 0)
        return;
    const QList<QStringList> block = parseClipboardBlock(QApplication::clipboard()->text());
    if (!block.isEmpty())
        d->grid->pasteBlock(currentColumn(), currentRow(), block);
}

void GridView::copy()
{
    if (!d->grid)
        return;
    // Ranges, not indexes: a selection of every row would otherwise be millions of indexes.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    // The ranges are joined into the one rectangle around them, since a clipboard block has to be
    // rectangular. Cells at column 1, row 2 and column 3, row 4 give a block of 3 by 3, including
    // the cells between them.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    // With nothing selected, bottom is still -1 and the current cell alone is copied.
    if (bottom < 0) {
        const QModelIndex i = currentIndex();
        if (!i.isValid())
            return;
        top = bottom = i.row();
        left = right = i.column();
    }
    QList<QStringList> block;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        // Selection ranges count model rows, while cell() takes grid rows.
        const int gridRow = r + d->grid->fixedRows();
        for (int c = left; c <= right; ++c)
            row << d->grid->cell(c, gridRow);
        block << row;
    }
    QApplication::clipboard()->setText(formatClipboardBlock(block));
}

} // namespace platform
