/*
 * Opens an existing local folder through the desktop services, or returns false when it is
 * missing. Callers reach the opener through one replaceable static pointer.
 */
#include "app/FolderOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace app {

namespace {
class DesktopFolderOpener : public FolderOpener
{
public:
    bool open(const QString& folder) override
    {
        if (!QDir(folder).exists())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
};

DesktopFolderOpener desktopOpener;
FolderOpener* currentOpener = &desktopOpener;
} // namespace

FolderOpener& FolderOpener::current()
{
    return *currentOpener;
}

void FolderOpener::setCurrent(FolderOpener* opener)
{
    // Only the pointer is kept, so a replacement must outlive its use.
    currentOpener = opener ? opener : &desktopOpener;
}

} // namespace app
