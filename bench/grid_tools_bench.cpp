// Times the grid tools on the running program with the main window and the grid tools shown, on the
// product table of table_bench (48 columns): Check All, every rule selection, the "hash" builder, a field
// changer replace over all rows, and the text machine's three templates (about 1,000 characters each,
// naming 10 column variables and 3 synonym lists) over every row ticked. Each is run at a quarter of the
// rows and at all of them, so the growth with the row count shows; a summary against the limits follows.
//
//   grid_tools_bench [--rows N] [--repeat K] [Google Benchmark flags]
//
// Needs table_bench next to it (it writes the table) and the source tree's demo/ folder.
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/Dialogs.h"
#include "tools/ui/TForm8.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

class PrintedDialogs : public platform::Dialogs {
public:
    void error(QWidget*, const QString& message) override { std::fprintf(stderr, "error: %s\n", qPrintable(message)); }
    void information(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "information: %s\n", qPrintable(message));
    }
    Answer question(QWidget*, const QString&) override { return Answer::No; }
    Answer warningOkCancel(QWidget*, const QString&) override { return Answer::Ok; }
};

bool copyFolder(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        return false;
    QDir().mkpath(to);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target))
                return false;
        } else {
            QFile::remove(target);
            if (!QFile::copy(entry.filePath(), target))
                return false;
        }
    }
    return true;
}

// About 1,000 characters of shop prose around the variables.
QString templateText(const QStringList& variables)
{
    const QString filler = QStringLiteral("Dit product is met zorg samengesteld voor dagelijks gebruik en gaat jaren "
                                          "mee, ook bij intensief gebruik in huis of onderweg. ");
    QString text;
    int v = 0;
    while (text.size() < 1000) {
        text += filler;
        text += variables[v % variables.size()] + QStringLiteral(" ");
        ++v;
    }
    return text;
}

void writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// The running program on the table of one size; the benchmarks of a size open it when they come to run,
// the first of the next size closes it.
class Session {
public:
    explicit Session(std::map<int, QString> folders)
        : m_folders(std::move(folders))
    {
    }

    app::Program& open(int rows)
    {
        if (m_program && m_rows == rows)
            return *m_program;
        m_program.reset();
        m_program = std::make_unique<app::Program>(m_folders.at(rows));
        m_rows = rows;
        app::TForm2* main = m_program->windows().form2;
        main->resize(1400, 900);
        main->show();
        m_program->windows().form8->show();
        QApplication::processEvents();
        return *m_program;
    }
    void close() { m_program.reset(); }

private:
    std::map<int, QString> m_folders;
    std::unique_ptr<app::Program> m_program;
    int m_rows = 0;
};

struct Windows {
    app::TForm2* main;
    tools::TForm8* form8;
    QAbstractButton* button(const char* name) const
    {
        return form8->findChild<QAbstractButton*>(QLatin1String(name));
    }
    platform::StringGrid& grid() const { return main->productTable().grid(); }
};

