#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace platform {
class GridView;
class StringGrid;
} // namespace platform

namespace feeds {

class FeedData;

// The stock and price feed window ("Import Auto Update Settings [Stock & Pricing)"): the stock feed grid,
// the best-price grid and the price table of the feed data, their downloads and actions, the automatic
// update with its timer, and the crawler panel. Created once at start-up; closing it only hides it, and the
// automatic update goes on while it is hidden. The handlers read their controls, call the feed data and
// show what comes back.
class TForm6 : public QWidget {
    Q_OBJECT

public:
    explicit TForm6(FeedData& feed, QWidget* parent = nullptr);

    FeedData& feed() { return m_feed; }

    void FormCreate();
    void FormShow();
    void Button1Click(); // "Update manually to Maingrid"
    void Button2Click(); // "Start" / "Stop"
    void Button3Click(); // "Download && Import Stock"
    void Button5Click(); // "Save Settings"
    void Button6Click(); // "Download Beste pricing"
    void Button7Click(); // "Check Price Date"
    void Button9Click(); // "Check Stock Date"
    void Button10Click(); // "Rebuild Table"
    void Button11Click(); // "Save Price  Data"
    void Button12Click(); // "Match Best Pricing"
    void Button13Click(); // "Match Mininal prices from stock"
    void Button14Click(); // "Update Stock & prices"
    void Button15Click(); // "Color Rows"
    void Button16Click(); // "Calc differences"
    void Button17Click(); // "Deselect All"
    void Button18Click(); // "Select All"
    void Button19Click(); // "Update Selected To maingrid"
    void Button20Click(); // "Clear Data Grid"
    void Button21Click(); // "SET selected"
    void Button22Click(); // "Crawl Selected"
    void CheckBox3Click(); // "Crawl Country"
    // A right-click on a price table cell: the live crawler, its answers in PopupMenu1.
    void AdvStringGrid3RightClickCell(int row, int column);
    void Timer1Timer();
    // Files dropped on the stock feed grid and on the best-price grid.
    void AdvStringGrid1DropFiles(const QStringList& paths);
    void AdvStringGrid2DropFiles(const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showSettings();
    void showTexts();
    void showError(const QString& message);
    void dropOn(platform::StringGrid& grid, const QStringList& paths);
    void showCrawlFields();

    FeedData& m_feed;
    bool m_settingControls = false;

    platform::GridView* m_grid1 = nullptr;
    platform::GridView* m_grid2 = nullptr;
    platform::GridView* m_grid3 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label7 = nullptr;
    QLabel* m_label8 = nullptr;
    QLabel* m_label10 = nullptr;
    QLabel* m_label12 = nullptr;
    QLabel* m_label13 = nullptr;
    QLabel* m_label14 = nullptr;
    QLabel* m_label15 = nullptr;
    QLabel* m_label16 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QPushButton* m_button2 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    QPlainTextEdit* m_memo3 = nullptr;
    QPlainTextEdit* m_memo4 = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QCheckBox* m_checkBox2 = nullptr;
    QCheckBox* m_checkBox5 = nullptr;
    QCheckBox* m_checkBox8 = nullptr;
    QRadioButton* m_radioButton1 = nullptr;
    QRadioButton* m_radioButton2 = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
    QTimer* m_timer1 = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    // The crawler panel.
    QComboBox* m_comboBox1 = nullptr;
    QCheckBox* m_checkBox3 = nullptr;
    QCheckBox* m_checkBox4 = nullptr;
    QCheckBox* m_checkBox6 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QLineEdit* m_edit4 = nullptr;
    QLineEdit* m_edit5 = nullptr;
    QLineEdit* m_edit6 = nullptr;
    QLineEdit* m_edit7 = nullptr;
    QLineEdit* m_edit8 = nullptr;
};

} // namespace feeds
