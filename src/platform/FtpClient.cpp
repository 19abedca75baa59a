/*
 * Uploads one local file with a libcurl easy handle that lives for a single call. upload checks
 * what it can before any network traffic, lets url build the address, and blocks in
 * curl_easy_perform while readFile supplies the bytes and onProgress watches for the program's
 * end. A failed transfer goes through reason, which turns curl's code into a message for the user.
 */
#include "platform/FtpClient.h"

#include "platform/TableFile.h"
#include "platform/UiBridge.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <curl/curl.h>
#include <mutex>

namespace platform {

namespace {

// Uploads may start on several threads at once; call_once lets one of them initialise libcurl
// while the others wait.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray escaped(CURL* curl, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    char* out = curl_easy_escape(curl, utf8.constData(), int(utf8.size()));
    // curl returns null when it cannot escape the text, which gives an empty result here. The
    // buffer is curl's own and has to go back through curl_free.
    const QByteArray result(out ? out : "");
    curl_free(out);
    return result;
}

QString bareHost(QString host)
{
    host = host.trimmed();
    if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        host.remove(0, 6);
    while (host.endsWith('/'))
        host.chop(1);
    return host;
}

size_t readFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QFile*>(user);
    const qint64 got = file->read(buffer, qint64(size * count));
    // Zero tells curl that the file is finished, so a read error must not look like it: the abort
    // code makes the transfer fail instead of ending early as a success.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which reason reports as
    // cancelled.
    return UiBridge::stopping() ? 1 : 0;
}

QString reason(CURLcode code, long answer, const FtpTarget& target, const char* detail)
{
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("the server refused the login of \"%1\"").arg(target.user);
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("the folder \"%1\" does not exist on the server or may not be entered")
            .arg(target.folder);
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("the server refused to store the file (answer %1)").arg(answer);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("the server \"%1\" is not known").arg(bareHost(target.host));
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("no connection to %1 port %2").arg(bareHost(target.host)).arg(target.port);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("the server %1 did not answer in time").arg(bareHost(target.host));
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("cancelled: the program is closing");
    default:
        break;
    }
    QString text = QString::fromLocal8Bit(detail && *detail ? detail : curl_easy_strerror(code));
    // The test is needed because replacing an empty text would insert "***" around every
    // character.
    if (!target.password.isEmpty())
        text.replace(target.password, QStringLiteral("***"));
    return text;
}

} // namespace

// Folder "/in/new" and name "a b.xml" give the path "%2Fin/new/a%20b.xml"; an empty folder gives
// the name alone. Both "/" and "\" separate segments, and empty segments are dropped.
QByteArray FtpClient::url(const FtpTarget& target, const QString& remoteName)
{
    globalInit();
    CURL* curl = curl_easy_init();
    QByteArray path;
    const QString folder = target.folder.trimmed();
    if (folder.startsWith('/'))
        path += "%2F"; // an absolute folder: the first change of folder starts at the root
    QList<QByteArray> segments;
    for (const QString& segment : folder.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts))
        segments.append(escaped(curl, segment));
    path += segments.join('/');
    // For the folder "/" the path is just "%2F" and the name follows directly; another slash would
    // add an empty segment.
    if (!path.isEmpty() && !path.endsWith("%2F"))
        path += '/';
    path += escaped(curl, remoteName);
    curl_easy_cleanup(curl);
    QByteArray host = bareHost(target.host).toUtf8();
    // Without brackets the colons of "::1" would run into the one before the port.
    if (host.contains(':') && !host.startsWith('['))
        host = '[' + host + ']'; // an IPv6 address
    return "ftp://" + host + ':' + QByteArray::number(target.port) + '/' + path;
}

Result<void> FtpClient::upload(const FtpTarget& target, const QString& localPath, const QString& remoteName,
                               const Limits& limits)
{
    if (UiBridge::stopping())
        return Error{QStringLiteral("cancelled: the program is closing")};
    if (bareHost(target.host).isEmpty())
        return Error{QStringLiteral("no FTP server is set")};
    // Must outlive the transfer, as must errorText: curl keeps plain pointers to both.
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return Error{cannotOpenMessage(nativeFilePath(localPath), file.errorString())};

    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return Error{QStringLiteral("the FTP library could not be started")};
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url(target, remoteName);
    const QByteArray user = target.user.toUtf8();
    const QByteArray password = target.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // binary: CR LF and UTF-8 arrive as written
    // Changes into the whole folder with one command instead of one per segment.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // A missing folder thus ends as CURLE_REMOTE_ACCESS_DENIED, for which reason names the folder.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L); // passive; no FTPPORT, so never active mode
    // Keeps curl from using signals for its time-outs, which would disturb other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L); // the log would show the password
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectMs));
    // curl takes whole seconds here: 1500 ms become 1, and 400 ms would become 0, hence the
    // minimum of 1.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, limits.answerMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1, limits.idleMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Progress calls are off by default; without this onProgress would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);

    const CURLcode code = curl_easy_perform(curl);
    long answer = 0;
    // Has to be read before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        return Error{reason(code, answer, target, errorText)};
    return success();
}

} // namespace platform
