/*
 * Keeps the exported order ids in memory as text lines; edits and appends reach the disk only
 * through save(), which refuses while a failed load of an existing file stands.
 */
#include "orders/OrderLog.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace orders {

OrderLog::OrderLog(QObject* parent)
    : QObject(parent)
{
}

QString OrderLog::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("order_log.txt"));
}

platform::Result<void> OrderLog::load()
{
    platform::TextList list;
    platform::Result<void> loaded = list.loadFromFile(filePath());
    if (!loaded) {
        // Only a file that exists blocks saving; a missing one has no ids to lose, so save() may
        // create it.
        m_blocked = QFileInfo::exists(filePath());
        m_blockedReason = m_blocked ? loaded.message() : QString();
        return loaded;
    }
    m_blocked = false;
    m_blockedReason.clear();
    // Replaced only after a successful read, so a failed load keeps the lines held before.
    m_list = list;
    m_list.setFinalLineBreak(true);
    emit changed();
    return platform::success();
}

platform::Result<void> OrderLog::save() const
{
    if (m_blocked)
        return platform::Error{m_blockedReason};
    return m_list.saveToFile(filePath());
}

void OrderLog::setLines(const QStringList& lines)
{
    // Equal lines emit nothing, so a listener that writes the text back on changed() does not
    // loop.
    if (lines == m_list.lines())
        return;
    m_list.setLines(lines);
    emit changed();
}

QString OrderLog::text() const
{
    return m_list.lines().join(QLatin1Char('\n'));
}

void OrderLog::setText(const QString& text)
{
    platform::TextList parsed;
    parsed.setText(text);
    setLines(parsed.lines());
}

bool OrderLog::contains(const QString& id) const
{
    const QString wanted = id.trimmed();
    // Without this, an empty id would match a blank line in the log.
    if (wanted.isEmpty())
        return false;
    for (const QString& line : m_list.lines()) {
        if (line.trimmed() == wanted)
            return true;
    }
    return false;
}

void OrderLog::append(const QString& id)
{
    m_list.append(id);
    emit changed();
}

} // namespace orders
