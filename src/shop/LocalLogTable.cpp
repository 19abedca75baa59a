#include "shop/LocalLogTable.h"

#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"

#include <QFile>

#include <algorithm>
#include <utility>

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
    m_waiters.clear(); // whoever waits may be gone already
    if (m_saveTimer)
        m_saveTimer->stop();
    collectWrite();
    if (m_savePending)
        (void)save(Save::Automatic); // the program is ending: nobody is left to tell
}

platform::Result<void> LocalLogTable::saveSoon()
{
    m_savePending = true;
    if (m_writing.valid() && m_writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        collectWrite();
    if (!m_writing.valid() && (!m_lastWrite.isValid() || m_lastWrite.elapsed() >= SaveIntervalMs)) {
        if (platform::Result<void> started = startWrite(); !started)
            return started;
    } else {
        armTimer();
    }
    if (std::optional<platform::Error> failure = takeFailure())
        return *failure;
    return platform::success();
}

platform::Result<void> LocalLogTable::flush()
{
    if (m_saveTimer)
        m_saveTimer->stop();
    collectWrite();
    platform::Result<void> saved = platform::success();
    if (m_savePending) {
        saved = save(Save::Automatic);
        if (saved)
            m_savePending = false;
    }
    if (std::optional<platform::Error> failure = takeFailure(); failure && saved)
        saved = *failure;
    return saved;
}

void LocalLogTable::saveThen(std::function<void(const platform::Result<void>&)> done)
{
    m_waiters.push_back(std::move(done));
    if (const platform::Result<void> started = saveSoon(); !started)
        tellWaiters(started.error());
    else if (!m_writing.valid() && !m_savePending)
        tellWaiters(std::nullopt); // nothing to write
}

void LocalLogTable::tellWaiters(const std::optional<platform::Error>& failure)
{
    if (m_waiters.empty())
        return;
    const auto waiters = std::exchange(m_waiters, {});
    const platform::Result<void> outcome = failure ? platform::Result<void>(*failure) : platform::success();
    if (failure)
        m_writeFailure.reset(); // told
    for (const auto& done : waiters)
        done(outcome);
}

platform::Result<void> LocalLogTable::startWrite()
{
    if (automaticSaveRefused())
        return save(Save::Automatic); // says why
    m_savePending = false;
    m_lastWrite.start();
    if (!m_unsaved && QFile::exists(filePath()))
        return platform::success();
    platform::CsvRows rows;
    rows.reserve(static_cast<std::size_t>(m_grid.rowCount()));
    for (int row = 0; row < m_grid.rowCount(); ++row)
        rows.push_back(m_grid.cellRow(row));
    m_unsaved = false; // a change from now on makes it true again
    m_writing = std::async(std::launch::async, [this, path = filePath(), rows = std::move(rows),
                                                   columns = m_grid.colCount()] {
        platform::Result<void> written = platform::saveCsv(path, rows, columns);
        // Collected on this object's thread; the destructor waits for the write, so the object lives on.
        QMetaObject::invokeMethod(this, [this] { collectWrite(); }, Qt::QueuedConnection);
        return written;
    });
    return platform::success();
}

void LocalLogTable::collectWrite()
{
    if (!m_writing.valid())
        return;
    const platform::Result<void> written = m_writing.get();
    if (written) {
        m_loadFailed = false; // the file now holds what the table showed
    } else {
        m_writeFailure = written.error();
        m_unsaved = true;
        m_savePending = true;
    }
    if (m_savePending)
        armTimer();
    if (!written)
        tellWaiters(written.error());
    else if (!m_savePending)
        tellWaiters(std::nullopt);
}

void LocalLogTable::armTimer()
{
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        connect(m_saveTimer, &QTimer::timeout, this, [this] {
            if (m_writing.valid()) {
                if (m_writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                    return; // its end arms the timer again while a change is pending
                collectWrite();
            }
            if (!m_savePending)
                return;
            if (platform::Result<void> started = startWrite(); !started) {
                m_writeFailure = started.error();
                tellWaiters(started.error());
            } else if (!m_writing.valid()) {
                tellWaiters(std::nullopt); // nothing had changed
            }
        });
    }
    if (!m_saveTimer->isActive()) {
        const qint64 since = m_lastWrite.isValid() ? m_lastWrite.elapsed() : SaveIntervalMs;
        m_saveTimer->start(static_cast<int>(std::max<qint64>(0, SaveIntervalMs - since)));
    }
}

std::optional<platform::Error> LocalLogTable::takeFailure()
{
    std::optional<platform::Error> failure = std::move(m_writeFailure);
    m_writeFailure.reset();
    return failure;
}

QString LocalLogTable::filePath() const
{
    return platform::ProgramFolder::file(m_relativePath);
}

platform::Result<void> LocalLogTable::load()
{
    collectWrite();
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
    collectWrite(); // an older table written after this one would replace it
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
        m_writeFailure.reset(); // an earlier write's failure is mended by this one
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
