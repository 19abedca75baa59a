#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace table {

class ProductTable;

// The main window's shared status controls (status label, busy indicator, progress bar). Every long
// job and tool writes them; the last writer wins.
class StatusLine
{
public:
    virtual ~StatusLine() = default;
    virtual void setStatusText(const QString& text) = 0; // and shows the label
    virtual void hideStatus() = 0;
    virtual QString statusText() const = 0;
    virtual bool statusVisible() const = 0;
    virtual void setBusy(bool busy) = 0; // the busy strip is shown and animated while busy
    virtual bool busy() const = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual int progressMaximum() const = 0;
    virtual int progressPosition() const = 0;
};

// Jobs and lookups that other folders provide to the main window. Start-up fills them in; an empty
// entry does nothing (or finds nothing).
struct MainFormHooks
{
    std::function<void()> insertSelected;        // "Insert Selected products"
    std::function<void()> updateAttributes;      // "Update  Filter Attributes"
    std::function<void()> updateStockAndPricing; // "Update Article Stock && Pricing"
    std::function<void()> fullUpdate;            // "Update Images, Descriptions && Upsells"
    std::function<void()> deleteSelected;        // "Delete Selected Products from Shop"
    std::function<void()> checkProductId;        // "Check Product ID"
    std::function<void()> updateChanges;         // the upload of recently changed rows ("Update Changes")
    std::function<void()> getOrders;             // the completed-order poll ("Get orders")
    // True while the stock feed's automatic update runs (its "Start"/"Stop" button reads "Stop").
    std::function<bool()> autoUpdateRunning;
    // The permalink the product log holds for a shop id; empty when there is none.
    std::function<QString(const QString& shopId)> productLogUrl;
    // Column 0 of the shop's attribute list (the attribute columns are shaded by it).
    std::function<QStringList()> attributeNames;
};

// What other windows may use of the main window: the product table, the hidden state, the status controls and the named actions. Handed out by start-up, so no folder below
// the application needs to know the window class.
class MainForm : public StatusLine
{
public:
    virtual ProductTable& productTable() = 0;

    // The settings lines as loaded (Memo6). The connection fields Edit1..Edit3 are reached through the
    // shop folder's settings interface, which the main window also implements.
    virtual QStringList settingsLines() const = 0;
    virtual void setSettingsLines(const QStringList& lines) = 0;
    virtual QStringList nonShowFilters() const = 0;      // Memo1
    virtual QStringList serviceArticleCodes() const = 0; // Memo12

    virtual bool syncOnlyStockAndPricing() const = 0; // CheckBox8
    virtual void setSyncOnlyStockAndPricing(bool on) = 0;
    virtual bool stockMax50() const = 0; // CheckBox1
    virtual bool rowSelect() const = 0;  // CheckBox10
    virtual void setRowSelect(bool on) = 0;
    // Grid tools options the product table honours.
    virtual void setDropdownEditors(bool on) = 0;   // "Dropdown filter fields (...)"
    virtual void setFilterDropDowns(bool on) = 0;   // "Show Filters in maingrid"
    virtual void setRowKeys(bool on) = 0;           // Del / Ins keys delete and insert rows
    virtual void setTableLocked(bool locked) = 0;   // a job disables the table
    virtual bool tableLocked() const = 0;
    virtual int& rowCounter() = 0;                  // the count of the last select-all/deselect-all

    // Named actions: the start action (Button3), "Update Changes" (Button12), "Get orders" (Button1).
    virtual void startAction() = 0;
    virtual void updateChanges() = 0;
    virtual void getOrders() = 0;
    // SaveProductGrid with its messages; false when nothing was saved. Without revisionCopy no revision
    // copy is made, even when one is due (the product import saves so).
    virtual bool saveProductGrid(bool revisionCopy = true) = 0;

    virtual MainFormHooks& hooks() = 0;
};

} // namespace table
