#pragma once

#include "platform/Result.h"
#include "shop/ShopSettings.h"

#include <QString>

namespace shop {

// The file settings/settings.qzr: three text lines, the shop URL and the consumer key in clear, the
// consumer secret protected for the current user (one line of Base64). A third line that does not
// unprotect for this user is taken as the text itself: a secret written in clear by an earlier release,
// or one protected on another machine (the shop then refuses it and the user types it again).
class ShopSettingsFile {
public:
    static QString path(); // under the program folder

    // Missing lines read as empty. Error: "Cannot open file "%s". %s".
    static platform::Result<ShopSettings> read(const QString& path);
    // Writes exactly three lines, line 3 protected, replacing the file only once the new one is whole.
    // Error: "Cannot create file "%s". %s", or that the secret cannot be protected (the per-user key
    // cannot be made); either way the old file stays as it was.
    static platform::Result<void> write(const QString& path, const ShopSettings& settings);

    // The secret a third line stands for.
    static QString secretFromLine(const QString& line);
};

} // namespace shop