// Registers every measurement on the table of `rows` rows, as Google Benchmarks named "<tool>/rows:<n>".
// Each runs `repeat` timed clicks; the slowest of them goes into `slowest` (a tool may find less to do
// once it has run).
void registerTools(Session& session, int rows, int repeat, std::map<QString, double>& slowest)
{
    using Step = std::function<void(const Windows&)>;
    // A click with the repaint of the shown windows that follows it; `setup` runs once before the clicks,
    // `before` before each of them, neither timed.
    auto add = [&session, &slowest, rows, repeat](const QString& name, Step setup, Step before, const char* click) {
        const std::string title = name.toStdString() + "/rows:" + std::to_string(rows);
        auto run = [=, &session, &slowest](benchmark::State& state) {
            app::Program& program = session.open(rows);
            const Windows w{program.windows().form2, program.windows().form8};
            if (setup)
                setup(w);
            double worst = 0;
            for (auto _ : state) {
                if (before)
                    before(w);
                QApplication::processEvents();
                QElapsedTimer timer;
                timer.start();
                w.button(click)->click();
                QApplication::processEvents();
                const double seconds = timer.nsecsElapsed() / 1e9;
                state.SetIterationTime(seconds);
                worst = std::max(worst, seconds * 1e3);
            }
            state.counters["slowest_ms"] = worst;
            state.SetLabel(w.main->statusText().toStdString());
            slowest[name] = worst;
        };
        benchmark::RegisterBenchmark(title.c_str(), run)
            ->Iterations(repeat)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    auto clickOnly = [](const char* name) { return [name](const Windows& w) { w.button(name)->click(); }; };

    add(QStringLiteral("Check All"), {}, clickOnly("Button2"), "Button1");
    add(QStringLiteral("Un-check All"), {}, clickOnly("Button1"), "Button2");
    add(QStringLiteral("Check only products with ID"), {}, {}, "Button5");
    add(QStringLiteral("Check products with 0 price"), {}, {}, "Button27");
    add(QStringLiteral("Check products with Stock & 0 price"), {}, {}, "Button29");
    add(QStringLiteral("Check products with Stock without ID"), {}, {}, "Button26");
    for (const char* radio : {"RadioButton10", "RadioButton7", "RadioButton8", "RadioButton9"})
        add(QStringLiteral("Select product selection, ") + QLatin1String(radio), {}, clickOnly(radio), "Button23");

    // The "hash" column and a field changer replace over every row, all ticked.
    add(
        QStringLiteral("Generate hash Filters"),
        [](const Windows& w) {
            w.grid().setCell(40, 0, QStringLiteral("hash"));
            w.button("Button1")->click();
        },
        [](const Windows& w) {
            for (int r = 1; r < w.grid().rowCount(); ++r)
                w.grid().setCell(40, r, QString());
        },
        "Button28");
    // The replacement alternates in letter case, so every run rewrites the cells it matches.
    add(
        QStringLiteral("Field changer replace (category)"),
        [](const Windows& w) {
            w.form8->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("category"));
            w.form8->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("kleding"));
        },
        [](const Windows& w) {
            auto* to = w.form8->findChild<QLineEdit*>(QStringLiteral("Edit4"));
            to->setText(to->text() == QLatin1String("KLEDING") ? QStringLiteral("Kleding")
                                                               : QStringLiteral("KLEDING"));
        },
        "Button20");

    // The text machine over every row, still all ticked.
    add(QStringLiteral("Overwrite Titles"), {}, {}, "Button22");
    add(QStringLiteral("Overwrite Short Descriptions"), {}, {}, "Button19");
    add(QStringLiteral("Overwrite Long Descriptions"),
        {}, {}, "Button15");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVALENT_NO_STYLE", "1");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    int rows = 100000;
    int repeat = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--rows")
            rows = QByteArray(argv[++i]).toInt();
        else if (QByteArray(argv[i]) == "--repeat")
            repeat = QByteArray(argv[++i]).toInt();
    }
    PrintedDialogs dialogs;
    platform::Dialogs::setCurrent(&dialogs);

    // The source file's name is as the build gave it: absolute, or relative to the build folder above this one.
    QString source = QStringLiteral(__FILE__);
    if (QFileInfo(source).isRelative())
        source = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(source);
    const QString demo = QFileInfo(source).absoluteDir().filePath(QStringLiteral("../demo"));
    const QString tableBench = QCoreApplication::applicationDirPath() + QStringLiteral("/table_bench");
    QTemporaryDir dir;
    const int sizes[] = {rows / 4, rows};
    std::map<int, QString> folders;
    for (int size : sizes) {
        const QString folder = dir.filePath(QString::number(size));
        if (!copyFolder(demo, folder)) {
            std::fprintf(stderr, "cannot copy the demo folder %s\n", qPrintable(demo));
            return 1;
        }
        for (const char* sub : {"settings/revisions", "settings/templates", "settings/textfiles", "updates", "orders",
                                "exports", "lists", "crawlers"})
            QDir(folder).mkpath(QLatin1String(sub));
        QProcess writer;
        writer.start(tableBench,
                     {QStringLiteral("--write"), folder + QStringLiteral("/settings/wc_data.csv"),
                      QStringLiteral("--rows"), QString::number(size)});
        if (!writer.waitForFinished(-1) || writer.exitCode() != 0) {
            std::fprintf(stderr, "table_bench failed: %s\n", writer.readAllStandardError().constData());
            return 1;
        }
        // Ten column variables (one of them a prefix of another) and three synonym lists.
        const QStringList variables = {"$sku",         "$category",    "$price",       "$stock",        "$title",
                                       "$Attribute 1", "$Attribute 2", "$Attribute 3", "$Attribute 12", "$Attribute 20",
                                       "$kwaliteit",   "$levering",    "$kleur"};
        writeLines(folder + QStringLiteral("/settings/templates/title_template.txt"), {templateText(variables)});
        writeLines(folder + QStringLiteral("/settings/templates/short_desc_template.txt"), {templateText(variables)});
        writeLines(folder + QStringLiteral("/settings/templates/longs_desc_template.txt"), {templateText(variables)});
        writeLines(folder + QStringLiteral("/settings/textfiles/kleur.txt"), {"rood", "blauw", "groen", "zwart"});
        folders[size] = folder;
    }

    Session session(folders);
    std::map<int, std::map<QString, double>> results;
    for (int size : sizes)
        registerTools(session, size, repeat, results[size]);
    benchmark::RunSpecifiedBenchmarks();
    session.close();
    benchmark::Shutdown();

    std::printf("\n%-44s %12s %12s %8s %8s\n", "operation (slowest click)", "quarter ms", "full ms", "ratio", "limit");
    bool within = true;
    for (int size : sizes) {
        std::map<QString, double>& slowest = results[size];
        slowest[QStringLiteral("Text machine, three templates")] = slowest[QStringLiteral("Overwrite Titles")]
            + slowest[QStringLiteral("Overwrite Short Descriptions")]
            + slowest[QStringLiteral("Overwrite Long Descriptions")];
    }
    for (const auto& [name, full] : results[rows]) {
        const double quarter = results[rows / 4][name];
        const bool text = name.startsWith(QStringLiteral("Overwrite")) || name.startsWith(QStringLiteral("Text"));
        const double limit = name.startsWith(QStringLiteral("Text")) ? 3000 : text ? 0 : 300;
        const bool ok = limit == 0 || full < limit;
        within = within && ok;
        std::printf("%-44s %12.1f %12.1f %8.2f %8s%s\n", qPrintable(name), quarter, full,
                    quarter > 0 ? full / quarter : 0.0, limit > 0 ? qPrintable(QString::number(limit)) : "-",
                    ok ? "" : "  OVER");
    }
    std::printf("\n%s (a ratio near 4 grows with the row count)\n", within ? "all within their limits" : "SOME OVER");
    return within ? 0 : 2;
}
