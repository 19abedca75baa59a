#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace table {
class ProductTable;
}

namespace app {

// The product table's cell editors (a line, a multi-line text dropping down under the cell, or a
// closed list of the column's values) and the bold current cell.
class ProductGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ProductGridDelegate(table::ProductTable& table, QTableView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    table::ProductTable& m_table;
    QTableView* m_view;
};

} // namespace app
