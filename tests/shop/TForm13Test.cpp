// The REST event log window: its controls, the switch, appends from a worker, and "Clear Log".
#include "shop/ui/TForm13.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using shop::ShopEventLog;
using shop::TForm13;

TEST(TForm13, HasItsControlsUntickedAndEmpty)
{
    ShopEventLog log;
    TForm13 form(log);
    EXPECT_EQ(form.windowTitle(), "REST Event Logger");
    EXPECT_EQ(form.size(), QSize(554, 445));
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    auto* box = form.findChild<QCheckBox*>("CheckBox1");
    auto* clear = form.findChild<QPushButton*>("Button1");
    ASSERT_TRUE(memo && box && clear);
    EXPECT_EQ(box->text(), "Log Events");
    EXPECT_EQ(clear->text(), "Clear Log");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(form.enabled());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST(TForm13, AppendsWholeTextsAsLinesAndClears)
{
    ShopEventLog log;
    TForm13 form(log);
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    form.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    EXPECT_TRUE(form.enabled());
    form.append("{\"a\":\"b\"}");
    form.append("{\n    \"id\": 1\n}");
    form.append("");
    EXPECT_EQ(memo->toPlainText(), "{\"a\":\"b\"}\n{\n    \"id\": 1\n}\n");
    EXPECT_EQ(memo->blockCount(), 5);

    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton); // on an empty log
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST(TForm13, AWorkerLogsThroughTheUserInterfaceThread)
{
    ShopEventLog log;
    TForm13 form(log);
    form.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    std::atomic<bool> done{false};
    bool seenOn = false;
    std::thread worker([&] {
        seenOn = form.enabled();
        form.append("from the worker");
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(seenOn);
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "from the worker");
}
