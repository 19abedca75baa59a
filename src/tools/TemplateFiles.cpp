/*
 * Maps each template kind to its text file and moves its lines between that file and an editor.
 * save() builds on the list that the last good load() or save() of that kind kept, which carries
 * the file's encoding. loadFailed ties the two together: a failed load sets it, a good load or
 * save clears it.
 */
#include "tools/TemplateFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/TableFile.h"
#include "tools/SynonymLists.h"

#include <QFileInfo>

namespace tools {

QString TemplateFiles::fileName(Kind kind)
{
    switch (kind) {
    case Title:
        return QStringLiteral("title_template.txt");
    case ShortDescription:
        return QStringLiteral("short_desc_template.txt");
    case LongDescription:
        return QStringLiteral("longs_desc_template.txt");
    }
    return {};
}

QString TemplateFiles::path(Kind kind)
{
    return platform::ProgramFolder::file(QStringLiteral("settings/templates/") + fileName(kind));
}

platform::Result<QString> TemplateFiles::load(Kind kind)
{
    File& file = m_files[kind];
    platform::TextList list;
    // The kept list stays untouched when the load fails, since the local list is copied over only
    // after success.
    if (platform::Result<void> loaded = list.loadFromFile(path(kind)); !loaded) {
        file.loadFailed = true;
        return loaded.error();
    }
    file.list = list;
    file.loadFailed = false;
    return list.lines().join(QLatin1Char('\n'));
}

platform::Result<void> TemplateFiles::save(Kind kind, const QString& editorText)
{
    File& file = m_files[kind];
    const QString target = path(kind);
    // A file that could not be read is not written over; one that was missing may be created.
    if (file.loadFailed && QFileInfo::exists(target))
        return platform::Error{QStringLiteral("The template \"%1\" could not be read, so it is not written over.")
                                   .arg(platform::nativeFilePath(target))};
    // The copy takes the edit, so a failed write leaves the kept list as it was.
    platform::TextList list = file.list;
    list.setLines(SynonymLists::editorLines(editorText));
    list.setFinalLineBreak(true);
    if (platform::Result<void> saved = list.saveToFile(target); !saved)
        return saved;
    file.list = list;
    file.loadFailed = false;
    return platform::success();
}

} // namespace tools
