#pragma once

#include "platform/StringGrid.h"

#include <QString>

namespace tools {

// The field changer: one column of the ticked rows cleaned at once (replace, clear, fill empty cells,
// letter case). Its text rules are the ones filter values have always been cleaned by, which differ from
// Qt's own: trimming stops at code 32 and nothing else, and only the ASCII letters change case.
class FieldChanger {
public:
    enum class LetterCase { Unchanged, Upper, Lower, Camel };

    struct Change {
        QString column; // header of the target columns, exact comparison
        bool clear = false; // "Clear the selected fields"
        bool onlyEmpty = false; // "Overwrite only empty fields"
        QString from; // "Change"
        QString to; // "Change to"
        LetterCase letterCase = LetterCase::Unchanged;
    };

    // Without leading and trailing characters whose code is 32 or less (no-break spaces stay).
    static QString trimmed(const QString& text);
    static QString asciiUpper(const QString& text);
    static QString asciiLower(const QString& text);
    // Lower case, then upper case for a letter a to z that stands first or right after a blank (code 32).
    static QString camelCase(const QString& text);
    // Every occurrence of `from` replaced, letter case ignored; an empty `from` changes nothing.
    static QString replacedIgnoringCase(const QString& text, const QString& from, const QString& to);

    // What one cell becomes.
    static QString changedCell(const QString& cell, const Change& change);
    // Applies the change to every ticked shown product row in every column whose header equals
    // change.column. Returns the number of cells visited.
    static int apply(platform::StringGrid& grid, const Change& change);
};

} // namespace tools
