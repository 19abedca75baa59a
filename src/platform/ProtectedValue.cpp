#include "platform/ProtectedValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype keySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype nonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype macSize = crypto_secretbox_MACBYTES;
const char keyFileName[] = "protection.key";

QMutex mutex;
QString folderOverride; // guarded by mutex
QString cachedKeyFolder; // guarded by mutex: the folder cachedKey came from
QByteArray cachedKey; // guarded by mutex

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Error cannotCreate(const QString& path, const QString& reason)
{
    return Error{QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason),
                 Error::Kind::File};
}

// The key in the file, nothing when there is no file, an error when it is unreadable or not a key.
// A key file that is still being written by another process (a writer without hard links) is waited
// for a little.
Result<std::optional<QByteArray>> readKey(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return std::optional<QByteArray>();
            return cannotCreate(path, errnoText(errno));
        }
        QByteArray key(keySize + 1, '\0');
        qsizetype got = 0;
        while (got < key.size()) {
            const ssize_t n = ::read(fd, key.data() + got, size_t(key.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fd);
        if (got == keySize) {
            key.truncate(keySize);
            return std::optional<QByteArray>(key);
        }
        sodium_memzero(key.data(), size_t(key.size()));
        if (got > keySize || attempt >= 50)
            return cannotCreate(path, QStringLiteral("The file is no key of this program."));
        QThread::msleep(20);
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

// Makes the folder (0700 for each part made here) and a new key in it. The key is written whole to a
// private temporary file and then linked to its name, which fails when another process got there first:
// then that process's key is the key. So the name never shows a half-written key and two processes never
// end with two keys.
Result<QByteArray> createKey(const QString& folder, const QString& path)
{
    QDir dir(folder);
    QStringList missing;
    for (QDir d(QDir::cleanPath(dir.absolutePath())); !d.exists();
         d.setPath(QDir::cleanPath(d.absolutePath() + "/.."))) {
        missing.prepend(d.absolutePath());
        if (d.isRoot())
            break;
    }
    for (const QString& part : missing) {
        if (::mkdir(QFile::encodeName(part).constData(), 0700) != 0 && errno != EEXIST)
            return cannotCreate(path, errnoText(errno));
    }

    QByteArray key(keySize, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + ".new-" + QByteArray::number(quint32(randombytes_random()), 16);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return cannotCreate(path, errnoText(errno));
    }
    if (fd < 0)
        return cannotCreate(path, errnoText(EEXIST));
    const bool written = writeAll(fd, key);
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        return cannotCreate(path, errnoText(writeError));
    }
    const int linked = ::link(temporary.constData(), target.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked != 0 && linkError != EEXIST) {
        // A file system without hard links: create the name itself, exclusively.
        fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool ok = writeAll(fd, key);
            ::close(fd);
            if (!ok) {
                ::unlink(target.constData());
                return cannotCreate(path, errnoText(EIO));
            }
            return key;
        }
        if (errno != EEXIST)
            return cannotCreate(path, errnoText(errno));
    }
    if (linked == 0)
        return key;
    sodium_memzero(key.data(), size_t(key.size()));
    auto other = readKey(path); // the key another process made at the same time
    if (!other)
        return other.error();
    if (!other->has_value())
        return cannotCreate(path, errnoText(ENOENT));
    return **other;
}

QString defaultKeyFolder()
{
    if (QCoreApplication::organizationName().isEmpty()) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Corvalent");
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString currentKeyFolder() // mutex held
{
    return folderOverride.isEmpty() ? defaultKeyFolder() : folderOverride;
}

// The key of the current folder; with create, one is made when there is none. Nothing (no error) when
// there is no key and none was to be made.
Result<std::optional<QByteArray>> key(bool create)
{
    if (!sodiumReady())
        return Error{QStringLiteral("The cryptography library cannot be initialised.")};
    QMutexLocker lock(&mutex);
    const QString folder = currentKeyFolder();
    if (cachedKeyFolder == folder && !cachedKey.isEmpty())
        return std::optional<QByteArray>(cachedKey);
    const QString path = folder + u'/' + QLatin1String(keyFileName);
    auto existing = readKey(path);
    if (!existing)
        return existing.error();
    QByteArray found;
    if (existing->has_value()) {
        found = **existing;
    } else if (create) {
        auto made = createKey(folder, path);
        if (!made)
            return made.error();
        found = *made;
    } else {
        return std::optional<QByteArray>();
    }
    cachedKeyFolder = folder;
    cachedKey = found;
    return std::optional<QByteArray>(found);
}

} // namespace

Result<QString> ProtectedValue::protectChecked(const QString& clear)
{
    auto k = key(true);
    if (!k)
        return k.error();
    const QByteArray& secretKey = **k;
    QByteArray message = clear.toUtf8();
    QByteArray sealed(nonceSize + macSize + message.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, nonceSize);
    crypto_secretbox_easy(out + nonceSize, reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), out, reinterpret_cast<const unsigned char*>(secretKey.constData()));
    sodium_memzero(message.data(), size_t(message.size()));
    return QString::fromLatin1(sealed.toBase64());
}

QString ProtectedValue::protect(const QString& clear)
{
    auto line = protectChecked(clear);
    return line ? *line : QString();
}

std::optional<QString> ProtectedValue::unprotect(const QString& line)
{
    const QByteArray text = line.trimmed().toLatin1();
    if (text.isEmpty() || line.trimmed().size() != text.size())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < nonceSize + macSize)
        return std::nullopt;
    auto k = key(false);
    if (!k || !k->has_value())
        return std::nullopt;
    const QByteArray& secretKey = **k;
    const QByteArray& sealed = decoded.decoded;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray message(sealed.size() - nonceSize - macSize, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), in + nonceSize,
                                   quint64(sealed.size() - nonceSize), in,
                                   reinterpret_cast<const unsigned char*>(secretKey.constData()))
        != 0) {
        return std::nullopt;
    }
    QString clear = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return clear;
}

QString ProtectedValue::keyFolder()
{
    QMutexLocker lock(&mutex);
    return currentKeyFolder();
}

void ProtectedValue::setKeyFolder(const QString& folder)
{
    QMutexLocker lock(&mutex);
    folderOverride = folder;
    if (!cachedKey.isEmpty())
        sodium_memzero(cachedKey.data(), size_t(cachedKey.size()));
    cachedKey.clear();
    cachedKeyFolder.clear();
}

} // namespace platform
