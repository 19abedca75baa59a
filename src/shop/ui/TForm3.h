#pragma once

#include "platform/Result.h"
#include "shop/ShopLists.h"
#include "shop/ShopSettings.h"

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

class ShopListSource;
class ShopSettingsSink;

// The shop settings window: the connection fields with their save, the links to the shop's
// administration and to the help page, the catalogue wizard's panel, and the four shop lists it owns
// (never shown). Handlers read their controls, make one call into ShopLists or ShopSettingsFile and
// show what comes back.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    // What start-up hands the window of the others.
    struct Links {
        ShopSettingsSink* mainSettings = nullptr; // the main window's copies; required
        platform::StringGrid* productTable = nullptr; // the main window's product table; may be null
        ShopListSource* source = nullptr; // null: the shop over ShopRequest
    };

    explicit TForm3(const Links& links, QWidget* parent = nullptr);
    ~TForm3() override;

    // The three fields as typed, saved or not. Only wizard step 1 (FetchShopFilters), the shop
    // administration link and the order export's single-order request read these; every other shop
    // call takes the main window's saved copies.
    QString typedUrl() const;
    QString typedKey() const;
    QString typedSecret() const;
    ShopSettings typedSettings() const;

    ShopLists& lists() { return m_lists; }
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

private:
    void buildConnectionPanel(QWidget* panel);
    void buildWizardPanel(QWidget* panel);
    void buildHiddenState();
    ShopSettings mainSettings() const;
    platform::Result<void> saveAttributesAndRefresh();
    platform::Result<void> fetchList(ShopListKind kind, const ShopSettings& settings, const QString& id = {});

    Links m_links;
    std::unique_ptr<ShopListSource> m_ownSource;
    ShopLists m_lists;
    QString m_helpAddress;

    QLineEdit* m_edit3 = nullptr;
    QLineEdit* m_edit4 = nullptr;
    QLineEdit* m_edit5 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QComboBox* m_comboBox1 = nullptr;
    QPlainTextEdit* m_memo3 = nullptr;
    QPlainTextEdit* m_memo4 = nullptr;
    QPushButton* m_button9 = nullptr;
};

} // namespace shop
