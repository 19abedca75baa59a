// The program killed at random moments while it saves the product table, its revision copy and the log
// files: every file then reads back whole, as it was before the save or after it, and no temporary file is
// left behind once the file is saved again. The saving program is crash_save (crash_save_main.cxx);
// CORVALENT_CRASH_KILLS sets the number of kills (50 by default), CORVALENT_CRASH_SEED the moments.
#include "platform/TableFile.h"
#include "table/ProductColumn.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace ProductColumn = table::ProductColumn;

namespace {

constexpr int Products = 20000;

QString title(int row)
{
    return QStringLiteral("Product %1, \"quoted\"\r\nsecond line").arg(row);
}

QString id(int row)
{
    return QString::number(100000 + row);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void writeFolder(const QString& folder)
{
    platform::CsvRows rows;
    QStringList header(ProductColumn::Designed);
    header[ProductColumn::Id] = QStringLiteral("ID");
    header[ProductColumn::Sku] = QStringLiteral("SKU");
    header[ProductColumn::Stock] = QStringLiteral("Stock");
    header[ProductColumn::Title] = QStringLiteral("Title");
    rows.emplace_back(header);
    for (int r = 1; r <= Products; ++r) {
        QStringList cells(ProductColumn::Designed);
        cells[ProductColumn::Id] = id(r);
        cells[ProductColumn::Sku] = QStringLiteral("SKU-%1").arg(r);
        cells[ProductColumn::Price] = QStringLiteral("9,95");
        cells[ProductColumn::Stock] = QStringLiteral("0");
        cells[ProductColumn::Title] = title(r);
        rows.emplace_back(cells);
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/settings/revisions"));
    ASSERT_TRUE(platform::saveCsv(folder + "/settings/wc_data.csv", rows, ProductColumn::Designed));
    writeFile(folder + "/settings/db/product_log.csv", "0,https://shop.test/p/0,\r\n");
    writeFile(folder + "/order_log.txt", "0\r\n");
}

// The round a product table file holds; fails the test unless the file is whole and of one round.
int tableRound(const QString& path)
{
    const auto load = platform::loadCsv(path);
    EXPECT_TRUE(load) << path.toStdString() << ": " << load.message().toStdString();
    if (!load)
        return -1;
    EXPECT_EQ(load->rows.size(), std::size_t(Products + 1)) << path.toStdString();
    if (load->rows.size() != std::size_t(Products + 1))
        return -1;
    const QString round = load->rows[1].cell(ProductColumn::Stock);
    for (int r = 1; r <= Products; ++r) {
        const platform::CellRow& row = load->rows[std::size_t(r)];
        if (row.cell(ProductColumn::Stock) != round || row.cell(ProductColumn::Id) != id(r)
            || row.cell(ProductColumn::Title) != title(r)) {
            ADD_FAILURE() << path.toStdString() << ": row " << r << " is not of round " << round.toStdString();
            return -1;
        }
    }
    return round.toInt();
}

// The newest round a log holds; fails unless its lines are whole rounds, each once, in order. (A round may be
// missing: killed between the table's save and the logs', the next run goes on from the table's round.)
int productLogRound(const QString& path)
{
    const auto load = platform::loadCsv(path, ',');
    EXPECT_TRUE(load) << load.message().toStdString();
    if (!load)
        return -1;
    int below = -1; // the newest entry comes first
    for (std::size_t i = load->rows.size(); i-- > 0;) {
        const platform::CellRow& row = load->rows[i];
        bool number = false;
        const int round = row.cell(0).toInt(&number);
        if (!number || round <= below || row.cell(1) != "https://shop.test/p/" + row.cell(0)) {
            ADD_FAILURE() << "product log line " << i << ": " << row.cell(0).toStdString();
            return -1;
        }
        below = round;
    }
    return below;
}

int orderLogRound(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.endsWith("\r\n")) << "order log cut short";
    int before = -1;
    for (const QByteArray& line : text.trimmed().split('\n')) {
        bool number = false;
        const int round = line.trimmed().toInt(&number);
        if (!number || round <= before) {
            ADD_FAILURE() << "order log line after " << before << ": " << line.toStdString();
            return -1;
        }
        before = round;
    }
    return before;
}

struct Rounds {
    int table = 0;
    int productLog = 0;
    int orderLog = 0;
    QHash<QString, QDateTime> copiesChecked; // a revision copy is read again only once it changed
};

// Checks every file of the folder after a kill. Rounds never go back; the logs are saved after the table,
// the order log after the product log, so neither is ahead of the file saved before it.
void checkFolder(const QString& folder, Rounds& last)
{
    static const QRegularExpression known(
        QStringLiteral("^(settings/wc_data\\.csv|settings/db/product_log\\.csv|order_log\\.txt|"
                       "settings/revisions/wc_data_[^/]+\\.csv)(\\.saving)?$"));
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QDir(folder).relativeFilePath(files.next());
        EXPECT_TRUE(known.match(name).hasMatch()) << "left behind: " << name.toStdString();
        if (name.endsWith(".saving"))
            continue; // the save the kill cut short; the next save of the file removes it
        const QDateTime changed = files.fileInfo().lastModified();
        if (name.startsWith("settings/revisions/") && last.copiesChecked.value(name) != changed) {
            EXPECT_GT(tableRound(folder + "/" + name), 0) << name.toStdString();
            last.copiesChecked.insert(name, changed);
        }
    }
    Rounds now{tableRound(folder + "/settings/wc_data.csv"), productLogRound(folder + "/settings/db/product_log.csv"),
               orderLogRound(folder + "/order_log.txt"), last.copiesChecked};
    EXPECT_GE(now.table, last.table);
    EXPECT_GE(now.productLog, last.productLog);
    EXPECT_GE(now.orderLog, last.orderLog);
    EXPECT_LE(now.productLog, now.table);
    EXPECT_LE(now.orderLog, now.productLog);
    last = now;
}

int setting(const char* name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

} // namespace

TEST(CrashKill, EveryFileReadsBackWholeAfterAKillDuringASave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(writeFolder(folder));

    const int kills = setting("CORVALENT_CRASH_KILLS", 50);
    const unsigned seed = unsigned(setting("CORVALENT_CRASH_SEED", int(std::random_device{}() & 0x7fffffff)));
    std::mt19937 random(seed);
    // One round takes some 100 to 300 ms: the moments cover a few rounds, the first included.
    std::uniform_int_distribution<int> moment(0, 700);
    SCOPED_TRACE("CORVALENT_CRASH_SEED=" + std::to_string(seed));

    Rounds last;
    int roundsSeen = 0;
    int k = 0;
    for (; k < kills && !testing::Test::HasFailure(); ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        QProcess saver;
        saver.setProcessChannelMode(QProcess::SeparateChannels);
        saver.start(QStringLiteral(CORVALENT_CRASH_SAVE), {folder});
        ASSERT_TRUE(saver.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready\n") && saver.waitForReadyRead(30000))
            out += saver.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready\n")) << saver.readAllStandardError().toStdString();
        QElapsedTimer waited;
        waited.start();
        const int at = moment(random);
        while (waited.elapsed() < at && saver.state() == QProcess::Running)
            saver.waitForReadyRead(int(std::max<qint64>(1, at - waited.elapsed())));
        ASSERT_EQ(saver.state(), QProcess::Running) << saver.readAllStandardError().toStdString();
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(10000));
        out += saver.readAllStandardOutput();
        roundsSeen += int(out.count("saved "));
        checkFolder(folder, last);
    }
    // A whole round after the last kill leaves nothing but the files themselves.
    QProcess saver;
    saver.start(QStringLiteral(CORVALENT_CRASH_SAVE), {folder, QStringLiteral("1")});
    ASSERT_TRUE(saver.waitForFinished(60000));
    ASSERT_EQ(saver.exitCode(), 0) << saver.readAllStandardError().toStdString();
    checkFolder(folder, last);
    QDirIterator left(folder, {QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(left.hasNext()) << "left behind: " << (left.hasNext() ? left.next().toStdString() : "");
    // The kills must have met the saves, not only the loads before them.
    EXPECT_GT(roundsSeen, 0);
    std::printf("%d kills, %d rounds saved between them\n", k, roundsSeen);
}
