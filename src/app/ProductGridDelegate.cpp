/*
 * Creates, fills and reads back the cell editors of the product table. The table decides the
 * editor kind for a cell in createEditor; the later steps recognise the editor by its widget class
 * instead of asking again, so a new kind needs a branch in each of them. Text passes through a
 * line-ending conversion on the way into and out of the multi-line editor.
 */
#include "app/ProductGridDelegate.h"

#include "table/ProductTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace app {

namespace {
// Cells keep CR LF between lines (as the table file does); the editor works with bare line feeds.
QString toEditorText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString fromEditorText(QString text)
{
    // The order matters: pairs are reduced first, then lone carriage returns, and only then are
    // line feeds expanded. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc"; without the first
    // step the pair would end up as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}
} // namespace

ProductGridDelegate::ProductGridDelegate(table::ProductTable& table, QTableView* view)
    : QStyledItemDelegate(view)
    , m_table(table)
    , m_view(view)
{
}

QWidget* ProductGridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The table is asked by grid row, which is obtained from the index through the grid rather
    // than from index.row().
    const int row = m_table.grid().gridRow(index);
    const table::ProductTable::Editor editor = m_table.editorFor(index.column(), row);
    switch (editor.kind) {
    case table::ProductTable::EditorKind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setObjectName(QStringLiteral("MemoEditor"));
        memo->setFrameShape(QFrame::Box);
        return memo;
    }
    case table::ProductTable::EditorKind::List: {
        auto* list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("ListEditor"));
        list->setEditable(false); // only listed values
        list->addItems(editor.items);
        return list;
    }
    case table::ProductTable::EditorKind::Plain:
        break;
    }
    QWidget* line = QStyledItemDelegate::createEditor(parent, option, index);
    line->setObjectName(QStringLiteral("LineEditor"));
    return line;
}

void ProductGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        memo->setPlainText(toEditorText(text));
        return;
    }
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        const int at = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A value missing from the list selects the last item. With an empty list count() - 1 is
        // -1, which means no selection.
        list->setCurrentIndex(at >= 0 ? at : list->count() - 1);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ProductGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QString text;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        text = fromEditorText(memo->toPlainText());
    else if (auto* list = qobject_cast<QComboBox*>(editor))
        text = list->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, text, Qt::EditRole);
}

void ProductGridDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (qobject_cast<QPlainTextEdit*>(editor)) {
        // Drops down under the cell, wider and taller than it.
        QRect r = option.rect;
        // A 130-pixel column gets a 360-pixel editor, while a 500-pixel column keeps its own
        // width; the height does not depend on the row.
        r.setWidth(qMax(r.width(), 360));
        r.setHeight(180);
        editor->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

void ProductGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the painted option is changed, so the bold follows the cursor and nothing is stored in
    // the model.
    if (m_view && index == m_view->currentIndex())
        option->font.setBold(true);
}

} // namespace app
