#include "platform/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace platform {

SaveFile::SaveFile(const QString& name)
    : QFile(partialName(name))
    , m_finalName(name)
{
}

SaveFile::~SaveFile()
{
    if (!m_committed) {
        close();
        QFile::remove(fileName());
    }
}

bool SaveFile::open(OpenMode mode)
{
    // What a save cut short left behind is no file of anyone's: it goes before the new text is written.
    QFile::remove(fileName());
    return QFile::open(mode | QIODevice::Truncate);
}

bool SaveFile::commit()
{
    if (!isOpen() || !flush())
        return false;
    if (::fdatasync(handle()) != 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    close();
    if (error() != NoError)
        return false;
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(fileName().toStdU16String()),
                            std::filesystem::path(m_finalName.toStdU16String()), failed);
    if (failed) {
        setErrorString(QString::fromStdString(failed.message()));
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace platform
