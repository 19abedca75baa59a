// Starts the program on a program folder and saves a picture of the main window.
// Usage: mainwindow_shot PROGRAM_FOLDER OUT.png [WIDTH HEIGHT]
#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {
// Messages go to the terminal instead of boxes nobody can click.
class PrintedDialogs : public platform::Dialogs
{
public:
    void error(QWidget*, const QString& message) override { std::fprintf(stderr, "error: %s\n", qPrintable(message)); }
    void information(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "information: %s\n", qPrintable(message));
    }
    Answer question(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "question (answered no): %s\n", qPrintable(message));
        return Answer::No;
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUT.png [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    PrintedDialogs dialogs;
    platform::Dialogs::setCurrent(&dialogs);
    app::Program program(QString::fromLocal8Bit(argv[1]));
    app::TForm2* main = program.windows().form2;
    if (argc >= 5)
        main->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    int code = 0;
    QTimer::singleShot(300, main, [&] {
        code = main->grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        main->close();
        QApplication::quit();
    });
    QApplication::exec();
    std::printf("%s: %s\n", argv[2], code == 0 ? "saved" : "not saved");
    return code;
}
