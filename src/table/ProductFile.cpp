#include "table/ProductFile.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/XlsWriter.h"
#include "table/ProductTable.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace table {

ProductFile::ProductFile(ProductTable& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
}

QString ProductFile::priceListPath()
{
    return platform::ProgramFolder::file(QStringLiteral("exports/export_0.csv"));
}

QString ProductFile::excelPath()
{
    return platform::ProgramFolder::file(QStringLiteral("lists/testje.xls"));
}

QString ProductFile::revisionFolder()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/revisions"));
}

QString ProductFile::revisionPath(const QString& stampText)
{
    QString name = stampText;
    name.replace(':', '_');
    name.replace('/', '-');
    name.replace('\\', '-');
    return revisionFolder() + QStringLiteral("/wc_data_") + name + QStringLiteral(".csv");
}

bool ProductFile::saveAllowed() const
{
    return !(m_table.lastLoadFailed() && QFile::exists(ProductTable::filePath()));
}

QString ProductFile::refusedText()
{
    return QStringLiteral("Not saved: settings/wc_data.csv could not be loaded, and an empty table is not "
                          "written over it.");
}

platform::Result<void> ProductFile::save(bool revisionCopy)
{
    // An empty or broken table must never replace the operator's file.
    if (!saveAllowed())
        return platform::Error{refusedText(), platform::Error::Kind::File};
    m_table.removeLastFilter();
    platform::StringGrid& grid = m_table.grid();
    if (platform::Result<void> saved = grid.saveToCSV(ProductTable::filePath()); !saved)
        return saved;
    if (!revisionCopy)
        return platform::success();
    // One moment for the copy's name and the label.
    const QString nowText = m_table.stampFormat().toText(platform::Clock::current().now());
    if (!revisionDueAt(nowText))
        return platform::success();
    return copyWhole(ProductTable::filePath(), revisionPath(nowText));
}

platform::Result<void> ProductFile::copyWhole(const QString& from, const QString& to)
{
    // The copy holds the bytes just saved; copying them is much faster than writing the table again.
    // It goes to a temporary name first, so a copy cut short never stands under the copy's name.
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile source(from);
    bool done = source.copy(partial);
    QString reason = source.errorString();
    if (done) {
        QFile::remove(to);
        QFile copied(partial);
        done = copied.rename(to);
        reason = copied.errorString();
    }
    if (done)
        return platform::success();
    QFile::remove(partial);
    // The user knows the copy by its own name, never by the temporary one.
    reason.replace(partial, to);
    reason.replace(QDir::toNativeSeparators(partial), QDir::toNativeSeparators(to));
    return platform::Error{QStringLiteral("Cannot create file \"%1\". %2").arg(to, reason),
                           platform::Error::Kind::File};
}

bool ProductFile::revisionDue()
{
    return revisionDueAt(m_table.stampFormat().toText(platform::Clock::current().now()));
}

bool ProductFile::revisionDueAt(const QString& nowText)
{
    const std::optional<QDateTime> now = m_table.stampFormat().parse(nowText);
    const std::optional<QDateTime> last = m_table.stampFormat().parse(m_lastRevision);
    // A label that cannot be read counts as long past.
    const bool due = !now || !last || std::llabs(last->secsTo(*now)) > RevisionInterval;
    if (due)
        setLastRevisionText(nowText);
    return due;
}

void ProductFile::setLastRevisionText(const QString& text)
{
    m_lastRevision = text;
    emit lastRevisionChanged(text);
}

platform::Result<void> ProductFile::exportPriceList()
{
    return m_table.grid().saveToCSV(priceListPath());
}

platform::Result<void> ProductFile::exportExcel()
{
    const platform::StringGrid& grid = m_table.grid();
    return platform::writeXls(excelPath(), grid.rowCount(), grid.colCount(),
                              [&grid](int column, int row) { return grid.cell(column, row); });
}

} // namespace table
