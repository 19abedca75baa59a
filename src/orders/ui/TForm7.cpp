/*
 * Builds the settings window and keeps its widgets and the order data object in step in both
 * directions. What the user edits goes through takeSettings or takeLog into the data; the data's
 * changed signals come back through showSettings and showLog. These four share the flag m_showing,
 * which stops a write in one direction from starting one in the other. The widgets must exist
 * before the signals are connected and the first load runs, since the slots use them without a
 * check.
 */
#include "orders/ui/TForm7.h"

#include "orders/OrderData.h"
#include "platform/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace {
// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

TForm7::TForm7(OrderData& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
{
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("XML Order & FTP Settings"));
    setObjectName(QStringLiteral("TForm7"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    connect(&m_data.settings(), &OrderSettings::changed, this, &TForm7::showSettings);
    connect(&m_data.log(), &OrderLog::changed, this, &TForm7::showLog);
    connect(&m_data, &OrderData::xmlOutputChanged, this,
            [this] { m_memo3->setPlainText(m_data.xmlOutput().join(QLatin1Char('\n'))); });
    // Runs last, so that signals sent during the load already reach the window.
    FormCreate();
}

void TForm7::build()
{
    auto* heading = new QLabel(QStringLiteral("XML Order Settings"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* form = new QFormLayout;
    const char* labels[]
        = {"ADMIN Code", "RPL_DEL code", "MAND_CODE ", "DPD_SENDER", "DISC_CODE", "SEL_CODE",  "Export XML Path",
           "APPID",      "Order Prefix", "FTP Server", "Username",   "Password",  "FTP Folder"};
    // The count must match the labels above and the lists in showSettings and takeSettings. Index
    // and name differ by one: m_edits[11] is "Edit12", the password.
    for (int i = 0; i < 13; ++i) {
        const QByteArray name = "Edit" + QByteArray::number(i + 1);
        auto* edit = named(new QLineEdit(this), name.constData());
        m_edits.append(edit);
        // textEdited comes only from the user's typing, not from setText, so filling the fields in
        // showSettings does not write them back.
        connect(edit, &QLineEdit::textEdited, this, &TForm7::takeSettings);
    }
    m_edits[11]->setEchoMode(QLineEdit::Password);
    // The number is the character code of the mask: each typed character shows as "#".
    m_edits[11]->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));
    m_edits[12]->setText(QStringLiteral("orders"));
    m_checkBox2 = named(new QCheckBox(QStringLiteral("Use Contacts with client settings to XML"), this), "CheckBox2");
    m_checkBox1 = named(new QCheckBox(QStringLiteral("No XML product prices"), this), "CheckBox1");
    m_checkBox1->setToolTip(QStringLiteral("If eneabled the created XML orders will not have a PPX"));
    m_checkBox3 = named(new QCheckBox(QStringLiteral("Forward order to FTP adres"), this), "CheckBox3");
    for (QCheckBox* box : {m_checkBox1, m_checkBox2, m_checkBox3})
        connect(box, &QCheckBox::clicked, this, &TForm7::takeSettings);
    // Connected after takeSettings, so one click first stores the new state and then enables or
    // disables the FTP fields.
    connect(m_checkBox3, &QCheckBox::clicked, this, &TForm7::CheckBox3Click);

    // The rows do not follow the index order alone: the check boxes stand between the fields, and
    // field 12 comes after the box that governs it.
    for (int i = 0; i < 8; ++i)
        form->addRow(QString::fromLatin1(labels[i]), m_edits[i]);
    form->addRow(m_checkBox2);
    form->addRow(m_checkBox1);
    auto* prefix = new QHBoxLayout;
    prefix->addWidget(m_edits[8]);
    prefix->addWidget(new QLabel(QStringLiteral("(order comment)"), this));
    form->addRow(QString::fromLatin1(labels[8]), prefix);
    for (int i = 9; i < 12; ++i)
        form->addRow(QString::fromLatin1(labels[i]), m_edits[i]);
    form->addRow(m_checkBox3);
    form->addRow(QString::fromLatin1(labels[12]), m_edits[12]);

    auto* button1 = named(new QPushButton(QStringLiteral("Save Order Settings"), this), "Button1");
    connect(button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    auto* button2 = named(new QPushButton(QStringLiteral("Save Contacts"), this), "Button2");
    connect(button2, &QPushButton::clicked, this, &TForm7::Button2Click);

    m_memo2 = named(new QPlainTextEdit(this), "Memo2");
    // Unlike textEdited, textChanged also fires when the program changes the text, so showLog has
    // to set m_showing around its own writes.
    connect(m_memo2, &QPlainTextEdit::textChanged, this, &TForm7::takeLog);
    m_memo3 = named(new QPlainTextEdit(this), "Memo3");
    m_memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo3->setReadOnly(true);
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(9);
    m_memo3->setFont(small);

    m_grid = named(new platform::GridView(this), "AdvStringGrid1");
    // The view works on the contacts' own grid, so Button2Click can save without collecting
    // anything from the window first.
    m_grid->setGrid(&m_data.contacts().grid());

    auto* left = new QVBoxLayout;
    left->addWidget(heading);
    left->addLayout(form);
    left->addWidget(button1);
    auto* logs = new QGridLayout;
    logs->addWidget(new QLabel(QStringLiteral("Web shop orders"), this), 0, 0);
    logs->addWidget(m_memo2, 1, 0);
    logs->addWidget(new QLabel(QStringLiteral("Order XML Output"), this), 0, 1);
    logs->addWidget(m_memo3, 1, 1);
    // Column 0 has no stretch, so extra width goes to the XML output.
    logs->setColumnStretch(1, 3);
    auto* right = new QVBoxLayout;
    right->addLayout(logs, 1);
    right->addWidget(
        new QLabel(QStringLiteral("Use Woocommerce customer ID to convert the XML DEB NR by the grid below"), this));
    right->addWidget(m_grid, 1);
    right->addWidget(button2, 0, Qt::AlignLeft);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right, 1);
    resize(1100, 640);
}

void TForm7::FormCreate()
{
    const QStringList messages = m_data.load();
    for (const QString& message : messages)
        platform::Dialogs::current().error(this, message);
    // Shown even after a failed load; the window then displays whatever the data object holds.
    showSettings();
    showLog();
}

void TForm7::Button1Click()
{
    // Reads the fields once more, so that what is saved is what the window shows.
    takeSettings();
    if (platform::Result<void> saved = m_data.settings().save(); !saved)
        platform::Dialogs::current().error(this, saved.message());
}

void TForm7::Button2Click()
{
    if (platform::Result<void> saved = m_data.contacts().save(); !saved)
        platform::Dialogs::current().error(this, saved.message());
}

// Also called by showSettings, because setChecked does not send clicked. Disabled fields keep
// their text and takeSettings still reads them, so unticking the box loses no server data.
void TForm7::CheckBox3Click()
{
    const bool on = m_checkBox3->isChecked();
    for (int i : {9, 10, 11, 12})
        m_edits[i]->setEnabled(on);
}

void TForm7::showSettings()
{
    if (m_showing)
        return;
    m_showing = true;
    const OrderSettingsValues& v = m_data.settings().values();
    // The order must be that of m_edits, and the same as the indexes in takeSettings.
    const QStringList texts{v.adminCode, v.rplDelCode,  v.mandCode, v.dpdSender,   v.discCode,
                            v.selCode,   v.exportPath,  v.appId,    v.orderPrefix, v.ftpServer,
                            v.ftpUser,   v.ftpPassword, v.ftpFolder};
    for (int i = 0; i < texts.size(); ++i) {
        // setText would move the cursor to the end and clear the undo history, so equal texts are
        // left alone.
        if (m_edits[i]->text() != texts[i])
            m_edits[i]->setText(texts[i]);
    }
    m_checkBox1->setChecked(v.noPrices);
    m_checkBox2->setChecked(v.useContacts);
    m_checkBox3->setChecked(v.forward);
    CheckBox3Click();
    m_showing = false;
}

// Builds a complete new set of values from the widgets. A setting that is not read here would fall
// back to its default at the next edit, so a new one needs a line here and in showSettings.
void TForm7::takeSettings()
{
    if (m_showing)
        return;
    OrderSettingsValues v;
    v.adminCode = m_edits[0]->text();
    v.rplDelCode = m_edits[1]->text();
    v.mandCode = m_edits[2]->text();
    v.dpdSender = m_edits[3]->text();
    v.discCode = m_edits[4]->text();
    v.selCode = m_edits[5]->text();
    v.exportPath = m_edits[6]->text();
    v.appId = m_edits[7]->text();
    v.orderPrefix = m_edits[8]->text();
    v.ftpServer = m_edits[9]->text();
    v.ftpUser = m_edits[10]->text();
    v.ftpPassword = m_edits[11]->text();
    v.ftpFolder = m_edits[12]->text();
    v.noPrices = m_checkBox1->isChecked();
    v.useContacts = m_checkBox2->isChecked();
    v.forward = m_checkBox3->isChecked();
    // A changed signal sent during setValues would otherwise run showSettings in the middle of the
    // user's typing.
    m_showing = true;
    m_data.settings().setValues(v);
    m_showing = false;
}

void TForm7::showLog()
{
    if (m_showing)
        return;
    const QString text = m_data.log().text();
    const QString shown = m_memo2->toPlainText();
    if (shown == text)
        return;
    // With "12" and "13" shown and "14" added, the shown text has 5 characters and mid(6) yields
    // "14". The line break is skipped because appendPlainText starts a new paragraph itself. A log
    // changed in any other way is set anew.
    m_showing = true;
    // A poll adds ids at the end: append them instead of laying out the whole log again.
    if (!shown.isEmpty() && text.startsWith(shown + QLatin1Char('\n')))
        m_memo2->appendPlainText(text.mid(shown.size() + 1));
    else
        m_memo2->setPlainText(text);
    m_showing = false;
}

void TForm7::takeLog()
{
    if (m_showing)
        return;
    // Keeps showLog from touching the box while the user's own edit is being stored.
    m_showing = true;
    m_data.log().setText(m_memo2->toPlainText());
    m_showing = false;
}

} // namespace orders
