#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class GridView;
}

namespace orders {

class OrderData;

// The order export settings window "XML Order & FTP Settings": the settings of the order files and of
// their FTP upload, the contacts table, the order log and the last order file. It shows and edits the
// order data object handed to it at start-up; saving only makes the values last beyond the program's run.
class TForm7 : public QWidget {
    Q_OBJECT

public:
    explicit TForm7(OrderData& data, QWidget* parent = nullptr);

    // --- handlers ---
    void FormCreate(); // loads the three files, reporting each that fails
    void Button1Click(); // "Save Order Settings"
    void Button2Click(); // "Save Contacts"
    void CheckBox3Click(); // "Forward order to FTP adres": the four FTP fields follow it

private:
    void build();
    void showSettings();
    void takeSettings();
    void showLog();
    void takeLog();

    OrderData& m_data;
    bool m_showing = false;
    QList<QLineEdit*> m_edits; // Edit1 to Edit13
    QCheckBox* m_checkBox1 = nullptr;
    QCheckBox* m_checkBox2 = nullptr;
    QCheckBox* m_checkBox3 = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    QPlainTextEdit* m_memo3 = nullptr;
    platform::GridView* m_grid = nullptr;
};

} // namespace orders
