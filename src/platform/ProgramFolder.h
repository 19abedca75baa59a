#pragma once

#include <QString>

namespace platform {

// The folder all data lives under: the executable's folder, without trailing separator, unless the
// environment variable CORVALENT_PROGRAM_DIR names another (tests and the run script use it).
class ProgramFolder
{
public:
    static QString path();
    // Program folder + relative path ("settings/db/tags.csv"; "\" accepted as separator).
    static QString file(const QString& relative);
    // Overrides the folder for this process (tests); an empty text goes back to the default.
    static void set(const QString& folder);
};

} // namespace platform
