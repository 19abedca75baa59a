#pragma once

#include <QString>

namespace app {

// Opens a folder in the desktop's file manager, behind a seam so tests can record it. A folder that
// does not exist opens nothing.
class FolderOpener
{
public:
    virtual ~FolderOpener() = default;
    virtual bool open(const QString& folder) = 0;

    static FolderOpener& current();
    static void setCurrent(FolderOpener* opener); // nullptr restores the desktop's file manager
};

} // namespace app
