#pragma once

#include "platform/Result.h"
#include "shop/ShopListSource.h"
#include "shop/ShopLists.h"
#include "shop/ShopSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class HttpTransport;
class StringGrid;
}

namespace shop {

class ProductLog;
class UpsellTable;
class WizardState;

// What the wizard uses of its window. Every function is called on the user-interface thread.
class WizardPanel {
public:
    virtual ~WizardPanel() = default;
    virtual QString columnText() const = 0; // the column box's text
    virtual QStringList valueList() const = 0;
    virtual void setValueList(const QStringList& values) = 0; // the count text stays
    virtual void setStatus(const QString& text) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgress(int position) = 0;
    virtual int progress() const = 0;
    virtual void setAttributeId(const QString& id) = 0;
    virtual void setCreateCategoriesEnabled(bool on) = 0;
    virtual void setCreateAttributesEnabled(bool on) = 0;
    // While a wizard job runs every start button of the wizard is disabled.
    virtual void setBusy(bool busy) = 0;
    // After "Save Atributes" wrote the attribute table: refills the column box, shades the attribute columns.
    virtual void showAttributeList() = 0;
    virtual ShopSettings typedSettings() const = 0; // the window's own fields, as typed
    virtual ShopSettings mainSettings() const = 0; // the main window's saved copies
    virtual void message(const QString& text) = 0; // OK box; waits
    virtual void error(const QString& text) = 0; // the error box; waits
    virtual bool confirm(const QString& text) = 0; // warning with OK (true) and Cancel (the default)
};

// The catalogue wizard: step 1 (the shop's attributes, the state check), step 2 (categories from the value
// list), step 3 (the attribute job: an attribute with the values as its terms), the tag job (tags from the
// "hash" column) and the shop reset. Each runs on a worker thread of its own: only the shop calls run there,
// every control, table and file step is handed to the user-interface thread and waited for. One runs at a
// time, on the values it was started with; starts are refused meanwhile.
//
// Every creation and delete answer is classified (ShopListRequests): refusals are counted and named in
// the final status text, and never reported as success.
class CatalogueWizard : public QObject {
    Q_OBJECT

public:
    struct Links {
        WizardPanel* panel = nullptr; // required
        ShopLists* lists = nullptr; // required
        WizardState* state = nullptr; // required
        const platform::StringGrid* productTable = nullptr; // may be null
        UpsellTable* upsells = nullptr; // cleared and saved by the reset; may be null
        ProductLog* productLog = nullptr; // cleared and saved by the reset; may be null
        ShopListSource* listSource = nullptr; // null: the shop, over each job's own connection
    };

    // Texts the wizard shows.
    static constexpr const char* TransferringText = "Transferring Please wait.....";
    static constexpr const char* PleaseCreateCategoriesText = "Please create Your categories to start.";
    static constexpr const char* CategoriesCompletedText = "Categories are completed. Now You can create Your filters.";
    static constexpr const char* FiltersUploadedText = "Filters uploaded.";
    static constexpr const char* TagsUpdatedText = "Tags are succesfully updated.....";
    static constexpr const char* ResetQuestionText
        = "All categories, attributes and tags wil be removed from Webshop. \r\nThis process can take a short "
          "while. Are You realy sure?";
    static constexpr const char* CleaningText = "cleaning up, please wait....";
    static constexpr const char* CleanedText = "Your webshop and local data is being cleaned up.";

    explicit CatalogueWizard(const Links& links, QObject* parent = nullptr);
    // The upsell table and the product log, whose windows are created after the wizard's.
    void setLocalTables(UpsellTable* upsells, ProductLog* productLog)
    {
        m_links.upsells = upsells;
        m_links.productLog = productLog;
    }

    // What each job's shop calls go through; unset: an HTTP session of the job's own.
    void setTransport(std::function<std::unique_ptr<platform::HttpTransport>()> make) { m_transport = std::move(make); }

    // The distinct non-empty texts of the product-table columns headed exactly `header`, left column
    // first, rows top to bottom (rows hidden by a filter take no part), in order of first appearance.
    static QStringList valueList(const platform::StringGrid* productTable, const QString& header);
    // "<n> unique filter items found"
    static QString countText(int n);

    // Starters, on the user-interface thread; false when a wizard job runs already (nothing starts).
    bool startStep1(); // "Synchronise filters from Shop"
    bool startStep2(); // "Create categories"
    bool startAttributeJob(); // "Create && insert Product Attributes"
    bool startTagJob(); // "Create Tags from "hash" Column"
    bool startReset(); // "Reset Shop (slow process)": asks first; Cancel starts nothing
    bool busy() const { return m_busy; }

signals:
    // A wizard job has ended (on the user-interface thread).
    void jobEnded();

private:
    struct Job;
    struct Refusal {
        QString name;
        QString reason;
    };
    struct ResetRow {
        ShopListKind kind;
        ListRecord row;
    };

    bool launch(const QString& name, std::function<void(Job&)> work);
    bool ui(const std::function<void()>& step) const;
    platform::Result<void> fetch(Job& job, ShopListKind kind, const ShopSettings& settings,
                                 const QString& attributeId = {}) const;
    // Saves a list from the job's worker: the rows are copied on the user-interface thread and the file is
    // written on the worker, so the wait for the disk never holds up the window.
    platform::Result<void> save(ShopListKind kind, const QString& attributeId = {}) const;
    // "Save Atributes" from the job's worker.
    platform::Result<void> saveAttributeList() const;
    // Step 1 on the job's worker: the attributes with the typed fields, "Save Atributes", the state check.
    platform::Result<void> step1(Job& job) const;
    void checkWizardState() const;

    void runStep1(Job& job);
    void runStep2(Job& job, const QStringList& values);
    void runAttributeJob(Job& job, const QString& name, const QStringList& values);
    void runTagJob(Job& job);
    void runReset(Job& job, const QList<ResetRow>& rows);
    std::optional<QString> existingAttributeId(Job& job, const QString& name) const;

    static QString refusalText(const QList<Refusal>& refused, int total, const QString& items, const QString& verb);

    Links m_links;
    std::function<std::unique_ptr<platform::HttpTransport>()> m_transport;
    bool m_busy = false;
};

} // namespace shop
