#include "table/ProductFile.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SaveFile.h"
#include "platform/XlsWriter.h"
#include "table/ProductTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace table {

namespace {
constexpr qint64 CopyChunk = 4 << 20;
}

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
    // A stamp "11-9-2020 14:00:00" gives "wc_data_11-9-2020 14_00_00.csv". Slashes would otherwise
    // be read as folders, and Windows does not accept a colon in a file name.
    QString name = stampText;
    name.replace(':', '_');
    name.replace('/', '-');
    name.replace('\\', '-');
    return revisionFolder() + QStringLiteral("/wc_data_") + name + QStringLiteral(".csv");
}

bool ProductFile::saveAllowed() const
{
    // After a failed load, saving is still allowed when the file does not exist, since there is
    // nothing to overwrite.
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
    // Like the table itself it takes its name only once it is whole, so a copy cut short (a full disk,
    // a killed program) never stands under the copy's name and leaves no partial file behind.
    // Copies of earlier seconds cut short by a killed program have names of their own; they go first.
    QDir folder = QFileInfo(to).dir();
    for (const QString& left : folder.entryList({QStringLiteral("*.csv.saving")}, QDir::Files))
        folder.remove(left);
    QFile source(from);
    platform::SaveFile copy(to);
    QString reason;
    if (!source.open(QIODevice::ReadOnly)) {
        reason = source.errorString();
    } else if (!copy.open(QIODevice::WriteOnly)) {
        reason = copy.errorString();
    } else {
        for (QByteArray chunk; reason.isEmpty() && !(chunk = source.read(CopyChunk)).isEmpty();)
            if (copy.write(chunk) != chunk.size())
                reason = copy.errorString();
        if (reason.isEmpty() && source.error() != QFileDevice::NoError)
            reason = source.errorString();
        if (reason.isEmpty() && !copy.commit())
            reason = copy.errorString();
        if (reason.isEmpty())
            return platform::success();
    }
    return platform::Error{QStringLiteral("Cannot create file \"%1\". %2").arg(to, reason)};
}

bool ProductFile::revisionDue()
{
    return revisionDueAt(m_table.stampFormat().toText(platform::Clock::current().now()));
}

bool ProductFile::revisionDueAt(const QString& nowText)
{
    // With the last copy at 14:00:00, a save at 15:00:00 is 3600 seconds away and not yet due; one
    // at 15:00:01 is. The distance counts both ways, so a clock set far back also leads to a copy.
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
    // Unlike save, the exports leave the filter in place, so hidden rows stay out.
    return m_table.grid().saveToCSV(priceListPath());
}

platform::Result<void> ProductFile::exportExcel()
{
    const platform::StringGrid& grid = m_table.grid();
    return platform::writeXls(excelPath(), grid.rowCount(), grid.colCount(),
                              [&grid](int column, int row) { return grid.cell(column, row); });
}

} // namespace table
