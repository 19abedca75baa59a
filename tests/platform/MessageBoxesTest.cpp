// The warning before an action that cannot be undone: Cancel is the default button and Esc cancels, so a
// stray Enter never confirms.
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxesWarning, CancelIsTheDefaultAndEscAndEnterCancel)
{
    struct Case {
        Qt::Key key;
        const char* what;
    } cases[] = {{Qt::Key_Escape, "Esc"}, {Qt::Key_Return, "Enter"}};
    for (const Case& c : cases) {
        bool cancelDefault = false, cancelOnEscape = false;
        QString text;
        // warningOkCancel blocks in the box's own event loop, so the check must be queued before
        // the call; the zero timer fires once that loop runs and the box is the active modal
        // widget. Captures by reference hold because the locals outlive the blocking call.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            cancelDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
            cancelOnEscape = box->escapeButton() == box->button(QMessageBox::Cancel);
            // The key closes the box, so its text and buttons are read before this line.
            QTest::keyClick(box, c.key);
        });
        platform::MessageBoxes boxes;
        EXPECT_EQ(boxes.warningOkCancel(nullptr, QStringLiteral("Sure?")), platform::Dialogs::Answer::Cancel) << c.what;
        EXPECT_EQ(text, "Sure?");
        EXPECT_TRUE(cancelDefault);
        EXPECT_TRUE(cancelOnEscape);
    }
}

TEST(MessageBoxesWarning, OkConfirms)
{
    // Enter would press Cancel, the default, so Ok has to be clicked itself.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    platform::MessageBoxes boxes;
    EXPECT_EQ(boxes.warningOkCancel(nullptr, QStringLiteral("Sure?")), platform::Dialogs::Answer::Ok);
}

} // namespace
