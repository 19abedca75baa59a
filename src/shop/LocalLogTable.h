#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"
#include "shop/KeyIndex.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QStringList>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace shop {

// A local log of what the shop answered: three text columns, no header row, the newest entry at row 0,
// kept in a CSV file under the program folder that is read with the fixed delimiter "," (the URLs it
// holds are full of "-", which the delimiter detection would take for the delimiter).
//
// Saving comes in two kinds. The user's save (a button, the shop reset) always writes. The automatic saves
// of the product jobs, after every row, are refused while the file failed to load and still holds data:
// the table in memory then lacks the file's entries, and writing it would replace the user's log by the
// few entries of this session. A successful load or save ends that state.
//
// Only the user-interface thread may use it (workers go through platform::UiBridge::call).
class LocalLogTable : public QObject {
    Q_OBJECT

public:
    static constexpr int Columns = 3;
    using RowId = platform::StringGrid::RowId;
    enum class Save { ByUser, Automatic };

    // relativePath: the file under the program folder; key and value: the columns a lookup uses.
    LocalLogTable(const QString& relativePath, int keyColumn, int valueColumn, QObject* parent = nullptr);
    // Waits for a write under way and writes what saveSoon left pending.
    ~LocalLogTable() override;

    platform::StringGrid& grid() { return m_grid; }
    const platform::StringGrid& grid() const { return m_grid; }
    QString filePath() const;

    // Reads the file into the table from row 0, one row per line. On failure the table keeps what it held
    // (one empty row at start-up) and the message says why ("Cannot open file ...").
    platform::Result<void> load();
    // Writes the whole table, replacing the file atomically. Failure leaves the file and the table as they
    // were. An automatic save of a table unchanged since its last load or save writes nothing.
    platform::Result<void> save(Save kind);
    // True while an automatic save would be refused.
    bool automaticSaveRefused() const;

    // The automatic save of the jobs after every row: writing the whole file for every row would make a
    // job's time grow with the square of its rows, so the file is written at most once a second, and a
    // change not yet written is written a second after it at the latest (a crash loses no more than that,
    // and never the file, which is replaced atomically). The user-interface thread only copies the cells;
    // a worker writes them, so a slow disk never holds the window. Returns the failure of a write since the
    // last call (or the refusal of this one); a change that was not written stays in memory and pending.
    platform::Result<void> saveSoon();
    // Waits for a write under way and writes at once what saveSoon left pending; the failure of that or of
    // a write since the last call.
    platform::Result<void> flush();
    // As saveSoon, without waiting: done is called once on this thread when what the table holds is on
    // disk, or with the failure of the write that tried (or of one since the last call). Dropped when the
    // table ends first.
    void saveThen(std::function<void(const platform::Result<void>&)> done);
    // The least time between two writes of saveSoon.
    static constexpr int SaveIntervalMs = 1000;

    // The value column of the first row whose key column equals key; empty text when there is none.
    QString valueOf(const QString& key) const;
    // The first row (from row 0) whose key column equals key; NoRow when there is none.
    RowId firstRowWith(const QString& key) const;
    // A new entry above all others. Cells beyond the third widen the table.
    RowId insertTop(const QStringList& cells);
    // Writes one cell of a row found by id (a job's row stays found after the user sorted or deleted).
    void setCell(RowId row, int column, const QString& text);

protected:
    // Empties every cell; rowsLeft < 0 keeps the number of rows, else the table is cut to that many.
    void emptyCells(int rowsLeft);

private:
    // Starts the worker's write of the table as it stands; a refusal comes back at once.
    platform::Result<void> startWrite();
    // Takes the outcome of the worker's write, waiting for it when it still runs.
    void collectWrite();
    void armTimer();
    std::optional<platform::Error> takeFailure();
    // Tells the saveThen callers, when the write they wait for has ended.
    void tellWaiters(const std::optional<platform::Error>& failure);

    QString m_relativePath;
    QTimer* m_saveTimer = nullptr;
    QElapsedTimer m_lastWrite;
    bool m_savePending = false; // a change saveSoon has not handed to a write yet
    std::future<platform::Result<void>> m_writing; // valid from a worker's write until collected
    std::optional<platform::Error> m_writeFailure; // of a worker's write, until a caller is told
    std::vector<std::function<void(const platform::Result<void>&)>> m_waiters; // of saveThen
    int m_keyColumn;
    int m_valueColumn;
    bool m_loadFailed = false;
    bool m_unsaved = true; // the table differs from its file (or may)
    platform::StringGrid m_grid;
    KeyIndex m_index;
};

} // namespace shop
