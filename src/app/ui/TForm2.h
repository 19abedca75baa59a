#pragma once

#include "shop/ShopSettings.h"
#include "table/MainForm.h"
#include "table/ProductFile.h"
#include "table/ProductTable.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace platform {
class GridView;
}

namespace shop {
class ShopData;
}

namespace table {
class FindBar;
}

namespace app {

class BusyStrip;

// The main window: the product table, the shared status controls, the menus from which every other
// window and job is reached, and the hidden controls showing the shop connection and holding other state.
// Handlers keep the names the other windows know them by (Button3Click, ...).
class TForm2 : public QMainWindow, public table::MainForm
{
    Q_OBJECT

public:
    // shopData: the saved shop settings, which the hidden fields Edit1..Edit3 show.
    explicit TForm2(shop::ShopData& shopData, QWidget* parent = nullptr);
    ~TForm2() override;

    // --- table::MainForm ---
    table::ProductTable& productTable() override { return m_table; }
    QStringList settingsLines() const override;
    void setSettingsLines(const QStringList& lines) override;
    QStringList nonShowFilters() const override;
    QStringList serviceArticleCodes() const override;
    bool syncOnlyStockAndPricing() const override;
    void setSyncOnlyStockAndPricing(bool on) override;
    bool stockMax50() const override;
    bool rowSelect() const override;
    void setRowSelect(bool on) override;
    void setDropdownEditors(bool on) override;
    void setFilterDropDowns(bool on) override;
    void setRowKeys(bool on) override;
    void setTableLocked(bool locked) override;
    bool tableLocked() const override { return m_tableLocked; }
    int& rowCounter() override { return m_rowCounter; }
    void startAction() override { Button3Click(); }
    void updateChanges() override { Button12Click(); }
    void getOrders() override { Button1Click(); }
    bool saveProductGrid(bool revisionCopy = true) override;
    table::MainFormHooks& hooks() override { return m_hooks; }

    // The shop data's saved settings (Edit1..Edit3 show them, the secret in clear).
    shop::ShopSettings shopSettings() const;
    void setShopSettings(const shop::ShopSettings& settings);

    // --- table::StatusLine ---
    void setStatusText(const QString& text) override;
    void hideStatus() override;
    QString statusText() const override;
    bool statusVisible() const override;
    void setBusy(bool busy) override;
    bool busy() const override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    int progressMaximum() const override { return m_progressMaximum; }
    int progressPosition() const override { return m_progressPosition; }

    table::ProductFile& productFile() { return m_file; }
    platform::GridView* productGridView() const { return m_view; }
    bool filterDropDowns() const { return m_filterDropDowns; }
    QMenu* contextMenu() const { return m_popup1; }

    // Handlers.
    void Button3Click();  // the start action
    void Button12Click(); // "Update Changes"
    void Button1Click();  // "Get orders"
    void PopupMenu1Popup();
    void Openinbrowser1Click();
    void ExportPriceList1Click();
    void SaveProductstoExcel1Click();
    void Openrevisionfolder1Click();
    void SaveProductGrid1Click();
    void OnlineHelpUpdates1Click();
    void LocalLogs1Click();

signals:
    // The window closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildControls();
    void buildHiddenControls();
    void buildMenus();
    void buildContextMenus();
    void layOutColumns();
    void syncCursorFromView();
    void showFilterMenu(int column);
    void showShopSettings();
    void runJob(const std::function<void()>& job, bool saveAfter);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);

    shop::ShopData& m_shopData;
    // While the start reads the settings lines: the fields follow the shop data, Memo6 keeps the lines.
    bool m_readingSettings = false;
    table::ProductTable m_table;
    table::ProductFile m_file;
    table::MainFormHooks m_hooks;
    int m_rowCounter = 0;
    bool m_tableLocked = false;
    int m_progressMaximum = 0;
    int m_progressPosition = 0;
    bool m_filterDropDowns = false;
    QStringList m_settingsLines;

    platform::GridView* m_view = nullptr;
    QLabel* m_label21 = nullptr;
    BusyStrip* m_marquee = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_button11 = nullptr;
    QLabel* m_label3 = nullptr;
    table::FindBar* m_findBar = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPlainTextEdit* m_memo6 = nullptr;
    QPlainTextEdit* m_memo12 = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QCheckBox* m_checkBox8 = nullptr;
    QCheckBox* m_checkBox10 = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button3 = nullptr;
    QPushButton* m_button12 = nullptr;
    QMenu* m_popup1 = nullptr;
    QMenu* m_popup3 = nullptr;
};

} // namespace app
