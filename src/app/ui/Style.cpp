/*
 * Applies the program's look in three layers: the Fusion style, a palette and a style sheet. The
 * sheet is first tried on a throwaway widget, with Qt's message handler swapped to catch parse
 * warnings. Only when that succeeds is the application changed, so a failure leaves its look as it
 * was.
 */
#include "app/ui/Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace app {

namespace {
// The # selectors match object names, so renaming TForm2 or one of the labels silently drops its
// rule. Several colours recur in amethystPalette and should be changed together.
const char* const sheet = R"(
QMainWindow, QWidget#TForm2 { background: #f4f0f9; }
QWidget { color: #2b1d3d; font-size: 9pt; }
QMenuBar { background: #4a2c6b; color: #f4eefb; padding: 2px; }
QMenuBar::item { background: transparent; color: #f4eefb; padding: 4px 10px; }
QMenuBar::item:selected { background: #7b4fa6; border-radius: 3px; }
QMenu { background: #fbf9fd; border: 1px solid #8a64b3; padding: 3px; }
QMenu::item { padding: 4px 24px 4px 18px; }
QMenu::item:selected { background: #7b4fa6; color: #ffffff; }
QMenu::item:disabled { color: #a89bb8; }
QMenu::separator { height: 1px; background: #d6c8e6; margin: 3px 6px; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8f63bd, stop:1 #6a3f96);
    color: #ffffff; border: 1px solid #4a2c6b; border-radius: 4px; padding: 4px 14px; }
QPushButton:hover { background: #9b6bd0; }
QPushButton:pressed { background: #5a3482; }
QPushButton:disabled { background: #cfc3de; color: #f2eef7; border-color: #b9a9cc; }
QLineEdit, QPlainTextEdit, QComboBox { background: #ffffff; border: 1px solid #b39ad0; border-radius: 3px;
    padding: 2px 4px; selection-background-color: #9b6bd0; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border-color: #7b4fa6; }
QTableView { background: #ffffff; alternate-background-color: #f7f3fb; gridline-color: #e2d8ee;
    selection-background-color: #c9b2e6; selection-color: #1e1230; border: 1px solid #b39ad0; }
QTableView::item:hover { background: #efe7f8; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9def5, stop:1 #d8c8ec);
    color: #3a2454; border: none; border-right: 1px solid #c3afdc; border-bottom: 1px solid #b39ad0;
    padding: 3px 5px; font-weight: bold; }
QProgressBar { background: #ece6f5; border: 1px solid #b39ad0; border-radius: 4px; height: 14px; }
QProgressBar::chunk { background: #7b4fa6; border-radius: 3px; }
QLabel#Label21 { color: #5a3482; font-size: 27px; }
QLabel#Label1, QLabel#Label2, QLabel#Label3 { color: #5a4870; }
QCheckBox::indicator:checked { background: #7b4fa6; border: 1px solid #4a2c6b; }
QScrollBar:vertical, QScrollBar:horizontal { background: #f1ebf8; border: none; }
QScrollBar::handle { background: #bfa7dc; border-radius: 4px; min-height: 24px; min-width: 24px; }
QScrollBar::handle:hover { background: #9b6bd0; }
)";

// The style sheet parser only speaks through warnings; catch them while a probe widget is polished.
bool parseFailed = false;
// Shared with probeHandler because a message handler is a plain function and can capture nothing.
QtMessageHandler previousHandler = nullptr;

// Swallows the parse warning and notes it; other messages go on to the handler that was there
// before, if any.
void probeHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("Could not parse")))
        parseFailed = true;
    else if (previousHandler)
        previousHandler(type, context, message);
}

// Both variables are shared and the handler is process-wide, so two probes must not overlap.
bool sheetParses(const QString& styleSheet)
{
    // Cleared first, or one failed sheet would make every later one fail.
    parseFailed = false;
    previousHandler = qInstallMessageHandler(probeHandler);
    {
        QWidget probe;
        probe.setStyleSheet(styleSheet);
        // Polishing makes Qt parse the sheet now, without showing the widget. It has to happen
        // before the old handler returns, or the warning would be missed.
        probe.ensurePolished();
    }
    qInstallMessageHandler(previousHandler);
    return !parseFailed;
}

// Takes the palette by value and changes six roles; the rest keep the colours passed in. Widgets
// that paint themselves depend on it: BusyStrip draws its background with AlternateBase and its
// block with Highlight.
QPalette amethystPalette(QPalette palette)
{
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf0, 0xf9));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xec, 0xe6, 0xf5));
    palette.setColor(QPalette::Highlight, QColor(0x7b, 0x4f, 0xa6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xe9, 0xde, 0xf5));
    return palette;
}
} // namespace

QString amethystStyleSheet()
{
    return QString::fromUtf8(sheet);
}

bool visualStyleDisabled()
{
    // Only the exact value 1 turns the style off; an unset variable or a word such as true leaves
    // it on.
    return qEnvironmentVariable("CORVALENT_NO_STYLE") == QLatin1String("1");
}

platform::Result<void> applyVisualStyle(QApplication& application, const QString& styleSheet)
{
    const platform::Error failed{QStringLiteral("The visual style \"Amethyst Kamri\" could not be applied; the "
                                                "program goes on with the default look.")};
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // A missing Fusion style skips the probe. Deleting is needed here because the application has
    // not yet taken ownership; with a null pointer it does nothing.
    if (!fusion || !sheetParses(styleSheet)) {
        delete fusion;
        return failed;
    }
    // The application owns the style from here on, so it must not be deleted after this call.
    application.setStyle(fusion);
    application.setPalette(amethystPalette(fusion->standardPalette()));
    application.setStyleSheet(styleSheet);
    return platform::success();
}

} // namespace app
