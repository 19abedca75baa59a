#pragma once

#include "platform/Result.h"
#include "platform/TextList.h"
#include "tools/TextTemplate.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace tools {

// One synonym list of the folder: its entry as the page shows it ("$" and the name), the name the
// templates use and the file it was found as.
struct SynonymEntry {
    QString entry;
    QString name;
    QString path;
};

// The synonym lists under settings/textfiles: one text file per list, one synonym per line.
class SynonymLists {
public:
    // <program folder>/settings/textfiles
    static QString folder();
    // The file name without every ".txt" in it, letter case ignored.
    static QString nameOf(const QString& fileName);
    // The folder's files matching "*.txt" (letter case ignored), in alphabetical order. A file whose name
    // holds a "\" is left out: the file rules read that character as a folder separator, so the file
    // could not be opened as itself.
    static platform::Result<QList<SynonymEntry>> scan(const QString& folder);
    // The lines of an editor text: split at every line break, a final one starting no further line.
    static QStringList editorLines(const QString& editorText);
};

// The lists of one text machine run, each read once from the file the folder scan found.
class SynonymFiles : public SynonymSource {
public:
    explicit SynonymFiles(const QList<SynonymEntry>& entries);
    const SynonymLines* lines(int list) override;
    QString error() const override { return m_error; }

private:
    QList<SynonymEntry> m_entries;
    std::vector<std::optional<SynonymLines>> m_read;
    QString m_error;
};

// The synonym list open in the page's editor. It is opened and saved by the file the folder scan found,
// never by a path made from its name, and saved in the encoding it was read in, atomically.
class OpenSynonymList {
public:
    // The editor text of the list (lines joined by "\n").
    platform::Result<QString> open(const SynonymEntry& entry);
    bool isOpen() const { return m_open.has_value(); }
    const SynonymEntry& entry() const { return *m_open; }
    platform::Result<void> save(const QString& editorText);

private:
    std::optional<SynonymEntry> m_open;
    platform::TextList m_file;
};

} // namespace tools
