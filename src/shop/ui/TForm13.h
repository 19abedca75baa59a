#pragma once

#include "shop/ShopEventLog.h"

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace shop {

// The REST event log window: shows the ShopEventLog (the product update's request bodies, URLs and
// formatted answers while "Log Events" is ticked) and holds its switch.
class TForm13 : public QWidget {
    Q_OBJECT

public:
    explicit TForm13(ShopEventLog& log, QWidget* parent = nullptr);

    ShopEventLog& eventLog() { return m_log; }
    bool enabled() { return m_log.enabled(); }
    void append(const QString& text) { m_log.append(text); }

    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();

private:
    ShopEventLog& m_log;
};

} // namespace shop
