/*
 * Points the static program folder and the current dialogs at members of the running test, and
 * resets both in TearDown, before those members are destroyed. In between, tables built by a test
 * work on files below that folder, which writeFile and readFile reach by the same relative paths.
 * Bom and rowsOf serve to compare exact file bytes and whole grids.
 */
#pragma once

// A temporary program folder with settings/db, and dialogs that record instead of showing boxes.

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/StringGrid.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shop::testing {

class RecordedDialogs : public platform::Dialogs {
public:
    void error(QWidget*, const QString& message) override { errors << message; }
    void information(QWidget*, const QString& message) override { informations << message; }
    // Answers at once without recording the question.
    Answer question(QWidget*, const QString&) override { return Answer::No; }

    QStringList errors;
    QStringList informations;
};

class LocalLogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkpath("settings/db"));
        platform::ProgramFolder::set(m_folder.path());
        platform::Dialogs::setCurrent(&m_dialogs);
    }
    void TearDown() override
    {
        platform::Dialogs::setCurrent(nullptr);
        platform::ProgramFolder::set(QString());
    }

    QString path(const QString& relative) const { return m_folder.path() + '/' + relative; }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void writeFile(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray readFile(const QString& relative) const
    {
        QFile file(path(relative));
        // The marker keeps a file that cannot be opened distinct from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_folder;
    RecordedDialogs m_dialogs;
};

inline const QByteArray Bom("\xEF\xBB\xBF");

using Rows = QList<QStringList>;

inline Rows rowsOf(const platform::StringGrid& grid)
{
    Rows rows;
    for (int row = 0; row < grid.rowCount(); ++row)
        rows << grid.rowCells(row);
    return rows;
}

} // namespace shop::testing
