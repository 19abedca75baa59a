#pragma once

#include "platform/Result.h"
#include "shop/CatalogueWizard.h"
#include "shop/ShopLists.h"
#include "shop/ShopSettings.h"
#include "shop/WizardState.h"

#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace platform {
class StringGrid;
}

namespace shop {

class ShopData;
class ShopListSource;

// The shop settings window: the connection fields with their save, the links to the shop's
// administration and to the help page, the catalogue wizard's panel, and the shop data's four lists
// (never shown). Handlers read their controls, make one call into ShopLists or ShopSettingsFile and
// show what comes back. The wizard's steps and jobs are CatalogueWizard's; the window is its panel.
class TForm3 : public QWidget, public WizardPanel {
    Q_OBJECT

public:
    // What start-up hands the window of the others.
    struct Links {
        platform::StringGrid* productTable = nullptr; // the main window's product table; may be null
        ShopListSource* source = nullptr; // null: the shop over ShopRequest
    };

    // The saved settings, the lists, and the upsell table and product log that the shop reset clears and
    // saves, all come from the shop data.
    TForm3(ShopData& data, const Links& links, QWidget* parent = nullptr);
    ~TForm3() override;

    // The three fields as typed, saved or not. Only wizard step 1 (FetchShopFilters), the shop
    // administration link and the order export's single-order request read these; every other shop
    // call takes the main window's saved copies.
    QString typedUrl() const;
    QString typedKey() const;
    QString typedSecret() const;

    ShopLists& lists() { return m_lists; }
    WizardState& wizardState() { return m_state; }
    CatalogueWizard& wizard() { return *m_wizard; }
    // Column 0 of the attribute table, top row first (the product table shades these columns).
    QStringList attributeNames() const;

    // The help page's address (a setting: line 1 of settings/help_url.txt, read at creation).
    void setHelpAddress(const QString& address) { m_helpAddress = address; }
    QString helpAddress() const { return m_helpAddress; }

    // --- handlers ---
    void FormCreate();
    void Button14Click(); // "Save domain settings"
    void Button17Click(); // "Open webshop filters"
    void Button15Click(); // "Need help? Check Video Tutorials"

    // The catalogue wizard. The steps and jobs run on worker threads; each start button is disabled
    // until the job has ended (CatalogueWizard::jobEnded).
    void Button6Click(); // step 1: "Synchronise filters from Shop"
    void ComboBox1Change(); // the value list and its count text of the column box's text
    void Button9Click(); // step 2: "Create categories"
    void Button5Click(); // step 3: "Create && insert Product Attributes"
    void Button16Click(); // "Create Tags from "hash" Column"
    void Button18Click(); // "Reset Shop (slow process)"

    // The list operations the wizard presses; each hands a failure back to its caller.
    platform::Result<void> FetchShopFilters(); // attributes with the typed fields, then "Save Atributes"
    platform::Result<void> Button1Click(); // "Get Product Atributes": with the main window's copies
    platform::Result<void> Button3Click(); // "Save Atributes"
    platform::Result<void> Button2Click(); // "Get Atribute Data": terms of Edit2
    platform::Result<void> Button10Click(); // "Save Atribute ID's": terms to atributes_<Edit2>.csv
    platform::Result<void> Button8Click(); // "Get Categories", then "Save Categories"
    platform::Result<void> Button12Click(); // "Save Categories"
    platform::Result<void> Button19Click(); // "Get Tags"
    platform::Result<void> Button20Click(); // "Save all tags"

    void FillFilterColumnCombo();
    bool AttributeExists(const QString& name) const;
    void MarkFilterColumns();

    // --- the wizard's panel (user-interface thread) ---
    QString columnText() const override;
    QStringList valueList() const override { return m_values; }
    void setValueList(const QStringList& values) override;
    void setStatus(const QString& text) override;
    void setProgressMaximum(int maximum) override;
    void setProgress(int position) override;
    int progress() const override;
    void setAttributeId(const QString& id) override;
    void setCreateCategoriesEnabled(bool on) override;
    void setCreateAttributesEnabled(bool on) override;
    void setBusy(bool busy) override;
    void showAttributeList() override;
    ShopSettings typedSettings() const override;
    ShopSettings mainSettings() const override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    void updateWizardButtons();
    void buildConnectionPanel(QWidget* panel);
    void buildWizardPanel(QWidget* panel);
    void buildHiddenState();
    platform::Result<void> saveAttributesAndRefresh();
    platform::Result<void> fetchList(ShopListKind kind, const ShopSettings& settings, const QString& id = {});

    ShopData& m_data;
    Links m_links;
    std::unique_ptr<ShopListSource> m_ownSource;
    ShopLists& m_lists;
    QString m_helpAddress;

    QLineEdit* m_edit3 = nullptr;
    QLineEdit* m_edit4 = nullptr;
    QLineEdit* m_edit5 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QComboBox* m_comboBox1 = nullptr;
    QPlainTextEdit* m_memo3 = nullptr;
    QPlainTextEdit* m_memo4 = nullptr;
    QPushButton* m_button9 = nullptr;
    QPushButton* m_button5 = nullptr;
    QPushButton* m_button6 = nullptr;
    QPushButton* m_button16 = nullptr;
    QPushButton* m_button18 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QProgressBar* m_progress = nullptr;

    WizardState m_state;
    QStringList m_values; // the value list Memo3 shows
    CatalogueWizard* m_wizard = nullptr;
    bool m_busy = false;
    bool m_createCategories = true; // what the wizard wants of Button9 and Button5 once no job runs
    bool m_createAttributes = false;
};

} // namespace shop
