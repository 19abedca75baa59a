/*
 * Looks up the program folder anew on each call, first the override, then the environment
 * variable, then the executable's folder, and joins relative names to it.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString folder)
{
    // The size check keeps a lone "/" whole; "C:/data//" becomes "C:/data".
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\')))
        folder.chop(1);
    return folder;
}
} // namespace

QString ProgramFolder::path()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("CORVALENT_PROGRAM_DIR");
    if (!env.isEmpty())
        return withoutTrailingSeparator(QDir::cleanPath(QDir(env).absolutePath()));
    return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::file(const QString& relative)
{
    QString rel = relative;
    rel.replace('\\', '/');
    // Leading separators go, so "\settings\a.csv" still lands inside the folder without a double
    // slash.
    while (rel.startsWith('/'))
        rel.remove(0, 1);
    return path() + '/' + rel;
}

void ProgramFolder::set(const QString& folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : withoutTrailingSeparator(folder);
}

} // namespace platform
