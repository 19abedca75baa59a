/*
 * Hands web addresses to the desktop through a replaceable opener, which current() returns and
 * setCurrent exchanges.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
class DesktopOpener : public UrlOpener
{
public:
    bool open(const QString& url) override
    {
        if (!isWebAddress(url))
            return false;
        return QDesktopServices::openUrl(QUrl(url.trimmed()));
    }
};

DesktopOpener desktopOpener;
UrlOpener* currentOpener = &desktopOpener;
} // namespace

bool UrlOpener::isWebAddress(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    // The host test turns down "https:page", which has a scheme but no host.
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString scheme = u.scheme().toLower();
    return scheme == "http" || scheme == "https";
}

UrlOpener& UrlOpener::current()
{
    return *currentOpener;
}

void UrlOpener::setCurrent(UrlOpener* opener)
{
    // Only the pointer is kept, so the opener must outlive its use here.
    currentOpener = opener ? opener : &desktopOpener;
}

} // namespace platform
