#include "shop/LocalLogTable.h"

#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"

#include <QFile>

#include <algorithm>

namespace shop {

namespace {

// Whether a file holds anything that a save would destroy. A file we cannot read might; a file of nothing
// but a byte-order mark (it fails to load as "File is empty") does not.
bool holdsData(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QByteArray head = file.read(4);
    for (const QByteArray& mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        if (head.startsWith(mark)) {
            head.remove(0, mark.size());
            break;
        }
    }
    return !head.isEmpty();
}

} // namespace

LocalLogTable::LocalLogTable(const QString& relativePath, int keyColumn, int valueColumn, QObject* parent)
    : QObject(parent)
    , m_relativePath(relativePath)
    , m_keyColumn(keyColumn)
    , m_valueColumn(valueColumn)
    , m_index(m_grid, keyColumn, 0)
{
    m_grid.setFixedRows(0);
    m_grid.setColCount(Columns);
    m_grid.setRowCount(1);
    m_grid.setEditable(true);
    m_grid.setCellEditablePredicate([](int, int) { return true; });
    // Any change, by program or by the user, makes the file behind the table.
    const auto changed = [this] { m_unsaved = true; };
    connect(&m_grid, &QAbstractItemModel::dataChanged, this, changed);
    connect(&m_grid, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&m_grid, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&m_grid, &QAbstractItemModel::columnsInserted, this, changed);
    connect(&m_grid, &QAbstractItemModel::columnsRemoved, this, changed);
    connect(&m_grid, &QAbstractItemModel::modelReset, this, changed);
    connect(&m_grid, &QAbstractItemModel::layoutChanged, this, changed);
}

LocalLogTable::~LocalLogTable()
{
    if (m_savePending)
        (void)save(Save::Automatic); // the program is ending: nobody is left to tell
}

platform::Result<void> LocalLogTable::saveSoon()
{
    m_savePending = true;
    if (!m_lastWrite.isValid() || m_lastWrite.elapsed() >= SaveIntervalMs)
        return writePending();
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        connect(m_saveTimer, &QTimer::timeout, this, [this] {
            if (platform::Result<void> saved = writePending(); !saved)
                m_deferredFailure = saved.error();
        });
    }
    if (!m_saveTimer->isActive())
        m_saveTimer->start(static_cast<int>(std::max<qint64>(0, SaveIntervalMs - m_lastWrite.elapsed())));
    if (m_deferredFailure) {
        const platform::Error failure = *m_deferredFailure;
        m_deferredFailure.reset();
        return failure;
    }
    return platform::success();
}

platform::Result<void> LocalLogTable::flush()
{
    if (m_saveTimer)
        m_saveTimer->stop();
    platform::Result<void> saved = m_savePending ? writePending() : platform::success();
    if (saved && m_deferredFailure)
        saved = *m_deferredFailure;
    m_deferredFailure.reset();
    return saved;
}

platform::Result<void> LocalLogTable::writePending()
{
    m_lastWrite.start();
    platform::Result<void> saved = save(Save::Automatic);
    if (saved)
        m_savePending = false;
    return saved;
}

QString LocalLogTable::filePath() const
{
    return platform::ProgramFolder::file(m_relativePath);
}

platform::Result<void> LocalLogTable::load()
{
    platform::Result<void> loaded = m_grid.loadFromCSV(filePath(), ',');
    m_loadFailed = !loaded.ok();
    m_unsaved = !loaded.ok();
    return loaded;
}

bool LocalLogTable::automaticSaveRefused() const
{
    return m_loadFailed && holdsData(filePath());
}

platform::Result<void> LocalLogTable::save(Save kind)
{
    if (kind == Save::Automatic && automaticSaveRefused()) {
        return platform::Error{
            QStringLiteral("\"%1\" could not be read at start-up, so it is not overwritten. Save it from its "
                           "window to replace it.")
                .arg(platform::nativeFilePath(filePath())),
            platform::Error::Kind::File};
    }
    // The jobs save after every row; a table that has not changed since it was loaded or saved is already
    // what its file holds, and writing it again would hold the user-interface thread for nothing.
    if (kind == Save::Automatic && !m_unsaved && QFile::exists(filePath()))
        return platform::success();
    platform::Result<void> saved = m_grid.saveToCSV(filePath());
    if (saved.ok()) {
        m_loadFailed = false; // the file now holds what the table shows
        m_unsaved = false;
    }
    return saved;
}

QString LocalLogTable::valueOf(const QString& key) const
{
    const RowId row = m_index.first(key);
    return row == platform::StringGrid::NoRow ? QString() : m_grid.cellById(row, m_valueColumn);
}

LocalLogTable::RowId LocalLogTable::firstRowWith(const QString& key) const
{
    return m_index.first(key);
}

LocalLogTable::RowId LocalLogTable::insertTop(const QStringList& cells)
{
    KeyIndex::Hold hold(m_index);
    m_grid.insertRow(0);
    m_grid.setRowCells(0, cells);
    const RowId row = m_grid.idOf(0);
    m_index.insertedAtTop(row, cells.value(m_keyColumn));
    return row;
}

void LocalLogTable::setCell(RowId row, int column, const QString& text)
{
    m_grid.setCellById(row, column, text);
}

void LocalLogTable::emptyCells(int rowsLeft)
{
    const int rows = rowsLeft < 0 ? m_grid.rowCount() : rowsLeft;
    m_grid.setRowCount(0);
    m_grid.setRowCount(rows);
}

} // namespace shop
