#pragma once

// Fixtures of the shop tests: a temporary program folder and key folder, recorded dialogs and links,
// and a scripted source of shop lists.

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/ProtectedValue.h"
#include "platform/UrlOpener.h"
#include "shop/ShopListSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace shop {
// Lives in namespace shop so that argument-dependent lookup finds it from inside the gtest macros.
inline bool operator==(const ShopSettings& a, const ShopSettings& b)
{
    return a.baseUrl == b.baseUrl && a.consumerKey == b.consumerKey && a.consumerSecret == b.consumerSecret;
}
} // namespace shop

namespace shoptest {

inline QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT needs a function returning void and leaves just this one; the calling test carries
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A fresh program folder with settings/ and settings/db/, and a key folder of its own.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_keys.isValid());
        QDir(m_folder.path()).mkpath("settings/db");
        platform::ProgramFolder::set(m_folder.path());
        platform::ProtectedValue::setKeyFolder(m_keys.path());
    }
    void TearDown() override
    {
        // The folders are process-wide settings, so they are unset here, before the temporary
        // directories are deleted with the fixture.
        platform::ProgramFolder::set({});
        platform::ProtectedValue::setKeyFolder({});
    }
    QString file(const QString& relative) const { return platform::ProgramFolder::file(relative); }

    QTemporaryDir m_folder;
    QTemporaryDir m_keys;
};

class RecordedDialogs : public platform::Dialogs {
public:
    RecordedDialogs() { platform::Dialogs::setCurrent(this); }
    ~RecordedDialogs() override { platform::Dialogs::setCurrent(nullptr); }
    void error(QWidget*, const QString& message) override { errors << message; }
    void information(QWidget*, const QString& message) override { infos << message; }
    Answer question(QWidget*, const QString& message) override
    {
        questions << message;
        return Answer::Yes;
    }
    Answer warningOkCancel(QWidget*, const QString& message) override
    {
        warnings << message;
        return warningAnswer;
    }
    QStringList errors, infos, questions, warnings;
    Answer warningAnswer = Answer::Ok;
};

class RecordedOpener : public platform::UrlOpener {
public:
    RecordedOpener() { platform::UrlOpener::setCurrent(this); }
    ~RecordedOpener() override { platform::UrlOpener::setCurrent(nullptr); }
    bool open(const QString& url) override
    {
        // Recorded before the check: a refused address shows up in asked but not in opened.
        asked << url;
        if (!isWebAddress(url))
            return false;
        opened << url;
        return true;
    }
    QStringList asked, opened;
};

// Answers each GET with what `answer` says, and records it.
class ScriptedSource : public shop::ShopListSource {
public:
    struct Call {
        shop::ShopSettings settings;
        QString path;
        QString root;
    };
    using Answer = std::function<platform::Result<shop::ListRecords>(const QString& path)>;

    explicit ScriptedSource(Answer answer = {})
        : m_answer(std::move(answer))
    {
    }
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    platform::Result<shop::ListRecords> fetchList(const shop::ShopSettings& settings,
                                                  const shop::ShopCall& call) override
    {
        EXPECT_EQ(call.method, shop::Method::Get);
        EXPECT_FALSE(call.body.has_value());
        // Recorded before the answer is computed, so a request that is answered with an error
        // still counts.
        calls.append({settings, call.path, call.root});
        if (!m_answer)
            return shop::ListRecords{};
        return m_answer(call.path);
    }
    QList<Call> calls;

private:
    Answer m_answer;
};

// n records named <prefix><first>... with ids first...
inline shop::ListRecords numbered(const QString& prefix, int first, int count)
{
    // numbered("A", 3, 2) gives A3 with id 3 and A4 with id 4; a count of 0 gives an empty list.
    shop::ListRecords records;
    for (int i = first; i < first + count; ++i)
        records.append({prefix + QString::number(i), QString::number(i)});
    return records;
}

// The page number of a paged list path ("...&page=7"), 0 when there is none.
inline int pageOf(const QString& path)
{
    // The last match is used because "per_page=" also contains "page=": "?per_page=100&page=7"
    // gives 7. The number must end the path, since toInt gives 0 when other text follows.
    const int at = path.lastIndexOf("page=");
    return at < 0 ? 0 : path.mid(at + 5).toInt();
}

} // namespace shoptest
