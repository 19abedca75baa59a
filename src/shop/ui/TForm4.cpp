#include "shop/ui/TForm4.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace shop {

TForm4::TForm4(ImageIdTable& images, QWidget* parent)
    : LogWindow(QStringLiteral("Images wordpress ID converter table"),
                QStringLiteral("To reduce the storage Images will be logged in usage. This means each URL of an "
                               "image  will be stored to re-use that image at Your Wordpress media library to "
                               "other products. If Your products will be deleted, Your images are still available "
                               "by this ID."),
                QStringLiteral("Save collected image ID's"), QStringLiteral("Clear Image ID's"), parent)
    , m_images(images)
{
    showTable(m_images);
    setObjectName(QStringLiteral("TForm4"));
    connect(m_button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(m_button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    m_grid->installEventFilter(this);
    FormCreate();
}

void TForm4::FormCreate()
{
    loadTable();
}

void TForm4::Button1Click()
{
    saveTable();
}

void TForm4::Button2Click()
{
    m_images.clear();
    Button1Click();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is being edited the Delete key belongs to the editor, which is a child of the view and
    // so never reaches this filter.
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        deleteSelectedRows();
        return true;
    }
    return LogWindow::eventFilter(watched, event);
}

void TForm4::deleteSelectedRows()
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = m_grid->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes())
            rows << index.row();
        if (rows.isEmpty() && selection->currentIndex().isValid())
            rows << selection->currentIndex().row();
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        m_images.deleteRow(m_images.grid().gridRow(m_images.grid().index(row, 0)));
}

} // namespace shop
