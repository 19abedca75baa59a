#pragma once

#include <QFile>
#include <QString>

namespace platform {

// A file replaced whole or not at all, like QSaveFile, but whose unfinished text has a fixed name beside
// it, "<name>.saving": a save cut short by a killed program or a power failure leaves at most that one
// file, and the next save of the same file removes it before it starts. (QSaveFile's temporary files get
// random names, so every killed save would leave one more behind for good.)
//
// open() writes to the partial file; commit() flushes it to disk and renames it over the file. Without
// commit() (a failed write, an early return) the partial file is removed and the old file stays.
class SaveFile : public QFile {
    Q_OBJECT

public:
    explicit SaveFile(const QString& name);
    ~SaveFile() override;

    static QString partialName(const QString& name) { return name + QStringLiteral(".saving"); }

    bool open(OpenMode mode) override;
    bool commit();
    QString finalName() const { return m_finalName; }

private:
    QString m_finalName;
    bool m_committed = false;
};

} // namespace platform
