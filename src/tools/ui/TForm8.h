#pragma once

#include "tools/GridTools.h"
#include "tools/SynonymLists.h"
#include "tools/TemplateFiles.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tools {

class RandomSource;

// The grid tools window ("Grid Tools"): selection tools and the product table's options, the text
// machine, and the field changer with the development column tools, on three pages. It works on the
// product table that start-up hands it; each handler reads its controls, makes one call into GridTools
// or the text machine's files, and shows what comes back. Closing it hides it; every showing refills the
// column lists, rescans the synonym lists and reloads the templates.
class TForm8 : public QWidget {
    Q_OBJECT

public:
    explicit TForm8(GridToolsHost host, QWidget* parent = nullptr);

    GridTools& tools() { return m_tools; }
    // The generator of the synonym picks; nullptr: the program's own.
    void setRandomSource(RandomSource* random) { m_random = random; }

    // "Grid Select"
    void Button1Click(); // Check All
    void Button2Click(); // Un-check All
    void Button3Click(); // Clear All Filters
    void Button5Click(); // products with an id
    void Button27Click(); // products with 0 price
    void Button29Click(); // stock and 0 price
    void Button26Click(); // stock without id
    void Button23Click(); // "Select product selection"
    // "Text Machine"
    void Button22Click(); // titles (and Button25, "Check Dynamic files")
    void Button19Click(); // short descriptions
    void Button4Click(); // long descriptions (Button15)
    void Button21Click(); // save the three templates
    void Button24Click(); // word counts
    void FileListBox2Click(int row);
    void Button9Click(); // save the open synonym list (Button16)
    // "Filter / Field Changer"
    void Button20Click(); // the field changer
    void Button28Click(); // "Generate hash Filters"
    void Button31Click(); // rename a column
    void Button34Click(); // add a column
    void Button32Click(); // show the development group (also Image1)
    void Button33Click(); // hide it

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGridSelect();
    QWidget* buildTextMachine();
    QWidget* buildFieldChanger();
    void FormShow();
    void FillColumnLists();
    void FillDevColumnList();
    void loadTemplate(TemplateFiles::Kind kind, QPlainTextEdit* editor);
    void generate(int column, QPlainTextEdit* editor);
    void error(const QString& message);
    RandomSource& random();

    GridTools m_tools;
    TemplateFiles m_templates;
    QList<SynonymEntry> m_lists;
    OpenSynonymList m_openList;
    RandomSource* m_random = nullptr;

    QTabWidget* m_pager = nullptr;
    QButtonGroup* m_choices = nullptr; // RadioButton10, 7, 8, 9
    QButtonGroup* m_cases = nullptr; // RadioButton11 .. 14
    QPlainTextEdit* m_memo4 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPlainTextEdit* m_memo6 = nullptr;
    QPlainTextEdit* m_memo7 = nullptr;
    QLabel* m_label20 = nullptr;
    QLabel* m_label22 = nullptr;
    QLabel* m_label23 = nullptr;
    QLabel* m_label9 = nullptr;
    QLabel* m_label11 = nullptr;
    QListWidget* m_listBox2 = nullptr;
    QListWidget* m_fileListBox2 = nullptr;
    QPushButton* m_button16 = nullptr;
    QComboBox* m_comboBox1 = nullptr;
    QComboBox* m_comboBox2 = nullptr;
    QCheckBox* m_checkBox7 = nullptr;
    QCheckBox* m_checkBox8 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QLineEdit* m_edit4 = nullptr;
    QGroupBox* m_groupBox1 = nullptr;
    QLabel* m_image1 = nullptr;
};

} // namespace tools
