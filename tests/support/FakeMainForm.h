#pragma once

#include "FakeStatusLine.h"
#include "table/ProductTable.h"

namespace fixture {

// The main window as the jobs see it, with no window: a product table, the status controls and the hidden
// state, remembered. The named actions only count their calls; the table's save says it saved.
class FakeMainForm : public FakeStatusLineOf<table::MainForm> {
public:
    table::ProductTable& productTable() override { return table; }
    QStringList settingsLines() const override { return lines; }
    void setSettingsLines(const QStringList& l) override { lines = l; }
    QStringList nonShowFilters() const override { return hiddenFilters; }
    QStringList serviceArticleCodes() const override { return {}; }
    bool syncOnlyStockAndPricing() const override { return stockAndPricingOnly; }
    void setSyncOnlyStockAndPricing(bool on) override { stockAndPricingOnly = on; }
    bool stockMax50() const override { return false; }
    bool rowSelect() const override { return false; }
    void setRowSelect(bool) override { }
    void setDropdownEditors(bool) override { }
    void setFilterDropDowns(bool) override { }
    void setRowKeys(bool) override { }
    void setTableLocked(bool l) override { locked = l; }
    bool tableLocked() const override { return locked; }
    int& rowCounter() override { return counter; }
    void startAction() override { }
    void updateChanges() override { }
    void getOrders() override { ++orderPolls; }
    bool saveProductGrid(bool = true) override
    {
        ++saves;
        return true;
    }
    table::MainFormHooks& hooks() override { return formHooks; }

    table::ProductTable table{this};
    QStringList lines;
    QStringList hiddenFilters;
    bool stockAndPricingOnly = true;
    bool locked = false;
    int counter = 0;
    int orderPolls = 0;
    int saves = 0;
    table::MainFormHooks formHooks;
};

} // namespace fixture
