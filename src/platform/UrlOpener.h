#pragma once

#include <QString>

namespace platform {

// Opens web pages in the user's browser. Only http:// and https:// addresses are opened; anything
// else is refused (returns false), so a table cell or a settings line cannot start a program.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& url) = 0;

    static bool isWebAddress(const QString& url);

    static UrlOpener& current();
    static void setCurrent(UrlOpener* opener); // nullptr restores the desktop's browser
};

} // namespace platform
