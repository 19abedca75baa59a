#include "shop/ui/TForm13.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace shop {

TForm13::TForm13(ShopEventLog& log, QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_log(log)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("REST Event Logger"));
    setFixedSize(554, 445);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 538, 396);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(9);
    Memo1->setFont(font);

    CheckBox1 = new QCheckBox(QStringLiteral("Log Events"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(8, 412, 120, 24);
    CheckBox1->setChecked(m_log.enabled());
    connect(CheckBox1, &QCheckBox::toggled, &m_log, &ShopEventLog::setEnabled);
    connect(&m_log, &ShopEventLog::enabledChanged, CheckBox1, &QCheckBox::setChecked);

    Button1 = new QPushButton(QStringLiteral("Clear Log"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(456, 410, 90, 28);
    connect(Button1, &QPushButton::clicked, this, &TForm13::Button1Click);

    Memo1->setPlainText(m_log.text());
    connect(&m_log, &ShopEventLog::appended, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&m_log, &ShopEventLog::cleared, Memo1, &QPlainTextEdit::clear);
}

void TForm13::Button1Click()
{
    m_log.clear();
}

} // namespace shop
