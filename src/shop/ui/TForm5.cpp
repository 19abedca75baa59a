/*
 * Binds the log window to a ProductLog it is handed by reference: the constructor shows the log's
 * table, connects both buttons and then loads. The log is not owned, so it must outlive the
 * window.
 */
#include "shop/ui/TForm5.h"

#include <QPushButton>

namespace shop {

TForm5::TForm5(ProductLog& log, QWidget* parent)
    : LogWindow(QStringLiteral("Produt Log"),
                QStringLiteral("In the local log each product is being logged by ID and URL . The \"A\" represents "
                               "that the atributes are adapted to the product. "),
                QStringLiteral("Save product log DB"), QStringLiteral("Clear product log DB"), parent)
    , m_log(log)
{
    showTable(m_log);
    setObjectName(QStringLiteral("TForm5"));
    connect(m_button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(m_button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    FormCreate();
}

void TForm5::FormCreate()
{
    loadTable();
}

void TForm5::Button1Click()
{
    saveTable();
}

void TForm5::Button2Click()
{
    m_log.clear();
}

} // namespace shop
