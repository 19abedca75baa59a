/*
 * Reads the attribute CSV into a grid once, at construction, and answers attributeNames from that
 * copy, so later edits to the file go unnoticed.
 */
#include "app/TForm3.h"

#include "app/WindowSetup.h"
#include "platform/ProgramFolder.h"

#include <QFile>

namespace app {

TForm3::TForm3(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Woocommerce Shop Settings"));
    m_attributes.setFixedRows(0);
    const QString path = platform::ProgramFolder::file(QStringLiteral("settings/db/atributes.csv"));
    if (QFile::exists(path))
        (void)m_attributes.loadFromCSV(path);
}

QStringList TForm3::attributeNames() const
{
    QStringList names;
    // Row 0 is included, and blank or repeated cells are kept.
    for (int row = 0; row < m_attributes.rowCount(); ++row)
        names.append(m_attributes.cell(0, row));
    return names;
}

} // namespace app
