#include "shop/ui/TForm13.h"

#include "platform/UiBridge.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace shop {

TForm13::TForm13(QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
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
    CheckBox1->setChecked(false);

    Button1 = new QPushButton(QStringLiteral("Clear Log"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(456, 410, 90, 28);
    connect(Button1, &QPushButton::clicked, this, &TForm13::Button1Click);
}

bool TForm13::enabled()
{
    bool on = false;
    platform::UiBridge::call([&] { on = CheckBox1->isChecked(); });
    return on;
}

void TForm13::append(const QString& text)
{
    platform::UiBridge::call([&] { Memo1->appendPlainText(text); });
}

void TForm13::Button1Click()
{
    Memo1->clear();
}

} // namespace shop
