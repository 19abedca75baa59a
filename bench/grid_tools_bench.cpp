// Times the grid tools on the running program with the main window and the grid tools shown, on the
// product table of table_bench (48 columns): Check All, every rule selection, the "hash" builder, a field
// changer replace over all rows, and the text machine's three templates (about 1,000 characters each,
// naming 10 column variables and 3 synonym lists) over every row ticked. Each is run at a quarter of the
// rows and at all of them, so the growth with the row count shows.
//
//   grid_tools_bench [--rows N] [--repeat K]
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
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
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

struct Figure {
    QString name;
    double quarter = 0; // ms, best of the repeats
    double full = 0;
    double limit = 0;
};

class Bench {
public:
    Bench(int rows, int repeat)
        : m_rows(rows)
        , m_repeat(repeat)
    {
    }

    // Runs every measurement on a table of `rows` rows; returns the slowest run of each by name.
    std::map<QString, double> run(const QString& folder, int rows)
    {
        std::map<QString, double> best;
        app::Program program(folder);
        app::TForm2* main = program.windows().form2;
        tools::TForm8* form8 = program.windows().form8;
        std::printf("  %d product rows loaded\n", main->productTable().grid().rowCount() - 1);
        main->resize(1400, 900);
        form8->show();
        QApplication::processEvents();
        auto button = [&](const char* name) { return form8->findChild<QAbstractButton*>(QLatin1String(name)); };
        // A click with the repaint of the shown windows that follows it.
        auto time = [&](const QString& name, const std::function<void()>& before, const char* click) {
            std::vector<double> times;
            for (int i = 0; i < m_repeat; ++i) {
                if (before)
                    before();
                QApplication::processEvents();
                QElapsedTimer timer;
                timer.start();
                button(click)->click();
                QApplication::processEvents();
                times.push_back(timer.nsecsElapsed() / 1e6);
            }
            // The slowest run: a tool may find less to do once it has run.
            const double ms = *std::max_element(times.begin(), times.end());
            best[name] = ms;
            std::printf("  %-44s %9.1f ms   (%s)\n", qPrintable(name), ms, qPrintable(main->statusText()));
        };
        auto clickOnly = [&](const char* name) { return [&, name] { button(name)->click(); }; };

        time(QStringLiteral("Check All"), clickOnly("Button2"), "Button1");
        time(QStringLiteral("Un-check All"), clickOnly("Button1"), "Button2");
        time(QStringLiteral("Check only products with ID"), {}, "Button5");
        time(QStringLiteral("Check products with 0 price"), {}, "Button27");
        time(QStringLiteral("Check products with Stock & 0 price"), {}, "Button29");
        time(QStringLiteral("Check products with Stock without ID"), {}, "Button26");
        for (const char* radio : {"RadioButton10", "RadioButton7", "RadioButton8", "RadioButton9"})
            time(
                QStringLiteral("Select product selection, ") + QLatin1String(radio),
                [&, radio] { button(radio)->click(); }, "Button23");

        // The "hash" column and a field changer replace over every row, all ticked.
        platform::StringGrid& grid = main->productTable().grid();
        grid.setCell(40, 0, QStringLiteral("hash"));
        button("Button1")->click();
        time(
            QStringLiteral("Generate hash Filters"),
            [&] {
                for (int r = 1; r < grid.rowCount(); ++r)
                    grid.setCell(40, r, QString());
            },
            "Button28");
        // The replacement alternates in letter case, so every run rewrites the cells it matches.
        form8->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("category"));
        auto* from = form8->findChild<QLineEdit*>(QStringLiteral("Edit3"));
        auto* to = form8->findChild<QLineEdit*>(QStringLiteral("Edit4"));
        from->setText(QStringLiteral("kleding"));
        time(
            QStringLiteral("Field changer replace (category)"),
            [&] {
                to->setText(to->text() == QLatin1String("KLEDING") ? QStringLiteral("Kleding")
                                                                   : QStringLiteral("KLEDING"));
            },
            "Button20");

        // The text machine over every row.
        double textMachine = 0;
        const std::pair<const char*, const char*> generations[] = {
            {"Overwrite Titles", "Button22"},
            {"Overwrite Short Descriptions", "Button19"},
            {"Overwrite Long Descriptions", "Button15"},
        };
        for (const auto& [name, click] : generations) {
            time(QLatin1String(name), {}, click);
            textMachine += best[QLatin1String(name)];
        }
        best[QStringLiteral("Text machine, three templates")] = textMachine;
        std::printf("  %-44s %9.1f ms\n", "Text machine, three templates", textMachine);
        const QString sample = main->productTable().grid().cell(9, rows);
        std::printf("  last long description: %d characters, starts \"%s...\"\n", int(sample.size()),
                    qPrintable(sample.left(90)));
        form8->hide();
        return best;
    }

    int m_rows;
    int m_repeat;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVALENT_NO_STYLE", "1");
    QApplication application(argc, argv);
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
    std::map<int, std::map<QString, double>> results;
    const int sizes[] = {rows / 4, rows};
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
        std::printf("%d rows:\n", size);
        results[size] = Bench(size, repeat).run(folder, size);
    }

    std::printf("\n%-44s %12s %12s %8s %8s\n", "operation", "quarter ms", "full ms", "ratio", "limit");
    bool within = true;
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
