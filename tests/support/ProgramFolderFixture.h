#pragma once

#include "app/FolderOpener.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/UrlOpener.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace fixture {

// Message boxes that are recorded instead of shown.
class RecordedDialogs : public platform::Dialogs
{
public:
    void error(QWidget*, const QString& message) override { errors.append(message); }
    void information(QWidget*, const QString& message) override { informations.append(message); }
    Answer question(QWidget*, const QString& message) override
    {
        questions.append(message);
        return answer;
    }

    Answer warningOkCancel(QWidget*, const QString& message) override
    {
        warnings.append(message);
        return warningAnswer;
    }

    QStringList errors;
    QStringList informations;
    QStringList questions;
    QStringList warnings;
    Answer answer = Answer::Yes;
    Answer warningAnswer = Answer::Ok;
};

// A browser that only records what it was asked to open (web addresses only, as the real one).
class RecordedUrls : public platform::UrlOpener
{
public:
    bool open(const QString& url) override
    {
        if (!isWebAddress(url))
            return false;
        opened.append(url);
        return true;
    }
    QStringList opened;
};

// A file manager that only records the folders it was asked to open (existing ones only).
class RecordedFolders : public app::FolderOpener
{
public:
    bool open(const QString& folder) override;
    QStringList opened;
};

// A temporary program folder with every data folder, for tests that start the real program on it.
// While it lives it is the program folder, the clock stands still at `moment` (3 March 2024 14:05:09),
// message boxes, the browser and the file manager are recorded, and the secret key lives inside it.
class ProgramFolderFixture
{
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture&) = delete;
    ProgramFolderFixture& operator=(const ProgramFolderFixture&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const;

    void write(const QString& relative, const QByteArray& bytes) const;
    void writeLines(const QString& relative, const QStringList& lines) const; // CR LF after each line
    // A table file as the program writes it (UTF-8 with byte-order mark, ',' and CR LF, quoted fields).
    void writeTable(const QString& relative, const QList<QStringList>& rows) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    QStringList filesIn(const QString& relativeFolder) const;

    // The usual start: settings.qzr (URL, key, protected secret), non_show_filters.txt, a product
    // table of `products` rows and empty product log and image ID files.
    void writeStandardFiles(int products = 20) const;
    // Row 0 with the column names of the demo table, then `products` rows (SKU "SKU-<n>", shop id
    // "<1000+n>" on even rows, stamps of 1 March 2024 on odd rows).
    static QList<QStringList> productRows(int products);
    static QStringList header();

    static const QDateTime moment;
    static constexpr const char* shopUrl = "https://shop.test";
    static constexpr const char* consumerKey = "ck_test";
    static constexpr const char* consumerSecret = "cs_test_secret";

    platform::FixedClock clock{moment};
    RecordedDialogs dialogs;
    RecordedUrls urls;
    RecordedFolders folders;

private:
    QTemporaryDir m_dir;
};

} // namespace fixture
