#pragma once

#include "platform/Result.h"
#include "platform/TextList.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace orders {

// The ids of the orders already exported, one shop order id a line, kept in order_log.txt directly in
// the program folder. The window's memo shows the lines and the user may edit them; the next poll works
// with the lines as they are then.
class OrderLog : public QObject {
    Q_OBJECT

public:
    explicit OrderLog(QObject* parent = nullptr);

    static QString filePath(); // <program folder>/order_log.txt

    // Reads the file. A missing file is the error "Cannot open file "%s". %s"; the log is then empty and
    // may be written. A file that exists but cannot be read is the same error and blocks every later
    // save, so the log on disk is never overwritten by a log that lacks its ids.
    platform::Result<void> load();
    // Writes every line, each ended by CR LF, replacing the file only once the new one is whole.
    platform::Result<void> save() const;
    // True when an existing file could not be read; the poll does not run then.
    bool blocked() const { return m_blocked; }
    QString blockedReason() const { return m_blockedReason; }

    QStringList lines() const { return m_list.lines(); }
    void setLines(const QStringList& lines);
    QString text() const;
    void setText(const QString& text);

    // Whether the id stands on a line of its own (blanks around it ignored): "12" is not logged because
    // "112" is.
    bool contains(const QString& id) const;
    // Adds the id as a new last line.
    void append(const QString& id);

signals:
    void changed();

private:
    platform::TextList m_list;
    bool m_blocked = false;
    QString m_blockedReason;
};

} // namespace orders
