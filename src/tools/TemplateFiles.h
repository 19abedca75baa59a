#pragma once

#include "platform/Result.h"
#include "platform/TextList.h"

#include <QString>
#include <array>

namespace tools {

// The text machine's three template files under settings/templates. Each loads on its own, so one
// missing file leaves the others loaded, and a save never writes over a file that failed to load (its
// editor does not hold what the file does). Saves are atomic and keep the encoding the file was read in.
class TemplateFiles {
public:
    enum Kind { Title, ShortDescription, LongDescription };

    static QString fileName(Kind kind); // "title_template.txt", ...
    static QString path(Kind kind); // <program folder>/settings/templates/<file name>

    // The template as an editor shows it (lines joined by "\n"); the platform's message on failure.
    platform::Result<QString> load(Kind kind);
    // Writes the editor text, lines ending with CR LF.
    platform::Result<void> save(Kind kind, const QString& editorText);

private:
    struct File {
        platform::TextList list;
        bool loadFailed = false;
    };
    std::array<File, 3> m_files;
};

} // namespace tools
