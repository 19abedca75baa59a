#pragma once

#include "platform/Result.h"
#include "platform/TextList.h"

#include <QString>

namespace shop {

// How far the catalogue wizard got: only the first line counts; "cat_complete" once step 2 created the
// categories, empty before. Kept in settings/shop_wizzard.txt; a missing file is an empty state. Further
// lines of a file read earlier are written back unchanged. User-interface thread only.
class WizardState {
public:
    static constexpr const char* CategoriesDone = "cat_complete";
    static QString filePath();

    // Reads the file when it exists; a missing file leaves the state empty and is no error.
    platform::Result<void> load();
    // Replaces the file (atomically); the reset's empty state writes an empty file.
    platform::Result<void> save() const;

    QString firstLine() const { return m_lines.line(0); }
    bool categoriesDone() const { return firstLine() == QLatin1String(CategoriesDone); }
    // Line 0 becomes "cat_complete"; a state that was empty is written without line end.
    void markCategoriesDone();
    void clear();
    // The held text, lines joined by "\n" (the hidden memo shows it).
    QString text() const { return m_lines.lines().join(QLatin1Char('\n')); }

private:
    platform::TextList m_lines;
};

} // namespace shop
