/*
 * Finds the synonym text files in a folder, reads them on demand and lets one of them be edited.
 * scan() turns the folder into entries, SynonymFiles loads an entry's lines at first use and keeps
 * them, and OpenSynonymList remembers the file last opened so that save() can write it back.
 */
#include "tools/SynonymLists.h"

#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"

#include <QDir>
#include <QFileInfo>

namespace tools {

QString SynonymLists::folder()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/textfiles"));
}

QString SynonymLists::nameOf(const QString& fileName)
{
    QString name = fileName;
    // Removes every ".txt" in the name, in any letter case, not just the ending: "a.txt.TXT"
    // becomes "a".
    return name.remove(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

platform::Result<QList<SynonymEntry>> SynonymLists::scan(const QString& folder)
{
    const QDir dir(folder);
    // Checked separately because listing a missing folder just gives no files, which would look
    // like a folder without lists.
    if (!QFileInfo(folder).isDir())
        return platform::Error{QStringLiteral("Cannot open folder \"%1\".").arg(platform::nativeFilePath(folder))};
    QList<SynonymEntry> out;
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        // A backslash can be part of a file name on Unix-like systems; such files get no entry.
        if (file.contains(QLatin1Char('\\')))
            continue;
        const QString name = nameOf(file);
        out.append({QLatin1Char('$') + name, name, dir.filePath(file)});
    }
    return out;
}

QStringList SynonymLists::editorLines(const QString& editorText)
{
    platform::TextList list;
    list.setText(editorText);
    return list.lines();
}

SynonymFiles::SynonymFiles(const QList<SynonymEntry>& entries)
    : m_entries(entries)
    , m_read(static_cast<size_t>(entries.size()))
{
}

const SynonymLines* SynonymFiles::lines(int list)
{
    if (list < 0 || list >= m_entries.size())
        return nullptr;
    // An unset slot means not read yet. An empty file still fills its slot, while a failed load
    // leaves it unset, so the next call tries again.
    std::optional<SynonymLines>& read = m_read[static_cast<size_t>(list)];
    if (!read) {
        platform::TextList file;
        if (platform::Result<void> loaded = file.loadFromFile(m_entries.at(list).path); !loaded) {
            m_error = loaded.message();
            return nullptr;
        }
        read.emplace(file.lines());
    }
    // Points into m_read, so the result must not be used after this object is gone.
    return &*read;
}

platform::Result<QString> OpenSynonymList::open(const SynonymEntry& entry)
{
    platform::TextList file;
    if (platform::Result<void> loaded = file.loadFromFile(entry.path); !loaded)
        return loaded.error();
    // Stored only after a successful load, so a failed open leaves the previously opened list in
    // place.
    m_file = file;
    m_open = entry;
    return file.lines().join(QLatin1Char('\n'));
}

platform::Result<void> OpenSynonymList::save(const QString& editorText)
{
    if (!m_open)
        return platform::Error{QStringLiteral("No synonym list is open.")};
    // Edits a copy, so that m_file changes only once the file has been saved.
    platform::TextList file = m_file;
    file.setLines(SynonymLists::editorLines(editorText));
    file.setFinalLineBreak(true);
    if (platform::Result<void> saved = file.saveToFile(m_open->path); !saved)
        return saved;
    m_file = file;
    return platform::success();
}

} // namespace tools
