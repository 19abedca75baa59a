#pragma once

#include "shop/RestEventLog.h"

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace shop {

// The REST event log window: the product update's request bodies, URLs and formatted answers while
// "Log Events" is ticked. The text lives in memory only. As a RestEventLog it may be used from a worker
// thread: the switch is read and lines are appended on the user-interface thread.
class TForm13 : public QWidget, public RestEventLog {
    Q_OBJECT

public:
    explicit TForm13(QWidget* parent = nullptr);

    bool enabled() override;
    void append(const QString& text) override;

    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();
};

} // namespace shop
