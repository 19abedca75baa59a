/*
 * Reads the product log CSV once, at construction, and looks up permalinks in that copy.
 */
#include "app/TForm5.h"

#include "app/WindowSetup.h"
#include "platform/ProgramFolder.h"

#include <QFile>

namespace app {

TForm5::TForm5(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Produt Log"));
    m_log.setFixedRows(0);
    const QString path = platform::ProgramFolder::file(QStringLiteral("settings/db/product_log.csv"));
    if (QFile::exists(path))
        (void)m_log.loadFromCSV(path, ',');
}

QString TForm5::productLogUrl(const QString& shopId) const
{
    // The first match wins: if rows 2 and 5 both hold id 17, column 1 of row 2 is returned.
    for (int row = 0; row < m_log.rowCount(); ++row)
        if (m_log.cell(0, row) == shopId)
            return m_log.cell(1, row);
    return {};
}

} // namespace app
