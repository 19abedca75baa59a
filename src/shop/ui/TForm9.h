#pragma once

#include "platform/ui/GridView.h"
#include "shop/ImportAttributeCheck.h"
#include "shop/ProductImport.h"
#include "shop/ShopRequest.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace table {
class MainForm;
}

namespace shop {

class ShopData;

// The import grid: a GridView that takes one dropped file, or dropped text at the cell under the drop.
class ImportGridView : public platform::GridView {
    Q_OBJECT

public:
    explicit ImportGridView(QWidget* parent = nullptr);

    std::function<void(const QString& path)> onFileDropped;
    std::function<void(int column, int row, const QString& text)> onTextDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The product import window ("Import Article Files"): shows the ProductImport and runs its actions and the
// attribute value check. Created hidden at start-up; closing it only hides it, keeping grid, ticks and lists.
class TForm9 : public QWidget {
    Q_OBJECT

public:
    // shop: its attribute list and saved settings (read at each term request). transport: for tests; null
    // makes its own session.
    TForm9(table::MainForm& main, ShopData& shop, platform::HttpTransport* transport = nullptr,
           QWidget* parent = nullptr);

    ProductImport& productImport() { return m_import; }

    void FormShow();
    void AdvStringGrid1OleDropFile(const QString& path);
    void AdvStringGrid1OleDropped(int column, int row, const QString& text);
    void AdvStringGrid1CheckBoxChange();
    void Button1Click(); // "Insert Selected Products to Maingrid"
    void Button2Click(); // the clean-up (no button on screen)
    void Button4Click(); // "Update Images"
    void Button5Click(); // "Check And Create New Attribute Values"
    void Button7Click(); // "Change Values"
    void Button8Click(); // "Select All"
    void Button9Click(); // "Deselect All"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTickCount(int count);

    table::MainForm& m_main;
    ShopData& m_shop;
    platform::HttpTransport* m_transport;
    ProductImport m_import;

    ImportGridView* m_grid;
    QLabel* m_label12;
    QLabel* m_label6;
    QPushButton* m_button1;
    QPushButton* m_button5;
    QCheckBox* m_checkBox1;
    QCheckBox* m_checkBox2;
    QComboBox* m_comboBox1;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QRadioButton* m_radioButton1;
    QRadioButton* m_radioButton2;
    QRadioButton* m_radioButton3;
    QRadioButton* m_radioButton4;
    QPlainTextEdit* m_memo5;
    QPlainTextEdit* m_memo7;
    QPlainTextEdit* m_memo8;
};

} // namespace shop
